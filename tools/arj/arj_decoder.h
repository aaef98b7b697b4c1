#pragma once
// Expanding one ARJ member: method 0 (stored), methods 1 to 3 (a sliding dictionary of 26624 bytes with
// static Huffman codes per block, the three differ only in how hard the compressor searched) and method 4
// (the same dictionary with fixed variable-length codes for lengths and positions).
//
// The decoder reads the member's compressed bytes from a ByteSource (reads past the compressed size give
// zero bits, as the format's own decoder behaves) and hands the expanded bytes to a sink in chunks. It
// knows nothing of files or headers beyond the method and the two sizes.
//
// A header may lie about the original size. A member whose claim is more than its packed bytes can give
// (the method's largest expansion) is damaged before a byte is produced, and the decoding stops as
// damaged as soon as it has read past the packed bytes, so a claim of 4 GiB over a hundred bytes never
// gets more than the packed bytes themselves produce.
#include "tools/arj/arj_format.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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

// The most bytes compressedSize packed bytes can expand to with the method (0 for an unknown method).
std::uint64_t largestExpansion(std::uint8_t method, std::uint32_t compressedSize);

// The buffers of the decoders, kept from one member to the next: an archive of many small members
// would otherwise pay for setting up a megabyte of output room per member.
class Decoder {
public:
    Decoder();
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // Expands originalSize bytes of a member whose compressed data lies at dataOffset (compressedSize
    // bytes) with the given method. The CRC is computed as the bytes go by; the caller compares it with
    // the header.
    DecodeResult decode(const ByteSource& src, std::uint64_t dataOffset, std::uint32_t compressedSize,
                        std::uint32_t originalSize, std::uint8_t method, const Sink& sink);
    DecodeResult decode(const ByteSource& src, const Entry& e, const Sink& sink) {
        return decode(src, e.dataOffset, e.header.compressedSize, e.header.originalSize, e.header.method,
                      sink);
    }

private:
    std::vector<std::uint8_t> in_;
    std::vector<std::uint8_t> out_;
};

// One member with buffers of its own.
DecodeResult decodeMember(const ByteSource& src, std::uint64_t dataOffset, std::uint32_t compressedSize,
                          std::uint32_t originalSize, std::uint8_t method, const Sink& sink);
inline DecodeResult decodeMember(const ByteSource& src, const Entry& e, const Sink& sink) {
    return decodeMember(src, e.dataOffset, e.header.compressedSize, e.header.originalSize, e.header.method,
                        sink);
}

// The compressed bytes of a garbled member as the source holds them, seen through its password: each
// byte is XORed with the password's next byte plus the header's password modifier, the password
// starting over at its end. dataOffset is where the member's compressed bytes begin.
class GarbledSource : public ByteSource {
public:
    GarbledSource(const ByteSource& inner, std::uint64_t dataOffset, std::string password,
                  std::uint8_t modifier)
        : inner_(inner), dataOffset_(dataOffset), password_(std::move(password)), modifier_(modifier) {}
    std::uint64_t size() const override { return inner_.size(); }
    std::size_t readAt(std::uint64_t offset, void* buffer, std::size_t n) const override;

private:
    const ByteSource& inner_;
    std::uint64_t dataOffset_;
    std::string password_;
    std::uint8_t modifier_;
};

} // namespace arj
