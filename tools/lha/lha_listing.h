#pragma once
// The layout of the " l " listing: five header lines, one line per member, two trailer lines. The
// desktop program cuts the member name from characters 3 to 14 and shows characters 2 to 60 of every
// member line under the headings name, original size, packed size, ratio and date/time: those fields end
// at column 60, method and CRC stand after it.
#include "tools/standin/listing_layout.h"

namespace lha::listing {

inline constexpr standin::ListingShape kShape{5, 2};

inline constexpr standin::Column kName{3, 12};
inline constexpr standin::Column kOriginal{16, 10, standin::Align::Right}; // sizes up to 4 GiB
inline constexpr standin::Column kPacked{27, 10, standin::Align::Right};
inline constexpr standin::Column kRatio{38, 5, standin::Align::Right};
inline constexpr standin::Column kDate{44, 8};
inline constexpr standin::Column kTime{53, 8};
inline constexpr standin::Column kMethod{62, 5};
inline constexpr standin::Column kCrc{68, 4};

} // namespace lha::listing
