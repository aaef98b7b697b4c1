#pragma once
// The DOS world on the host: one host directory (the prefix, $QUILLBOX_HOME) holds drive C: and the
// drive map; DOS paths such as C:\DOCS\CARTAS.ARJ are resolved to host paths through that map.
//
// Every program of the project that takes DOS paths (Quillbox, the batch interpreter, the stand-in
// archivers) goes through this module, so they all agree on what a DOS path means.
//
// DOS paths are UTF-8 strings here (the characters of Windows-1252, converted); callers that read
// or write Windows-1252 files convert at the file boundary (cp1252.h).
#include "dos_errors.h"

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

namespace fs = std::filesystem;

// DOS file attributes as find-first reports them.
enum Attr : std::uint8_t {
    AttrReadOnly = 0x01,
    AttrHidden = 0x02,
    AttrSystem = 0x04,
    AttrDirectory = 0x10,
    AttrArchive = 0x20,
};

enum class DriveState { Missing, NotReady, Ready };

// One entry of a directory listing, as DOS would report it.
struct DirEntry {
    std::string name;  // host name, unchanged (only names DOS can hold are listed)
    fs::path hostPath; // full host path of the entry
    std::uint8_t attributes = 0;
    std::uint64_t size = 0; // bytes; 0 for directories
    std::time_t modified = 0;
};

// The entries of a directory listing without sizes, times or the read-only bit: names in two flat
// buffers (as the host holds them and in lower case), one small record per entry, so a listing of
// 100,000 entries makes a handful of allocations instead of several per entry.
struct NameList {
    struct Entry {
        std::size_t nameAt = 0;  // offset of the host name in names
        std::size_t lowerAt = 0; // offset of its lower-case form in lowerNames
        std::uint32_t nameSize = 0;
        std::uint32_t lowerSize = 0;
        std::uint8_t attributes = 0; // AttrDirectory, AttrHidden, AttrArchive; never AttrReadOnly
    };
    std::string names;
    std::string lowerNames;
    std::vector<Entry> entries;
    std::size_t notDosNames = 0; // entries of the directory left out because DOS could not hold their names

    std::size_t size() const { return entries.size(); }
    bool empty() const { return entries.empty(); }
    std::string_view name(std::size_t i) const {
        return std::string_view(names).substr(entries[i].nameAt, entries[i].nameSize);
    }
    // lower(name(i)), computed once while reading.
    std::string_view lowerName(std::size_t i) const {
        return std::string_view(lowerNames).substr(entries[i].lowerAt, entries[i].lowerSize);
    }
    std::uint8_t attributes(std::size_t i) const { return entries[i].attributes; }
};

// The prefix: $QUILLBOX_HOME, else $XDG_DATA_HOME/quillbox, else ~/.local/share/quillbox.
fs::path defaultPrefix();

// The drive map of drives.ini ("[drives]", one "C=drive_c" line per letter).
class DriveMap {
public:
    // The default map: C: to <prefix>/drive_c, H: to the home directory, Z: to /.
    static DriveMap defaults(const fs::path& prefix);
    // Reads <prefix>/drives.ini; missing file or unreadable lines leave the defaults for the letters
    // the file does not name. A letter named twice keeps its first line. A value is a host directory,
    // absolute, "~" or "~/..." for the home directory, or relative to the prefix; an empty value
    // ("H=") takes the letter out of the map. The file is read as UTF-8 (host paths), LF or CR LF.
    static DriveMap load(const fs::path& prefix);
    // Writes the map as drives.ini.
    bool save(const fs::path& prefix) const;

    // The host root of a drive letter (any case), or nothing when the letter is not mapped.
    std::optional<fs::path> root(char letter) const;
    DriveState state(char letter) const;
    // Mapped letters in alphabetical order, upper case.
    std::vector<char> letters() const;
    void set(char letter, const fs::path& hostRoot);
    // Takes a letter out of the map (it then does not exist).
    void remove(char letter);

private:
    std::map<char, fs::path> roots_;
};

// DOS directories of the first-start layout.
inline constexpr std::string_view kWindowsDir = "C:\\WINDOWS";
inline constexpr std::string_view kAppDir = "C:\\QUILLBOX";
inline constexpr std::string_view kProgramsDir = "C:\\QUILLBOX\\PROGRAMAS";
inline constexpr std::string_view kDosDir = "C:\\DOS";

// The world one process sees: prefix, drive map, current drive and the current directory of each drive.
class World {
public:
    // Loads the prefix named by the environment, creating the first-start layout when missing.
    // Throws DosError with a message naming the directory when the prefix cannot be created.
    static World open();
    static World open(const fs::path& prefix);

    const fs::path& prefix() const { return prefix_; }
    const DriveMap& drives() const { return drives_; }
    DriveMap& drives() { return drives_; }

    // Current drive as an upper-case letter, and the current directory of a drive as a DOS path
    // without drive ("\" for the root, "\DOCS\CARTAS" below it).
    // A current directory whose host directory has vanished reads as its nearest existing parent
    // (the root at last); a drive that is not ready keeps the directory it had.
    char currentDrive() const { return currentDrive_; }
    // DeviceUnavailable for a letter that is not mapped, DiskNotReady for a drive that is not ready.
    Err setCurrentDrive(char letter);
    std::string currentDir(char letter) const;
    // DOS CD on a path that may name a drive; does not change the current drive (as DOS does).
    // PathNotFound when the path does not name an existing directory. The directory is kept with the
    // names as the host holds them.
    Err changeDir(std::string_view dosPath);

    // Completes a DOS path: drive from the current drive, relative paths from the drive's current
    // directory, "." and ".." resolved, upper-case drive letter. "C:FOO" is relative to C:'s current dir.
    std::string absolute(std::string_view dosPath) const;

    // Resolves a DOS path to a host path. Each component is matched case-insensitively against the
    // host directory (an exact match first); a component that does not exist keeps the case given,
    // so the result can name a file to create. Fails with BadFileName for a name DOS could not hold,
    // DiskNotReady for a drive that is not ready, PathNotFound for an unmapped letter (as opening a
    // file on an invalid drive does in DOS).
    Result<fs::path> toHost(std::string_view dosPath) const;
    // Resolves a DOS path that must name an existing file or directory.
    Result<fs::path> toHostExisting(std::string_view dosPath) const;
    // Resolves a DOS path that names a file to create: its directory must exist (PathNotFound
    // otherwise), the name must be one DOS could hold (BadFileName otherwise).
    Result<fs::path> toHostForCreate(std::string_view dosPath) const;
    // The absolute DOS path with each existing component spelled as the host holds it
    // (c:\docs\x -> C:\Docs\x when the host directory is "Docs"); nothing on a drive or name error.
    std::optional<std::string> canonicalDos(std::string_view dosPath) const;
    // The DOS path of a host path under one of the drives (the drive with the longest matching
    // root; C: wins ties), or nothing when no drive holds it.
    std::optional<std::string> toDos(const fs::path& hostPath) const;

    // Find-first/find-next as one call: the entries of the directory that match the pattern of the
    // last component (DOS wildcards * and ?, case-insensitive), sorted by name without regard to case.
    // A path ending in "\" lists everything ("*.*"). "." and ".." are not reported. Names DOS could not
    // hold are left out, and so is everything that is neither a regular file nor a directory (dangling
    // links, pipes, sockets, devices). PathNotFound when the directory does not exist, BadFileName for
    // a pattern with a character DOS could not hold.
    Result<std::vector<DirEntry>> find(std::string_view dosPattern) const;
    // As above with the DOS attribute rule: plain files always; entries that are hidden, system or
    // directories only when attributeMask holds each of those attributes they carry (0 = plain files).
    Result<std::vector<DirEntry>> find(std::string_view dosPattern, std::uint8_t attributeMask) const;

    // find(dosPattern, attributeMask) for callers that need only names and kinds (the file list):
    // the same entries in the same order, but no size, time or read-only bit, so an entry costs no
    // system call when the directory read tells its type (a symbolic link or an unknown type is
    // followed with one stat; entries the mask leaves out by name or type are never looked at).
    Result<NameList> findNames(std::string_view dosPattern, std::uint8_t attributeMask) const;

    // Sets the host working directory of this process to the host directory of the DOS current
    // directory of the current drive (what a started program inherits).
    Err syncHostCwd() const;
    // Sets the DOS current drive and directory from the host working directory (used by programs
    // that a DOS job started). Changes nothing when no drive holds the working directory or a name
    // on the way is one DOS could not hold.
    void adoptHostCwd();

private:
    struct Parsed {
        char drive = 'C';
        std::vector<std::string> comps;
    };
    struct Resolved {
        fs::path host;
        std::vector<std::string> names; // host spelling of existing components, given spelling after
        std::size_t existing = 0;       // how many leading components exist on the host
    };
    Parsed parse(std::string_view dosPath) const;
    // As parse, with a relative path completed from the drive's directory that base gives.
    Parsed parseFrom(std::string_view dosPath, std::string (World::*base)(char) const) const;
    std::string storedDir(char letter) const;
    Err checkDrive(char letter) const;
    Result<Resolved> resolve(char drive, const std::vector<std::string>& comps) const;
    struct FindTarget {
        fs::path hostDir;
        std::string pattern;
    };
    // The host directory and the pattern of a find-first argument, with find()'s errors.
    Result<FindTarget> findTarget(std::string_view dosPattern) const;

    fs::path prefix_;
    DriveMap drives_;
    char currentDrive_ = 'C';
    std::map<char, std::string> currentDirs_;
};

// Creates the first-start layout inside the prefix (drive_c with WINDOWS, QUILLBOX, DOS,
// QUILLBOX\PROGRAMAS, and drives.ini) where it is missing. Returns an error message naming the
// directory that could not be created, or an empty string.
std::string ensureLayout(const fs::path& prefix);

// True when DOS could hold this host name: none of < > | " * ? \ : , no control character, every
// character in Windows-1252.
bool isDosName(std::string_view hostName);

// The DOS device a path names ("NUL", "CON", "PRN", "AUX", "LPT1".."LPT3", "COM1".."COM4", "CLOCK$"),
// upper case, or "" for an ordinary file. As in DOS the device wins in any directory and with any
// extension ("C:\TEMP\nul.txt" is NUL), and a trailing colon is allowed ("LPT1:"). toHost does not
// look at devices: callers that write to DOS names ask this first.
std::string deviceName(std::string_view dosPath);

// DOS wildcard match of a name against a pattern (* and ?, case-insensitive, "*.*" matches all).
// "NAME.*" also matches "NAME" without extension; a pattern ending in "." matches names without one.
bool wildcardMatch(std::string_view pattern, std::string_view name);
// wildcardMatch for a pattern and a name that are both in lower case already (lower()): the same
// answer without folding either again, and without allocating for ASCII names.
bool wildcardMatchLower(std::string_view lowerPattern, std::string_view lowerName);

// DOS attributes of a host file: directory from the file type; hidden for names starting with ".";
// read-only when this process may not write it (access(W_OK): so a root process sees no read-only
// files except on read-only file systems); archive for every regular file (DOS sets it on every
// write, and the host keeps no such bit); system never (the host has no such notion).
std::uint8_t attributesOf(const fs::path& hostPath, const fs::file_status& status);

// Upper / lower case of a UTF-8 string over the Windows-1252 repertoire (ASCII and Latin-1 letters).
std::string upper(std::string_view s);
std::string lower(std::string_view s);
char32_t upperCodePoint(char32_t c);
char32_t lowerCodePoint(char32_t c);
// Equal without regard to case (over the same repertoire).
bool equalsNoCase(std::string_view a, std::string_view b);

} // namespace dos
