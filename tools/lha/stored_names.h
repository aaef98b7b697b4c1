#pragma once
// Names as an .lzh header stores them. DOS and Windows LHA programs store the DOS code page, so a name
// from an entry made there (or by a program that marks no system) is decoded from code page 850 unless the
// user names another; an entry made on a Unix-like system keeps its bytes when they are UTF-8. We write
// names in code page 850 and mark the entry as made on DOS; a name with a character code page 850 has no
// form for is stored as UTF-8 and the entry marked as made on Unix, so no character is lost.
#include <cstdint>
#include <string>
#include <string_view>

namespace lha {

// UTF-8 form of stored name bytes (a component, or a path with '/' between components).
std::string decodeStoredName(std::string_view bytes, std::uint8_t osType, std::string_view codePage);

struct StoredName {
    std::string bytes;
    std::uint8_t osType = 'M';
};

// Stored form of a UTF-8 name (the OS mark applies to the whole entry: pass file name and directory
// together, '/' between components, and split the bytes afterwards).
StoredName encodeStoredName(std::string_view utf8);

} // namespace lha
