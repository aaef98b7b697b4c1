/*
 * Gives the archiver's commands their common ground: loading an archive through a mapping, writing
 * one through a pending file, picking members by name and expanding them. To read members,
 * openMembers loads and parses the archive, reports damage and turns names into indexes;
 * expandInto then decodes one member into a sink. Packed data is viewed inside the mapping, so the
 * LoadedArchive must outlive any use of it. To write, ArchiveWriter::create comes first, then copy
 * or add once per member, and finish last, which commits the file.
 */
#include "tools/vex/vex_core.h"

#include "platform/dos/cp1252.h"
#include "platform/dos/dos_world.h"
#include "sfx/vex_self_extracting.h"
#include "tools/standin/names.h"
#include "vexformat/archive/archive_format.h"
#include "vexformat/archive/crc16.h"
#include "vexformat/encoders/codec.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <set>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vextool {

namespace {

// A source over a range of a file, read with pread.
class FileRangeSource : public vex::codec::ByteSource {
public:
    FileRangeSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::ptrdiff_t get(std::span<std::uint8_t> buffer) override {
        // Each call takes at most one buffer from the front of the view: with 10 bytes left and a
        // buffer of 4, calls return 4, 4, 2 and then 0. The copy is skipped at 0 because an empty
        // span may hold a null pointer, which memcpy does not allow.
        const std::size_t n = std::min(buffer.size(), bytes_.size());
        if (n > 0)
            std::memcpy(buffer.data(), bytes_.data(), n);
        bytes_ = bytes_.subspan(n);
        return static_cast<std::ptrdiff_t>(n);
    }

private:
    std::span<const std::uint8_t> bytes_;
};

// Passes bytes on and keeps their CRC-16.
class CrcSink : public vex::codec::ByteSink {
public:
    explicit CrcSink(vex::codec::ByteSink& next) : next_(next) {}
    bool put(std::span<const std::uint8_t> bytes) override {
        // The sum covers the expanded bytes in the order they are put, across calls, so it is
        // complete only when decoding has ended.
        crc_ = vex::crc16Update(bytes.data(), bytes.size(), crc_);
        return next_.put(bytes);
    }
    std::uint16_t crc() const { return crc_; }

private:
    vex::codec::ByteSink& next_;
    std::uint16_t crc_ = 0;
};

// Plain text for a name in messages and listings: control characters shown as "?", so no stored name
// can move the cursor or change the terminal.
std::string printable(const std::string& s) {
    std::string r = s;
    // Works byte by byte. Without the cast, a signed char would make the bytes of a UTF-8 sequence
    // negative, hence below 0x20, and accented letters would turn into "?".
    for (char& ch : r)
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F)
            ch = '?';
    return r;
}

// The width is counted in characters, not bytes, and a blank is refused along with the control
// characters.
bool fitsListing(const std::string& name, std::size_t column) {
    if (name.empty() || standin::characterCount(name) > column || !dos::utf8ToCp1252(name))
        return false;
    return std::none_of(name.begin(), name.end(),
                        [](char ch) { return static_cast<unsigned char>(ch) <= 0x20 || ch == 0x7F; });
}

} // namespace

std::string memberLabel(const Member& m) {
    // The comparison minds case: README.TXT with the long name readme.txt is labelled "readme.txt
    // (README.TXT)".
    if (m.longName.empty() || m.longName == m.name)
        return printable(m.path + m.name);
    return printable(m.path + m.longName + " (" + m.name + ")");
}

std::string lowerAscii(std::string s) {
    // tolower is defined only for unsigned char values and EOF, hence the cast.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Only prints: the caller must return or set its own failure flag to affect the exit status.
void fail(Session& s, const std::string& message) {
    s.console.error(printable(message));
}

void dosStamp(std::time_t t, std::uint16_t& date, std::uint16_t& time) {
    std::tm tm{};
    localtime_r(&t, &tm);
    // The year is stored as 7 bits counted from 1980, so 1980 to 2107 is all that fits. Times
    // outside get the nearest end; the last one is 23:59:58 because seconds are kept in steps of
    // two.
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

std::time_t hostTime(std::uint16_t date, std::uint16_t time) {
    std::tm tm{};
    // The date packs year, month and day as 7, 4 and 5 bits: 0x5821 gives 44, 1 and 1, that is 1
    // January 2024. tm counts years from 1900 and months from 0, hence + 80 and - 1. Fields out of
    // range, such as a zero month, are normalised by mktime.
    tm.tm_year = ((date >> 9) & 0x7F) + 80;
    tm.tm_mon = ((date >> 5) & 0x0F) - 1;
    tm.tm_mday = date & 0x1F;
    tm.tm_hour = (time >> 11) & 0x1F;
    tm.tm_min = (time >> 5) & 0x3F;
    tm.tm_sec = (time & 0x1F) * 2;
    // Lets mktime find out whether summer time applied on that date.
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

// ---- the archive on disk --------------------------------------------------------------------------

std::optional<MappedFile> MappedFile::open(const fs::path& p, std::string& why) {
    standin::UniqueFd fd(::open(p.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    if (!fd || ::fstat(fd.get(), &st) != 0) {
        why = std::strerror(errno);
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        why = "not an archive file";
        return std::nullopt;
    }
    MappedFile m;
    m.size_ = static_cast<std::size_t>(st.st_size);
    m.dev_ = st.st_dev;
    m.ino_ = st.st_ino;
    // mmap refuses a length of 0, so an empty file keeps a null pointer and bytes() is an empty
    // span. The mapping stays valid after the descriptor closes on return.
    if (m.size_ > 0) {
        void* p2 = ::mmap(nullptr, m.size_, PROT_READ, MAP_PRIVATE, fd.get(), 0);
        if (p2 == MAP_FAILED) {
            why = std::strerror(errno);
            return std::nullopt;
        }
        m.data_ = static_cast<const std::uint8_t*>(p2);
    }
    return m;
}

// The source must be emptied, or its destructor would unmap the bytes the new object now owns.
MappedFile::MappedFile(MappedFile&& o) noexcept : data_(o.data_), size_(o.size_), dev_(o.dev_), ino_(o.ino_) {
    o.data_ = nullptr;
    o.size_ = 0;
}

MappedFile::~MappedFile() {
    if (data_)
        ::munmap(const_cast<std::uint8_t*>(data_), size_);
}

std::optional<LoadedArchive> loadArchive(Session& s, const std::string& arg, bool mustExist) {
    LoadedArchive la;
    std::string why;
    auto host = s.paths.resolve(arg, why);
    if (!host) {
        fail(s, why);
        return std::nullopt;
    }
    la.host = *host;
    struct stat st {};
    if (::stat(la.host.c_str(), &st) != 0) {
        // A missing archive is a success here when the caller allows it: exists stays false and
        // nothing is parsed.
        if (errno == ENOENT && !mustExist)
            return la;
        fail(s, arg + (errno == ENOENT ? ": no such archive" : ": " + std::string(std::strerror(errno))));
        return std::nullopt;
    }
    auto file = MappedFile::open(la.host, why);
    if (!file) {
        fail(s, arg + ": " + why);
        return std::nullopt;
    }
    la.file = std::make_shared<MappedFile>(std::move(*file));
    la.exists = true;
    const std::span<const std::uint8_t> bytes = la.file->bytes();
    std::size_t start = 0;
    std::uint32_t sfxStart = 0;
    // Only a file that does not begin with an entry marker is tried as a self-extracting program.
    // The offset found must lie inside the file; otherwise parsing starts at 0, and what the
    // parser finds wrong is left in la.read for the caller.
    if (!bytes.empty() && bytes[0] != vex::kEntryMarker && vex::readArchiveStart(bytes, sfxStart) &&
        sfxStart > 0 && sfxStart <= bytes.size())
        start = sfxStart;
    la.read = parseArchive(bytes, start);
    return la;
}

void reportDamage(const ReadResult& r, const std::string& arg, Session& s) {
    for (const Damage& d : r.damage)
        fail(s, arg + ": " + d.text);
}

standin::UniqueFd anonymousFile(const fs::path& dir, std::string& why) {
    // A bare file name has an empty parent path, which means the current directory.
    const fs::path d = dir.empty() ? fs::path(".") : dir;
    int fd = ::open(d.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        // No unnamed files on this file system: a named one, unlinked at once.
        std::string name = (d / ".vex-spill-XXXXXX").string();
        // mkostemp writes the chosen letters into name itself, so the unlink below removes the
        // file just made.
        fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd >= 0)
            ::unlink(name.c_str());
    }
    if (fd < 0)
        why = std::strerror(errno);
    return standin::UniqueFd(fd);
}

std::optional<ArchiveWriter> ArchiveWriter::create(const fs::path& target, std::string& why) {
    auto f = standin::PendingFile::create(target, why);
    if (!f)
        return std::nullopt;
    // The pending file is open for writing only; new members are read back through a second descriptor
    // (to verify them), checked to be the same file.
    standin::UniqueFd readFd(::open(f->path().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    // The path is opened a second time, so device and inode must match the pending file's
    // descriptor; otherwise verification would read some other file.
    struct stat a {
    }, b{};
    if (!readFd || ::fstat(readFd.get(), &a) != 0 || ::fstat(f->fd(), &b) != 0 || a.st_dev != b.st_dev ||
        a.st_ino != b.st_ino) {
        why = "cannot read back " + f->path().string();
        return std::nullopt;
    }
    return ArchiveWriter(std::move(*f), std::move(readFd));
}

bool ArchiveWriter::writeAt(off_t at, std::span<const std::uint8_t> bytes, std::string& why) {
    std::size_t done = 0;
    // pwrite may take only part of the data: if 300 of 1000 bytes go out, the next round writes
    // 700 from offset at + 300. An interrupted call is repeated, and a call that writes nothing
    // counts as a full disk.
    while (done < bytes.size()) {
        const ssize_t n =
            ::pwrite(file_.fd(), bytes.data() + done, bytes.size() - done, at + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            why = n < 0 && errno != ENOSPC ? std::strerror(errno) : "disk full";
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool ArchiveWriter::copy(const Member& m, std::string& why) {
    const auto header = headerBytes(m, static_cast<std::uint32_t>(m.packed.size()));
    if (!writeAt(end_, header, why) || !writeAt(end_ + static_cast<off_t>(header.size()), m.packed, why))
        return false;
    // end_ moves only after both writes succeed, so after a failure the next member would start at
    // the same offset.
    end_ += static_cast<off_t>(header.size() + m.packed.size());
    Member meta = m;
    // The kept copy serves the trailer and members(), so it lets go of the packed data and its
    // store; otherwise memory would grow with the archive.
    meta.packed = {};
    meta.packedStore.reset();
    packedSizes_.push_back(static_cast<std::uint32_t>(m.packed.size()));
    archive_.members.push_back(std::move(meta));
    return true;
}

bool ArchiveWriter::add(Member m, const DataWriter& write, std::string& why) {
    // The data goes first, leaving a gap for the header, because the method, CRC and sizes are
    // known only once write() has run. The gap is filled below, so headerBytes must give exactly
    // kEntryHeaderSize bytes.
    const off_t dataAt = end_ + static_cast<off_t>(vex::kEntryHeaderSize);
    auto packed = write(file_.fd(), readFd_.get(), dataAt, m, why);
    if (!packed)
        return false;
    if (!writeAt(end_, headerBytes(m, *packed), why))
        return false;
    end_ = dataAt + static_cast<off_t>(*packed);
    packedSizes_.push_back(*packed);
    archive_.members.push_back(std::move(m));
    return true;
}

bool ArchiveWriter::finish(std::optional<std::string> comment, std::vector<OpaqueRecord> archiveRecords,
                           std::string& why) {
    archive_.comment = std::move(comment);
    archive_.otherRecords = std::move(archiveRecords);
    auto trailer = trailerBytes(archive_);
    if (!trailer) {
        why = "a member past the 65,535th carries a path, a comment or a long name, which the archive "
              "format cannot attach to it";
        return false;
    }
    if (!writeAt(end_, *trailer, why))
        return false;
    end_ += static_cast<off_t>(trailer->size());
    // Cuts off anything a data writer or a failed add left beyond the trailer. It has to come
    // before the commit.
    if (::ftruncate(file_.fd(), end_) != 0) {
        why = std::strerror(errno);
        return false;
    }
    return file_.commit(why);
}

// ---- selecting members by name --------------------------------------------------------------------

std::optional<std::vector<std::string>> gatherNames(const Options& o, Session& s) {
    std::vector<std::string> names = o.names;
    std::string why;
    auto listed = standin::readListFiles(s.paths, o.listFiles, why);
    if (!listed) {
        fail(s, why);
        return std::nullopt;
    }
    for (std::string& l : *listed) {
        // Leading blanks and tabs are dropped, and a line with nothing else is skipped.
        const auto b = l.find_first_not_of(" \t");
        if (b != std::string::npos)
            names.push_back(l.substr(b));
    }
    return names;
}

std::vector<std::string> shownNames(const Archive& a, std::size_t column, bool withPath) {
    std::vector<std::string> out(a.members.size());
    std::vector<bool> real(a.members.size(), false);
    std::set<std::string> headers;
    for (std::size_t i = 0; i < a.members.size(); ++i) {
        const Member& m = a.members[i];
        const std::string path = withPath ? m.path : std::string{};
        const std::string dosForm = path + m.name;
        out[i] = withPath && dosForm.size() > column ? m.name : dosForm;
        // Collects every member's DOS form, including those that go on to show a real name, for
        // the clash test below.
        headers.insert(dos::lower(out[i]));
        if (!m.longName.empty() && fitsListing(path + m.longName, column)) {
            out[i] = path + m.longName;
            real[i] = true;
        }
    }
    // A real name that equals another member's shown name (no regard to case) would make the listing
    // name two members: both fall back to their DOS names.
    std::map<std::string, int> uses;
    for (const std::string& n : out)
        ++uses[dos::lower(n)];
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (!real[i])
            continue;
        const std::string key = dos::lower(out[i]);
        // Catches a real name equal to another member's DOS name even when that member shows
        // something else. If LONGFI~1.TXT has the real name notes.txt and NOTES.TXT is shown as
        // notes-2024.txt, uses counts notes.txt once, but headers holds it, so the first falls
        // back. A name differing from its own DOS name only in case is no clash.
        const bool clashesWithHeader =
            headers.count(key) > 0 && dos::lower(a.members[i].path + a.members[i].name) != key;
        // The counts are not lowered as names fall back, so both members of a clashing pair
        // change.
        if (uses[key] > 1 || clashesWithHeader) {
            const Member& m = a.members[i];
            const std::string dosForm = (withPath ? m.path : std::string{}) + m.name;
            out[i] = withPath && dosForm.size() > column ? m.name : dosForm;
        }
    }
    // Masked last, so that the comparisons above work on the names as stored.
    for (std::string& n : out)
        n = printable(n);
    return out;
}

namespace {

// exactCase: a real name is matched exactly (only a wildcard pattern matches it without regard to case),
// so "a.txt" and "A.TXT" of one archive can each be named; a name that matches nothing so is tried again
// without regard to case (Quillbox gives back the names it cut from a listing in lower case).
bool memberMatches(const Member& m, const std::string& pattern, bool exactCase) {
    // A pattern with a backslash is matched against path and name together; without one the path
    // is ignored, so A.TXT also finds DOCS\A.TXT.
    const bool whole = pattern.find('\\') != std::string::npos;
    if (dos::wildcardMatch(pattern, whole ? m.path + m.name : m.name))
        return true;
    if (m.longName.empty())
        return false;
    const std::string real = whole ? m.path + m.longName : m.longName;
    return standin::hasWildcard(pattern) || !exactCase ? dos::wildcardMatch(pattern, real) : pattern == real;
}

} // namespace

std::vector<std::size_t> selectMembers(const Archive& a, const std::vector<std::string>& names,
                                       bool& incomplete, Session& s) {
    std::vector<std::size_t> out;
    if (names.empty()) {
        for (std::size_t i = 0; i < a.members.size(); ++i)
            out.push_back(i);
        return out;
    }
    // Keeps a member matched by several names from being picked twice.
    std::vector<bool> taken(a.members.size(), false);
    for (const std::string& n : names) {
        bool any = false;
        // The looser round runs only for a name that found nothing in the first.
        for (const bool exactCase : {true, false}) {
            for (std::size_t i = 0; i < a.members.size(); ++i) {
                if (memberMatches(a.members[i], n, exactCase)) {
                    any = true;
                    if (!taken[i]) {
                        taken[i] = true;
                        out.push_back(i);
                    }
                }
            }
            if (any)
                break;
        }
        if (!any) {
            fail(s, "no member matches " + n);
            incomplete = true;
        }
    }
    // Members come out in archive order, whatever the order of the names.
    std::sort(out.begin(), out.end());
    return out;
}

std::optional<OpenedMembers> openMembers(const Options& o, Session& s) {
    auto la = loadArchive(s, o.archive, true);
    if (!la)
        return std::nullopt;
    OpenedMembers om;
    // Damage does not stop the command. selectMembers can only raise this flag, never clear it.
    om.failed = !la->read.ok();
    reportDamage(la->read, o.archive, s);
    auto names = gatherNames(o, s);
    if (!names)
        return std::nullopt;
    om.picked = selectMembers(la->read.archive, *names, om.failed, s);
    // Moved last, since the selection reads la; picked holds indexes, which stay valid after the
    // move.
    om.archive = std::move(*la);
    return om;
}

bool expandInto(const Member& m, vex::codec::ByteSink& out, std::string& why) {
    if (m.method != vex::kMethodStored && m.method != vex::kMethodLzw && m.method != vex::kMethodWindow) {
        why = "compression type " + std::to_string(m.method) + " not supported";
        return false;
    }
    FileRangeSource in(m.packed);
    CrcSink crc(out);
    // Bytes pass through to out while decoding, before size and CRC can be judged, so a caller
    // that gets false may already hold partial or wrong output.
    const auto r = vex::codec::decodeStream(m.method, in, crc, m.size);
    if (!r || r->result == vex::codec::StreamResult::ReadError) {
        why = "data damaged";
        return false;
    }
    // Tested before the size, so that a sink refusing bytes is not reported as damaged data.
    if (r->result == vex::codec::StreamResult::WriteError) {
        why = "cannot be written";
        return false;
    }
    if (r->produced != m.size) {
        why = r->produced > m.size ? "data damaged (longer than its stated size)" : "data damaged";
        return false;
    }
    if (crc.crc() != m.crc) {
        why = "CRC mismatch, file damaged";
        return false;
    }
    return true;
}

} // namespace vextool
