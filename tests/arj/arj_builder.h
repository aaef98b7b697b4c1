#pragma once
// Test helper: writes small ARJ archives byte by byte, so a test can hold a member no archiver would
// write (a name that climbs out of the target, a size claim the data cannot give, a setuid mode).
#include <cstdint>
#include <string>
#include <vector>

namespace arjtest {

struct BuiltMember {
    std::string name;
    std::string data;          // the original bytes (their CRC-32 goes in the header)
    std::uint8_t hostOs = 0;   // 0 MS-DOS, 2 UNIX
    std::uint16_t mode = 0x20; // DOS attributes, or the UNIX mode when hostOs is 2
};
// Stored (method 0), a plain file.

std::string buildArchive(const std::vector<BuiltMember>& members);

// The archive with member i's original size (as its header says) replaced by claim; the header's CRC
// made right again.
std::string withOriginalSize(std::string archive, std::size_t i, std::uint32_t claim);

} // namespace arjtest
