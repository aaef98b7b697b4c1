/*
 * Maps DOS drives, current directories and paths onto host directories, and back. World::open
 * creates the prefix layout before it loads the drive map from it. A DOS path then runs through
 * absolute (drive and current directory filled in), parse (components) and resolve (the host
 * spelling of each component, ignoring case); the callers differ mainly in how much of the path
 * must exist. Searches split off the pattern in findTarget and list the directory in readNames, to
 * which find adds size, time and write access. Path lookups share the drive map, the current drive
 * and one stored directory per drive.
 */
#include "platform/dos/dos_world.h"

#include "platform/dos/short_names.h"

#include "platform/dos/cp1252.h"
#include "platform/dos/text_blanks.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <pwd.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace dos {

namespace {

constexpr std::size_t kMaxHostNameBytes = 255;

bool isSep(char c) {
    return c == '\\' || c == '/';
}

char upperLetter(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

bool isDriveLetter(char c) {
    const char u = upperLetter(c);
    return u >= 'A' && u <= 'Z';
}

fs::path homeDirectory() {
    if (const char* h = std::getenv("HOME"); h && *h)
        return h;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return "/";
}

// Splits the components of a DOS path (no drive), both "\" and "/" separating.
std::vector<std::string> splitComponents(std::string_view s) {
    std::vector<std::string> out;
    std::size_t start = 0;
    // The loop runs one step past the end so that the last component is closed like the others.
    // Empty pieces are dropped: "\A\\B\" gives A and B.
    for (std::size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || isSep(s[i])) {
            if (i > start)
                out.emplace_back(s.substr(start, i - start));
            start = i + 1;
        }
    }
    return out;
}

// Applies "." and ".." to a list of components; ".." at the root stays at the root.
void appendNormalized(std::vector<std::string>& base, const std::vector<std::string>& more) {
    for (const auto& c : more) {
        if (c == ".")
            continue;
        if (c == "..") {
            if (!base.empty())
                base.pop_back();
            continue;
        }
        base.push_back(c);
    }
}

std::string joinDos(char drive, const std::vector<std::string>& comps) {
    std::string out{drive, ':', '\\'};
    for (std::size_t i = 0; i < comps.size(); ++i) {
        if (i)
            out += '\\';
        out += comps[i];
    }
    return out;
}

std::string dirOf(const std::vector<std::string>& comps) {
    std::string out = "\\";
    for (std::size_t i = 0; i < comps.size(); ++i) {
        if (i)
            out += '\\';
        out += comps[i];
    }
    return out;
}

std::string driveLineValue(const fs::path& prefix, const fs::path& root) {
    const fs::path home = homeDirectory();
    if (root == home)
        return "~";
    // A root under the prefix is written relative to it, which load joins to the prefix again, so
    // the entry still holds when the prefix is moved. A relative path starting with ".." lies
    // outside and is written in full.
    const fs::path rel = root.lexically_relative(prefix);
    if (!rel.empty() && *rel.begin() != "..")
        return rel.string();
    return root.string();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Prefix and layout

fs::path defaultPrefix() {
    // A relative QUILLBOX_HOME is taken from the working directory of the process, while a
    // relative XDG_DATA_HOME is ignored, as the XDG base directory rules ask.
    if (const char* q = std::getenv("QUILLBOX_HOME"); q && *q)
        return fs::absolute(q);
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x && x[0] == '/')
        return fs::path(x) / "quillbox";
    return homeDirectory() / ".local" / "share" / "quillbox";
}

// Returns an empty string on success and a message for the user otherwise, which World::open turns
// into a DosError. Directories and a drives.ini that already exist are left as they are, so it can
// run at each start.
std::string ensureLayout(const fs::path& prefix) {
    const fs::path c = prefix / "drive_c";
    const fs::path dirs[] = {prefix,   c, c / "WINDOWS", c / "QUILLBOX", c / "QUILLBOX" / "PROGRAMAS",
                             c / "DOS"};
    for (const auto& d : dirs) {
        std::error_code ec;
        if (fs::is_directory(d, ec))
            continue;
        fs::create_directories(d, ec);
        if (ec || !fs::is_directory(d)) {
            const std::string why = ec ? ec.message() : std::string("no es un directorio");
            return "No se puede crear el directorio " + d.string() + " (" + why + ")";
        }
    }
    const fs::path ini = prefix / "drives.ini";
    std::error_code ec;
    // symlink_status does not follow links, so a drives.ini that is a dangling link counts as
    // present and is not written through.
    if (!fs::exists(fs::symlink_status(ini, ec))) {
        std::ofstream out(ini, std::ios::binary | std::ios::trunc);
        out << "; Drive map of the DOS world: one line per drive letter, naming a host directory\n"
               "; (absolute, relative to this directory, or ~ for the home directory).\n"
               "[drives]\n"
               "C=drive_c\n"
               "H=~\n"
               "Z=/\n";
        out.flush();
        if (!out)
            return "No se puede escribir el archivo " + ini.string() + " (" + std::strerror(errno) + ")";
    }
    return {};
}

// ---------------------------------------------------------------------------------------------
// Drive map

DriveMap DriveMap::defaults(const fs::path& prefix) {
    DriveMap m;
    m.roots_['C'] = prefix / "drive_c";
    m.roots_['H'] = homeDirectory();
    m.roots_['Z'] = "/";
    return m;
}

// Overlays the [drives] section on the defaults: a missing or unreadable file gives the defaults,
// a letter the file does not name keeps its default, and lines of another form are passed over.
DriveMap DriveMap::load(const fs::path& prefix) {
    DriveMap m = defaults(prefix);
    auto bytes = readFileBytes(prefix / "drives.ini");
    if (!bytes)
        return m;
    // Holds the letters the file has named, which roots_ cannot tell because it starts out with
    // the defaults. It also keeps a letter taken out by "X=" from being set again by a later line.
    std::set<char> seen;
    bool inDrives = false;
    for (const auto& raw : splitLines(*bytes)) {
        const std::string line = trimBlanks(raw);
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line[0] == '[') {
            const auto close = line.find(']');
            // For "[Drives ]" close is 8, and the text between the brackets is trimmed and lowered
            // to "drives". Another section name switches the reading off until the next heading.
            inDrives = close != std::string::npos && lower(trimBlanks(line.substr(1, close - 1))) == "drives";
            continue;
        }
        if (!inDrives)
            continue;
        const auto eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        std::string key = trimBlanks(line.substr(0, eq));
        if (key.size() == 2 && key[1] == ':')
            key.pop_back();
        if (key.size() != 1 || !isDriveLetter(key[0]))
            continue;
        const char letter = upperLetter(key[0]);
        if (!seen.insert(letter).second)
            continue; // a letter named twice keeps its first line
        const std::string value = trimBlanks(line.substr(eq + 1));
        if (value.empty()) {
            m.roots_.erase(letter); // "X=" takes the letter out of the map
            continue;
        }
        fs::path root;
        // The tilde forms must be tested before the last branch, which would make "~" a directory
        // under the prefix. "~/docs" loses its first two characters, and "docs" is joined to the
        // home directory.
        if (value == "~")
            root = homeDirectory();
        else if (value.size() > 1 && value[0] == '~' && value[1] == '/')
            root = homeDirectory() / value.substr(2);
        else if (value[0] == '/')
            root = value;
        else
            root = prefix / value;
        // Works on the text alone without asking the host, so a root whose directory is absent can
        // still be in the map and is then reported as NotReady.
        m.roots_[letter] = root.lexically_normal();
    }
    return m;
}

bool DriveMap::save(const fs::path& prefix) const {
    const fs::path ini = prefix / "drives.ini";
    // The new map goes to a second file that then replaces drives.ini by rename, so a failed write
    // leaves the old map whole. The inner scope closes the stream before the rename.
    const fs::path tmp = prefix / "drives.ini.new";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << "[drives]\n";
        for (const auto& [letter, root] : roots_)
            out << letter << '=' << driveLineValue(prefix, root) << '\n';
        out.flush();
        if (!out)
            return false;
    }
    std::error_code ec;
    fs::rename(tmp, ini, ec);
    if (ec) {
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

std::optional<fs::path> DriveMap::root(char letter) const {
    auto it = roots_.find(upperLetter(letter));
    if (it == roots_.end())
        return std::nullopt;
    return it->second;
}

// Missing means the letter is not in the map; NotReady means it is, but its host directory cannot
// be reached, like a drive without a disk. The host is asked at each call, so the answer can
// change from one call to the next.
DriveState DriveMap::state(char letter) const {
    auto r = root(letter);
    if (!r)
        return DriveState::Missing;
    std::error_code ec;
    return fs::is_directory(*r, ec) ? DriveState::Ready : DriveState::NotReady;
}

std::vector<char> DriveMap::letters() const {
    std::vector<char> out;
    for (const auto& [letter, root] : roots_)
        out.push_back(letter);
    return out;
}

void DriveMap::set(char letter, const fs::path& hostRoot) {
    if (isDriveLetter(letter))
        roots_[upperLetter(letter)] = hostRoot;
}

void DriveMap::remove(char letter) {
    roots_.erase(upperLetter(letter));
}

// ---------------------------------------------------------------------------------------------
// World

World World::open() {
    return open(defaultPrefix());
}

World World::open(const fs::path& prefix) {
    // Making the prefix absolute once means that a later change of the process's working
    // directory, as syncHostCwd makes, does not move the DOS world.
    const fs::path abs = fs::absolute(prefix).lexically_normal();
    if (std::string msg = ensureLayout(abs); !msg.empty())
        throw DosError(msg);
    World w;
    w.prefix_ = abs;
    w.drives_ = DriveMap::load(abs);
    return w;
}

// The base member supplies the directory a relative path starts from: parse passes storedDir, a
// plain lookup, and absolute passes currentDir, which checks the host. currentDir must not use
// absolute or itself come back here, or the two would recurse.
World::Parsed World::parseFrom(std::string_view dosPath, std::string (World::*base)(char) const) const {
    Parsed p;
    std::string_view rest = dosPath;
    if (rest.size() >= 2 && rest[1] == ':' && isDriveLetter(rest[0])) {
        p.drive = upperLetter(rest[0]);
        rest.remove_prefix(2);
    } else {
        p.drive = currentDrive_;
    }
    // "C:X" has no separator after the drive and starts from that drive's own directory, "C:\X"
    // starts from its root, and "X" from the directory of the current drive. With "\A\B" stored
    // for C, "C:..\X" gives the components A and X.
    if (rest.empty() || !isSep(rest[0]))
        p.comps = splitComponents((this->*base)(p.drive));
    appendNormalized(p.comps, splitComponents(rest));
    return p;
}

World::Parsed World::parse(std::string_view dosPath) const {
    return parseFrom(dosPath, &World::storedDir);
}

std::string World::storedDir(char letter) const {
    auto it = currentDirs_.find(upperLetter(letter));
    return it == currentDirs_.end() ? std::string("\\") : it->second;
}

Err World::checkDrive(char letter) const {
    switch (drives_.state(letter)) {
    case DriveState::Missing:
        return Err::PathNotFound;
    case DriveState::NotReady:
        return Err::DiskNotReady;
    case DriveState::Ready:
        break;
    }
    return Err::None;
}

// Walks down from the drive's root and picks a host spelling for each component. existing counts
// the leading components that were found; after the first one not found the rest are appended as
// typed, without a look at the host. For "\docs\new\a.txt" with only "Docs" on the host, existing
// is 1 and names holds Docs, new and a.txt. Callers compare existing with the number of
// components.
Result<World::Resolved> World::resolve(char drive, const std::vector<std::string>& comps) const {
    if (Err e = checkDrive(drive); e != Err::None)
        return e;
    Resolved r;
    r.host = *drives_.root(drive);
    bool exists = true;
    for (const auto& comp : comps) {
        if (!isDosName(comp) || comp.size() > kMaxHostNameBytes)
            return Err::BadFileName;
        std::string chosen = comp;
        if (exists) {
            std::error_code ec;
            // symlink_status lets a dangling link count as an existing entry; toHostExisting tests
            // separately whether its target is there.
            if (fs::exists(fs::symlink_status(r.host / comp, ec))) {
                // exact match first
            } else {
                std::string best;
                bool found = false;
                for (auto it = fs::directory_iterator(r.host, ec); !ec && it != fs::directory_iterator();
                     it.increment(ec)) {
                    const std::string name = it->path().filename().string();
                    if (!isDosName(name) || !equalsNoCase(name, comp))
                        continue;
                    // Several names that differ only in case: take the first in byte order.
                    if (!found || name < best)
                        best = name;
                    found = true;
                }
                if (found) {
                    chosen = best;
                } else if (auto real = nameOfShortAlias(r.host, comp); real && isDosName(*real)) {
                    // The short alias of a long name ("MISDOC~1" for "mis docs"), as DOSBox gives it:
                    // command lines carry aliases where a name holds blanks or is too long.
                    chosen = *real;
                } else {
                    exists = false;
                }
            }
        }
        if (exists)
            ++r.existing;
        r.host /= chosen;
        r.names.push_back(chosen);
    }
    return r;
}

std::string World::currentDir(char letter) const {
    // The stored directory is only read here and not corrected, so it takes effect again when the
    // host directory comes back. With "\A\B" stored and B gone, the answer is "\A".
    const char d = upperLetter(letter);
    std::vector<std::string> comps = splitComponents(storedDir(d));
    if (drives_.state(d) != DriveState::Ready)
        return dirOf(comps);
    // A current directory whose host directory vanished falls back to its nearest existing parent,
    // as a DOS program could not stand in a directory that is gone.
    while (!comps.empty()) {
        auto r = resolve(d, comps);
        std::error_code ec;
        if (r && r->existing == comps.size() && fs::is_directory(r->host, ec))
            return dirOf(r->names);
        comps.pop_back();
    }
    return "\\";
}

// A letter outside the map gives DeviceUnavailable here, where checkDrive gives PathNotFound for a
// path on such a drive.
Err World::setCurrentDrive(char letter) {
    if (!isDriveLetter(letter))
        return Err::DeviceUnavailable;
    switch (drives_.state(letter)) {
    case DriveState::Missing:
        return Err::DeviceUnavailable;
    case DriveState::NotReady:
        return Err::DiskNotReady;
    case DriveState::Ready:
        break;
    }
    currentDrive_ = upperLetter(letter);
    return Err::None;
}

// Changes the directory of the drive the path names without making that drive the current one, as
// CD does under DOS. A failure leaves the stored directory as it was.
Err World::changeDir(std::string_view dosPath) {
    const Parsed p = parse(absolute(dosPath));
    auto r = resolve(p.drive, p.comps);
    if (!r)
        return r.error();
    std::error_code ec;
    if (r->existing != p.comps.size() || !fs::is_directory(r->host, ec))
        return Err::PathNotFound;
    // names is stored rather than the typed components, so the directory has the host's spelling
    // and a short alias is replaced by the long name.
    currentDirs_[p.drive] = dirOf(r->names);
    return Err::None;
}

// Asks the host only about the current directory, so a path that does not exist gets an answer
// too, and its components keep the spelling typed. With C: current at "\A", "..\x.txt" gives
// "C:\x.txt".
std::string World::absolute(std::string_view dosPath) const {
    const Parsed p = parseFrom(dosPath, &World::currentDir);
    return joinDos(p.drive, p.comps);
}

Result<fs::path> World::toHost(std::string_view dosPath) const {
    // The path given to parse is complete, so parse does not fall back on the stored directory,
    // which may be gone; absolute has already put the nearest existing one in its place.
    const std::string abs = absolute(dosPath);
    const Parsed p = parse(abs);
    auto r = resolve(p.drive, p.comps);
    if (!r)
        return r.error();
    return r->host;
}

Result<fs::path> World::toHostExisting(std::string_view dosPath) const {
    const std::string abs = absolute(dosPath);
    const Parsed p = parse(abs);
    auto r = resolve(p.drive, p.comps);
    if (!r)
        return r.error();
    if (r->existing != p.comps.size())
        return Err::PathNotFound;
    std::error_code ec;
    if (!fs::exists(r->host, ec))
        return Err::PathNotFound; // a dangling link
    return r->host;
}

Result<fs::path> World::toHostForCreate(std::string_view dosPath) const {
    const std::string abs = absolute(dosPath);
    const Parsed p = parse(abs);
    if (p.comps.empty())
        return Err::PathFileAccess; // the root of a drive is no file name
    auto r = resolve(p.drive, p.comps);
    if (!r)
        return r.error();
    std::error_code ec;
    // Only the last component may be missing. "\A\new.txt" has 2 components: with A present
    // existing is 1, and 1 + 1 < 2 is false, so it passes; with A missing existing is 0 and it
    // fails. The second test refuses a parent that is a file.
    if (r->existing + 1 < p.comps.size() || !fs::is_directory(r->host.parent_path(), ec))
        return Err::PathNotFound;
    return r->host;
}

// Puts the host spelling in place of other case and short aliases as far as the path exists; the
// remaining components stay as typed. There is no result when the drive is not ready or a name is
// not valid.
std::optional<std::string> World::canonicalDos(std::string_view dosPath) const {
    const std::string abs = absolute(dosPath);
    const Parsed p = parse(abs);
    auto r = resolve(p.drive, p.comps);
    if (!r)
        return std::nullopt;
    return joinDos(p.drive, r->names);
}

// Compares whole components rather than text, so a root "/data/a" does not claim "/data/ab". Of
// the roots that contain the path the deepest is chosen: with C at "/p/drive_c" and Z at "/", the
// file "/p/drive_c/x" becomes "C:\x", although Z reaches it too.
std::optional<std::string> World::toDos(const fs::path& hostPath) const {
    std::error_code ec;
    // Links are resolved here and for each root below, so a path reached through a link still
    // matches. weakly_canonical also accepts a path whose end does not exist yet.
    fs::path h = fs::weakly_canonical(fs::absolute(hostPath, ec), ec);
    if (ec)
        h = fs::absolute(hostPath).lexically_normal();
    std::optional<char> bestLetter;
    std::size_t bestDepth = 0;
    fs::path bestRel;
    for (char letter : drives_.letters()) {
        if (drives_.state(letter) != DriveState::Ready)
            continue;
        std::error_code ec2;
        fs::path r = fs::weakly_canonical(*drives_.root(letter), ec2);
        if (ec2)
            continue;
        auto hi = h.begin();
        auto ri = r.begin();
        std::size_t depth = 0;
        bool inside = true;
        for (; ri != r.end(); ++ri) {
            if (ri->empty())
                continue; // trailing separator of the root
            if (hi == h.end() || *hi != *ri) {
                inside = false;
                break;
            }
            ++hi;
            ++depth;
        }
        if (!inside)
            continue;
        // Longest root wins; on a tie C: wins, then the first letter.
        const bool better =
            !bestLetter || depth > bestDepth || (depth == bestDepth && letter == 'C' && *bestLetter != 'C');
        if (better) {
            bestLetter = letter;
            bestDepth = depth;
            fs::path rel;
            // hi now stands on the first component after those of the root, so what remains is the
            // path below the root.
            for (; hi != h.end(); ++hi)
                rel /= *hi;
            bestRel = rel;
        }
    }
    if (!bestLetter)
        return std::nullopt;
    std::vector<std::string> comps;
    for (const auto& part : bestRel) {
        const std::string s = part.string();
        if (s.empty() || s == ".")
            continue;
        // One name that DOS cannot hold makes the whole path unreachable from the DOS side, so no
        // partial path is given.
        if (!isDosName(s))
            return std::nullopt;
        comps.push_back(s);
    }
    return joinDos(*bestLetter, comps);
}

Result<std::vector<DirEntry>> World::find(std::string_view dosPattern) const {
    return find(dosPattern, AttrReadOnly | AttrHidden | AttrSystem | AttrDirectory | AttrArchive);
}

Result<World::FindTarget> World::findTarget(std::string_view dosPattern) const {
    // Split the last component (the pattern) from the directory part before "." and ".." are applied.
    std::size_t cut = 0;
    if (dosPattern.size() >= 2 && dosPattern[1] == ':' && isDriveLetter(dosPattern[0]))
        cut = 2;
    for (std::size_t i = cut; i < dosPattern.size(); ++i)
        if (isSep(dosPattern[i]))
            cut = i + 1;
    std::string dirPart(dosPattern.substr(0, cut));
    std::string pattern(dosPattern.substr(cut));
    // Naming a directory lists what is in it: "C:\A\" is searched as "C:\A\*.*" and ".." as
    // "..\*.*".
    if (pattern.empty() || pattern == "." || pattern == "..") {
        dirPart = std::string(dosPattern);
        pattern = "*.*";
    }
    // isDosName refuses wildcards, so they are swapped for a plain letter to have the other
    // characters judged: "a?<.txt" becomes "ax<.txt" and is refused for its "<".
    std::string probe = pattern;
    std::replace(probe.begin(), probe.end(), '*', 'x');
    std::replace(probe.begin(), probe.end(), '?', 'x');
    if (!isDosName(probe))
        return Err::BadFileName;

    const std::string absDir = absolute(dirPart.empty() ? std::string_view(".") : std::string_view(dirPart));
    const Parsed p = parse(absDir);
    auto r = resolve(p.drive, p.comps);
    if (!r)
        return r.error();
    std::error_code ec;
    if (r->existing != p.comps.size() || !fs::is_directory(r->host, ec))
        return Err::PathNotFound;
    return FindTarget{std::move(r->host), std::move(pattern)};
}

namespace {

// What the directory read says about an entry: a file, a directory, something else (left out), or
// unknown until a stat follows it (symbolic links, file systems that do not report types).
enum class Kind { File, Directory, Other, Unknown };

Kind kindOf(unsigned char dType) {
    switch (dType) {
    case DT_REG:
        return Kind::File;
    case DT_DIR:
        return Kind::Directory;
    case DT_LNK:
    case DT_UNKNOWN:
        return Kind::Unknown;
    default:
        return Kind::Other; // pipes, sockets, devices
    }
}

// isDosName without decoding for the common all-ASCII name.
bool isDosNameFast(std::string_view name) {
    // These tests must stay the same as those in isDosName, since a name of ASCII bytes alone is
    // decided here. "." and ".." are not refused; readNames drops them before it calls this.
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80)
            return isDosName(name);
        if (u < 0x20 || u == 0x7F)
            return false;
        switch (c) {
        case '<':
        case '>':
        case '|':
        case '"':
        case '*':
        case '?':
        case '\\':
        case '/':
        case ':':
            return false;
        default:
            break;
        }
    }
    return !name.empty();
}

// Appends lower(name) to out, byte by byte for ASCII names.
void appendLower(std::string& out, std::string_view name) {
    for (char c : name)
        if (static_cast<unsigned char>(c) >= 0x80) {
            out += lower(name);
            return;
        }
    for (char c : name)
        out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c);
}

// The first eight bytes of a string as a number that orders as the bytes do (zero-padded; names
// hold no zero byte, so a shorter name still sorts before a longer one with the same start).
std::uint64_t sortPrefix(std::string_view s) {
    std::uint64_t k = 0;
    // The first byte ends up in the highest position: "ab" gives 0x6162000000000000 and so sorts
    // before "b" with 0x6200000000000000.
    for (std::size_t i = 0; i < 8; ++i)
        k = (k << 8) | (i < s.size() ? static_cast<unsigned char>(s[i]) : 0u);
    return k;
}

// Closes a directory stream on every way out.
struct DirCloser {
    void operator()(DIR* d) const { ::closedir(d); }
};

// The entries of a host directory that match a DOS pattern and the attribute rule, sorted.
Result<NameList> readNames(const fs::path& hostDir, std::string_view pattern, std::uint8_t attributeMask) {
    const std::string lowerPattern = lower(pattern);
    // In DOS matching "*.*" takes names without a dot as well, so both patterns accept each name
    // and the match can be skipped.
    const bool matchAll = lowerPattern == "*.*" || lowerPattern == "*";

    // The directory is read with readdir rather than std::filesystem::directory_iterator: the
    // iterator builds a full path object (allocated, split into components) for every entry, and it
    // offers no stat relative to the open directory.
    std::unique_ptr<DIR, DirCloser> dir(::opendir(hostDir.c_str()));
    if (!dir)
        return errFromErrno(errno);
    // The descriptor belongs to the stream and is closed with it, so it must not be closed
    // separately.
    const int dirFd = ::dirfd(dir.get());

    NameList out;
    struct Keyed {
        std::uint64_t prefix;
        NameList::Entry entry;
    };
    std::vector<Keyed> keyed;
    for (;;) {
        // readdir returns null both at the end and on an error, and leaves errno alone at the end.
        // Clearing errno before each call is what tells the two apart.
        errno = 0;
        const dirent* d = ::readdir(dir.get());
        if (!d) {
            if (errno != 0)
                return errFromErrno(errno);
            break;
        }
        const std::string_view name(d->d_name);
        if (name == "." || name == "..")
            continue;
        if (!isDosNameFast(name)) {
            // The count covers the whole directory, since neither the attribute mask nor the
            // pattern has been applied yet.
            ++out.notDosNames;
            continue;
        }
        const bool hidden = name[0] == '.';
        if (hidden && !(attributeMask & AttrHidden))
            continue;
        Kind kind = kindOf(d->d_type);
        if (kind == Kind::Other || (kind == Kind::Directory && !(attributeMask & AttrDirectory)))
            continue;

        // The lower-case name is written straight into the shared buffer and cut off again if the
        // entry is dropped. lowerName points into that buffer, so it holds only until the next
        // append.
        const std::size_t lowerAt = out.lowerNames.size();
        appendLower(out.lowerNames, name);
        const std::string_view lowerName = std::string_view(out.lowerNames).substr(lowerAt);
        if (!matchAll && !wildcardMatchLower(lowerPattern, lowerName)) {
            out.lowerNames.resize(lowerAt);
            continue;
        }
        // The stat comes after the pattern test, so links whose names do not match cost none.
        if (kind == Kind::Unknown) {
            // Follow the link as find() does: a dangling link or one to a pipe is left out.
            struct stat sb {};
            if (::fstatat(dirFd, d->d_name, &sb, 0) != 0)
                kind = Kind::Other;
            else
                kind = S_ISREG(sb.st_mode) ? Kind::File : S_ISDIR(sb.st_mode) ? Kind::Directory : Kind::Other;
            if (kind == Kind::Other || (kind == Kind::Directory && !(attributeMask & AttrDirectory))) {
                out.lowerNames.resize(lowerAt);
                continue;
            }
        }
        // The entry keeps offsets rather than pointers, because both name buffers may move in
        // memory as they grow. nameAt must be read before the name is appended.
        NameList::Entry e;
        e.nameAt = out.names.size();
        e.nameSize = static_cast<std::uint32_t>(name.size());
        e.lowerAt = lowerAt;
        e.lowerSize = static_cast<std::uint32_t>(lowerName.size());
        e.attributes = static_cast<std::uint8_t>((kind == Kind::Directory ? AttrDirectory : AttrArchive) |
                                                 (hidden ? AttrHidden : 0));
        out.names.append(name);
        keyed.push_back({sortPrefix(lowerName), e});
    }

    // find()'s order: lower-case names as bytes, then the host names. The prefix decides most
    // comparisons without touching the name buffers.
    const std::string_view lowerAll(out.lowerNames);
    // The views are taken only now that both buffers have their final size.
    const std::string_view namesAll(out.names);
    // Names that are equal in lower case, such as "a.txt" and "A.TXT", are ordered by their host
    // spelling, so the result does not depend on the order of the directory read.
    std::sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
        if (a.prefix != b.prefix)
            return a.prefix < b.prefix;
        const auto la = lowerAll.substr(a.entry.lowerAt, a.entry.lowerSize);
        const auto lb = lowerAll.substr(b.entry.lowerAt, b.entry.lowerSize);
        if (la != lb)
            return la < lb;
        return namesAll.substr(a.entry.nameAt, a.entry.nameSize) <
               namesAll.substr(b.entry.nameAt, b.entry.nameSize);
    });
    out.entries.reserve(keyed.size());
    for (const Keyed& k : keyed)
        out.entries.push_back(k.entry);
    return out;
}

} // namespace

Result<NameList> World::findNames(std::string_view dosPattern, std::uint8_t attributeMask) const {
    auto target = findTarget(dosPattern);
    if (!target)
        return target.error();
    return readNames(target->hostDir, target->pattern, attributeMask);
}

Result<std::vector<DirEntry>> World::find(std::string_view dosPattern, std::uint8_t attributeMask) const {
    auto target = findTarget(dosPattern);
    if (!target)
        return target.error();
    auto names = readNames(target->hostDir, target->pattern, attributeMask);
    if (!names)
        return names.error();
    // The entries are looked at relative to the open directory, so the host path is not walked
    // again for every entry.
    const int dirFd = ::open(target->hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return errFromErrno(errno);
    std::vector<DirEntry> out;
    out.reserve(names->size());
    for (std::size_t i = 0; i < names->size(); ++i) {
        DirEntry e;
        e.name = std::string(names->name(i));
        // One stat (following links) for the size and the time. An entry that has gone or changed
        // into something that is neither a file nor a directory since the read is left out.
        struct stat sb {};
        if (::fstatat(dirFd, e.name.c_str(), &sb, 0) != 0 || !(S_ISREG(sb.st_mode) || S_ISDIR(sb.st_mode)))
            continue;
        const bool isDir = S_ISDIR(sb.st_mode);
        // The mask was applied to the kind seen in the listing, so an entry that has since turned
        // from a file into a directory, or back, is dropped.
        if (isDir != ((names->attributes(i) & AttrDirectory) != 0))
            continue;
        // attributesOf's rule: the listing gave directory, archive and hidden; read-only when this
        // process may not write the entry (faccessat without flags checks as access() does).
        e.attributes = names->attributes(i);
        if (::faccessat(dirFd, e.name.c_str(), W_OK, 0) != 0)
            e.attributes |= AttrReadOnly;
        e.modified = sb.st_mtime;
        e.size = isDir ? 0 : static_cast<std::uint64_t>(sb.st_size);
        e.hostPath = target->hostDir / e.name;
        out.push_back(std::move(e));
    }
    ::close(dirFd);
    return out;
}

// Returns the upper-case device name when the last component names a DOS device, whatever its
// directory or extension, and an empty string otherwise: "C:\TMP\nul.txt" gives "NUL".
std::string deviceName(std::string_view dosPath) {
    if (!dosPath.empty() && dosPath.back() == ':')
        dosPath.remove_suffix(1); // "LPT1:"
    std::size_t start = 0;
    for (std::size_t i = 0; i < dosPath.size(); ++i)
        if (isSep(dosPath[i]) || dosPath[i] == ':')
            start = i + 1;
    std::string_view last = dosPath.substr(start);
    last = last.substr(0, last.find('.'));
    std::string name = upper(trimBlanks(last));
    static const char* const kDevices[] = {"NUL",  "CON",  "PRN",  "AUX",  "LPT1", "LPT2",
                                           "LPT3", "COM1", "COM2", "COM3", "COM4", "CLOCK$"};
    for (const char* d : kDevices)
        if (name == d)
            return name;
    return {};
}

// Moves the working directory of the whole host process to the current DOS directory; adoptHostCwd
// goes the other way. currentDir starts with "\", so putting the drive in front makes a complete
// path.
Err World::syncHostCwd() const {
    const char d = currentDrive_;
    auto host = toHostExisting(std::string{d, ':'} + currentDir(d));
    if (!host)
        return host.error();
    std::error_code ec;
    fs::current_path(*host, ec);
    return errFromCode(ec);
}

// When the working directory cannot be read or has no DOS path, the current drive and directory
// stay as they were.
void World::adoptHostCwd() {
    std::error_code ec;
    const fs::path cwd = fs::current_path(ec);
    if (ec)
        return;
    auto d = toDos(cwd);
    if (!d)
        return;
    currentDrive_ = (*d)[0];
    // For "C:\A\B" character 0 is the drive letter, and from character 2 on comes "\A\B", the form
    // currentDirs_ keeps.
    currentDirs_[currentDrive_] = d->substr(2);
}

} // namespace dos
