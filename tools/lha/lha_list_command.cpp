/*
 * Prints the table of an archive's members. listArchive resolves the archive's path, has
 * readContents load the members, then writes headings, one row per member and a totals row, each
 * laid out through ListingLine with the same column constants so that they line up. A path or
 * archive that cannot be opened ends the call before any of the table is printed; damage met while
 * reading is reported after the table and turns the exit code into a failure.
 */
#include "tools/lha/lha_listing.h"
#include "tools/lha/lha_tool.h"
#include "tools/standin/names.h"

#include <cstdio>

namespace lha {

namespace {

using standin::ListingLine;
namespace L = listing;

// The mask keeps the low 16 bits, so the result is four digits, 0x1A3 giving "01A3", and fits buf
// with its final zero.
std::string hex4(unsigned v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04X", v & 0xFFFFU);
    return buf;
}

std::string headings() {
    return ListingLine()
        .put(L::kName, "Name")
        .put(L::kOriginal, "Original")
        .put(L::kPacked, "Packed")
        .put(L::kRatio, "Ratio")
        .put(L::kDate, "Date")
        .put(L::kTime, "Time")
        .put(L::kMethod, "Type")
        .put(L::kCrc, "CRC")
        .text();
}

std::string rule() {
    ListingLine l;
    for (const standin::Column& c :
         {L::kName, L::kOriginal, L::kPacked, L::kRatio, L::kDate, L::kTime, L::kMethod, L::kCrc})
        l.put(c, std::string(static_cast<std::size_t>(c.width), '-'));
    return l.text();
}

} // namespace

int listArchive(const Request& r, const standin::Paths& paths, standin::Console& console) {
    std::string why;
    const std::optional<std::filesystem::path> archive = paths.existing(r.archive, why);
    if (!archive) {
        console.error(why);
        return standin::kExitFailure;
    }
    const std::optional<ArchiveContents> contents = readContents(*archive, r.codePage, why);
    if (!contents) {
        console.error(paths.shown(*archive) + ": " + why);
        return standin::kExitFailure;
    }
    // Built from the whole set of paths, then read by position: memberPaths must keep the order of
    // contents->members, or rows would carry another member's name.
    const standin::ShownNames shown(memberPaths(*contents), static_cast<std::size_t>(L::kName.width));

    // The five lines down to the dashes, and the two after the loop, match listing::kShape; adding
    // or dropping one means changing that constant too.
    console.line(kVersionLine);
    console.line("Listing of archive : " + paths.shown(*archive));
    console.line("");
    console.line(headings());
    console.line(rule());
    std::uint64_t original = 0;
    std::uint64_t packed = 0;
    // Zero doubles as "no date": with no members, or only zero timestamps, the totals row leaves
    // date and time blank.
    std::time_t newest = 0;
    std::size_t files = 0;
    for (std::size_t i = 0; i < contents->members.size(); ++i) {
        const MemberInfo& m = contents->members[i].info;
        const auto t = static_cast<std::time_t>(m.timestamp);
        console.line(ListingLine()
                         .put(L::kName, shown.shown(i))
                         .put(L::kOriginal, std::to_string(m.originalSize))
                         .put(L::kPacked, std::to_string(m.packedSize))
                         .put(L::kRatio, standin::percent(m.packedSize, m.originalSize))
                         .put(L::kDate, standin::dateDdMmYy(t))
                         .put(L::kTime, standin::timeHhMmSs(t))
                         .put(L::kMethod, m.method)
                         .put(L::kCrc, m.isDirectory ? "" : hex4(m.crc))
                         .text());
        original += m.originalSize;
        packed += m.packedSize;
        newest = std::max(newest, t);
        if (!m.isDirectory)
            ++files;
    }
    console.line(rule());
    // The total ratio is taken from the summed sizes, not averaged over rows: 50 of 100 and 10 of
    // 900 bytes count as 60 of 1000.
    console.line(ListingLine()
                     .put(L::kName, std::to_string(files) + (files == 1 ? " file" : " files"))
                     .put(L::kOriginal, std::to_string(original))
                     .put(L::kPacked, std::to_string(packed))
                     .put(L::kRatio, standin::percent(packed, original))
                     .put(L::kDate, newest ? standin::dateDdMmYy(newest) : "")
                     .put(L::kTime, newest ? standin::timeHhMmSs(newest) : "")
                     .text());
    if (contents->damagedStart)
        console.error(paths.shown(*archive) + ": " + kDamagedStartText);
    if (contents->damagedEnd)
        console.error(paths.shown(*archive) +
                      ": damaged archive: the header after the last member listed cannot be read");
    if (contents->damaged)
        return standin::kExitFailure;
    return standin::kExitOk;
}

} // namespace lha
