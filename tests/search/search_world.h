#pragma once
// A temporary DOS world for the search tests: a fresh prefix, the start-up state for C:\QUILLBOX, a
// message recorder, and helpers that build directory trees on drive C:.
#include "frontend/core/messages.h"
#include "frontend/core/quillbox_state.h"
#include "platform/dos/dos_world.h"
#include "temp_home.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace qbtest {

class SearchWorld : public ::testing::Test {
protected:
    TempHome home;
    dos::World world = dos::World::open(home.prefix());
    qb::QuillboxState state;
    qb::MessageRecorder messages;

    void SetUp() override { qb::initGlobals(state, QStringLiteral("C:\\QUILLBOX")); }

    // Host path of a path below drive C: written with "/" ("docs/cartas").
    std::filesystem::path c(const std::string& rel) const { return home.driveC() / rel; }
    void dir(const std::string& rel) const { std::filesystem::create_directories(c(rel)); }
    void file(const std::string& rel, const std::string& bytes = "MZ program") const {
        writeFile(c(rel), bytes);
    }
};

} // namespace qbtest
