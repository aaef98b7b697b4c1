/*
 * Compresses or stores one file's content, fills in the header fields that depend on it, and joins
 * header and data into archive bytes.
 */
#include "tools/lha/lzh_member.h"

#include "tools/lha/lh5_encoder.h"
#include "vexformat/archive/crc16.h"

#include <stdexcept>

namespace lha {

PackedMember packMember(std::span<const std::uint8_t> content, MemberFields fields, bool storeOnly) {
    // Both size fields hold 32 bits: one byte more would wrap originalSize to 0.
    if (content.size() > 0xFFFFFFFFULL)
        throw std::length_error("file too large for an archive member (4 GiB or more)");
    PackedMember m;
    fields.originalSize = static_cast<std::uint32_t>(content.size());
    fields.crc = vex::crc16Update(content.data(), content.size(), 0);
    if (!storeOnly && !content.empty()) {
        m.data = encodeLh5(content);
        fields.method = "-lh5-";
    }
    // A tie counts as no gain: 100 bytes that encode to 100 are stored. Empty content lands here
    // too, with packedSize 0.
    if (storeOnly || content.empty() || m.data.size() >= content.size()) {
        m.data.assign(content.begin(), content.end());
        fields.method = "-lh0-";
    }
    fields.packedSize = static_cast<std::uint32_t>(m.data.size());
    m.fields = std::move(fields);
    return m;
}

std::vector<std::uint8_t> memberBytes(const PackedMember& member) {
    std::vector<std::uint8_t> out = encodeLevel2Header(member.fields);
    out.insert(out.end(), member.data.begin(), member.data.end());
    return out;
}

} // namespace lha
