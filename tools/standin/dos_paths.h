#pragma once
// Where a stand-in's path arguments point.
//
// Started by C:\COMMAND.COM (the environment holds QUILLBOX_IN_DOS=1), every path argument and every
// list-file line is a DOS path, resolved through the drive map of the DOS world in QUILLBOX_HOME, with the
// DOS current directory taken from the host working directory. Started from a host shell, arguments are
// host paths as they stand.
//
// Errors come back as one plain sentence naming the path ("C:\DOCS\X.RAR: Path not found").
#include "platform/dos/dos_world.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace standin {

namespace fs = std::filesystem;

// True when this process was started by the batch interpreter (QUILLBOX_IN_DOS=1).
bool startedInDos();

// A file that a file argument named.
struct FoundFile {
    fs::path host;        // the host file
    std::string relative; // host names from the argument's directory down to the file, "/" separated
};

class Paths {
public:
    // DOS paths when startedInDos(), host paths otherwise. Throws dos::DosError when the DOS world's
    // prefix cannot be opened.
    static Paths fromEnvironment();
    // DOS paths in this world (tests pass their own).
    static Paths dosWorld(dos::World world);
    // Host paths, relative ones from the working directory.
    static Paths host();

    bool inDos() const { return world_.has_value(); }
    // The DOS world (inDos() only).
    const dos::World& world() const { return *world_; }

    // A path that must exist (file or directory).
    std::optional<fs::path> existing(std::string_view arg, std::string& why) const;
    // A file to create: its directory must exist.
    std::optional<fs::path> forCreate(std::string_view arg, std::string& why) const;
    // A path that may or may not exist (a target directory to create, an archive to make or open).
    std::optional<fs::path> resolve(std::string_view arg, std::string& why) const;

    // The files a file argument names: one file, every file of a directory, or the files of a directory
    // that match a DOS wildcard pattern ("*.TXT", "CARTA?.*"). With recurse, the same pattern in every
    // subdirectory too (symbolic links to directories are not followed). Hidden files and directories
    // (names starting with ".", the host's form of the DOS hidden attribute) join only when named exactly,
    // or always with includeHidden (an archiver's "hidden and system files" switch). In DOS mode names DOS
    // could not hold are left out. Sorted by relative name. Nothing (why set) when no file matches or the
    // directory does not exist.
    std::optional<std::vector<FoundFile>> expand(std::string_view arg, bool recurse, std::string& why,
                                                 bool includeHidden = false) const;

    // How a host path is shown in messages: its DOS path in DOS mode (when a drive holds it), else the
    // host path.
    std::string shown(const fs::path& host) const;

private:
    std::optional<dos::World> world_;
};

// Reads a list file: Windows-1252 text, CR LF (or LF) line ends, one name per line. Blanks and tabs at the
// end of a line are not part of the name (Quillbox writes some names padded to a column width); empty
// lines are skipped. Nothing (why set) when the file cannot be found or read.
std::optional<std::vector<std::string>> readListFile(const Paths& paths, std::string_view arg,
                                                     std::string& why);

// The names a list file's bytes hold, by the rules of readListFile.
std::vector<std::string> listFileNames(std::string_view bytes);

// The names of every list file given, in order (exclusion lists read the same way).
std::optional<std::vector<std::string>> readListFiles(const Paths& paths,
                                                      const std::vector<std::string>& args, std::string& why);

// DOS wildcard match (* and ?, no regard to case, "*.*" matches everything, "NAME.*" matches "NAME").
// A pattern holding "\" or "/" is matched against the whole member path (either separator), any other
// pattern against the member's last component.
bool memberMatches(std::string_view pattern, std::string_view memberPath);

// True when a word holds a DOS wildcard.
bool hasWildcard(std::string_view word);

} // namespace standin
