#pragma once
// The members of a zip archive as its directory describes them: names decoded (the UTF-8 mark, else the
// DOS code page), directories, links, Unix modes and times.
#include "tools/zip/zip_directory.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace ziptool {

// One member of an archive.
struct Member {
    std::uint64_t index = 0;
    std::string name;       // UTF-8, "/" between directories, as decoded from the archive
    std::string rawName;    // the bytes the archive stores (what libzip is asked for by name)
    bool directory = false; // a directory entry (name given a closing "/" when the archive had none)
    bool symlink = false;   // made on Unix with the link file type
    std::uint64_t size = 0;
    std::uint64_t packedSize = 0;
    std::uint16_t method = 0; // 0 stored, 8 deflated, ...
    std::uint16_t flags = 0;  // the general purpose bits
    std::uint32_t crc = 0;
    std::uint64_t localOffset = 0; // of its local header, counted from the archive's own start
    std::time_t modified = 0;      // the exact time fields, else the DOS time, else the archive's own time
    bool encrypted = false;
    std::uint32_t unixMode = 0; // the Unix mode bits when the member was made on Unix, else 0
};

// The members of a directory, in its order (libzip's index). archiveTime: the time of a member that
// stores none.
std::vector<Member> membersOf(const Directory& d, std::string_view codePage, std::time_t archiveTime);

// How a name without a UTF-8 mark is decoded: as UTF-8 when it is well-formed UTF-8 and the member was
// made on Unix, else in the DOS code page. Exposed for tests.
std::string decodeMemberName(std::string_view raw, bool markedUtf8, bool madeOnUnix,
                             std::string_view codePage);

} // namespace ziptool
