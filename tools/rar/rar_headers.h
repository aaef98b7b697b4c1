#pragma once
// A walk over the block headers of a RAR archive (format 4 or 5), reading no member data.
//
// libarchive (Debian's 3.6) reads RAR members but does not say whether a RAR 5 member is encrypted (it
// then fails with a misleading data error), nor how many bytes a member takes packed, nor whether a
// volume is the first of its set. Those facts sit in the block headers, so this walk reads them itself;
// everything else is left to libarchive.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace rartool {

struct HeaderMember {
    std::string name;         // as stored: UTF-8 in RAR 5; the raw bytes in RAR 4
    std::uint64_t packed = 0; // packed bytes in this volume (the parts of a split member are added up)
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
    bool hasCrc = false;
    bool encrypted = false;
    bool directory = false;
    bool continued = false; // the data began in an earlier volume
    bool unicodeName =
        true;        // RAR 4: false when the name is only in the code page of the program that stored it
    int method = 0;  // 0 (stored) to 5 (best)
    int hostOs = -1; // the system the member was stored on (RAR 4: 0 DOS, 1 OS/2, 2 Windows, 3 Unix, ...)
};

struct HeaderScan {
    int format = 0;                // 4 or 5; 0 when the file is not a RAR archive
    bool headersEncrypted = false; // names and all else encrypted: nothing can be listed
    bool volume = false;           // one volume of a set
    bool firstVolume = true;       // RAR 5: volume number 0; RAR 4: the first-volume flag (or an old archive)
    bool solid = false;
    bool complete = false;             // the end-of-archive block was reached
    std::vector<HeaderMember> members; // file blocks, in order (service blocks left out)
    std::string damage;                // where the walk had to stop, in plain words; empty when it did not
};

// Walks one file (a single archive or one volume). A self-extracting program with an archive appended is
// searched for the RAR signature within its first megabyte.
HeaderScan scanHeaders(const std::filesystem::path& file);

// Walks every volume of a set in order and joins the parts of members split across volumes. The flags are
// those of the first volume; complete and damage come from the last one walked (the walk stops at the
// first damaged volume).
HeaderScan scanVolumes(const std::vector<std::filesystem::path>& volumes);

// The volumes of the set an archive belongs to, in order, as far as they exist on disk: "name.part1.rar",
// "name.part2.rar", ... (any number of digits, any case), or the older "name.rar", "name.r00", "name.r01",
// ... Just the archive itself when its name follows neither pattern.
std::vector<std::filesystem::path> volumeSet(const std::filesystem::path& first);

} // namespace rartool
