#pragma once
// Test support: runs one DOS command line the way the desktop program does: inside a batch file started
// through the batch interpreter C:\COMMAND.COM, with the outcome echoed into a result file. Until the
// interpreter is built, the line is run directly (program path resolved in the DOS world, "> file"
// redirection applied).
#include <filesystem>
#include <optional>
#include <string>

namespace qbtest {

struct JobResult {
    int outcome = -1;    // 0 success, 1 failure (from the batch file's errorlevel test)
    std::string console; // what the job wrote to the console (standard output and error)
};

struct JobOptions {
    std::string dosCwd = "C:\\QUILLBOX"; // current directory of the job
    std::string input;                   // typed keys
    long long fileSizeLimit = 0;         // bytes; 0 = none (stands in for a full disk)
};

JobResult runDosLine(const std::string& line, const JobOptions& options = {});

// True when the batch interpreter is built (the lines then run through it).
bool haveInterpreter();

} // namespace qbtest

// The names under which the Vex archiver's tests first used these helpers.
namespace vextest {
using qbtest::haveInterpreter;
using qbtest::JobOptions;
using qbtest::JobResult;
using qbtest::runDosLine;
} // namespace vextest
