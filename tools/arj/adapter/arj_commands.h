#pragma once
// Shared between ARJ.EXE's commands (one file each: add and move, extract, delete, test, list, print,
// self-extracting program): opening the archive, choosing members, the work directory, relaying arj's
// output and putting results in place.
#include "tools/arj/adapter/arj_operations.h"
#include "tools/arj/arj_format.h"
#include "tools/standin/console.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace arj {

std::string lastDosComponent(const std::string& p);

// ARJ's rule: an archive name without an extension means NAME.ARJ.
std::string withArjExtension(const std::string& name);

// Writes lines (bytes as they are, LF) to a new host file.
bool writeListFile(const std::filesystem::path& path, const std::vector<std::string>& lines,
                   std::string& why);

// Renames from into to, replacing it; the replaced file's permissions are kept, and the data is on the
// disk before the rename.
bool commitFile(const std::filesystem::path& from, const std::filesystem::path& to, std::string& why);

// Passes arj's output on: its banner left out, host paths of our work directories shown as the user
// named them.
class Relay {
public:
    Relay(standin::Console& c, bool toErr) : console_(c), toErr_(toErr) {}
    void replace(std::string from, std::string to) { subs_.emplace_back(std::move(from), std::move(to)); }
    // A line (after the replacements) for which hold returns true is kept back instead of shown.
    std::function<bool(const std::string&)> hold;
    void operator()(const std::string& raw);

private:
    standin::Console& console_;
    bool toErr_;
    bool skipBlank_ = false;
    std::vector<std::pair<std::string, std::string>> subs_;
};

int arjFailure(standin::Console& console, int code, const std::string& why, const std::string& what);

struct OpenArchive {
    std::filesystem::path host;
    std::unique_ptr<FileSource> src;
    Archive archive;
};

// Opens and reads an existing archive; reports and returns nothing when it is missing or not sound.
std::optional<OpenArchive> openArchive(const std::string& name, Environment& env,
                                       const std::string& unchanged);

// The members that the names of the command line and its list files select; all when none is given.
// Names that select nothing are reported. nullopt when a list file cannot be read.
std::optional<std::vector<std::size_t>> selectMembers(const Request& r, const Archive& archive,
                                                      Environment& env, standin::ExitStatus& status);

// arj's first lines about an archive it reads: "Processing archive: NAME" and when it was created and
// last changed.
std::vector<std::string> archiveBanner(const Archive& archive, const std::string& shownArchive);

// arj's closing lines of an extraction or a test: the count of files that went through and, when some
// did not, "Found N error(s)!".
std::vector<std::string> arjTally(int files, int errors);

// The reason a work directory could not be made beside a file in dir, with the DOS path of dir in
// place of the host's.
std::string workDirectoryFailure(const std::filesystem::path& dir, const std::string& why,
                                 const standin::Paths& paths);

// The member names as arj matches them (stored bytes, "/" between directories).
std::vector<std::string> arjNames(const Archive& archive, const std::vector<std::size_t>& members);

// ---- the commands -------------------------------------------------------------------------------------

int addFiles(const Request& r, Environment& env);       // a, m
int extractMembers(const Request& r, Environment& env); // e, x
int deleteMembers(const Request& r, Environment& env);  // d
int testArchive(const Request& r, Environment& env);    // t
int listArchive(const Request& r, Environment& env);    // l
int printMembers(const Request& r, Environment& env);   // p
// y - je1 and -je: the self-extracting program beside the archive.
int makeSfxFrom(const std::filesystem::path& archiveHost, const std::string& shownArchive, Environment& env);

} // namespace arj
