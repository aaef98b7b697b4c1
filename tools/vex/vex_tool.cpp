/*
 * Runs the commands of a DOS-style archiver on a host file system. parseCommandLine turns the
 * arguments into Options, and runCommand passes these to one function per command. That function
 * loads the archive whole into memory and works on the Archive value; adding and deleting then
 * write the complete archive back through a temporary file and a rename. DOS paths are mapped to
 * host paths by dos::World, while results and messages go through the Console streams. A file or
 * member that fails is reported and skipped, the rest go on, and the exit code becomes 1. When
 * files are moved, the sources are deleted only after the new archive is in place.
 */
#include "tools/vex/vex_tool.h"

#include "extractor/archive/archive_format.h"
#include "extractor/driver/self_extracting.h"
#include "extractor/output/crc16.h"
#include "platform/dos/cp1252.h"
#include "tools/vex/archive_file.h"
#include "tools/vex/dos_names.h"
#include "tools/vex/listings.h"
#include "tools/vex/member_codec.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace vextool {

namespace fs = std::filesystem;

namespace {

std::string lowerAscii(std::string s) {
    // tolower is undefined for negative values, which a plain char above 0x7F can be; hence the
    // cast to unsigned char first.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Blanks inside the text stay. A line of nothing but blanks and tabs gives an empty string, which
// gatherNames uses to skip it.
std::string trimmed(std::string s) {
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    const auto e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// collectSpec depends on this twice: a name without a wildcard may be a directory, and an exact
// file name may also pick hidden and system files.
bool hasWildcard(std::string_view s) {
    return s.find_first_of("*?") != std::string_view::npos;
}

// Console text is Windows-1252, like every other text of the DOS world.
std::string shown(const std::string& utf8) {
    return dos::utf8ToCp1252Lossy(utf8);
}

// Errors go to their own stream, so the bytes printMembers sends to c.out are not mixed with
// messages.
void fail(Console& c, const std::string& message) {
    c.err << "vex: " << shown(message) << "\r\n";
}

void writeLines(std::ostream& out, const std::vector<std::string>& lines) {
    for (const std::string& l : lines)
        out << shown(l) << "\r\n";
}

std::optional<std::vector<std::uint8_t>> readHostFile(const fs::path& p) {
    // Opening at the end lets tellg deliver the size at once. An empty file gives an empty vector,
    // which callers can tell apart from nullopt for a failed read.
    std::ifstream in(p, std::ios::binary | std::ios::ate);
    if (!in)
        return std::nullopt;
    const std::streamoff size = in.tellg();
    // tellg reports failure as -1; cast to size_t, that would ask for an enormous buffer.
    if (size < 0)
        return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size))
        return std::nullopt;
    return bytes;
}

// Writes bytes to a fresh file, flushed to the disk when sync is set; false (file removed) on any failure,
// a full disk included.
bool writeHostFile(const fs::path& p, std::span<const std::uint8_t> bytes, std::string& why, bool sync) {
    // O_TRUNC empties a leftover of the same name, so that old bytes cannot trail behind a shorter
    // new content.
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    std::size_t done = 0;
    bool ok = true;
    // write may accept fewer bytes than offered. If the first call takes 4,096 of 10,000 bytes,
    // done is 4,096 and the next call offers the remaining 5,904. A call interrupted by a signal
    // is simply repeated.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A result of 0 sets no errno, so it needs a text of its own; without this exit the loop
        // would spin forever.
        if (n <= 0) {
            why = n < 0 ? std::strerror(errno) : "disk full";
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (ok && sync && ::fsync(fd) != 0) {
        why = std::strerror(errno);
        ok = false;
    }
    // The descriptor is closed on the failure path too, but an error from close counts only when
    // nothing failed before, so that why keeps the first cause. Some file systems report a failed
    // write only here.
    if (::close(fd) != 0 && ok) {
        why = std::strerror(errno);
        ok = false;
    }
    if (!ok) {
        std::error_code ec;
        fs::remove(p, ec);
    }
    return ok;
}

// A temporary name beside target; the leading dot keeps it out of DOS listings.
fs::path tempBeside(const fs::path& target) {
    // Being in the same directory puts the file on the same file system, which rename needs. The
    // process id keeps two running programs apart: for DATA.VEX and process 4711 the name is
    // ".DATA.VEX.vex-4711". Within one process the same target gives the same name again.
    return target.parent_path() / ("." + target.filename().string() + ".vex-" + std::to_string(::getpid()));
}

// Replaces target by bytes through a temporary file and a rename, so that a failure leaves the old file.
// An archive is synced before the rename (the move command deletes its sources right after).
bool replaceFile(const fs::path& target, std::span<const std::uint8_t> bytes, std::string& why, bool sync) {
    const fs::path tmp = tempBeside(target);
    if (!writeHostFile(tmp, bytes, why, sync))
        return false;
    std::error_code ec;
    // On POSIX, rename swaps the name in one step, so a reader finds either the complete old file
    // or the complete new one.
    fs::rename(tmp, target, ec);
    if (ec) {
        // The text must be taken before the next call, which reuses ec.
        why = ec.message();
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

void dosStamp(std::time_t t, std::uint16_t& date, std::uint16_t& time) {
    std::tm tm{};
    localtime_r(&t, &tm);
    // The packed date holds the year as 7 bits counted from 1980, so 1980 to 2107 can be stored.
    // Times outside are moved to the nearest end; 58 is the last second because seconds are kept
    // in steps of two.
    if (tm.tm_year + 1900 < 1980) {
        date = vex::dosDate(1980, 1, 1);
        time = 0;
        return;
    }
    if (tm.tm_year + 1900 > 2107) {
        date = vex::dosDate(2107, 12, 31);
        time = vex::dosTime(23, 59, 58);
        return;
    }
    date = vex::dosDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    time = vex::dosTime(tm.tm_hour, tm.tm_min, tm.tm_sec);
}

// Unpacks what dosStamp packed: 7 bits year, 4 month, 5 day; then 5 bits hour, 6 minute, 5 half
// seconds. The date 0x5821 gives year 44 (2024), month 1 and day 1; the time 0x6000 gives
// 12:00:00. tm counts years from 1900 and months from 0, hence +80 and -1.
void setHostTime(const fs::path& p, std::uint16_t date, std::uint16_t time) {
    std::tm tm{};
    tm.tm_year = ((date >> 9) & 0x7F) + 80;
    tm.tm_mon = ((date >> 5) & 0x0F) - 1;
    tm.tm_mday = date & 0x1F;
    tm.tm_hour = (time >> 11) & 0x1F;
    tm.tm_min = (time >> 5) & 0x3F;
    tm.tm_sec = (time & 0x1F) * 2;
    // Lets mktime find out whether daylight saving time held on that date; a fixed 0 would shift
    // summer times by an hour in zones that use it.
    tm.tm_isdst = -1;
    // Fields out of range are carried over, not refused: a date of 0 has month -1 and day 0 here
    // and becomes 30 November 1979.
    const std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1))
        return;
    // Sets access and modification time alike. The result is not checked, so an extracted file
    // counts as done even if its time could not be set.
    const struct timespec times[2] = {{t, 0}, {t, 0}};
    ::utimensat(AT_FDCWD, p.c_str(), times, 0);
}

// ---- the archive on disk --------------------------------------------------------------------------

struct LoadedArchive {
    // Filled in even when no file exists yet, because saveArchive creates a new archive at this
    // path.
    fs::path host;
    ReadResult read;
    // False means that no file was found and read is still in its default state.
    bool exists = false;
};

// Reads an archive, plain or inside a self-extracting program.
std::optional<LoadedArchive> loadArchive(dos::World& world, const std::string& dosPath, bool mustExist,
                                         Console& c) {
    LoadedArchive la;
    // By the time nullopt is returned the reason has been printed, so callers just end with exit
    // code 1.
    auto host = world.toHost(dosPath);
    if (!host) {
        fail(c, dosPath + ": " + errText(host.error()));
        return std::nullopt;
    }
    la.host = *host;
    std::error_code ec;
    if (!fs::exists(la.host, ec)) {
        if (mustExist) {
            fail(c, dosPath + ": no such archive");
            return std::nullopt;
        }
        return la;
    }
    if (!fs::is_regular_file(la.host, ec)) {
        fail(c, dosPath + ": not an archive file");
        return std::nullopt;
    }
    auto bytes = readHostFile(la.host);
    if (!bytes) {
        fail(c, dosPath + ": cannot be read");
        return std::nullopt;
    }
    la.exists = true;
    std::size_t start = 0;
    std::uint32_t sfxStart = 0;
    // A plain archive starts with the entry marker and is parsed from byte 0. Otherwise the
    // program's start field is tried, and used only if it points inside the file: in a file of
    // 50,000 bytes a start of 14,336 is taken, while 0 or 60,000 is ignored and parsing begins at
    // byte 0. The test for an empty file must come first, since the next one reads the first byte.
    if (!bytes->empty() && (*bytes)[0] != vex::kEntryMarker && vex::readArchiveStart(*bytes, sfxStart) &&
        sfxStart > 0 && sfxStart <= bytes->size())
        start = sfxStart;
    la.read = parseArchive(*bytes, start);
    return la;
}

// Only prints. The caller decides what damage means: add, delete and convert stop, while extract,
// test, list and print go on with the members that were parsed and end with exit code 1.
void reportDamage(const ReadResult& r, const std::string& dosPath, Console& c) {
    for (const Damage& d : r.damage)
        fail(c, dosPath + ": " + d.text);
}

bool saveArchive(const LoadedArchive& la, const Archive& archive, const std::string& dosPath, Console& c) {
    // Checked before the file is touched, so an archive with too many members leaves the old one
    // in place.
    if (archive.members.size() > 0xFFFF) {
        fail(c, dosPath + ": an archive holds at most 65,535 members");
        return false;
    }
    std::string why;
    if (!replaceFile(la.host, serializeArchive(archive), why, true)) {
        fail(c, dosPath + ": cannot write the archive (" + why + "); the archive is unchanged");
        return false;
    }
    return true;
}

// ---- selecting members by name --------------------------------------------------------------------

// Names from the command line and the list files; trailing blanks of list lines are not part of a name.
std::optional<std::vector<std::string>> gatherNames(const Options& o, dos::World& world, Console& c) {
    // Command line names come first, then those of the list files in their order. One list file
    // that cannot be read ends the command, so that no command acts on half a list. An empty
    // result is not an error here: extract and print take it as all members, delete refuses it.
    std::vector<std::string> names = o.names;
    for (const std::string& lf : o.listFiles) {
        auto host = world.toHostExisting(lf);
        if (!host) {
            fail(c, "list file " + lf + ": " + errText(host.error()));
            return std::nullopt;
        }
        auto lines = dos::readTextLines(*host);
        if (!lines) {
            fail(c, "list file " + lf + " cannot be read");
            return std::nullopt;
        }
        for (std::string& l : *lines) {
            l = trimmed(l);
            if (!l.empty())
                names.push_back(l);
        }
    }
    return names;
}

bool memberMatches(const Member& m, const std::string& pattern) {
    if (pattern.find('\\') != std::string::npos)
        return dos::wildcardMatch(pattern, m.path + m.name);
    return dos::wildcardMatch(pattern, m.name);
}

// Indexes of the members named (all members when no name is given); names that match nothing are
// reported and make the result "incomplete".
std::vector<std::size_t> selectMembers(const Archive& a, const std::vector<std::string>& names,
                                       bool& incomplete, Console& c) {
    std::vector<std::size_t> out;
    if (names.empty()) {
        for (std::size_t i = 0; i < a.members.size(); ++i)
            out.push_back(i);
        return out;
    }
    // Marks the members already chosen, so that two names matching the same member yield its index
    // once. deleteMembers would otherwise miscount.
    std::vector<bool> taken(a.members.size(), false);
    for (const std::string& n : names) {
        bool any = false;
        for (std::size_t i = 0; i < a.members.size(); ++i) {
            if (memberMatches(a.members[i], n)) {
                any = true;
                if (!taken[i]) {
                    taken[i] = true;
                    out.push_back(i);
                }
            }
        }
        if (!any) {
            fail(c, "no member matches " + n);
            // The flag is set here but never cleared, so a caller may pass one that already
            // records an earlier failure.
            incomplete = true;
        }
    }
    // Brings the result back to archive order, which the walk in deleteMembers needs. With members
    // A.TXT, B.DOC, C.TXT and the names C.TXT and *.TXT, the loop collects 2, then 0; sorted it is
    // 0, 2.
    std::sort(out.begin(), out.end());
    return out;
}

// Expands a member and checks its size and CRC.
std::optional<std::vector<std::uint8_t>> expand(const Member& m, std::string& why) {
    // An unknown method is told apart from damaged data before unpacking, so that the message
    // names the real reason.
    if (m.method != vex::kMethodStored && m.method != vex::kMethodLzw && m.method != vex::kMethodWindow) {
        why = "compression type " + std::to_string(m.method) + " not supported";
        return std::nullopt;
    }
    auto data = unpack(m.method, m.packed, m.size);
    if (!data || data->size() != m.size) {
        why = "data damaged";
        return std::nullopt;
    }
    // The CRC covers the expanded bytes and starts from 0, exactly as in encode. A change on one
    // side only would make members fail this check.
    if (vex::crc16Update(data->data(), data->size(), 0) != m.crc) {
        why = "CRC mismatch, file damaged";
        return std::nullopt;
    }
    return data;
}

// ---- adding files ---------------------------------------------------------------------------------

struct Source {
    fs::path host;
    std::vector<std::string> relDirs; // host names of the directories between the base and the file
};

// Compares the files themselves, not the spelling of the paths, so links to one file count as the
// same. An error gives false; convertToExe counts on that when the .exe does not exist yet.
bool sameFile(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

void findMatches(dos::World& world, const std::string& dosDir, const std::string& pattern, bool recurse,
                 bool explicitName, const std::vector<std::string>& rel, std::vector<Source>& out) {
    // A failed search just adds nothing and the subdirectories are still visited; collectSpec
    // complains if the whole search found no file.
    auto entries = world.find(dosDir + "\\" + pattern);
    if (entries) {
        for (const dos::DirEntry& e : *entries) {
            if (e.attributes & dos::AttrDirectory)
                continue;
            // Hidden and system files join only when named exactly.
            if (!explicitName && (e.attributes & (dos::AttrHidden | dos::AttrSystem)))
                continue;
            out.push_back({e.hostPath, rel});
        }
    }
    if (!recurse)
        return;
    // Subdirectories are listed with *.* because the file pattern must not limit them: *.C with
    // recursion should also reach C files below a directory named LIB.
    auto dirs = world.find(dosDir + "\\*.*");
    if (!dirs)
        return;
    for (const dos::DirEntry& d : *dirs) {
        // Hidden and system directories are passed over even when the file was named exactly.
        if (!(d.attributes & dos::AttrDirectory) || (d.attributes & (dos::AttrHidden | dos::AttrSystem)))
            continue;
        std::error_code ec;
        if (fs::is_symlink(d.hostPath, ec))
            continue; // a link could lead back up and never end
        // Each subdirectory gets its own copy, so siblings do not see each other's names. A file
        // in SRC\LIB\Z, searched from SRC, arrives with LIB and Z.
        std::vector<std::string> sub = rel;
        sub.push_back(d.name);
        findMatches(world, dosDir + "\\" + d.name, pattern, true, explicitName, sub, out);
    }
}

// The files one file argument names: a file, a directory (all its files) or a wildcard pattern.
bool collectSpec(dos::World& world, const std::string& spec, bool recurse, std::vector<Source>& out,
                 Console& c) {
    std::string s = spec;
    while (s.size() > 1 && (s.back() == '\\' || s.back() == '/') && !(s.size() == 3 && s[1] == ':'))
        s.pop_back();
    const std::string abs = world.absolute(s);
    std::string dir, pattern;
    if (!hasWildcard(abs)) {
        auto host = world.toHostExisting(abs);
        std::error_code ec;
        if (host && fs::is_directory(*host, ec)) {
            dir = abs;
            pattern = "*.*";
        }
    }
    if (pattern.empty()) {
        // Splits at the last backslash: C:\SRC\*.C gives the directory C:\SRC and the pattern *.C.
        // An exact file name goes the same way and is then a pattern without wildcards.
        const auto cut = abs.find_last_of('\\');
        dir = abs.substr(0, cut);
        pattern = abs.substr(cut + 1);
    }
    // out already holds the files of earlier arguments, so success is judged by whether it has
    // grown.
    const std::size_t before = out.size();
    findMatches(world, dir, pattern, recurse, !hasWildcard(pattern), {}, out);
    if (out.size() == before) {
        fail(c, "no file matches " + spec);
        return false;
    }
    return true;
}

std::vector<std::string> splitAt(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == sep) {
            if (i > start)
                out.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    }
    return out;
}

// Short DOS names for new members and stored-path directories. File aliases are unique within the
// archive; a directory alias is unique within its parent, and a host directory keeps the alias it got
// before: the host names recorded with aliased members tell which host directory each alias stands for.
class Namer {
public:
    // Rebuilds the state of earlier runs from the members alone, since nothing else in the archive
    // is consulted for aliases.
    explicit Namer(const Archive& a) {
        for (const Member& m : a.members) {
            names_.insert(m.name);
            const std::vector<std::string> dosDirs = splitAt(m.path, '\\');
            std::vector<std::string> hostDirs = splitAt(m.hostName, '/');
            if (!hostDirs.empty())
                hostDirs.pop_back(); // the file's own name
            // Host and stored directories can be paired only when both paths have the same depth.
            // A member without a matching host name still marks its stored directories as taken,
            // but tells nothing about where they came from.
            const bool hostKnown = hostDirs.size() == dosDirs.size();
            std::string dosParent, hostKey;
            for (std::size_t i = 0; i < dosDirs.size(); ++i) {
                taken_[dosParent].insert(dosDirs[i]);
                dosParent += dosDirs[i] + "\\";
                if (hostKnown) {
                    hostKey += "/" + hostDirs[i];
                    dirs_.emplace(hostKey, dosParent);
                }
            }
        }
    }
    // The stored path ("" or ending in "\\") for a file in the host directories hostDirs below the base;
    // newly made directory aliases are added to made.
    std::string dirPath(const std::vector<std::string>& hostDirs,
                        std::vector<std::pair<std::string, std::string>>& made) {
        // Walks down from the base one level at a time, because an alias depends on the names
        // already used under the same stored parent. A host directory met before, in this run or
        // an earlier one, takes its recorded path.
        std::string dosParent, hostKey;
        for (const std::string& d : hostDirs) {
            hostKey += "/" + d;
            if (auto it = dirs_.find(hostKey); it != dirs_.end()) {
                dosParent = it->second;
                continue;
            }
            // An empty short form means that the name cannot be stored as it is and needs an
            // alias.
            std::string n = shortForm(d);
            if (n.empty()) {
                std::set<std::string>& taken = taken_[dosParent];
                // Tests only the names under this parent, so the same alias may occur again in
                // another directory.
                n = makeAlias(d, [&](const std::string& x) { return taken.count(x) > 0; });
                made.emplace_back(d, n);
            }
            // Plain names are entered too, so that an alias made later under this parent avoids
            // them.
            taken_[dosParent].insert(n);
            dosParent += n + "\\";
            dirs_[hostKey] = dosParent;
        }
        return dosParent;
    }
    std::string fileAlias(const std::string& host) {
        // The alias is entered at once; otherwise two long names in one run could get the same
        // one.
        std::string n = makeAlias(host, [&](const std::string& a) { return names_.count(a) > 0; });
        names_.insert(n);
        return n;
    }
    // For names stored unchanged, so that aliases made later in the run steer clear of them.
    void reserve(const std::string& name) { names_.insert(name); }

private:
    std::set<std::string> names_;
    std::map<std::string, std::set<std::string>> taken_; // DOS parent path -> names used in it
    std::map<std::string, std::string> dirs_;            // host path below the base -> stored path
};

// All sorts are stable: members with equal keys keep their order in the archive. Key 0, the /ns
// case, falls to the default branch and moves nothing.
void sortMembers(std::vector<Member>& members, char key) {
    // Without a dot the extension is empty, so such members come first when sorting by extension.
    auto ext = [](const Member& m) {
        const auto d = m.name.find('.');
        return d == std::string::npos ? std::string{} : m.name.substr(d + 1);
    };
    switch (key) {
    case 'n':
        std::stable_sort(members.begin(), members.end(),
                         [](const Member& a, const Member& b) { return a.path + a.name < b.path + b.name; });
        break;
    case 'e':
        std::stable_sort(members.begin(), members.end(), [&](const Member& a, const Member& b) {
            return std::make_pair(ext(a), a.name) < std::make_pair(ext(b), b.name);
        });
        break;
    case 't':
        // The packed values can be compared as plain numbers because the larger unit sits in the
        // higher bits: year above month above day, hour above minute above second.
        std::stable_sort(members.begin(), members.end(), [](const Member& a, const Member& b) {
            return std::make_pair(a.date, a.time) < std::make_pair(b.date, b.time);
        });
        break;
    case 's':
        std::stable_sort(members.begin(), members.end(),
                         [](const Member& a, const Member& b) { return a.size < b.size; });
        break;
    default:
        break;
    }
}

// Fills in size, CRC, method and packed bytes; forced is 0 for the smallest result or the number
// of one method. On false, size and CRC are already set but there is no matching data, so the
// caller must drop the member. The 32-bit size relies on the caller having checked the length.
bool encode(Member& m, std::span<const std::uint8_t> data, int forced) {
    m.size = static_cast<std::uint32_t>(data.size());
    m.crc = vex::crc16Update(data.data(), data.size(), 0);
    std::optional<Packed> p =
        forced == 0 ? packBest(data) : packWith(static_cast<std::uint8_t>(forced), data);
    if (!p)
        return false;
    m.method = p->method;
    m.packed = std::move(p->bytes);
    return true;
}

std::optional<std::string> readComment(dos::World& world, const std::string& dosPath, Console& c) {
    auto host = world.toHostExisting(dosPath);
    if (!host) {
        fail(c, "comment file " + dosPath + ": " + errText(host.error()));
        return std::nullopt;
    }
    auto bytes = readHostFile(*host);
    if (!bytes) {
        fail(c, "comment file " + dosPath + " cannot be read");
        return std::nullopt;
    }
    std::string s(bytes->begin(), bytes->end());
    // Removes line ends and the DOS end-of-file mark 0x1A, in whatever order they close the text:
    // Hello, CR, LF, 0x1A becomes Hello. Line ends inside the comment stay, and the bytes are not
    // converted.
    while (!s.empty() && (s.back() == '\x1A' || s.back() == '\r' || s.back() == '\n'))
        s.pop_back();
    return s;
}

// The new extension follows the case of the old one: data.vex gives data.exe, DATA.VEX gives
// DATA.EXE. An archive without an extension gets .EXE.
fs::path exeNameFor(const fs::path& archive) {
    const std::string ext = archive.extension().string();
    const bool lowerExt = !ext.empty() && lowerAscii(ext) == ext;
    fs::path out = archive;
    out.replace_extension(lowerExt ? ".exe" : ".EXE");
    return out;
}

// The self-extractor program: the stub beside this program, else the stub part of a self-extracting
// distribution file beside it.
std::optional<std::vector<std::uint8_t>> findStub(std::string& why) {
    std::error_code ec;
    // On Linux this link names the running program file, whatever the current directory or the
    // search path.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) {
        why = "cannot find this program's own directory";
        return std::nullopt;
    }
    const fs::path dir = self.parent_path();
    // A file without an archive start field is passed over, since the archive could not be
    // attached to it; the next candidate is tried.
    for (const char* name : {"vex251-stub", "VEX251-STUB"})
        if (auto bytes = readHostFile(dir / name); bytes && vex::findArchiveStartField(*bytes) >= 0)
            return bytes;
    for (const char* name : {"VEX251.EXE", "vex251.exe", "vex251"}) {
        auto bytes = readHostFile(dir / name);
        std::uint32_t start = 0;
        if (bytes && vex::readArchiveStart(*bytes, start)) {
            // Cuts off the archive the distribution file carries, leaving the program part: 90,000
            // bytes with a start of 14,336 shrink to 14,336. A start of 0 or beyond the end leaves
            // the file whole.
            if (start > 0 && start <= bytes->size())
                bytes->resize(start);
            return bytes;
        }
    }
    why = "the self-extractor (vex251-stub or VEX251.EXE) is not in " + dir.string();
    return std::nullopt;
}

// makeSelfExtracting reads the stub from a path, so the bytes go into a temporary file that is
// removed whether or not the program could be made. The archive is serialized from memory, not
// read back from disk.
bool makeExe(const fs::path& archiveHost, const Archive& archive, Console& c, const std::string& dosPath) {
    std::string why;
    auto stub = findStub(why);
    if (!stub) {
        fail(c, why);
        return false;
    }
    const fs::path out = exeNameFor(archiveHost);
    const fs::path stubTmp = tempBeside(out).string() + "-stub";
    if (!writeHostFile(stubTmp, *stub, why, false)) {
        fail(c, "cannot write " + out.string() + " (" + why + ")");
        return false;
    }
    const bool ok = vex::makeSelfExtracting(stubTmp, serializeArchive(archive), out, &why);
    std::error_code ec;
    fs::remove(stubTmp, ec);
    if (!ok) {
        fail(c, "cannot make the self-extracting program for " + dosPath + " (" + why + ")");
        return false;
    }
    c.out << "Self-extracting program " << shown(out.filename().string()) << " written.\r\n";
    return true;
}

// ---- the commands ---------------------------------------------------------------------------------

int addFiles(const Options& o, dos::World& world, Console& c) {
    // Everything up to saveArchive happens in memory, so a return before it leaves the archive on
    // disk as it was. A single file that cannot be added sets incomplete, and the others are still
    // stored.
    auto la = loadArchive(world, o.archive, false, c);
    if (!la)
        return 1;
    std::error_code sizeError;
    if (la->exists && fs::file_size(la->host, sizeError) == 0 && !sizeError)
        la->read = ReadResult{}; // an empty file holds nothing to keep: it becomes the archive
    // Rewriting a damaged archive would keep just the members that could be parsed, so the command
    // stops instead.
    if (la->exists && !la->read.ok()) {
        reportDamage(la->read, o.archive, c);
        fail(c, o.archive + " is damaged or not an archive; it was left as it was");
        return 1;
    }
    auto specs = gatherNames(o, world, c);
    if (!specs)
        return 1;
    // From here on la->read.archive is moved from; only la->host and la->exists may still be used.
    Archive archive = std::move(la->read.archive);
    bool incomplete = false;
    std::vector<Source> sources;
    for (const std::string& s : *specs)
        if (!collectSpec(world, s, o.subdirectories, sources, c))
            incomplete = true;

    // Leave out the archive itself and files named twice.
    std::vector<Source> unique;
    for (Source& s : sources) {
        // A pattern such as *.* can pick up the archive itself. With the move command it would
        // then also be among the files deleted at the end.
        if (la->exists && sameFile(s.host, la->host))
            continue;
        // The first mention wins, together with its directories below the base. With the move
        // command a second entry would fail at deletion, because the file is gone by then.
        if (std::any_of(unique.begin(), unique.end(),
                        [&](const Source& u) { return sameFile(u.host, s.host); }))
            continue;
        unique.push_back(std::move(s));
    }
    // Naming no files is allowed when a comment was given: the run then changes the comment alone.
    if (specs->empty() && !o.comment) {
        fail(c, "no files named");
        return 1;
    }
    if (!specs->empty() && unique.empty()) {
        fail(c, "nothing to add");
        return 1;
    }

    Namer namer(archive);
    // Host paths of the files that really went into the member list. The move command deletes
    // these and no others, so a file left out stays on disk.
    std::vector<fs::path> stored;
    for (const Source& s : unique) {
        const std::string hostName = s.host.filename().string();
        std::string path;
        // The host path below the base, recorded with a member whose stored name or path is an alias.
        std::string relHost = hostName;
        bool dirAliased = false;
        if (o.storePaths) {
            std::vector<std::pair<std::string, std::string>> made;
            path = namer.dirPath(s.relDirs, made);
            for (const auto& [host, alias] : made)
                c.out << "Directory " << shown(host) << " stored as " << alias << "\r\n";
            relHost.clear();
            // A single aliased directory is enough to record the host path; from it a later Namer
            // learns which directory the alias stands for. The path uses slashes, as in My
            // Documents/notes.txt.
            for (const std::string& d : s.relDirs) {
                relHost += d + "/";
                dirAliased = dirAliased || shortForm(d).empty();
            }
            relHost += hostName;
            if (path.size() > kMaxStoredPath) {
                fail(c, s.host.string() + ": stored path longer than 79 characters, file left out");
                incomplete = true;
                continue;
            }
        }
        auto data = readHostFile(s.host);
        if (!data) {
            fail(c, s.host.string() + " cannot be read, file left out");
            incomplete = true;
            continue;
        }
        if (data->size() > vex::kMaxMemberSize) {
            fail(c, s.host.string() + " is larger than 30,081,023 bytes, file left out");
            incomplete = true;
            continue;
        }
        std::string name = shortForm(hostName);
        const bool nameAliased = name.empty();
        // Stays at end() for a new file. No member is added between the search and the use of this
        // iterator, since an insertion could make it invalid.
        auto existing = archive.members.end();
        if (!nameAliased) {
            existing = std::find_if(archive.members.begin(), archive.members.end(),
                                    [&](const Member& m) { return m.path == path && m.name == name; });
        } else {
            // An aliased file is found by its recorded host path, because its alias cannot be
            // derived again: asking for a new one would avoid the alias in use and the file would
            // be stored a second time. An existing member therefore passes its alias on.
            existing = std::find_if(archive.members.begin(), archive.members.end(),
                                    [&](const Member& m) { return m.path == path && m.hostName == relHost; });
            name = existing != archive.members.end() ? existing->name : namer.fileAlias(hostName);
        }
        namer.reserve(name);
        Member m;
        m.name = name;
        m.path = path;
        m.hasPath = o.storePaths;
        if (nameAliased || dirAliased)
            m.hostName = relHost;
        struct stat sb {};
        // If the file's own time cannot be read, the current time is stored.
        dosStamp(::stat(s.host.c_str(), &sb) == 0 ? sb.st_mtime : std::time(nullptr), m.date, m.time);
        // Packed before the old member is touched, so a file that fails here leaves the previous
        // version in the archive.
        if (!encode(m, *data, o.method)) {
            fail(c, s.host.string() + ": method " + std::to_string(o.method) +
                        " does not verify, file left out");
            incomplete = true;
            continue;
        }
        if (nameAliased)
            c.out << "Long name " << shown(hostName) << " stored as " << name << "\r\n";
        const bool replacing = existing != archive.members.end();
        // Packed size in percent, rounded to the nearest number by adding half the divisor: 2,000
        // of 3,000 bytes is (200,000 + 1,500) / 3,000 = 67. An empty file shows 100, which avoids
        // a division by zero.
        c.out << (replacing ? "Replacing " : "Adding    ") << shown(path + name) << "  "
              << (m.size ? (m.packed.size() * 100 + m.size / 2) / m.size : 100) << "%\r\n";
        if (replacing) {
            // The new member takes the old one's place in the list and inherits its comment and
            // other records; the remaining fields come from the file just read.
            m.comment = existing->comment;
            m.otherRecords = existing->otherRecords;
            *existing = std::move(m);
        } else {
            archive.members.push_back(std::move(m));
        }
        stored.push_back(s.host);
    }
    if (!specs->empty() && stored.empty()) {
        fail(c, "nothing was added; the archive is unchanged");
        return 1;
    }
    if (o.comment) {
        // There are three cases: no option keeps the comment, an empty one removes it, and a file
        // name replaces it. The file is read before saving, so a failure leaves the archive
        // unchanged.
        if (o.comment->empty()) {
            archive.comment.reset();
        } else {
            auto text = readComment(world, *o.comment, c);
            if (!text)
                return 1;
            archive.comment = *text;
        }
    }
    // Sorts old and new members together, so adding one file with a sort switch can reorder the
    // whole archive.
    sortMembers(archive.members, o.sortKey);
    if (!saveArchive(*la, archive, o.archive, c))
        return 1;
    // The archive is already saved at this point, so a failure here affects the exit code alone;
    // moved sources are still deleted, since their contents are in the archive.
    if (o.makeExe && !makeExe(la->host, archive, c, o.archive))
        incomplete = true;
    if (o.command == 'm') {
        for (const fs::path& p : stored) {
            std::error_code ec;
            // remove returns false without an error when the file is already gone, which is
            // reported as well, but without a reason in brackets.
            if (!fs::remove(p, ec) || ec) {
                fail(c, p.string() + " could not be deleted" + (ec ? " (" + ec.message() + ")" : ""));
                incomplete = true;
            }
        }
    }
    c.out << stored.size() << " file(s) " << (o.command == 'm' ? "moved" : "added") << ".\r\n";
    return incomplete ? 1 : 0;
}

int deleteMembers(const Options& o, dos::World& world, Console& c) {
    auto la = loadArchive(world, o.archive, true, c);
    if (!la)
        return 1;
    if (!la->read.ok()) {
        reportDamage(la->read, o.archive, c);
        fail(c, o.archive + " is damaged; it was left as it was");
        return 1;
    }
    auto names = gatherNames(o, world, c);
    if (!names)
        return 1;
    // Must be refused here: selectMembers takes an empty list as all members and the archive would
    // be emptied.
    if (names->empty()) {
        fail(c, "no member named");
        return 1;
    }
    bool incomplete = false;
    Archive& a = la->read.archive;
    const auto picked = selectMembers(a, *names, incomplete, c);
    if (picked.empty()) {
        fail(c, "nothing deleted; the archive is unchanged");
        return 1;
    }
    std::vector<Member> kept;
    std::size_t next = 0;
    for (std::size_t i = 0; i < a.members.size(); ++i) {
        // picked is ascending and free of duplicates, so one index into it is enough. With five
        // members and 1, 3 picked, next moves on at i = 1 and i = 3, and 0, 2, 4 are kept in their
        // order.
        if (next < picked.size() && picked[next] == i) {
            c.out << "Deleting " << shown(a.members[i].path + a.members[i].name) << "\r\n";
            ++next;
            continue;
        }
        kept.push_back(std::move(a.members[i]));
    }
    a.members = std::move(kept);
    if (!saveArchive(*la, a, o.archive, c))
        return 1;
    c.out << picked.size() << " member(s) deleted.\r\n";
    return incomplete ? 1 : 0;
}

// Reads until Y or N appears and ignores other characters. The answer is echoed, since input from
// a file or pipe does not show on the console.
bool askOverwrite(const std::string& what, Console& c) {
    c.out << shown(what) << " exists.  Overwrite it? [Y/N]: " << std::flush;
    char ch = 0;
    while (c.in.get(ch)) {
        if (ch == 'y' || ch == 'Y' || ch == 'n' || ch == 'N') {
            c.out << ch << "\r\n";
            std::string rest;
            // Removes the line end after an answer typed with Enter. Other characters stay for the
            // next question, so YNY in one line answers three.
            if (c.in.peek() == '\r' || c.in.peek() == '\n')
                std::getline(c.in, rest);
            return ch == 'y' || ch == 'Y';
        }
    }
    // At the end of the input the answer is no, so a run without a console does not replace
    // existing files.
    c.out << "N\r\n";
    return false;
}

int extractMembers(const Options& o, dos::World& world, Console& c) {
    auto la = loadArchive(world, o.archive, true, c);
    if (!la)
        return 1;
    // Damage counts as a failure but does not stop the command; the members that could be parsed
    // are still extracted.
    bool failed = !la->read.ok();
    reportDamage(la->read, o.archive, c);
    auto names = gatherNames(o, world, c);
    if (!names)
        return 1;
    const Archive& a = la->read.archive;
    const auto picked = selectMembers(a, *names, failed, c);
    std::string target = o.target;
    // OUT needs a backslash before the member name, but C: must not get one: C:A.TXT lies in the
    // drive's current directory, C:\A.TXT in its root.
    if (!target.empty() && target.back() != '\\' && target.back() != ':')
        target += "\\";
    std::size_t done = 0;
    for (std::size_t i : picked) {
        const Member& m = a.members[i];
        // Without /path the stored directories are dropped. Two members with the same name then
        // lead to the same file, and the second asks before overwriting unless /wa is set.
        const std::string path = o.usePaths ? m.path : std::string{};
        // Names and paths come from the archive file, so they are checked before being joined to
        // the target. Only the path actually used is tested; without /path it is empty.
        if (!isSafeMemberName(m.name) || !isSafeStoredPath(path)) {
            fail(c,
                 "member " + m.path + m.name + " has a name that would leave the target directory; skipped");
            failed = true;
            continue;
        }
        const std::string dosOut = target + path + m.name;
        auto host = world.toHost(dosOut);
        if (!host) {
            fail(c, dosOut + ": " + errText(host.error()));
            failed = true;
            continue;
        }
        std::error_code ec;
        if (fs::is_directory(*host, ec)) {
            fail(c, dosOut + " is a directory; member skipped");
            failed = true;
            continue;
        }
        // Declining is the user's choice and not a failure, so the flag stays as it is and the
        // exit code can still be 0.
        if (fs::exists(*host, ec) && !o.overwrite && !askOverwrite(dosOut, c))
            continue;
        std::string why;
        // Expanded and checked before the disk is touched: a damaged member creates no directory
        // and leaves an existing file alone.
        auto data = expand(m, why);
        if (!data) {
            fail(c, dosOut + ": " + why);
            failed = true;
            continue;
        }
        // An error is not looked at here; if the directory is missing, the write that follows
        // fails and reports it.
        fs::create_directories(host->parent_path(), ec);
        if (!replaceFile(*host, *data, why, false)) {
            fail(c, dosOut + ": cannot be written (" + why + ")");
            failed = true;
            continue;
        }
        // Must come after the write, which would otherwise leave the file with the current time.
        setHostTime(*host, m.date, m.time);
        c.out << "Extracting " << shown(dosOut) << "  OK\r\n";
        ++done;
    }
    c.out << done << " member(s) extracted.\r\n";
    return failed ? 1 : 0;
}

int testArchive(const Options& o, dos::World& world, Console& c) {
    auto la = loadArchive(world, o.archive, true, c);
    if (!la)
        return 1;
    const Archive& a = la->read.archive;
    // Holds one result per member in archive order, so that testListing can pair both lists by
    // index.
    std::vector<MemberCheck> checks;
    bool failed = !la->read.ok();
    for (const Member& m : a.members) {
        std::string why;
        MemberCheck mc;
        if (!isSafeMemberName(m.name) || !isSafeStoredPath(m.path)) {
            mc = {false, "BADNAME"};
        } else if (expand(m, why)) {
            mc = {true, "OK"};
        } else {
            // The listing has just a short word, so any failure with method 2, 10 or 11 shows as
            // BAD CRC, whatever reason expand gave. The full reason goes to the error stream.
            mc = {false, m.method == 2 || m.method == 10 || m.method == 11 ? "BAD CRC" : "METHOD?"};
            fail(c, m.path + m.name + ": " + why);
        }
        failed = failed || !mc.ok;
        checks.push_back(mc);
    }
    writeLines(c.out, testListing(o.archive, a, checks, static_cast<int>(la->read.damage.size())));
    reportDamage(la->read, o.archive, c);
    return failed ? 1 : 0;
}

// Works from the member records without unpacking anything. A damaged archive is still listed as
// far as it was parsed, followed by the damage and exit code 1.
int listArchive(const Options& o, dos::World& world, Console& c) {
    auto la = loadArchive(world, o.archive, true, c);
    if (!la)
        return 1;
    writeLines(c.out, contentsListing(o.archive, la->read.archive));
    reportDamage(la->read, o.archive, c);
    return la->read.ok() ? 0 : 1;
}

int printMembers(const Options& o, dos::World& world, Console& c) {
    auto la = loadArchive(world, o.archive, true, c);
    if (!la)
        return 1;
    bool failed = !la->read.ok();
    reportDamage(la->read, o.archive, c);
    auto names = gatherNames(o, world, c);
    if (!names)
        return 1;
    const Archive& a = la->read.archive;
    for (std::size_t i : selectMembers(a, *names, failed, c)) {
        std::string why;
        // The member is expanded completely before its first byte is written, so a damaged one
        // adds nothing to the output.
        auto data = expand(a.members[i], why);
        if (!data) {
            fail(c, a.members[i].path + a.members[i].name + ": " + why);
            failed = true;
            continue;
        }
        // Written raw, without the code page conversion and line ends the other output gets, so
        // that binary members can be redirected to a file.
        c.out.write(reinterpret_cast<const char*>(data->data()), static_cast<std::streamsize>(data->size()));
    }
    c.out.flush();
    return failed ? 1 : 0;
}

int convertToExe(const Options& o, dos::World& world, Console& c) {
    if (!o.makeExe) {
        fail(c, "the c command needs /exe");
        return 1;
    }
    auto la = loadArchive(world, o.archive, true, c);
    if (!la)
        return 1;
    if (!la->read.ok()) {
        reportDamage(la->read, o.archive, c);
        fail(c, o.archive + " is damaged; no self-extracting program made");
        return 1;
    }
    // The output name is the archive's name with the extension .exe. If the archive is itself
    // DATA.EXE, both are the same file and the result would replace its own source.
    if (sameFile(exeNameFor(la->host), la->host)) {
        fail(c, o.archive + " is a self-extracting program already");
        return 1;
    }
    return makeExe(la->host, la->read.archive, c, o.archive) ? 0 : 1;
}

} // namespace

// Has three outcomes the caller must tell apart: options set for a valid command, error set for a
// faulty one, and neither for no arguments or a request for help.
ParseResult parseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    if (args.empty())
        return r;
    const std::string cmd = lowerAscii(args[0]);
    if (cmd == "/?" || cmd == "-h" || cmd == "--help" || cmd == "/h")
        return r;
    // The length is tested first, so that an empty argument is refused without reading its first
    // character.
    if (cmd.size() != 1 || std::string_view("amdetlpc").find(cmd[0]) == std::string_view::npos) {
        r.error = "unknown command \"" + args[0] + "\"";
        return r;
    }
    Options o;
    o.command = cmd[0];
    bool haveArchive = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Skipping empty arguments is what makes the later a[0] and a.back() valid.
        if (a.empty())
            continue;
        if (a[0] == '/') {
            // Switches are compared in lower case, but values are cut from the original argument,
            // so a comment file name keeps its case.
            const std::string s = lowerAscii(a);
            if (s.starts_with("/g=")) {
                // Only the fact is recorded, not the password; runCommand then refuses the run.
                o.password = true;
            } else if (s == "/sec") {
                // Accepted for the callers that send it; this archiver writes no security envelope.
            } else if (s == "/p") {
                o.storePaths = true;
            } else if (s == "/i") {
                o.subdirectories = true;
            } else if (s == "/exe") {
                o.makeExe = true;
            } else if (s == "/wa") {
                o.overwrite = true;
            } else if (s == "/path") {
                o.usePaths = true;
            } else if (s == "/sn" || s == "/se" || s == "/st" || s == "/ss") {
                // The third character is the key sortMembers expects: /sn gives n, /ss gives s. If
                // several sort switches are given, the last one counts.
                o.sortKey = s[2];
            } else if (s == "/ns") {
                o.sortKey = 0;
            } else if (s.starts_with("/z=")) {
                // A bare /z= stores an empty string, which differs from no value at all: addFiles
                // then removes the comment.
                o.comment = a.substr(3);
            } else if (s == "/m=2" || s == "/m=10" || s == "/m=11") {
                // Just these three spellings get here, so stoi always has a number to read; /m=11
                // gives 11.
                o.method = std::stoi(s.substr(3));
            } else {
                r.error = "unknown switch " + a;
                return r;
            }
        } else if (a[0] == '@') {
            if (a.size() == 1) {
                r.error = "a list file must follow \"@\" without a blank";
                return r;
            }
            o.listFiles.push_back(a.substr(1));
        } else if (!haveArchive) {
            // The first argument that is neither a switch nor a list file is the archive; switches
            // may stand before it.
            o.archive = a;
            haveArchive = true;
        } else if (o.command == 'e' && (a.back() == '\\' || a.find(':') != std::string::npos)) {
            // A member name never holds a drive or ends in "\\": this is the target directory.
            o.target = a;
        } else {
            o.names.push_back(a);
        }
    }
    if (!haveArchive) {
        r.error = "no archive named";
        return r;
    }
    r.options = std::move(o);
    return r;
}

// The entries carry no line ends. Switches, method numbers and the listing columns are described
// by hand, so a change to parseCommandLine or to the listings has to be repeated here.
std::vector<std::string> usageText() {
    return {
        "Vex archiver 2.51",
        "",
        "Usage: vex <command> <archive> [switches] [files...] [@listfile]",
        "",
        "Commands:",
        "  a   add files to the archive (a member of the same name is replaced)",
        "  m   move files into the archive (sources deleted after the archive is written)",
        "  d   delete members",
        "  e   extract members: vex e <archive> [switches] [target\\] [members...]",
        "  t   test every member (CRC check) and list the results",
        "  l   list the contents",
        "  p   print members: their bytes to standard output",
        "  c   with /exe: make a self-extracting program <archive name>.exe",
        "",
        "Files and members: DOS paths, wildcards * and ?, a directory for all its files;",
        "  @listfile names one file or member per line (Windows-1252; trailing blanks ignored).",
        "",
        "Switches:",
        "  /I       include subdirectories (a, m)",
        "  /p       store each file's path below the named directory (a, m)",
        "  /path    extract into the stored paths (e)",
        "  /wa      overwrite existing files without asking (e)",
        "  /exe     also make the self-extracting program (a, m); required by c",
        "  /sn /se /st /ss  sort the members by name, extension, time or size (a, m)",
        "  /ns      keep the members in the order they were added (default)",
        "  /z=FILE  archive comment from FILE; /z= removes the comment (a, m)",
        "  /m=N     store every file with method N (2 stored, 10, 11) instead of the smallest",
        "  /sec     accepted; has no effect (no security envelope is written)",
        "  /g=PASS  refused: the archive format has no encryption",
        "",
        "Long file names are stored under a short alias (NAME~N.EXT), reported on the console.",
        "",
        "Listing layouts:",
        "  t: 5 header lines, one line per member, 3 trailer lines; result in columns 1-8,",
        "     member name in columns 9-20.",
        "  l: 7 header lines, one line per member, 2 trailer lines; name (with stored path",
        "     when it fits) in columns 1-22, date dd-mm-yy in 25-32, time in 34-41, packed",
        "     size in 43-51, packed size as a percentage of the original in 53-56, original",
        "     size in 59-66.",
        "",
        "Exit code: 0 success, 1 failure (the reason is written to standard error).",
    };
}

int runCommand(const Options& o, dos::World& world, Console& c) {
    // Refused before the archive is opened, whatever the command, so that nobody believes a file
    // was stored encrypted.
    if (o.password) {
        fail(c, "passwords are not supported: the Vex archive format has no encryption; nothing was done");
        return 1;
    }
    switch (o.command) {
    case 'a':
    case 'm':
        // Both commands share this path; m differs at the end, where the stored sources are
        // deleted.
        return addFiles(o, world, c);
    case 'd':
        return deleteMembers(o, world, c);
    case 'e':
        return extractMembers(o, world, c);
    case 't':
        return testArchive(o, world, c);
    case 'l':
        return listArchive(o, world, c);
    case 'p':
        return printMembers(o, world, c);
    case 'c':
        return convertToExe(o, world, c);
    default:
        // parseCommandLine lets only the letters above through; this branch answers Options filled
        // in some other way.
        fail(c, "unknown command");
        return 1;
    }
}

} // namespace vextool
