#pragma once
// What the program ZIP2EXE makes does with the zip archive appended to it: extract every member (or
// those named) with its directories into the current directory or the one named, or test them. Our own
// reading, on the directory walk and zlib's inflate (the program holds no zip library): members stored
// or deflated, every name, mode and size checked before a byte is written, the target reached without
// following links, each file written beside its name and put in place only when complete and sound.
#include "tools/standin/console.h"
#include "tools/standin/dos_paths.h"
#include "tools/zip/zip_directory.h"

#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace ziptool {

struct SfxRequest {
    bool test = false;                // -t: read and check every member, write nothing
    bool overwrite = false;           // -o: replace existing files without asking
    bool never = false;               // -n: never replace an existing file
    std::string target;               // -d DIR, or a word in a directory's form ("" = the current directory)
    std::vector<std::string> members; // names or DOS wildcards; none = every member
};

// Parses the program's arguments (unzipsfx's: -t -o -n, -d DIR, member names; a word that ends in "/"
// or "\" is the target, as PKUNZIP takes one). Nothing, why set, for an unknown switch.
std::optional<SfxRequest> parseSfxArguments(const std::vector<std::string>& args, std::string& why);

// Extracts (or tests) the archive that read gives, fileSize bytes in all. archiveTime: the time of a
// member that stores none (the program file's). keyFd: the answers to overwrite questions. Returns the exit
// code: 0 only when every member asked for was written (or tested) sound.
int extractAppended(const ReadAt& read, std::uint64_t fileSize, std::time_t archiveTime,
                    const SfxRequest& request, const standin::Paths& paths, standin::Console& console,
                    int keyFd);

// The usage lines.
std::vector<std::string> sfxUsage();

} // namespace ziptool
