#pragma once
// A member's data read by our own code from the archive's bytes: its local header found, stored data
// copied, deflated data through zlib's inflate, never more than the size the directory states and
// checked against that size and the CRC. The self-extracting program reads with it, and PKUNZIP where
// libzip refuses an archive our directory walk reads (a directory whose stated size is wrong).
#include "tools/zip/zip_directory.h"
#include "tools/zip/zip_member.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ziptool {

enum class DataOutcome { Ok, Damaged, Unreadable, WriteFailed };

// Decodes a stored (0) or deflated (8) member into sink; why names a failure.
DataOutcome decodeMember(const ReadAt& read, std::uint64_t fileSize, std::uint64_t shift, const Member& m,
                         const std::function<bool(std::string_view)>& sink, std::string& why);

// Where the member's packed data begins in the file; nothing when its local header is not there or the
// data runs past the end of the file.
std::optional<std::uint64_t> packedDataStart(const ReadAt& read, std::uint64_t fileSize, std::uint64_t shift,
                                             const Member& m);

} // namespace ziptool
