#include "tools/lha/lzh_reader.h"

#include "vexformat/archive/crc16.h"

extern "C" {
#include <lhasa.h>
}

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace lha {

namespace {

constexpr std::uint64_t kUnknown = ~std::uint64_t{0};
// A level-0 header with a one-byte name and no data: no member takes fewer bytes.
constexpr std::size_t kSmallestHeader = 25;

// A program image (DOS or ELF) ahead of the archive: a self-extracting file.
bool isProgram(const std::vector<std::uint8_t>& b) {
    return (b.size() >= 2 && b[0] == 'M' && b[1] == 'Z') ||
           (b.size() >= 4 && b[0] == 0x7F && b[1] == 'E' && b[2] == 'L' && b[3] == 'F');
}

bool sameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// liblhasa gives names stored in capitals by DOS programs in lower case. The stored bytes are the real
// name: where they differ from liblhasa's name only in case, they are taken back from the header (level 0
// and 1: the name field; levels 1 to 3: the name and directory extended headers).
void restoreCase(const std::vector<std::uint8_t>& hdr, MemberInfo& info) {
    std::string name;
    std::string dir;
    std::size_t ext = 0;
    std::size_t width = 2; // bytes of an extended header's size field: 4 in level 3
    const std::uint8_t level = info.headerLevel;
    if (level <= 1) {
        if (hdr.size() < 22 || hdr.size() < 22u + hdr[21])
            return;
        name.assign(reinterpret_cast<const char*>(hdr.data()) + 22, hdr[21]);
        ext = std::size_t{hdr[0]} + 2 - 2; // the size of the first extended header ends the base header
        if (level == 0)
            ext = 0;
    } else if (level == 2) {
        ext = 24;
    } else if (level == 3) {
        ext = 28;
        width = 4;
    } else {
        return;
    }
    while (ext != 0 && ext + width <= hdr.size()) {
        std::size_t size = 0;
        for (std::size_t i = 0; i < width; ++i)
            size |= std::size_t{hdr[ext + i]} << (8 * i);
        if (size < 1 + width || size > hdr.size() || ext + width + size > hdr.size())
            break;
        const std::uint8_t type = hdr[ext + width];
        const char* data = reinterpret_cast<const char*>(hdr.data()) + ext + width + 1;
        if (type == 0x01)
            name.assign(data, size - 1 - width);
        else if (type == 0x02)
            dir.assign(data, size - 1 - width);
        ext += size;
    }
    for (char& c : name)
        if (c == '\\' || c == '\xFF')
            c = '/';
    for (char& c : dir)
        if (c == '\\' || c == '\xFF')
            c = '/';
    if (!dir.empty() && dir.back() != '/')
        dir.push_back('/');
    std::string stored = dir + name;
    // liblhasa drops ".." components of a stored path; the header's own bytes still show them.
    std::size_t from = 0;
    for (std::size_t i = 0; i <= stored.size(); ++i)
        if (i == stored.size() || stored[i] == '/') {
            info.storedDotDot = info.storedDotDot || stored.compare(from, i - from, "..") == 0;
            from = i + 1;
        }
    const std::string given = info.path + info.fileName;
    if (stored == given || !sameIgnoringCase(stored, given))
        return;
    const std::size_t cut = stored.find_last_of('/');
    const std::size_t split = cut == std::string::npos ? 0 : cut + 1;
    if (split != info.path.size())
        return;
    info.path = stored.substr(0, split);
    info.fileName = stored.substr(split);
}

} // namespace

struct LzhReader::Impl {
    std::FILE* file = nullptr;  // the stream liblhasa reads
    std::FILE* probe = nullptr; // a second handle for comparing header bytes
    LHAInputStream* stream = nullptr;
    LHAReader* reader = nullptr;
    LHAFileHeader* current = nullptr;
    std::uint64_t fileSize = 0;
    std::uint64_t start = 0;          // where the archive begins
    std::uint64_t expectedOffset = 0; // where the next member should start
    bool first = true;
    std::vector<std::uint8_t> buffer; // the data of the member being read

    ~Impl() {
        if (reader)
            lha_reader_free(reader);
        if (stream)
            lha_input_stream_free(stream);
        if (file)
            std::fclose(file);
        if (probe)
            std::fclose(probe);
    }

    std::vector<std::uint8_t> bytesAt(std::uint64_t offset, std::size_t len) const {
        // One positioned read: the header checks of every member cost no seeks and no stream buffer.
        std::vector<std::uint8_t> buf;
        if (offset >= fileSize)
            return buf;
        buf.resize(static_cast<std::size_t>(std::min<std::uint64_t>(len, fileSize - offset)));
        const ssize_t n = ::pread(::fileno(probe), buf.data(), buf.size(), static_cast<off_t>(offset));
        buf.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        return buf;
    }

    // The extent of the member whose header starts at offset, read from the header's own size fields,
    // when that header is the one liblhasa returned (same level, method and original size). The extent
    // may run past the end of a cut file.
    // With head given, it receives the header's bytes (read once with the size fields when they fit).
    std::optional<std::uint64_t> extentAt(std::uint64_t offset, const LHAFileHeader& h,
                                          std::vector<std::uint8_t>* head = nullptr) const {
        std::vector<std::uint8_t> b = bytesAt(offset, head ? 1024 : 28);
        if (b.size() < 22 || b[20] != h.header_level ||
            std::memcmp(b.data() + 2, h.compress_method, 5) != 0 || le32(b.data() + 11) != h.length)
            return std::nullopt;
        const std::uint64_t packed = le32(b.data() + 7);
        std::uint64_t header = 0;
        switch (b[20]) {
        case 0:
        case 1: // level 1: the packed size counts the extended headers too
            header = std::uint64_t{b[0]} + 2;
            break;
        case 2:
            header = le16(b.data());
            break;
        case 3:
            if (b.size() < 28)
                return std::nullopt;
            header = le32(b.data() + 24);
            break;
        default:
            return std::nullopt;
        }
        if (head) {
            // Level 1 counts its extended headers in the packed size: they belong to the header here.
            const std::uint64_t headLength =
                header + packed - std::min<std::uint64_t>(packed, h.compressed_length);
            if (headLength <= b.size())
                b.resize(static_cast<std::size_t>(headLength));
            else
                b = bytesAt(offset, static_cast<std::size_t>(std::min<std::uint64_t>(headLength, 1 << 20)));
            *head = std::move(b);
        }
        return header + packed;
    }

    // Offset of the first header: the archive's start for a plain archive, past the program for a
    // self-extracting one.
    std::optional<std::uint64_t> findFirstHeader(const LHAFileHeader& h) const {
        constexpr std::size_t kScan = 1 << 20;
        for (std::uint64_t base = start; base < fileSize && base < start + kScan; base += 64 * 1024) {
            const std::vector<std::uint8_t> b = bytesAt(base, 64 * 1024 + 32);
            for (std::size_t i = 0; i + 22 <= b.size() && i < 64 * 1024; ++i)
                if (b[i + 2] == '-' && b[i + 20] == h.header_level && extentAt(base + i, h))
                    return base + i;
        }
        return std::nullopt;
    }

    static std::uint32_t le16(const std::uint8_t* p) { return p[0] | (std::uint32_t{p[1]} << 8); }
    static std::uint32_t le32(const std::uint8_t* p) { return le16(p) | (le16(p + 2) << 16); }
};

std::unique_ptr<LzhReader> LzhReader::open(const std::filesystem::path& archive, std::string* error,
                                           std::uint64_t start) {
    std::unique_ptr<LzhReader> r(new LzhReader());
    r->impl_ = std::make_unique<Impl>();
    Impl& m = *r->impl_;
    m.file = std::fopen(archive.c_str(), "rb");
    m.probe = m.file ? std::fopen(archive.c_str(), "rb") : nullptr;
    if (!m.file || !m.probe) {
        if (error)
            *error = std::strerror(errno);
        return nullptr;
    }
    std::error_code ec;
    m.fileSize = std::filesystem::file_size(archive, ec);
    m.start = start;
    if (start > 0 && std::fseek(m.file, static_cast<long>(start), SEEK_SET) != 0) {
        if (error)
            *error = std::strerror(errno);
        return nullptr;
    }
    m.stream = lha_input_stream_from_FILE(m.file);
    m.reader = m.stream ? lha_reader_new(m.stream) : nullptr;
    if (!m.reader) {
        if (error)
            *error = "out of memory";
        return nullptr;
    }
    // Directories come back once, where they stand in the archive.
    lha_reader_set_dir_policy(m.reader, LHA_READER_DIR_PLAIN);
    return r;
}

LzhReader::~LzhReader() = default;

std::optional<MemberInfo> LzhReader::next() {
    Impl& m = *impl_;
    m.current = lha_reader_next_file(m.reader);
    if (!m.current) {
        // A clean archive ends with a zero byte (or simply at the end of the file) where the next header
        // would start. A few bytes too short to hold any header, and not the start of one, are what some
        // programs leave after the last member (LHa for OS-9 pads with three). Anything else there is a
        // header liblhasa could not read.
        bool clean = false;
        if (members_ > 0 && m.expectedOffset != kUnknown && m.expectedOffset <= m.fileSize) {
            const std::vector<std::uint8_t> rest = m.bytesAt(m.expectedOffset, kSmallestHeader);
            clean = rest.empty() || rest[0] == 0 ||
                    (rest.size() < kSmallestHeader && !(rest.size() > 2 && rest[2] == '-'));
        }
        damaged_ = !clean;
        return std::nullopt;
    }
    const LHAFileHeader& h = *m.current;
    MemberInfo info;
    info.path = h.path ? h.path : "";
    info.fileName = h.filename ? h.filename : "";
    info.method.assign(h.compress_method, strnlen(h.compress_method, 5));
    info.packedSize = h.compressed_length;
    info.originalSize = h.length;
    info.crc = h.crc;
    info.timestamp = h.timestamp;
    info.osType = h.os_type;
    info.headerLevel = h.header_level;
    info.isDirectory = info.method == LHA_COMPRESS_TYPE_DIR && !h.symlink_target;
    info.isSymlink = h.symlink_target != nullptr;
    if (h.header_level <= 1 && h.raw_data && h.raw_data_len > 21)
        info.dosAttributes = h.raw_data[19];
    std::string method = info.method;
    info.methodKnown = info.method == LHA_COMPRESS_TYPE_DIR || lha_decoder_for_name(method.data()) != nullptr;

    std::optional<std::uint64_t> at;
    if (m.first) {
        at = m.findFirstHeader(h);
        if (at && *at > m.start && !isProgram(m.bytesAt(m.start, 4)))
            skippedStart_ = true;
    } else if (m.expectedOffset != kUnknown) {
        at = m.expectedOffset;
    }
    m.first = false;
    std::vector<std::uint8_t> head;
    const std::optional<std::uint64_t> extent = at ? m.extentAt(*at, h, &head) : std::nullopt;
    if (!extent)
        at.reset();
    if (extent && *extent >= info.packedSize)
        restoreCase(head, info);
    if (extent && *at + *extent <= m.fileSize) {
        info.offset = *at;
        info.length = *extent;
        info.copyable = true;
        m.expectedOffset = info.offset + info.length;
    } else {
        m.expectedOffset = kUnknown; // a cut member: nothing after it can be located
    }
    ++members_;
    return info;
}

DataResult LzhReader::readData(const std::function<bool(std::span<const std::uint8_t>)>& sink) {
    Impl& m = *impl_;
    if (!m.current)
        return DataResult::Truncated;
    std::string method(m.current->compress_method, strnlen(m.current->compress_method, 5));
    if (method == LHA_COMPRESS_TYPE_DIR)
        return DataResult::Ok;
    if (!lha_decoder_for_name(method.data()))
        return DataResult::UnknownMethod;
    // One buffer for the whole walk: a fresh one per member would be cleared for every small file.
    std::vector<std::uint8_t>& buf = m.buffer;
    if (buf.empty())
        buf.resize(64 * 1024);
    std::uint64_t total = 0;
    std::uint16_t crc = 0;
    const std::uint64_t expected = m.current->length;
    for (;;) {
        const std::size_t n = lha_reader_read(m.reader, buf.data(), buf.size());
        if (n == 0)
            break;
        total += n;
        crc = vex::crc16Update(buf.data(), n, crc);
        if (!sink(std::span<const std::uint8_t>(buf.data(), n)))
            return DataResult::WriteFailed;
    }
    if (total != expected)
        return DataResult::Truncated;
    return crc == m.current->crc ? DataResult::Ok : DataResult::CrcMismatch;
}

std::vector<MemberInfo> listMembers(const std::filesystem::path& archive, bool* damaged, std::string* error) {
    std::vector<MemberInfo> out;
    std::unique_ptr<LzhReader> r = LzhReader::open(archive, error);
    if (!r) {
        if (damaged)
            *damaged = true;
        return out;
    }
    while (std::optional<MemberInfo> m = r->next())
        out.push_back(std::move(*m));
    if (damaged)
        *damaged = r->stoppedAtDamage();
    return out;
}

} // namespace lha
