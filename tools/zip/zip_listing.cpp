/*
 * Produces the text a user sees for an archive and resolves what the user types back to members.
 * MemberNames drops directories and keeps three parallel lists, so an index i means the same
 * member in files(), in its shown name, in nameFileLine and in the result of select.
 * verboseListing takes its rows and names from that object, so a name copied from a listing can be
 * given to select. The small helpers shorten sizes and methods for their columns.
 */
#include "tools/zip/zip_listing.h"

#include "platform/dos/cp1252.h"
#include "platform/dos/dos_world.h"
#include "platform/dos/utf8.h"
#include "tools/standin/dos_paths.h"

#include <zip.h>

namespace ziptool {

namespace {

// First column, width and side. The date ends at 31 + 16 - 1 = 46, so the encryption mark in 47
// and the name from 48 follow it without a gap.
const standin::Column kLength{1, 7, standin::Align::Right};
const standin::Column kMethod{9, 7, standin::Align::Left};
const standin::Column kPacked{17, 7, standin::Align::Right};
const standin::Column kRatio{25, 4, standin::Align::Right};
const standin::Column kDate{31, 16, standin::Align::Left};
constexpr int kEncryptedMark = 47;

std::vector<std::string> pathsOf(const std::vector<const Member*>& files) {
    std::vector<std::string> out;
    out.reserve(files.size());
    for (const Member* m : files)
        out.push_back(m->name);
    return out;
}

// The pointers lead into the caller's vector, so it must outlive the MemberNames built from it and
// must not be resized meanwhile.
std::vector<const Member*> fileMembers(const std::vector<Member>& members) {
    std::vector<const Member*> out;
    for (const Member& m : members)
        if (!m.directory)
            out.push_back(&m);
    return out;
}

// The space a member's compression saved, as a percentage of its size ("0%" when it grew).
std::string saved(std::uint64_t size, std::uint64_t packed) {
    // The test keeps the unsigned subtraction from wrapping for a member that grew. For 1000 bytes
    // packed to 370 it passes 630 of 1000, shown as 63%.
    return standin::percent(packed < size ? size - packed : 0, size);
}

// Text that fits one listing line: line ends and control characters as blanks, at most max characters.
std::string oneLine(const std::string& bytes, std::size_t max) {
    std::string s = dos::cp1252ToUtf8(bytes);
    std::string out;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < s.size() && chars < max; ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if ((c & 0xC0) != 0x80)
            ++chars;
        out.push_back(c < 0x20 ? ' ' : s[i]);
    }
    return out;
}

} // namespace

// Each field is built from the one before it. Initialisation follows the order of declaration in
// the class, so files_, paths_ and shown_ must stay declared in this order.
MemberNames::MemberNames(const std::vector<Member>& members)
    : files_(fileMembers(members)), paths_(pathsOf(files_)), shown_(paths_, kNameWidth) {}

std::string MemberNames::nameFileLine(std::size_t i) const {
    std::string path = paths_[i];
    for (char& c : path)
        if (c == '/')
            c = '\\';
    // Blanks at either end could get lost when a line of a list file is read back, so such a path,
    // like an empty one, gives way to the shown name.
    bool plain = !path.empty() && path.front() != ' ' && path.back() != ' ';
    if (plain) {
        const auto cps = dos::decodeUtf8(path);
        // A path that is not valid UTF-8 cannot be checked character by character and also falls
        // back to the shown name.
        plain = cps.has_value();
        if (cps)
            for (char32_t c : *cps)
                if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || !dos::codePointToCp1252(c))
                    plain = false;
    }
    // Either result can be resolved again: select compares an argument with the shown names first
    // and with these lines second.
    return plain ? path : shown_.shown(i);
}

// Tries the narrowest meaning first and stops at the first pass that finds something; an argument
// with a wildcard goes straight to the last pass. Case is ignored in the first two passes, so
// paths that differ in case alone can both be returned. An empty result means that nothing
// matched.
std::vector<std::size_t> MemberNames::select(std::string_view argument) const {
    std::vector<std::size_t> out;
    if (!standin::hasWildcard(argument)) {
        // A name a listing showed names that member alone, even where another member in some directory
        // has the same last component, or another member's real name differs from it only in case (that
        // one is shown by its alias).
        for (std::size_t i = 0; i < files_.size(); ++i)
            if (dos::equalsNoCase(argument, shown_.shown(i)))
                out.push_back(i);
        if (!out.empty())
            return out;
        // Reached when no shown name fits. This finds a whole path as the member-name file writes
        // it, with backslashes between directories.
        for (std::size_t i = 0; i < files_.size(); ++i)
            if (dos::equalsNoCase(argument, nameFileLine(i)))
                out.push_back(i);
        if (!out.empty())
            return out;
    }
    // Tests each file once, so the indexes come out ascending and without duplicates, in archive
    // order.
    for (std::size_t i = 0; i < files_.size(); ++i)
        if (shown_.matches(argument, i))
            out.push_back(i);
    return out;
}

// The limits keep the text within 7 characters: 9999999 stays as it is, 10000000 becomes 9765K,
// and 1024000000, which would be 1000000K, becomes 976M. Divisions round down.
std::string sizeField(std::uint64_t bytes) {
    if (bytes <= 9'999'999)
        return std::to_string(bytes);
    if (bytes / 1024 <= 999'999)
        return std::to_string(bytes / 1024) + "K";
    return std::to_string(bytes / (1024 * 1024)) + "M";
}

// The four Reduce levels share one name. A method without a name here keeps its number in view, so
// 97 gives Unk:97.
std::string methodName(std::uint16_t method) {
    switch (method) {
    case ZIP_CM_STORE:
        return "Stored";
    case ZIP_CM_SHRINK:
        return "Shrunk";
    case ZIP_CM_REDUCE_1:
    case ZIP_CM_REDUCE_2:
    case ZIP_CM_REDUCE_3:
    case ZIP_CM_REDUCE_4:
        return "Reduced";
    case ZIP_CM_IMPLODE:
        return "Implode";
    case ZIP_CM_DEFLATE:
        return "Deflate";
    case ZIP_CM_DEFLATE64:
        return "Deflt64";
    case ZIP_CM_BZIP2:
        return "BZip2";
    case ZIP_CM_LZMA:
        return "LZMA";
    case ZIP_CM_XZ:
        return "XZ";
    case 93:
        return "Zstd";
    case 98:
        return "PPMd";
    default:
        return "Unk:" + std::to_string(method);
    }
}

// Writes 14 lines before the first member and 2 after the last, the numbers kVerboseHeaderLines
// and kVerboseTrailerLines state. Adding or dropping a line here means changing those constants
// too.
std::vector<std::string> verboseListing(const std::string& shownArchive, std::uint64_t archiveSize,
                                        const MemberNames& names, const std::string& comment) {
    // The sums need a pass of their own because the encrypted count is printed above the member
    // rows.
    std::size_t encrypted = 0;
    std::uint64_t total = 0, packed = 0;
    for (const Member* m : names.files()) {
        encrypted += m->encrypted ? 1 : 0;
        total += m->size;
        packed += m->packedSize;
    }
    std::vector<std::string> out;
    out.push_back("PKZIP  Create, update and list zip archives  (Quillbox, over libzip " +
                  std::string(zip_libzip_version()) + ")");
    out.push_back("");
    out.push_back("Zipfile:    " + shownArchive);
    out.push_back("Size:       " + std::to_string(archiveSize) + " bytes");
    out.push_back("Members:    " + std::to_string(names.files().size()));
    out.push_back("Encrypted:  " + (encrypted == 0
                                        ? std::string("none")
                                        : std::to_string(encrypted) + " (marked * before the name)"));
    out.push_back("Comment:    " + (comment.empty() ? std::string("none") : oneLine(comment, 60)));
    out.push_back("");
    out.push_back("Names longer than 12 characters, and names in other directories that repeat one");
    out.push_back("already listed, are shown as DOS aliases (NAME~N.EXT); an alias names its member");
    out.push_back("in member arguments and list files.");
    out.push_back("");
    // The word Saved has 5 letters and its column is 4 wide, so it is placed by its first column
    // instead; it ends in 29, still short of the date in 31.
    out.push_back(standin::ListingLine()
                      .put(kLength, "Length")
                      .put(kMethod, "Method")
                      .put(kPacked, "Size")
                      .at(kRatio.first, "Saved")
                      .put(kDate, "Date       Time")
                      .at(kNameColumn, "Name")
                      .text());
    out.push_back(standin::ListingLine()
                      .put(kLength, "------")
                      .put(kMethod, "------")
                      .put(kPacked, "-------")
                      .put(kRatio, "----")
                      .put(kDate, "---------- -----")
                      .at(kNameColumn, "------------")
                      .text());
    for (std::size_t i = 0; i < names.files().size(); ++i) {
        const Member& m = *names.files()[i];
        standin::ListingLine l;
        l.put(kLength, sizeField(m.size))
            .put(kMethod, methodName(m.method))
            .put(kPacked, sizeField(m.packedSize))
            .put(kRatio, saved(m.size, m.packedSize))
            .put(kDate, formatDateTime(m.modified));
        // The mark has its own column, so the name starts in 48 whether or not the member is
        // encrypted.
        if (m.encrypted)
            l.at(kEncryptedMark, "*");
        l.at(kNameColumn, names.shown(i));
        out.push_back(l.text());
    }
    out.push_back(standin::ListingLine()
                      .put(kLength, "------")
                      .put(kPacked, "-------")
                      .put(kRatio, "----")
                      .at(kNameColumn, "------------")
                      .text());
    const std::size_t n = names.files().size();
    // The saving is worked out from the sums, not averaged over the rows: 100 bytes packed to 50
    // and 900 packed to 90 save 50% and 90%, but 86% together.
    out.push_back(standin::ListingLine()
                      .put(kLength, sizeField(total))
                      .put(kPacked, sizeField(packed))
                      .put(kRatio, saved(total, packed))
                      .at(kNameColumn, std::to_string(n) + (n == 1 ? " file" : " files"))
                      .text());
    return out;
}

} // namespace ziptool
