#pragma once
// The contents listing (" l ") in the layout Quillbox cuts.
//
// Eight header lines, one line per file member (directories are not listed), three trailer lines. A member
// line holds, by character position: "*" in column 1 for an encrypted member; the name in 2-13 (the
// member's last path component, or its DOS alias when that does not fit); the original size in 16-22 and
// the packed size in 25-31 (right-aligned); the packed size as a percentage of the original in 34-37; the
// date and time "dd-mm-yy hh:mm" in 40-53; then the CRC-32 in 56-63 and the method "m0".."m5" in 65-66.
// Sizes of eight digits or more are shown in kilobytes ("12345k") or megabytes ("9876M") to keep their
// columns.
#include "tools/rar/rar_archive.h"
#include "tools/standin/listing_layout.h"
#include "tools/standin/names.h"

#include <string>
#include <vector>

namespace rartool {

inline constexpr standin::ListingShape kListingShape{8, 3};

namespace columns {
inline constexpr standin::Column encrypted{1, 1};
inline constexpr standin::Column name{2, 12};
inline constexpr standin::Column size{16, 7, standin::Align::Right};
inline constexpr standin::Column packed{25, 7, standin::Align::Right};
inline constexpr standin::Column ratio{34, 4, standin::Align::Right};
inline constexpr standin::Column date{40, 8};
inline constexpr standin::Column time{49, 5};
inline constexpr standin::Column crc{56, 8};
inline constexpr standin::Column method{65, 2};
} // namespace columns

// The file members of an archive (directories left out), in archive order, and the names the listing
// shows for them.
struct ListedFiles {
    std::vector<std::size_t> indexes; // into Archive::members
    standin::ShownNames names;
};
ListedFiles listedFiles(const Archive& archive);

// A size in at most seven characters.
std::string sizeField(std::uint64_t bytes);

// The whole listing, one element per line.
std::vector<std::string> contentsListing(const std::string& archiveShown, const Archive& archive,
                                         const ListedFiles& files);

} // namespace rartool
