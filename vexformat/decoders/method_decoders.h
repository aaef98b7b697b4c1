#pragma once
// The archive methods and the decoder each one needs: the one place where a method number is turned
// into a way of expanding a member, for the self-extractor and for the archiver alike.
#include "vexformat/decoders/decoders.h"

#include <cstdint>

namespace vex {

inline constexpr std::uint8_t kMethodStored = 2;  // the member's bytes as they are
inline constexpr std::uint8_t kMethodLzw = 10;    // dictionary coding with a run-length stage
inline constexpr std::uint8_t kMethodWindow = 11; // sliding window with a code tree

enum class MethodKind {
    Unsupported, // no way to expand it: the member is passed over
    Stored,      // copied, no decoder
    Decoded,     // through reset and decode below
};

struct MethodDecoder {
    MethodKind kind = MethodKind::Unsupported;
    ResetCall reset = nullptr;    // set for MethodKind::Decoded
    DecoderCall decode = nullptr; // set for MethodKind::Decoded
};

// How members of the given method are expanded.
MethodDecoder decoderFor(std::uint8_t method);

} // namespace vex
