#pragma once
// Expanding the members of ARJ archives into a target directory, or testing them: the work of the
// self-extractor, of ARJ.EXE's e, x and t, and of REARJ's unpacking. Nothing here trusts the archive: it
// may have been made anywhere.
//
// Each member is written to a file of its own beside its final name and renamed into place only when its
// CRC-32 and size match; a damaged member is named on the console and the walk goes on with the next one.
// Member paths never leave the target (see tools/standin/safe_files.h): a leading "/" or "\" is dropped,
// ".." and drive letters are refused, only plain files and directories are made (never a link), modes
// are masked to 0777.
#include "tools/arj/arj_format.h"
#include "tools/standin/console.h"
#include "tools/standin/safe_files.h"

#include <optional>
#include <string>
#include <vector>

namespace arj {

enum class Overwrite { Ask, Always, Never };

// How progress is told: the self-extractor's own lines, or arj's ("Extracting NAME to DEST OK",
// "Testing NAME OK", the file count and "Found N error(s)!") that ARJ.EXE has always shown.
enum class LineStyle { SelfExtractor, Arj };

struct ExtractOptions {
    bool withPaths = true; // keep the stored directories; otherwise every file lands in the target
    bool testOnly = false; // expand and check, write nothing
    Overwrite overwrite = Overwrite::Ask;
    std::string codePage = "850";        // of names stored by DOS and Windows archivers
    int keyFd = 0;                       // where the answers to overwrite questions come from
    std::optional<std::string> password; // of garbled members
    LineStyle lines = LineStyle::SelfExtractor;
    std::string shownTarget; // arj's lines: how the target is written in front of a member's path
    // Every file flushed to the disk before it takes its name. Off for extractions: the pending file
    // and the rename already keep half-written files from ever having a real name.
    bool durable = false;
};

struct ExtractSummary {
    int written = 0; // files (and directories) written or, when testing, members found sound
    int skipped = 0; // existing files left alone
    int failed = 0;  // damaged members, members that could not be written
};

// One member as an extraction takes it: its header and the source (volume) that holds its data.
struct MemberRef {
    const ByteSource* src = nullptr;
    const Entry* entry = nullptr;
};

// The members of an archive, in order.
std::vector<MemberRef> allMembers(const ByteSource& src, const Archive& archive);

// The member's name as the host spells it (UTF-8): a name that is well-formed UTF-8 as it is, any other
// decoded from codePage (the DOS code page DOS and Windows archivers store names in). "/" separates
// directories.
std::string hostName(const Header& h, const std::string& codePage);

// The components a member is written under, or nothing with why: the host name's components with a
// leading root dropped (as unzip and lhasa do); "..", a drive, an empty name refused.
std::optional<std::vector<std::string>> memberComponents(const Header& h, const std::string& codePage,
                                                         std::string& why);

// Expands (or tests) the members in order into target (null when testing). A file split over volumes
// comes as its pieces one after another (the first marked kFlagVolume, the next ones kFlagExtFile) and is
// put in place when its last piece is sound. Progress and errors go to console.
ExtractSummary extractMembers(const std::vector<MemberRef>& members, const standin::ExtractTarget* target,
                              const ExtractOptions& options, standin::Console& console);

// Expands every member of archive (read from src) into target.
ExtractSummary extractAll(const ByteSource& src, const Archive& archive, const standin::ExtractTarget* target,
                          const ExtractOptions& options, standin::Console& console);

} // namespace arj
