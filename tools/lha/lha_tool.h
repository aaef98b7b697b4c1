#pragma once
// LHA.EXE: the commands of the LHA archiver on real .lzh archives, the way the desktop program writes
// them ("a", "m", "u", "s", "e", "x", "l", "t", "p", "d" with "-c1", "-z2", "-a1", "-r2x1", "-x0", list
// files behind "@", the target directory after the archive).
#include "tools/lha/lzh_reader.h"
#include "tools/standin/command_line.h"
#include "tools/standin/console.h"
#include "tools/standin/dos_paths.h"

#include <optional>
#include <string>
#include <vector>

namespace lha {

struct Request {
    char command = 0;                         // lower case: a m u s e x l v t p d
    std::string archive;                      // as written
    std::string target;                       // e, x: the target directory, "" for the current one
    std::vector<std::string> names;           // file arguments (a, m, u, s) or member arguments (e, x, p, d)
    std::vector<std::string> listFiles;       // behind "@"
    bool overwrite = false;                   // -c1: replace existing files without asking
    bool allAttributes = false;               // -a1: hidden files join too
    bool recurse = false;                     // -r2: the file arguments in every subdirectory too
    bool storePaths = false;                  // -x1 (or -r2x1): stored names keep their directories
    std::vector<std::string> storeExtensions; // -z2 / -zEXT: files of these types are stored, not compressed
    std::string codePage;                     // -cpNNN: code page of names stored by DOS programs
    // The self-extractor's own image: the archive as a host file and where it begins in it.
    std::optional<std::filesystem::path> archiveHost;
    std::uint64_t archiveStart = 0;
};

struct ParsedRequest {
    std::optional<Request> request;
    bool help = false;
    bool version = false;
    std::string error;
};

ParsedRequest parseRequest(const std::vector<std::string>& args, bool slashStartsSwitch);

std::vector<std::string> usageText();
inline constexpr const char* kVersionLine =
    "LHA stand-in 2.13 for Quillbox (.lzh archives, methods -lh0- to -lh7-)";

// Runs the request; the exit code. The self-extractor is looked for as stubPath.
int runRequest(const Request& request, const standin::Paths& paths, standin::Console& console,
               const std::filesystem::path& stubPath);

// ---- shared between the commands ----------------------------------------------------------------------

// A member as the commands see it: its header, its real name (UTF-8, '/' between directories) and the
// name a listing shows for it.
struct Member {
    MemberInfo info;
    std::string realPath; // UTF-8, '/' separated, no trailing '/'
};

// The members of an archive and whether the walk ended at damage; nothing when the archive cannot be
// opened (why set).
struct ArchiveContents {
    std::vector<Member> members;
    bool damaged = false;
    bool damagedStart = false; // the header at the archive's start is damaged (damaged is then set too)
    bool damagedEnd = false;   // the walk stopped at a header it could not read (damaged is then set too)
    std::uint64_t start = 0;   // where the archive begins (past a self-extractor's program)
};
std::optional<ArchiveContents> readContents(const std::filesystem::path& archive, const std::string& codePage,
                                            std::string& why, std::uint64_t start = 0);

// The shown names (12-character column) of the members.
std::vector<std::string> memberPaths(const ArchiveContents& contents);

// Said when the first header of an archive cannot be read but later members can.
inline constexpr const char* kDamagedStartText =
    "damaged archive: the header at its start cannot be read; the member it holds is missing";

int listArchive(const Request& r, const standin::Paths& paths, standin::Console& console);
int extractArchive(const Request& r, const standin::Paths& paths, standin::Console& console);
int testArchive(const Request& r, const standin::Paths& paths, standin::Console& console);
int printMembers(const Request& r, const standin::Paths& paths, standin::Console& console);
int addFiles(const Request& r, const standin::Paths& paths, standin::Console& console,
             const std::filesystem::path& stubPath);
int deleteMembers(const Request& r, const standin::Paths& paths, standin::Console& console);
int makeSelfExtractingFile(const std::filesystem::path& archive, const standin::Paths& paths,
                           standin::Console& console, const std::filesystem::path& stubPath);

// The member arguments of a request (names and list-file lines); nothing when a list file cannot be read.
std::optional<std::vector<std::string>> memberArguments(const Request& r, const standin::Paths& paths,
                                                        std::string& why);

} // namespace lha
