/*
 * Builds the contents listing of an opened archive as text lines. listedFiles first picks the
 * members that are not directories and has display names made for them; contentsListing then takes
 * that result with the archive and writes one line per file between a fixed header and trailer.
 * The two parts of ListedFiles run in step, so position k means the same file in both.
 */
#include "tools/rar/rar_listing.h"

#include <cstdio>

namespace rartool {

namespace {

std::vector<std::string> filePaths(const Archive& archive, const std::vector<std::size_t>& indexes) {
    std::vector<std::string> out;
    for (std::size_t i : indexes)
        out.push_back(archive.members[i].path);
    return out;
}

std::vector<std::size_t> fileIndexes(const Archive& archive) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < archive.members.size(); ++i)
        if (!archive.members[i].directory)
            out.push_back(i);
    return out;
}

const char* kRule = "-------------------------------------------------------------------------------";

} // namespace

ListedFiles listedFiles(const Archive& archive) {
    std::vector<std::size_t> indexes = fileIndexes(archive);
    // Must come before the return, which moves indexes away. The paths are passed in the order of
    // indexes, so names.shown(k) belongs to indexes[k].
    standin::ShownNames names(filePaths(archive, indexes), static_cast<std::size_t>(columns::name.width));
    return {std::move(indexes), std::move(names)};
}

// 9999999 is shown as it is and 10000000 as "9765k", rounded down. From 1024000000 bytes on, the
// kilobytes would need seven digits and a "k", so that size becomes "976M".
std::string sizeField(std::uint64_t bytes) {
    if (bytes <= 9999999)
        return std::to_string(bytes);
    if (bytes / 1024 <= 999999)
        return std::to_string(bytes / 1024) + "k";
    return std::to_string(bytes / (1024 * 1024)) + "M";
}

std::vector<std::string> contentsListing(const std::string& archiveShown, const Archive& archive,
                                         const ListedFiles& files) {
    // These eight lines and the three added after the loop must agree with kListingShape.
    std::vector<std::string> lines = {
        "", "RAR.EXE  Quillbox stand-in for RAR archives (reads RAR 4 and RAR 5)",
        "", "Archive " + archiveShown,
        "", " Name          Original   Packed  Ratio  Date     Time   CRC-32   Meth",
        "", kRule,
    };
    std::uint64_t total = 0, totalPacked = 0;
    for (std::size_t k = 0; k < files.indexes.size(); ++k) {
        const Member& m = archive.members[files.indexes[k]];
        char crc[16] = "";
        if (m.hasCrc)
            std::snprintf(crc, sizeof crc, "%08X", m.crc);
        lines.push_back(standin::ListingLine()
                            .put(columns::encrypted, m.encrypted ? "*" : "")
                            .put(columns::name, files.names.shown(k))
                            .put(columns::size, sizeField(m.size))
                            .put(columns::packed, sizeField(m.packed))
                            .put(columns::ratio, standin::percent(m.packed, m.size))
                            .put(columns::date, standin::dateDdMmYy(m.modified))
                            .put(columns::time, standin::timeHhMm(m.modified))
                            .put(columns::crc, crc)
                            .put(columns::method, "m" + std::to_string(m.method))
                            .text());
        // Sums the exact byte counts, not the shortened fields, so the totals carry no rounding
        // from the lines above.
        total += m.size;
        totalPacked += m.packed;
    }
    lines.push_back(kRule);
    lines.push_back(
        standin::ListingLine()
            .at(2, std::to_string(files.indexes.size()) + (files.indexes.size() == 1 ? " file" : " files"))
            .put(columns::size, sizeField(total))
            .put(columns::packed, sizeField(totalPacked))
            .put(columns::ratio, standin::percent(totalPacked, total))
            .text());
    // A set read from several volumes gives their count here in place of the solid mark and the
    // format.
    lines.push_back(archive.volumes.size() > 1
                        ? "Read from " + std::to_string(archive.volumes.size()) + " volumes"
                        : std::string(archive.scan.solid ? "Solid archive" : "Archive") + ", RAR " +
                              std::to_string(archive.scan.format) + " format");
    return lines;
}

} // namespace rartool
