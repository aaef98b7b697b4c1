#pragma once
// The operations of ARJ.EXE: each one turns a request into runs of Debian's arj on host paths, in a
// shared work directory, and puts the results in place only when arj succeeded.
#include "tools/arj/adapter/arj_request.h"
#include "tools/standin/console.h"
#include "tools/standin/dos_paths.h"

#include <filesystem>

namespace arj {

struct Environment {
    const standin::Paths& paths;
    standin::Console& console;
    std::filesystem::path arjProgram; // Debian's arj (empty: not installed; only l, p and y work then)
    std::filesystem::path sfxStub;    // the self-extractor stub
    std::string codePage = "850";     // of names stored by DOS programs
    int keyFd = 0;                    // answers to overwrite questions
};

// Runs the request; returns the exit code (0 only when everything asked for was done).
int runRequest(const Request& request, Environment& env);

} // namespace arj
