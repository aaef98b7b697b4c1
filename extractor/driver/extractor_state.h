#pragma once
// The extractor's program-wide state: one instance for the whole run, handed to every operation.
#include "extractor/archive/archive_format.h"
#include "extractor/driver/dos_services.h"

#include <cstdint>
#include <string>

namespace vex {

inline constexpr std::uint16_t kNoPendingEntry = 0xFFFF;

// The largest stored path kept from an extended record; a longer record is passed over and marks the
// entry's path as one the host cannot hold.
inline constexpr std::uint32_t kMaxStoredPath = 4096;

struct ExtractorState {
    explicit ExtractorState(DosServices& services) : dos(services) {}

    DosServices& dos;

    // Command line.
    std::uint8_t overwriteAll = 0; // "/W": replace existing files without a question
    std::uint8_t usePaths = 0;     // "/P": put a member's stored path between target and name
    std::uint8_t noPause = 0;      // "/N": no "Continue?" after the archive comment
    std::string targetDir;         // prefix of every output path; empty = current directory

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

    // Current member.
    std::string entryPath;         // stored path, empty for none
    bool entryPathTooLong = false; // the stored-path record was longer than the host can hold
    EntryHeader header;            // the header read last
    DosHandle handleA = kNoHandle; // extended records
    DosHandle handleB = kNoHandle; // member headers and data

    // Walk.
    // Offset of the header being read, plus one; 64 bits on the host so a walk over a file beyond 4 GiB
    // cannot wrap around and run in a circle.
    std::uint64_t scanBase = 0;
    std::uint16_t entryCounter = 0;
    std::uint16_t pendingEntry = kNoPendingEntry;
    ExtRecordHeader pendingRecord; // the extended record read last (valid while pendingEntry is set)
};

} // namespace vex
