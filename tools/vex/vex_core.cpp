#include "tools/vex/vex_core.h"

#include "extractor/archive/archive_format.h"
#include "extractor/output/crc16.h"
#include "platform/dos/cp1252.h"
#include "tools/sfx/vex_self_extracting.h"
#include "tools/vex/member_codec.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace vextool {
namespace {

std::string trimmed(std::string s) {
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    const auto e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

bool memberMatches(const Member& m, const std::string& pattern) {
    if (pattern.find('\\') != std::string::npos)
        return dos::wildcardMatch(pattern, m.path + m.name);
    return dos::wildcardMatch(pattern, m.name);
}

} // namespace

std::string lowerAscii(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Console text is Windows-1252, like every other text of the DOS world.
std::string shown(const std::string& utf8) {
    return dos::utf8ToCp1252Lossy(utf8);
}

void fail(Console& c, const std::string& message) {
    c.err << "vex: " << shown(message) << "\r\n";
}

void writeLines(std::ostream& out, const std::vector<std::string>& lines) {
    for (const std::string& l : lines)
        out << shown(l) << "\r\n";
}

std::optional<std::vector<std::uint8_t>> readHostFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary | std::ios::ate);
    if (!in)
        return std::nullopt;
    const std::streamoff size = in.tellg();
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
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    std::size_t done = 0;
    bool ok = true;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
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
    return target.parent_path() / ("." + target.filename().string() + ".vex-" + std::to_string(::getpid()));
}

// Replaces target by bytes through a temporary file and a rename, so that a failure leaves the old file.
// An archive is synced before the rename (the move command deletes its sources right after).
bool replaceFile(const fs::path& target, std::span<const std::uint8_t> bytes, std::string& why, bool sync) {
    const fs::path tmp = tempBeside(target);
    if (!writeHostFile(tmp, bytes, why, sync))
        return false;
    std::error_code ec;
    fs::rename(tmp, target, ec);
    if (ec) {
        why = ec.message();
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

void dosStamp(std::time_t t, std::uint16_t& date, std::uint16_t& time) {
    std::tm tm{};
    localtime_r(&t, &tm);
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

void setHostTime(const fs::path& p, std::uint16_t date, std::uint16_t time) {
    std::tm tm{};
    tm.tm_year = ((date >> 9) & 0x7F) + 80;
    tm.tm_mon = ((date >> 5) & 0x0F) - 1;
    tm.tm_mday = date & 0x1F;
    tm.tm_hour = (time >> 11) & 0x1F;
    tm.tm_min = (time >> 5) & 0x3F;
    tm.tm_sec = (time & 0x1F) * 2;
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1))
        return;
    const struct timespec times[2] = {{t, 0}, {t, 0}};
    ::utimensat(AT_FDCWD, p.c_str(), times, 0);
}

// Reads an archive, plain or inside a self-extracting program.
std::optional<LoadedArchive> loadArchive(dos::World& world, const std::string& dosPath, bool mustExist,
                                         Console& c) {
    LoadedArchive la;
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
    if (!bytes->empty() && (*bytes)[0] != vex::kEntryMarker && vex::readArchiveStart(*bytes, sfxStart) &&
        sfxStart > 0 && sfxStart <= bytes->size())
        start = sfxStart;
    la.read = parseArchive(*bytes, start);
    return la;
}

void reportDamage(const ReadResult& r, const std::string& dosPath, Console& c) {
    for (const Damage& d : r.damage)
        fail(c, dosPath + ": " + d.text);
}

bool saveArchive(const LoadedArchive& la, const Archive& archive, const std::string& dosPath, Console& c) {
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
            incomplete = true;
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Expands a member and checks its size and CRC.
std::optional<std::vector<std::uint8_t>> expand(const Member& m, std::string& why) {
    if (m.method != vex::kMethodStored && m.method != vex::kMethodLzw && m.method != vex::kMethodWindow) {
        why = "compression type " + std::to_string(m.method) + " not supported";
        return std::nullopt;
    }
    auto data = unpack(m.method, m.packed, m.size);
    if (!data || data->size() != m.size) {
        why = "data damaged";
        return std::nullopt;
    }
    if (vex::crc16Update(data->data(), data->size(), 0) != m.crc) {
        why = "CRC mismatch, file damaged";
        return std::nullopt;
    }
    return data;
}

std::optional<OpenedMembers> openMembers(const Options& o, dos::World& world, Console& c) {
    auto la = loadArchive(world, o.archive, true, c);
    if (!la)
        return std::nullopt;
    OpenedMembers om;
    om.failed = !la->read.ok();
    reportDamage(la->read, o.archive, c);
    auto names = gatherNames(o, world, c);
    if (!names)
        return std::nullopt;
    om.picked = selectMembers(la->read.archive, *names, om.failed, c);
    om.archive = std::move(*la);
    return om;
}

} // namespace vextool
