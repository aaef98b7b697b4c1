/*
 * Builds the archiver's test and contents listings as vectors of lines and leaves the printing to
 * the caller. Each listing adds fixed header lines, then one line per member in archive order
 * while summing the sizes, and ends with trailer lines made from those sums. Rows are joined from
 * padded fields, so changing one width shifts the columns after it and must be matched in the
 * headings and rules.
 */
#include "tools/vex/listings.h"

#include "tools/standin/names.h"
#include "tools/vex/vex_core.h"

#include <cstdio>

namespace vextool {

namespace {

constexpr const char* kBanner = "Vex archiver 2.51";

// Pads to a width in characters (names are UTF-8 here; the console writes them in Windows-1252).
std::string padRight(std::string s, std::size_t width) {
    // Characters are counted rather than bytes, since an accented letter takes two bytes in UTF-8
    // but one column; longer text is left uncut.
    const std::size_t chars = standin::characterCount(s);
    if (chars < width)
        s.append(width - chars, ' ');
    return s;
}

std::string padLeft(const std::string& s, std::size_t width) {
    // Counts bytes, which equal columns for the digits and percent signs passed here.
    return s.size() < width ? std::string(width - s.size(), ' ') + s : s;
}

std::string hex4(std::uint16_t v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04X", v);
    return buf;
}

std::string methodText(std::uint8_t method) {
    switch (method) {
    case 2:
        return "stored";
    case 10:
        return "dict";
    case 11:
        return "window";
    default:
        return "m" + std::to_string(method);
    }
}

// Compressed size as a whole percentage of the original ("100%" for an empty member).
std::string ratio(const Member& m) {
    // Adding half the size rounds to the nearest percent: 2 of 3 bytes gives (200 + 1) / 3 = 67.
    // Packed data larger than the original goes past 100, and the cap at 999 keeps the field four
    // wide.
    const unsigned long long pct = m.size == 0 ? 100ULL : (m.packed.size() * 100ULL + m.size / 2) / m.size;
    return padLeft(std::to_string(pct > 999 ? 999 : pct) + "%", 4);
}

} // namespace

std::string formatDosDate(std::uint16_t date) {
    char buf[16];
    // The day is the low 5 bits, the month the next 4 and the year since 1980 the top 7: 0x5821
    // has year 44, (44 + 80) % 100 = 24, giving 01-01-24.
    std::snprintf(buf, sizeof buf, "%02u-%02u-%02u", date & 0x1Fu, (date >> 5) & 0x0Fu,
                  ((date >> 9) + 80u) % 100u);
    return buf;
}

std::string formatDosTime(std::uint16_t time) {
    char buf[16];
    // Seconds are held in steps of two in the low 5 bits: 0x6DAF holds 13, 45 and 15, giving
    // 13:45:30.
    std::snprintf(buf, sizeof buf, "%02u:%02u:%02u", (time >> 11) & 0x1Fu, (time >> 5) & 0x3Fu,
                  (time & 0x1Fu) * 2u);
    return buf;
}

std::vector<std::string> testListing(const std::string& archiveName, const Archive& archive,
                                     const std::vector<MemberCheck>& checks, int damagedPlaces) {
    std::vector<std::string> lines;
    lines.push_back(kBanner);
    lines.push_back("Testing archive " + archiveName);
    lines.push_back("");
    lines.push_back("Result  Name         Method  Original     Packed  CRC   Date     Time     Path");
    lines.push_back("------- ------------ ------ --------- ---------- ---- -------- -------- ----");
    int failures = 0;
    unsigned long long total = 0;
    const std::vector<std::string> shown = shownNames(archive, 12, false);
    for (std::size_t i = 0; i < archive.members.size(); ++i) {
        const Member& m = archive.members[i];
        // A member without a matching check gets a default one, which counts as ok and leaves the
        // result column blank.
        const MemberCheck c = i < checks.size() ? checks[i] : MemberCheck{};
        if (!c.ok)
            ++failures;
        total += m.size;
        std::string line = padRight(c.status, 8) + padRight(shown[i], 12) + " " +
                           padRight(methodText(m.method), 6) + " " + padLeft(std::to_string(m.size), 9) +
                           " " + padLeft(std::to_string(m.packed.size()), 10) + " " + hex4(m.crc) + " " +
                           formatDosDate(m.date) + " " + formatDosTime(m.time);
        if (!m.path.empty())
            line += " " + m.path;
        lines.push_back(line);
    }
    lines.push_back("------- ------------ ------ ---------");
    lines.push_back(std::to_string(archive.members.size()) + " member(s), " + std::to_string(total) +
                    " bytes, " + std::to_string(failures) + " failed");
    // One failed member and two damaged places give 3 error(s); damaged places alone still leave
    // the line above at 0 failed.
    lines.push_back(failures == 0 && damagedPlaces == 0
                        ? "No errors found."
                        : "Archive damaged: " + std::to_string(failures + damagedPlaces) + " error(s).");
    return lines;
}

std::vector<std::string> contentsListing(const std::string& archiveName, const Archive& archive) {
    std::vector<std::string> lines;
    lines.push_back(kBanner);
    lines.push_back("Archive " + archiveName);
    lines.push_back(archive.comment ? "Archive comment present" : "No archive comment");
    lines.push_back("");
    lines.push_back("Name                    Date     Time        Packed  Pct  Original Method CRC");
    lines.push_back("                        dd-mm-yy hh:mm:ss     bytes         bytes");
    lines.push_back("----------------------  -------- -------- --------- ---- -------- ------ ----");
    unsigned long long total = 0, packed = 0;
    const std::vector<std::string> shown = shownNames(archive, 22, true);
    for (std::size_t i = 0; i < archive.members.size(); ++i) {
        const Member& m = archive.members[i];
        total += m.size;
        packed += m.packed.size();
        lines.push_back(padRight(shown[i], 22) + "  " + formatDosDate(m.date) + " " + formatDosTime(m.time) +
                        " " + padLeft(std::to_string(m.packed.size()), 9) + " " + ratio(m) + "  " +
                        padLeft(std::to_string(m.size), 8) + " " + padRight(methodText(m.method), 6) + " " +
                        hex4(m.crc));
    }
    lines.push_back("----------------------  -------- -------- --------- ---- --------");
    // Taken from the sums, not averaged over the rows: 10 of 100 and 900 of 900 bytes give 910 of
    // 1000, 91%.
    const unsigned long long pct = total == 0 ? 100ULL : (packed * 100ULL + total / 2) / total;
    // The 19 blanks cover the gap, date, blank and time (2 + 8 + 1 + 8), so the packed total lands
    // in columns 43-51.
    lines.push_back(padRight(std::to_string(archive.members.size()) + " member(s)", 22) +
                    std::string(19, ' ') + " " + padLeft(std::to_string(packed), 9) + " " +
                    padLeft(std::to_string(pct) + "%", 4) + "  " + padLeft(std::to_string(total), 8));
    return lines;
}

} // namespace vextool
