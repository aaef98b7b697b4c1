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

// Where a stream coder takes its input: get() fills buffer from the start and returns the bytes given,
// 0 at the end, -1 on a read error.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::ptrdiff_t get(std::span<std::uint8_t> buffer) = 0;
};

// Where a stream coder puts its output, piece by piece; false on a write error (the coder then stops).
class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual bool put(std::span<const std::uint8_t> bytes) = 0;
};

// Input from a span, output into a vector.
class SpanSource : public ByteSource {
public:
    explicit SpanSource(std::span<const std::uint8_t> data) : data_(data) {}
    std::ptrdiff_t get(std::span<std::uint8_t> buffer) override;

private:
    std::span<const std::uint8_t> data_;
};
class VectorSink : public ByteSink {
public:
    bool put(std::span<const std::uint8_t> bytes) override {
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
        return true;
    }
    std::vector<std::uint8_t>& bytes() { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

enum class StreamResult { Ok, ReadError, WriteError };

// Method 10 over a stream, in bounded memory (the run-length stage and the dictionary work on a window of
// the input).
StreamResult encodeLzwStream(ByteSource& in, ByteSink& out);
// Method 11 over a stream. The code tree is sent before the symbols and is built from the counts of the
// whole member, so the symbols are kept until the end: in the file spillFd (a temporary file open for
// reading and writing, 3 bytes a symbol) when it is not -1, else in memory.
StreamResult encodeWindowStream(ByteSource& in, ByteSink& out, int spillFd = -1);

// Expands a member's compressed data from a stream through the resumable decoders (method 2 is copied),
// stopping after sizeLimit + 1 bytes so damaged data cannot make the output grow without bound. Nothing
// for a method other than 2, 10 and 11; else the bytes produced and whether a read or write failed.
struct DecodeOutcome {
    std::size_t produced = 0;
    StreamResult result = StreamResult::Ok;
};
std::optional<DecodeOutcome> decodeStream(std::uint8_t method, ByteSource& packed, ByteSink& out,
                                          std::size_t sizeLimit);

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
