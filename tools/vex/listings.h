#pragma once
// The two listings the archiver prints, in the fixed layouts its callers cut by line and column.
//
// Test listing (" t "): five header lines, one line per member, three trailer lines. A member line holds
// the test result in columns 1-8 and the member name in columns 9-20 (padded with blanks), then method,
// sizes, CRC, date, time and stored path.
//
// Contents listing (" l "): seven header lines, one line per member, two trailer lines. A member line
// holds the name (with its stored path when both fit) in columns 1-22, the date (dd-mm-yy) in 25-32, the
// time in 34-41, the compressed size in 43-51, the compressed size as a percentage of the original in
// 53-56, the original size in 59-66, then method and CRC.
#include "tools/vex/archive_file.h"

#include <string>
#include <vector>

namespace vextool {

inline constexpr int kTestHeaderLines = 5;
inline constexpr int kTestTrailerLines = 3;
inline constexpr int kContentsHeaderLines = 7;
inline constexpr int kContentsTrailerLines = 2;

// Result of testing one member, shown in columns 1-8 of the test listing.
struct MemberCheck {
    bool ok = true;
    std::string status; // "OK", "BAD CRC", "BAD DATA", "METHOD?"
};

std::vector<std::string> testListing(const std::string& archiveName, const Archive& archive,
                                     const std::vector<MemberCheck>& checks, int damagedPlaces);
std::vector<std::string> contentsListing(const std::string& archiveName, const Archive& archive);

// "dd-mm-yy" and "hh:mm:ss" of a DOS date and time.
std::string formatDosDate(std::uint16_t date);
std::string formatDosTime(std::uint16_t time);

} // namespace vextool
