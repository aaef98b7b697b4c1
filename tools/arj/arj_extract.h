#pragma once
// Expanding every member of an ARJ archive into a target directory: the self-extractor's work.
//
// Each member is written to a file of its own beside its final name and renamed into place only when its
// CRC-32 matches; a damaged member is named on the console and the walk goes on with the next one.
// Member paths never leave the target (see tools/standin/safe_files.h).
#include "tools/arj/arj_format.h"
#include "tools/standin/console.h"
#include "tools/standin/safe_files.h"

#include <string>

namespace arj {

enum class Overwrite { Ask, Always, Never };

struct ExtractOptions {
    bool withPaths = true; // keep the stored directories; otherwise every file lands in the target
    bool testOnly = false; // expand and check, write nothing
    Overwrite overwrite = Overwrite::Ask;
    std::string codePage = "850"; // of names stored by DOS and Windows archivers
    int keyFd = 0;                // where the answers to overwrite questions come from
};

struct ExtractSummary {
    int written = 0; // files (and directories) written or, when testing, members found sound
    int skipped = 0; // existing files left alone
    int failed = 0;  // damaged members, members that could not be written
};

// The member's name as the host spells it (UTF-8): names stored on UNIX as they are, names stored by DOS
// and Windows archivers decoded from codePage. "/" separates directories.
std::string hostName(const Header& h, const std::string& codePage);

// Expands every member of archive (read from src) into target. Progress and errors go to console.
ExtractSummary extractAll(const ByteSource& src, const Archive& archive, const standin::ExtractTarget* target,
                          const ExtractOptions& options, standin::Console& console);

} // namespace arj
