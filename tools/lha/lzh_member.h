#pragma once
// One member as it goes into a new archive: its data compressed with -lh5-, or stored (-lh0-) when
// compression would not make it smaller or the caller asks for it, behind its level-2 header.
#include "tools/lha/lzh_header.h"

#include <cstdint>
#include <span>
#include <vector>

namespace lha {

struct PackedMember {
    MemberFields fields;            // method, sizes and CRC filled in
    std::vector<std::uint8_t> data; // the compressed (or stored) bytes
};

// fields supplies name, directory, time, attributes and OS type; the rest is computed.
PackedMember packMember(std::span<const std::uint8_t> content, MemberFields fields, bool storeOnly);

// Header and data, ready to be written into an archive.
std::vector<std::uint8_t> memberBytes(const PackedMember& member);

// The byte that ends an archive.
inline constexpr std::uint8_t kEndOfArchive = 0;

} // namespace lha
