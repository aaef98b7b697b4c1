#pragma once
// The verbose listing (" -vb ") and the member-name file (" -@FILE") of the zip programs, and the way back
// from a name in either of them to the members it names.
//
// Verbose listing: 14 header lines, one line per file member, 2 trailer lines. A member line holds the
// original size in columns 1-7, the method in 9-15, the packed size in 17-23, the space saved in 25-28
// ("63%"), date and time in 31-46 ("dd-mm-yyyy hh:mm"), "*" in column 47 for an encrypted member, and the
// member's name from column 48 to the end: its last path component when that fits 12 characters, else a
// DOS alias (NAME~N.EXT) unique in the archive. Directory members are not listed.
#include "tools/standin/listing_layout.h"
#include "tools/standin/names.h"
#include "tools/zip/zip_archive.h"

#include <optional>
#include <string>
#include <vector>

namespace ziptool {

inline constexpr int kVerboseHeaderLines = 14;
inline constexpr int kVerboseTrailerLines = 2;
inline constexpr int kNameColumn = 48;
inline constexpr int kNameWidth = 12;

// The file members of an archive (directories left out), with the names its listings show.
class MemberNames {
public:
    explicit MemberNames(const std::vector<Member>& members);

    const std::vector<const Member*>& files() const { return files_; }
    // The name the verbose listing shows for files()[i].
    const std::string& shown(std::size_t i) const { return shown_.shown(i); }
    // The line the member-name file holds for files()[i]: the whole path with "\" between directories when
    // every character has a Windows-1252 form and it has no control characters or blanks at either end,
    // else the shown name.
    std::string nameFileLine(std::size_t i) const;

    // The indexes of files() that a member argument names: a name shown by a listing (or written in a
    // member-name file) names that one member; otherwise a DOS wildcard against the real path (a pattern
    // without "\" against the last component), or an alias.
    std::vector<std::size_t> select(std::string_view argument) const;

private:
    std::vector<const Member*> files_;
    std::vector<std::string> paths_;
    standin::ShownNames shown_;
};

// The verbose listing of an archive. shownArchive: how the archive is named in the header.
std::vector<std::string> verboseListing(const std::string& shownArchive, std::uint64_t archiveSize,
                                        const MemberNames& names, const std::string& comment);

// A size in 7 characters: the bytes while they fit, then kilobytes ("12345K"), then megabytes.
std::string sizeField(std::uint64_t bytes);

// The method's name in 7 characters ("Stored", "Deflate", ...).
std::string methodName(std::uint16_t method);

} // namespace ziptool
