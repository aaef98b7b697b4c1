#include "tools/lha/lzh_reader.h"

#include "extractor/output/crc16.h"

extern "C" {
#include <lhasa.h>
}

#include <cstdio>
#include <cstring>

namespace lha {

struct LzhReader::Impl {
    std::FILE* file = nullptr;  // the stream liblhasa reads
    std::FILE* probe = nullptr; // a second handle for comparing header bytes
    LHAInputStream* stream = nullptr;
    LHAReader* reader = nullptr;
    LHAFileHeader* current = nullptr;
    std::uint64_t fileSize = 0;
    std::uint64_t expectedOffset = 0; // where the next member should start
    bool first = true;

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

    bool headerAt(std::uint64_t offset, const std::uint8_t* raw, std::size_t len) const {
        if (offset + len > fileSize || std::fseek(probe, static_cast<long>(offset), SEEK_SET) != 0)
            return false;
        std::vector<std::uint8_t> buf(len);
        return std::fread(buf.data(), 1, len, probe) == len && std::memcmp(buf.data(), raw, len) == 0;
    }

    // Offset of the first header: 0 for a plain archive, past the program for a self-extracting one.
    std::optional<std::uint64_t> findFirstHeader(const std::uint8_t* raw, std::size_t len) const {
        if (headerAt(0, raw, len))
            return 0;
        constexpr std::size_t kScan = 1 << 20;
        std::vector<std::uint8_t> buf(
            static_cast<std::size_t>(std::min<std::uint64_t>(fileSize, kScan + len)));
        if (std::fseek(probe, 0, SEEK_SET) != 0 || std::fread(buf.data(), 1, buf.size(), probe) != buf.size())
            return std::nullopt;
        for (std::size_t i = 0; i + len <= buf.size(); ++i)
            if (buf[i] == raw[0] && std::memcmp(buf.data() + i, raw, len) == 0)
                return i;
        return std::nullopt;
    }
};

std::unique_ptr<LzhReader> LzhReader::open(const std::filesystem::path& archive, std::string* error) {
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
        // would start; anything else there is a header liblhasa could not read.
        bool clean = false;
        if (members_ > 0 && m.expectedOffset <= m.fileSize) {
            clean = m.expectedOffset == m.fileSize;
            if (!clean && std::fseek(m.probe, static_cast<long>(m.expectedOffset), SEEK_SET) == 0)
                clean = std::fgetc(m.probe) == 0;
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
    if (m.first)
        at = m.findFirstHeader(h.raw_data, h.raw_data_len);
    else if (m.headerAt(m.expectedOffset, h.raw_data, h.raw_data_len))
        at = m.expectedOffset;
    m.first = false;
    if (at) {
        info.offset = *at;
        info.length = h.raw_data_len + h.compressed_length;
        info.copyable = info.offset + info.length <= m.fileSize;
        m.expectedOffset = info.offset + info.length;
    } else {
        m.expectedOffset = ~std::uint64_t{0};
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
    std::vector<std::uint8_t> buf(64 * 1024);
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
