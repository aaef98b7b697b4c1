#pragma once
// Expanding one ARJ member: method 0 (stored), methods 1 to 3 (a sliding dictionary of 26624 bytes with
// static Huffman codes per block, the three differ only in how hard the compressor searched) and method 4
// (the same dictionary with fixed variable-length codes for lengths and positions).
//
// The decoder reads the member's compressed bytes from a ByteSource (reads past the compressed size give
// zero bits, as the format's own decoder behaves) and hands the expanded bytes to a sink in chunks. It
// knows nothing of files or headers beyond the method and the two sizes.
#include "tools/arj/arj_format.h"

#include <cstdint>
#include <functional>
#include <string>

namespace arj {

// Takes expanded bytes; returns false to stop (a write failed).
using Sink = std::function<bool(const std::uint8_t* data, std::size_t size)>;

enum class DecodeStatus {
    Ok,
    UnknownMethod,
    Damaged,    // the data cannot be decoded (bad code tables, a position before the start)
    SinkFailed, // the sink refused a chunk
};

struct DecodeResult {
    DecodeStatus status = DecodeStatus::Ok;
    std::uint32_t crc = 0;      // CRC-32 of what was produced
    std::uint64_t produced = 0; // bytes handed to the sink
};

// Expands originalSize bytes of a member whose compressed data lies at dataOffset (compressedSize bytes)
// with the given method. The CRC is computed as the bytes go by; the caller compares it with the header.
DecodeResult decodeMember(const ByteSource& src, std::uint64_t dataOffset, std::uint32_t compressedSize,
                          std::uint32_t originalSize, std::uint8_t method, const Sink& sink);

// The same for a member's header.
inline DecodeResult decodeMember(const ByteSource& src, const Entry& e, const Sink& sink) {
    return decodeMember(src, e.dataOffset, e.header.compressedSize, e.header.originalSize, e.header.method,
                        sink);
}

} // namespace arj
