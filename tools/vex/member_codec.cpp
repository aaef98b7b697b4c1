#include "tools/vex/member_codec.h"

#include <algorithm>

#if VEX_HAVE_CODEC
#include "tools/codec/codec.h"
#endif

namespace vextool {

Packed packBest(std::span<const std::uint8_t> data) {
#if VEX_HAVE_CODEC
    vex::codec::EncodedMember e = vex::codec::encodeMember(data);
    return {e.method, std::move(e.bytes)};
#else
    return {2, std::vector<std::uint8_t>(data.begin(), data.end())};
#endif
}

std::optional<Packed> packWith(std::uint8_t method, std::span<const std::uint8_t> data) {
    Packed p{method, {}};
    if (method == 2) {
        p.bytes.assign(data.begin(), data.end());
        return p;
    }
#if VEX_HAVE_CODEC
    if (method == 10)
        p.bytes = vex::codec::encodeLzw(data);
    else if (method == 11)
        p.bytes = vex::codec::encodeWindow(data);
    else
        return std::nullopt;
    auto back = unpack(method, p.bytes, data.size());
    if (!back || back->size() != data.size() || !std::equal(back->begin(), back->end(), data.begin()))
        return std::nullopt;
    return p;
#else
    return std::nullopt;
#endif
}

std::optional<std::vector<std::uint8_t>> unpack(std::uint8_t method, std::span<const std::uint8_t> packed,
                                                std::size_t sizeLimit) {
#if VEX_HAVE_CODEC
    return vex::codec::decodeMember(method, packed, sizeLimit);
#else
    if (method != 2)
        return std::nullopt;
    const std::size_t n = std::min(packed.size(), sizeLimit + 1);
    return std::vector<std::uint8_t>(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(n));
#endif
}

} // namespace vextool
