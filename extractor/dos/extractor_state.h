#pragma once
// The extractor's program-wide state below the archive: command-line flags, the exit code, the memory
// blocks and the two handles on the program's own file. One instance for the whole run, handed to every
// operation; the archive walk keeps its own state (archive/archive_walk.h).
#include "extractor/dos/dos_services.h"

#include <cstdint>
#include <string>

namespace vex {

struct ExtractorState {
    explicit ExtractorState(DosServices& services) : dos(services) {}

    DosServices& dos;

    // Command line.
    std::uint8_t overwriteAll = 0; // "/W": replace existing files without a question
    std::uint8_t usePaths = 0;     // "/P": put a member's stored path between target and name
    std::uint8_t noPause = 0;      // "/N": no "Continue?" after the archive comment
    std::string targetDir; // prefix of every output path as given (and shown); empty = current directory
    // The host form of targetDir, where the files go: the same text on the host, or the target resolved
    // through the drive map when the program runs inside the DOS world.
    std::string targetHost;

    bool dosWorld = false; // started inside the DOS world: the target is a DOS path

    std::uint8_t exitCode = 0;
    std::uint8_t quiet = 0; // set during the first pass: no warnings
    bool endRun = false;    // the user answered no to "Continue?": stop at once with exit code 0
    std::uint32_t archiveStart = 0;
    std::string ownPath;

    // Memory (inside the simulated conventional memory).
    std::uint8_t* workArea = nullptr;
    std::uint8_t* inBuf = nullptr;
    std::uint32_t inSize = 0;
    std::uint8_t* outBuf = nullptr;
    std::uint32_t outSize = 0;

    DosHandle handleA = kNoHandle; // extended records
    DosHandle handleB = kNoHandle; // member headers and data
};

} // namespace vex
