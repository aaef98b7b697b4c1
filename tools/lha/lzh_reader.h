#pragma once
// Reading .lzh archives through liblhasa: the members' headers in archive order, each member's data
// decoded and checked against its CRC, and where each member lies in the file so that an archive can
// be rewritten with members copied byte for byte.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace lha {

struct MemberInfo {
    std::string path;     // stored directory as liblhasa gives it ('/' separated, ends in '/'), "" for none
    std::string fileName; // stored name bytes ("" for a directory entry)
    std::string method;   // "-lh5-", "-lhd-", ...
    std::uint64_t packedSize = 0;
    std::uint64_t originalSize = 0;
    std::uint16_t crc = 0;
    std::uint32_t timestamp = 0; // seconds since 1970
    std::uint8_t osType = 0;
    std::uint8_t headerLevel = 0;
    std::uint8_t dosAttributes = 0x20;
    bool isDirectory = false;
    bool isSymlink = false;
    bool methodKnown = false;  // liblhasa has a decoder for the method
    bool storedDotDot = false; // the stored path holds a ".." component (liblhasa's path leaves it out)
    // Where the member (header and data) lies in the archive file; copyable is false when the header
    // bytes could not be found where the previous member ended.
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    bool copyable = false;

    std::string storedPath() const { return path + fileName; }
};

enum class DataResult { Ok, CrcMismatch, Truncated, UnknownMethod, WriteFailed };

class LzhReader {
public:
    // Empty when the file cannot be opened; *error gets the reason. start: where the archive begins in the
    // file (past the program of a self-extracting file).
    static std::unique_ptr<LzhReader> open(const std::filesystem::path& archive, std::string* error,
                                           std::uint64_t start = 0);
    ~LzhReader();
    LzhReader(const LzhReader&) = delete;
    LzhReader& operator=(const LzhReader&) = delete;

    // The next member, or nothing at the end of the archive or at a header that cannot be read.
    std::optional<MemberInfo> next();
    // True when the walk stopped at a damaged header instead of the end of the archive (or when the file
    // held no archive at all).
    bool stoppedAtDamage() const { return damaged_; }
    // True when the first member liblhasa returned does not stand where the archive begins, and what stands
    // there is not a program (a self-extractor's): liblhasa passed over a damaged header, and its member.
    bool skippedDamagedStart() const { return skippedStart_; }
    bool sawAnyMember() const { return members_ > 0; }

    // Decodes the current member's data in pieces, calling sink for each (a false return stops the
    // read), and checks length and CRC.
    DataResult readData(const std::function<bool(std::span<const std::uint8_t>)>& sink);

private:
    LzhReader() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool damaged_ = false;
    bool skippedStart_ = false;
    std::size_t members_ = 0;
};

// Every member of the archive; *damaged is set when the walk ended at a damaged header.
std::vector<MemberInfo> listMembers(const std::filesystem::path& archive, bool* damaged, std::string* error);

} // namespace lha
