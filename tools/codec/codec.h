#pragma once
// Encoders for the archive methods 10 (dictionary coding with a run-length stage) and 11 (sliding window
// with a code tree), and the choice of a member's method. Every encoded member is decoded again through the
// extractor's own resumable decoders before it is offered; a method that does not make the member smaller
// or does not give back the same bytes is not used, and method 2 (stored) is the fallback.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <vector>

namespace vex::codec {

inline constexpr std::uint8_t kMethodStored = 2;
inline constexpr std::uint8_t kMethodLzw = 10;
inline constexpr std::uint8_t kMethodWindow = 11;

struct EncodedMember {
    std::uint8_t method = kMethodStored; // 2, 10 or 11
    std::vector<std::uint8_t> bytes;     // the member's compressed data (the data itself for method 2)
};

// Method 10 stream of data (always decodable, not necessarily smaller than data).
std::vector<std::uint8_t> encodeLzw(std::span<const std::uint8_t> data);
// Method 11 stream of data (always decodable, not necessarily smaller than data).
std::vector<std::uint8_t> encodeWindow(std::span<const std::uint8_t> data);

// The smallest of methods 10 and 11 that verifies and is smaller than data; method 2 otherwise.
EncodedMember encodeMember(std::span<const std::uint8_t> data);

// Expands a member's compressed data through the resumable decoders (method 2 is copied). Returns nothing
// for a method other than 2, 10 and 11. Stops after sizeLimit + 1 bytes, so damaged data cannot make the
// result grow without bound; a caller that knows the expanded size passes it and compares.
std::optional<std::vector<std::uint8_t>>
decodeMember(std::uint8_t method, std::span<const std::uint8_t> packed,
             std::size_t sizeLimit = std::numeric_limits<std::size_t>::max() - 1);

} // namespace vex::codec
