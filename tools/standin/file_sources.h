#pragma once
// The files an "add files" command takes: every stand-in's a, m, u and the like gather them here, so that
// names, list files, exclusions, recursion, hidden files and duplicates are settled the same way for
// every archiver. What each archiver then makes of a file (its stored name, its member) stays its own.
#include "tools/standin/dos_paths.h"

#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace standin {

struct SourceChoice {
    std::vector<std::string> names;          // file arguments of the command line
    std::vector<std::string> listFiles;      // list files of more file arguments ("@LIST", "!LIST")
    std::vector<std::string> exclusionNames; // patterns of files to leave out
    std::vector<std::string> exclusionFiles; // list files of such patterns
    bool recurse = false;                    // each argument's pattern in every subdirectory too
    bool includeHidden = false;              // the archiver's "hidden and system files" switch
    // Each argument's files by name without regard to case (the order of a DOS directory listing);
    // otherwise by name as the host sorts it.
    bool dosOrder = false;
    // Files that never join although named (the archive itself, the self-extracting program being
    // made), compared by device and inode; paths that do not exist are passed over.
    std::vector<std::filesystem::path> never;
};

struct SourceFile {
    std::filesystem::path host; // the file as the argument found it
    std::string relative;       // from the argument's directory down to the file, "/" between names
    std::size_t argument = 0;   // index of the file argument in GatheredSources::arguments
    struct stat st {};          // links followed: a regular file
};

struct GatheredSources {
    std::vector<std::string> arguments; // the command line's file arguments, then the list files'
    std::vector<SourceFile> files;      // in the order named, each file (device and inode) once
    // One sentence for each argument that matched nothing and each file passed over (with why), in the
    // order met; the archiver shows each of them.
    std::vector<std::string> problems;
    // False when something named could not be taken: an argument matching nothing, a file that cannot be
    // read, a link leading nowhere, a pipe, a device. A name DOS cannot hold is said but does not count:
    // no DOS program sees that file.
    bool complete = true;
};

// Nothing (why set) when a list file or an exclusion list cannot be read. Leading and trailing blanks of a
// list file's lines are not part of the names. Exclusion patterns match a file's relative name as
// memberMatches does.
std::optional<GatheredSources> gatherSources(const Paths& paths, const SourceChoice& choice,
                                             std::string& why);

} // namespace standin
