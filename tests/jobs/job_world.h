#pragma once
// A hermetic DOS world for job tests: a temporary prefix with the interpreter installed as C:\COMMAND.COM,
// the fake archiver as C:\QUILLBOX\PROGRAMAS\FAKEARC.EXE, the start-up state for C:\QUILLBOX and a
// message recorder.
#include "frontend/core/messages.h"
#include "frontend/core/quillbox_state.h"
#include "frontend/jobs/job_env.h"
#include "platform/batch/install_programs.h"
#include "platform/dos/dos_world.h"
#include "temp_home.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace qbtest {

class JobWorld : public ::testing::Test {
protected:
    TempHome home;
    dos::World world = dos::World::open(home.prefix());
    qb::QuillboxState state;
    qb::MessageRecorder messages;
    std::filesystem::path log = home.root() / "fake.log";
    std::vector<QString> statuses;
    qb::JobEnv env{state, world, [this](const QString& t) { statuses.push_back(t); }};

    void SetUp() override {
        batch::installPrograms(world, binDir());
        std::filesystem::create_symlink(binDir() / "qb_fake_archiver",
                                        host("C:\\QUILLBOX\\PROGRAMAS\\FAKEARC.EXE"));
        qb::initGlobals(state, QStringLiteral("C:\\QUILLBOX"));
        setenv("QB_FAKE_LOG", log.c_str(), 1);
        setenv("QUILLBOX_LP", "", 1); // no printer: LPT1 output goes to the spool file
        for (const char* v : {"QB_FAKE_LISTING", "QB_FAKE_EXIT", "QB_FAKE_MODE"})
            unsetenv(v);
    }

    // Starts again from an empty prefix.
    void freshWorld() {
        std::filesystem::remove_all(home.prefix());
        world = dos::World::open(home.prefix());
        state = qb::QuillboxState{};
        env.runTask = {};
        SetUp();
    }

    std::filesystem::path host(const std::string& dosPath) const { return *world.toHost(dosPath); }
    std::string file(const std::string& dosPath) const { return readFile(host(dosPath)); }
    bool exists(const QString& dosPath) const { return std::filesystem::exists(host(dosPath.toStdString())); }

    // Texts of the message boxes shown so far.
    QStringList shownTexts() const {
        QStringList t;
        for (const auto& m : messages.shown())
            t << m.text;
        return t;
    }
};

} // namespace qbtest
