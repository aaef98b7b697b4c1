/*
 * Matches a method number with the reset and decode functions that share one work area layout.
 */
#include "vexformat/decoders/method_decoders.h"

namespace vex {

MethodDecoder decoderFor(std::uint8_t method) {
    switch (method) {
    case kMethodStored:
        return {MethodKind::Stored, nullptr, nullptr};
    case kMethodLzw:
        return {MethodKind::Decoded, resetLzw, decodeLzw};
    case kMethodWindow:
        return {MethodKind::Decoded, resetWindow, decodeWindow};
    default:
        // Any other number, such as 3, gives the defaults: Unsupported and null calls.
        return {};
    }
}

} // namespace vex
