#include "tools/rar/rar_archive.h"

#include "tools/standin/names.h"

#include <archive.h>
#include <archive_entry.h>
#include <zlib.h>

#include <algorithm>
#include <clocale>
#include <locale.h>
#include <memory>
#include <set>

namespace rartool {

namespace fs = std::filesystem;

namespace {

struct ArchiveCloser {
    void operator()(struct archive* a) const { archive_read_free(a); }
};
using ArchivePtr = std::unique_ptr<struct archive, ArchiveCloser>;

// libarchive converts the names it reads (RAR 4's Unicode names among them) to the thread's locale: in the
// C locale a name outside ASCII is lost. While one lives, the calling thread reads with a UTF-8 locale.
class Utf8Names {
public:
    Utf8Names() : utf8_(newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr))) {
        if (utf8_)
            previous_ = uselocale(utf8_);
    }
    ~Utf8Names() {
        if (utf8_) {
            uselocale(previous_);
            freelocale(utf8_);
        }
    }
    Utf8Names(const Utf8Names&) = delete;
    Utf8Names& operator=(const Utf8Names&) = delete;

private:
    locale_t utf8_;
    locale_t previous_ = LC_GLOBAL_LOCALE;
};

// RAR 4 names stored without a Unicode form: DOS, OS/2 and Windows programs wrote them in the DOS code page;
// elsewhere (Unix above all) they are the system's own bytes, UTF-8 when they read as UTF-8.
std::string plainRar4Name(const HeaderMember& h, std::string_view codePage, const std::string& given) {
    const bool dosFamily = h.hostOs >= 0 && h.hostOs <= 2;
    if (!dosFamily && standin::isUtf8(h.name))
        return h.name;
    return standin::decodeName(h.name, codePage).value_or(given);
}

// A libarchive reader over the volumes, or nothing with why.
ArchivePtr openReader(const std::vector<fs::path>& volumes, std::string& why) {
    ArchivePtr a(archive_read_new());
    archive_read_support_format_rar(a.get());
    archive_read_support_format_rar5(a.get());
    std::vector<std::string> names;
    for (const fs::path& v : volumes)
        names.push_back(v.string());
    std::vector<const char*> list;
    for (const std::string& n : names)
        list.push_back(n.c_str());
    list.push_back(nullptr);
    if (archive_read_open_filenames(a.get(), list.data(), 1024 * 1024) != ARCHIVE_OK) {
        const char* e = archive_error_string(a.get());
        why = e ? e : "cannot be opened";
        return nullptr;
    }
    return a;
}

std::string errorOf(struct archive* a, const char* fallback) {
    const char* e = archive_error_string(a);
    return e && *e ? e : fallback;
}

std::string entryPath(struct archive_entry* e) {
    if (const char* u = archive_entry_pathname_utf8(e))
        return u;
    if (const char* p = archive_entry_pathname(e))
        return p;
    return {};
}

} // namespace

const std::string kNotSupported = "not readable on this system (";

std::optional<Archive> openArchive(const fs::path& host, std::string_view codePage, std::string& why) {
    const Utf8Names utf8;
    Archive ar;
    ar.scan = scanHeaders(host);
    if (ar.scan.format == 0) {
        why = ar.scan.damage == "the file cannot be read" ? "cannot be read" : "is not a RAR archive";
        return std::nullopt;
    }
    if (ar.scan.headersEncrypted) {
        why = "keeps its names encrypted; encrypted RAR archives cannot be read on this system";
        return std::nullopt;
    }
    if (ar.scan.volume && !ar.scan.firstVolume) {
        why = "is not the first volume of its set; name the first volume";
        return std::nullopt;
    }
    ar.volumes = ar.scan.volume ? volumeSet(host) : std::vector<fs::path>{host};
    if (ar.volumes.size() > 1)
        ar.scan = scanVolumes(ar.volumes);
    if (ar.scan.headersEncrypted) {
        why = "keeps its names encrypted; encrypted RAR archives cannot be read on this system";
        return std::nullopt;
    }
    ArchivePtr a = openReader(ar.volumes, why);
    if (!a)
        return std::nullopt;
    struct archive_entry* e = nullptr;
    int r = ARCHIVE_OK;
    while ((r = archive_read_next_header(a.get(), &e)) == ARCHIVE_OK || r == ARCHIVE_WARN) {
        Member m;
        m.path = entryPath(e);
        m.size = archive_entry_size_is_set(e) ? static_cast<std::uint64_t>(archive_entry_size(e)) : 0;
        m.modified = archive_entry_mtime(e);
        const auto type = archive_entry_filetype(e);
        m.directory = type == AE_IFDIR;
        m.link = type == AE_IFLNK || archive_entry_hardlink(e) != nullptr;
        m.encrypted = archive_entry_is_encrypted(e);
        m.mode = archive_entry_perm(e);
        ar.members.push_back(std::move(m));
    }
    if (r != ARCHIVE_EOF)
        ar.damage = errorOf(a.get(), "the archive is damaged");
    // The header walk lists the same file blocks in the same order; its facts join when the counts agree.
    if (ar.scan.members.size() == ar.members.size()) {
        for (std::size_t i = 0; i < ar.members.size(); ++i) {
            const HeaderMember& h = ar.scan.members[i];
            Member& m = ar.members[i];
            m.packed = h.packed;
            m.encrypted = m.encrypted || h.encrypted;
            m.crc = h.crc;
            m.hasCrc = h.hasCrc;
            m.method = h.method;
            if (!h.directory && m.size == 0)
                m.size = h.size;
            // A RAR 4 name without a Unicode form is in the DOS code page of the program that stored it;
            // it is decoded here rather than by libarchive, whose conversion depends on the locale.
            if (ar.scan.format == 4 && !h.unicodeName) {
                std::string name = plainRar4Name(h, codePage, m.path);
                std::replace(name.begin(), name.end(), '\\', '/');
                m.path = name;
            }
        }
    }
    // The header walk stopped where libarchive saw a clean end (an archive cut inside its first headers
    // reads as empty to libarchive) or went on: the walk's reason is the one to give.
    if (ar.damage.empty() && !ar.scan.damage.empty())
        ar.damage = ar.scan.damage;
    return ar;
}

void walkData(const Archive& archive, MemberVisitor& visitor) {
    const Utf8Names utf8;
    std::set<std::size_t> finished; // members whose walk ended (read, skipped or damaged)
    std::size_t resumeAt = 0;
    for (;;) {
        std::string why;
        ArchivePtr a = openReader(archive.volumes, why);
        if (!a) {
            for (std::size_t i = resumeAt; i < archive.members.size(); ++i)
                if (visitor.wants(i) && visitor.begin(i))
                    visitor.end(i, why);
            return;
        }
        struct archive_entry* e = nullptr;
        std::size_t index = 0;
        bool reopen = false;
        int r = ARCHIVE_OK;
        for (; (r = archive_read_next_header(a.get(), &e)) == ARCHIVE_OK || r == ARCHIVE_WARN; ++index) {
            if (index < resumeAt || finished.count(index) || index >= archive.members.size() ||
                !visitor.wants(index))
                continue;
            finished.insert(index);
            if (!visitor.begin(index))
                continue;
            const Member& m = archive.members[index];
            if (m.encrypted) {
                visitor.end(index, "encrypted; encrypted RAR members cannot be read on this system");
                continue;
            }
            if (m.directory || m.link) {
                visitor.end(index, {});
                continue;
            }
            std::uint64_t got = 0;
            std::string damage;
            bool keep = true;
            // libarchive does not check the CRC of every member (stored RAR 5 members go unchecked), so
            // the data is checked here against the CRC-32 of the header.
            uLong crc = crc32(0L, Z_NULL, 0);
            // An empty member has no data to read (and libarchive 3.6 fails reading one in a solid archive).
            if (m.size > 0) {
                static char buf[256 * 1024];
                for (;;) {
                    const la_ssize_t n = archive_read_data(a.get(), buf, sizeof buf);
                    if (n == 0)
                        break;
                    if (n < 0) {
                        damage = errorOf(a.get(), "the data cannot be read");
                        // A method or version libarchive does not know is no damage of the archive.
                        if (damage.find("nsupported") != std::string::npos)
                            damage = kNotSupported + damage + ")";
                        break;
                    }
                    got += static_cast<std::uint64_t>(n);
                    crc = crc32(crc, reinterpret_cast<const Bytef*>(buf), static_cast<uInt>(n));
                    if (keep && !visitor.data(std::string_view(buf, static_cast<std::size_t>(n))))
                        keep = false;
                }
            }
            if (damage.empty() && got != m.size)
                damage = archive.volumes.size() > 1 || archive.scan.volume
                             ? "the data ends early (a volume of the set is missing)"
                             : "the data ends early";
            if (damage.empty() && m.hasCrc && static_cast<std::uint32_t>(crc) != m.crc)
                damage = "CRC error: the data is damaged";
            if (!keep && damage.empty())
                damage = "could not be written";
            visitor.end(index, damage);
            if (!damage.empty() && archive_errno(a.get()) != 0) {
                // libarchive may not go on after a data error: read the rest from a fresh start.
                resumeAt = index + 1;
                reopen = true;
                break;
            }
        }
        if (reopen)
            continue;
        if (r != ARCHIVE_EOF) {
            const std::string damage = "cannot be reached: " + errorOf(a.get(), "the archive is damaged");
            for (std::size_t i = index; i < archive.members.size(); ++i)
                if (!finished.count(i) && visitor.wants(i) && visitor.begin(i))
                    visitor.end(i, damage);
        }
        return;
    }
}

} // namespace rartool
