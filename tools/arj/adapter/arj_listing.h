#pragma once
// The " l " listing in the layout Quillbox cuts: eight header lines, one line per member with the name in
// columns 1-12 (a DOS alias where the real name does not fit), two trailer lines. The list window shows
// the first 58 characters of a member line: name, original size, compressed size, ratio, date and time.
#include "tools/arj/arj_format.h"
#include "tools/standin/listing_layout.h"
#include "tools/standin/names.h"

#include <string>
#include <vector>

namespace arj {

inline constexpr standin::ListingShape kListingShape{8, 2};

// Where each field of a member line stands.
namespace listing {
inline constexpr standin::Column kName{1, 12};
inline constexpr standin::Column kOriginal{14, 10, standin::Align::Right};
inline constexpr standin::Column kCompressed{25, 10, standin::Align::Right};
inline constexpr standin::Column kRatio{36, 5, standin::Align::Right};
inline constexpr standin::Column kDateTime{42, 17}; // "yy-mm-dd hh:mm:ss"
inline constexpr standin::Column kCrc{60, 8};
inline constexpr standin::Column kFlags{69, 2}; // "G" garbled, "V" continued in the next volume
inline constexpr int kPathAt = 72;              // the stored path, when it is more than the shown name
} // namespace listing

// The names the listing shows for the members (the host names, aliased where needed).
standin::ShownNames shownNames(const Archive& archive, const std::string& codePage);

// The whole listing, line by line (UTF-8; the console encodes it). shownArchive is how the archive's
// path is written in the header.
std::vector<std::string> listingLines(const Archive& archive, const std::string& shownArchive,
                                      const std::string& codePage);

} // namespace arj
