#pragma once
// A RAR archive read through libarchive: its members (names, sizes, times) and their data, with the facts
// only the block headers hold (packed size, encryption, volumes) joined in from the header walk.
#include "tools/rar/rar_headers.h"

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace rartool {

struct Member {
    std::string path; // UTF-8, "/" between directories, as the archive holds it
    std::uint64_t size = 0;
    std::uint64_t packed = 0; // 0 when the header walk could not tell
    std::time_t modified = 0;
    bool directory = false;
    bool link = false; // a symbolic or hard link
    bool encrypted = false;
    std::uint32_t crc = 0;
    bool hasCrc = false;
    int method = 0;
    mode_t mode = 0; // permission bits the archive holds (0: none)
};

struct Archive {
    std::vector<std::filesystem::path> volumes; // host paths, the first one first
    HeaderScan scan;
    std::vector<Member> members; // in archive order, directories included
    std::string damage;          // why the member list may be incomplete; empty when it is whole
};

// Opens an archive (a host path; the other volumes of its set are found beside it). codePage names the
// DOS code page of names stored without a Unicode form (RAR 4). Nothing, with why, when the file is not a
// RAR archive, is a later volume of a set, or keeps even its names encrypted.
std::optional<Archive> openArchive(const std::filesystem::path& host, std::string_view codePage,
                                   std::string& why);

// How a member's damage text begins when the member uses a method or version the reader does not know.
extern const std::string kNotSupported;

// Receives the data of the members a walk reads.
class MemberVisitor {
public:
    virtual ~MemberVisitor() = default;
    // Whether the walk reads this member's data at all.
    virtual bool wants(std::size_t index) = 0;
    // Called before the data; false skips the member (no data, no end call).
    virtual bool begin(std::size_t index) = 0;
    // A piece of the data; false stops reading this member (the visitor failed to keep it).
    virtual bool data(std::string_view chunk) = 0;
    // After the data: damage is empty when every byte was read and checked, else what went wrong.
    virtual void end(std::size_t index, const std::string& damage) = 0;
};

// Reads the data of every member the visitor wants, in archive order. A damaged member does not end the
// walk: the archive is opened again and the walk goes on with the next member. Members that cannot be
// reached at all (the archive's headers are damaged before them) end with that damage.
void walkData(const Archive& archive, MemberVisitor& visitor);

} // namespace rartool
