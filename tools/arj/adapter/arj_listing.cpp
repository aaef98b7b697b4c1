/*
 * Turns the headers of an already read archive into the text lines of a listing, without printing
 * or decoding anything. listingLines writes the heading, then walks the members once, placing each
 * field by the column table and adding up the sizes for the closing line. The names come from
 * shownNames, whose order follows the archive's members, so one index serves both.
 */
#include "tools/arj/adapter/arj_listing.h"

#include "tools/arj/arj_extract.h"

#include <cstdio>

namespace arj {

namespace {

// The short form cuts the year to two digits, 2005 to "05", which makes the text exactly the 17
// characters of kDateTime. The long form is for the heading, where no column limits it.
std::string stamp(const Header& h, bool longYear) {
    const StampFields f = stampFields(h);
    char buf[32];
    if (longYear)
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", f.year, f.month, f.day, f.hour,
                      f.minute, f.second);
    else
        std::snprintf(buf, sizeof buf, "%02d-%02d-%02d %02d:%02d:%02d", f.year % 100, f.month, f.day, f.hour,
                      f.minute, f.second);
    return buf;
}

// compressed / original with three decimals, as arj prints it ("0.533"); an empty member is 0.000.
std::string ratio(std::uint64_t compressed, std::uint64_t original) {
    // Adding half the original size rounds to the nearest thousandth: 2 of 3 bytes gives (2000 +
    // 1) / 3 = 667, shown as "0.667". A member that grew goes above one, 1200 of 1000 giving
    // "1.200". The zero test also prevents a division by zero.
    const std::uint64_t thousandths = original == 0 ? 0 : (compressed * 1000 + original / 2) / original;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%llu.%03llu", static_cast<unsigned long long>(thousandths / 1000),
                  static_cast<unsigned long long>(thousandths % 1000));
    return buf;
}

} // namespace

standin::ShownNames shownNames(const Archive& archive, const std::string& codePage) {
    std::vector<std::string> names;
    for (const Entry& e : archive.members)
        names.push_back(hostName(e.header, codePage));
    // 12 is the width of the kName column; the two must change together.
    return standin::ShownNames(names, 12);
}

std::vector<std::string> listingLines(const Archive& archive, const std::string& shownArchive,
                                      const std::string& codePage) {
    using namespace listing;
    std::vector<std::string> out;
    // stamp takes a whole Header, so the time of the last change is put into a copy and the
    // archive's own header stays untouched.
    Header modified = archive.main.header;
    modified.dosDateTime = archive.main.header.compressedSize; // the main header keeps it there
    // Eight lines go out before the first member and two after the last, as kListingShape states;
    // adding or dropping one means changing that constant too.
    out.push_back("");
    out.push_back("ARJ.EXE for Quillbox, over Debian's ARJ32 v 3.10");
    out.push_back("");
    out.push_back("Processing archive: " + shownArchive);
    out.push_back("Archive created: " + stamp(archive.main.header, true) +
                  ", modified: " + stamp(modified, true));
    out.push_back("");
    out.push_back("Filename       Original Compressed Ratio DateTime modified CRC-32   Fl Path");
    out.push_back("------------ ---------- ---------- ----- ----------------- -------- -- ----");

    const standin::ShownNames shown = shownNames(archive, codePage);
    // The closing ratio comes from these sums, not from an average of the members' ratios: 50 of
    // 100 and 900 of 900 bytes give 950 of 1000, "0.950".
    std::uint64_t totalOriginal = 0, totalCompressed = 0;
    for (std::size_t i = 0; i < archive.members.size(); ++i) {
        const Header& h = archive.members[i].header;
        totalOriginal += h.originalSize;
        totalCompressed += h.compressedSize;
        char crc[16];
        std::snprintf(crc, sizeof crc, "%08X", h.crc);
        std::string flags;
        if (h.flags & kFlagGarbled)
            flags += 'G';
        if (h.flags & kFlagVolume)
            flags += 'V';
        standin::ListingLine line;
        line.put(kName, shown.shown(i))
            .put(kOriginal, std::to_string(h.originalSize))
            .put(kCompressed, std::to_string(h.compressedSize))
            .put(kRatio, ratio(h.compressedSize, h.originalSize))
            .put(kDateTime, stamp(h, false))
            .put(kCrc, crc)
            .put(kFlags, flags);
        const std::string path = hostName(h, codePage);
        // The path is added only when it differs from the shown name, so an aliased member can
        // still be recognised and a short name is not printed twice.
        if (path != shown.shown(i))
            line.at(kPathAt, path);
        out.push_back(line.text());
    }
    out.push_back("------------ ---------- ---------- -----");
    standin::ListingLine total;
    // The count is padded to six places so that with " files" it fills the 12 name columns: 3
    // becomes five spaces, "3" and " files". The min keeps the unsigned subtraction from wrapping
    // when the count has more than six digits.
    total
        .put({1, 12, standin::Align::Left},
             std::string(6 - std::min<std::size_t>(6, std::to_string(archive.members.size()).size()), ' ') +
                 std::to_string(archive.members.size()) + " files")
        .put(kOriginal, std::to_string(totalOriginal))
        .put(kCompressed, std::to_string(totalCompressed))
        .put(kRatio, ratio(totalCompressed, totalOriginal));
    out.push_back(total.text());
    return out;
}

} // namespace arj
