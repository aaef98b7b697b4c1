/*
 * Finds a zip member's packed bytes through a caller-supplied read function and turns them back
 * into the member's data, piece by piece. The local header gives the start of the data, while the
 * sizes, method and CRC come from the Member. Each piece of output passes one gate that checks the
 * length, updates the CRC and hands it to the sink, so the sink has already received data by the
 * time a CRC error is found.
 */
#include "tools/zip/zip_data.h"

#include <algorithm>
#include <zlib.h>

namespace ziptool {

namespace {

constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::size_t kLocalSize = 30;
constexpr std::size_t kChunk = 64 * 1024;

// Where a member's packed data begins, from its local header; nothing when the header is not there.
std::optional<std::uint64_t> dataStart(const ReadAt& read, std::uint64_t fileSize, std::uint64_t headerAt) {
    std::string h;
    if (headerAt > fileSize || !read(headerAt, kLocalSize, h) || le32(h, 0) != kLocalSignature)
        return std::nullopt;
    // The name and extra field lengths are taken from the local header itself: a header at 100
    // with an 8-byte name and 28 extra bytes puts the data at 100 + 30 + 8 + 28 = 166.
    return headerAt + kLocalSize + le16(h, 26) + le16(h, 28);
}

} // namespace

// Decodes one member into sink: stored data copied, deflated data through zlib. The output may never
// pass the size the directory gives (an archive may claim anything), and it must end at that size with
// the directory's CRC.
DataOutcome decodeMember(const ReadAt& read, std::uint64_t fileSize, std::uint64_t shift, const Member& m,
                         const std::function<bool(std::string_view)>& sink, std::string& why) {
    const auto start = dataStart(read, fileSize, shift + m.localOffset);
    // The order matters: once the start is known to be within the file, the subtraction cannot
    // wrap, whereas adding a huge packedSize to the start could.
    if (!start || *start > fileSize || m.packedSize > fileSize - *start) {
        why = "its data is not in the archive";
        return DataOutcome::Damaged;
    }
    z_stream z{};
    // Negative window bits select raw deflate, since zip members carry no zlib header or trailer.
    if (m.method == 8 && inflateInit2(&z, -15) != Z_OK) {
        why = "no memory to inflate it";
        return DataOutcome::Unreadable;
    }
    std::uint64_t produced = 0;
    uLong crc = ::crc32(0, nullptr, 0);
    DataOutcome outcome = DataOutcome::Ok;
    bool ended = m.method == 0;
    auto deliver = [&](const char* d, std::size_t n) {
        // produced never exceeds m.size, so the subtraction cannot wrap. With size 10 and 8 bytes
        // out, a piece of 3 is refused before the sink sees any of it.
        if (n > m.size - produced) {
            why = "its data is longer than its size says";
            outcome = DataOutcome::Damaged;
            return false;
        }
        produced += n;
        crc = ::crc32(crc, reinterpret_cast<const Bytef*>(d), static_cast<uInt>(n));
        if (!sink(std::string_view(d, n))) {
            // why stays untouched here; the outcome alone tells the caller that the sink refused.
            outcome = DataOutcome::WriteFailed;
            return false;
        }
        return true;
    };
    std::string in;
    std::vector<char> out(kChunk);
    for (std::uint64_t at = 0; outcome == DataOutcome::Ok && at < m.packedSize;) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, m.packedSize - at));
        if (!read(*start + at, n, in)) {
            why = "its data cannot be read";
            outcome = DataOutcome::Damaged;
            break;
        }
        at += n;
        if (m.method == 0) {
            deliver(in.data(), in.size());
            continue;
        }
        z.next_in = reinterpret_cast<Bytef*>(in.data());
        z.avail_in = static_cast<uInt>(in.size());
        // Repeats while one input chunk fills several output buffers. A failed deliver stops it
        // through outcome.
        while (outcome == DataOutcome::Ok && z.avail_in > 0 && !ended) {
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = static_cast<uInt>(out.size());
            const int rc = inflate(&z, Z_NO_FLUSH);
            if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
                why = "its compressed data is damaged";
                outcome = DataOutcome::Damaged;
                break;
            }
            deliver(out.data(), out.size() - z.avail_out);
            ended = rc == Z_STREAM_END;
            if (rc == Z_BUF_ERROR && z.avail_out != 0)
                break; // needs more input
        }
    }
    if (m.method == 8) {
        // Output still held inside zlib once all input is given.
        while (outcome == DataOutcome::Ok && !ended) {
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = static_cast<uInt>(out.size());
            const int rc = inflate(&z, Z_FINISH);
            // A full output buffer means more is waiting; a buffer error with room left means the
            // input ended before the stream did.
            if (rc != Z_STREAM_END && !(rc == Z_BUF_ERROR && z.avail_out == 0)) {
                why = "its compressed data is cut short or damaged";
                outcome = DataOutcome::Damaged;
                break;
            }
            deliver(out.data(), out.size() - z.avail_out);
            ended = rc == Z_STREAM_END;
        }
        // Errors above break instead of returning, so zlib's state is released here.
        inflateEnd(&z);
    }
    if (outcome == DataOutcome::Ok && produced != m.size) {
        why = "its data is shorter than its size says";
        outcome = DataOutcome::Damaged;
    } else if (outcome == DataOutcome::Ok && crc != m.crc) {
        why = "CRC error";
        outcome = DataOutcome::Damaged;
    }
    return outcome;
}

// Applies the same bounds check as decodeMember; the offset returned already includes shift.
std::optional<std::uint64_t> packedDataStart(const ReadAt& read, std::uint64_t fileSize, std::uint64_t shift,
                                             const Member& m) {
    const auto start = dataStart(read, fileSize, shift + m.localOffset);
    if (!start || *start > fileSize || m.packedSize > fileSize - *start)
        return std::nullopt;
    return start;
}

} // namespace ziptool
