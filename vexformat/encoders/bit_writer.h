#pragma once
// Writes a bit stream least significant bit first: the first bit goes to bit 0 of a byte, and a field of
// several bits is written lowest bit first, continuing into the next byte.
#include <cstdint>
#include <vector>

namespace vex::codec {

class BitWriter {
public:
    // The low `count` bits of value (count <= 57).
    void put(std::uint64_t value, unsigned count) {
        acc_ |= (count == 64 ? value : value & ((std::uint64_t{1} << count) - 1)) << fill_;
        fill_ += count;
        while (fill_ >= 8) {
            bytes_.push_back(static_cast<std::uint8_t>(acc_));
            acc_ >>= 8;
            fill_ -= 8;
        }
    }
    // Bits given in the order they are read, as '0' and '1' characters.
    void putSequence(const char* bits) {
        for (; *bits; ++bits) {
            put(*bits == '1' ? 1 : 0, 1);
        }
    }
    // Whole bytes written so far, handed over and forgotten (the bits of a started byte stay).
    std::vector<std::uint8_t>& pendingBytes() { return bytes_; }
    // The last byte padded with zero bits and added to the pending bytes.
    void padToByte() {
        if (fill_ > 0) {
            bytes_.push_back(static_cast<std::uint8_t>(acc_));
            acc_ = 0;
            fill_ = 0;
        }
    }
    // The stream with its last byte padded with zero bits.
    std::vector<std::uint8_t> finish() {
        if (fill_ > 0) {
            bytes_.push_back(static_cast<std::uint8_t>(acc_));
            acc_ = 0;
            fill_ = 0;
        }
        return std::move(bytes_);
    }

private:
    std::vector<std::uint8_t> bytes_;
    std::uint64_t acc_ = 0;
    unsigned fill_ = 0;
};

} // namespace vex::codec
