/*
 * Joins a stub program and an archive into one file that can find its own archive. The stub
 * carries a signature followed by a four-byte field; the writer stores there the position where
 * the archive bytes begin, and the reader gets it back. Both locate the field through the same
 * search, so they agree on where it is. The joined file is built under a temporary name and takes
 * the output name only once it is completely written.
 */
#include "extractor/driver/self_extracting.h"

#include "extractor/driver/archive_start.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <system_error>

namespace vex {

// Returns the index just behind the signature, or -1 when the signature is absent, occurs twice,
// or has fewer than four bytes after it. An ambiguous image is turned down rather than patched at
// a guessed place.
long long findArchiveStartField(std::span<const std::uint8_t> image) {
    const auto* sigBegin = reinterpret_cast<const std::uint8_t*>(kArchiveStartSignature.data());
    const auto* sigEnd = sigBegin + kArchiveStartSignatureSize;
    auto first = std::search(image.begin(), image.end(), sigBegin, sigEnd);
    if (first == image.end())
        return -1;
    // Starting one byte after the first match, not behind it, also catches a copy that overlaps
    // it.
    auto second = std::search(first + 1, image.end(), sigBegin, sigEnd);
    if (second != image.end())
        return -1;
    const auto fieldAt = static_cast<std::size_t>(first - image.begin()) + kArchiveStartSignatureSize;
    if (fieldAt + 4 > image.size())
        return -1;
    return static_cast<long long>(fieldAt);
}

bool patchArchiveStart(std::vector<std::uint8_t>& image, std::uint32_t offset) {
    const long long at = findArchiveStartField(image);
    if (at < 0)
        return false;
    // Lowest byte first, whatever the byte order of the host: offset 0x00012345 is stored as 45 23
    // 01 00.
    for (int i = 0; i < 4; ++i)
        image[static_cast<std::size_t>(at) + static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(offset >> (8 * i));
    return true;
}

// The inverse of patchArchiveStart; offset keeps its old value when the field is not found.
bool readArchiveStart(std::span<const std::uint8_t> image, std::uint32_t& offset) {
    const long long at = findArchiveStartField(image);
    if (at < 0)
        return false;
    offset = 0;
    for (int i = 0; i < 4; ++i)
        offset |=
            static_cast<std::uint32_t>(image[static_cast<std::size_t>(at) + static_cast<std::size_t>(i)])
            << (8 * i);
    return true;
}

bool makeSelfExtracting(const std::filesystem::path& stubPath, std::span<const std::uint8_t> archiveBytes,
                        const std::filesystem::path& outPath, std::string* error) {
    auto fail = [error](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    std::ifstream in(stubPath, std::ios::binary);
    if (!in)
        return fail("cannot read the stub " + stubPath.string());
    std::vector<std::uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The field holds 32 bits, so a larger size would be cut by the cast below.
    if (image.size() > 0xFFFFFFFFULL)
        return fail("the stub is too large");
    // The archive is appended directly behind the stub, so the stub's size is the archive's
    // offset. Patching overwrites bytes in place and leaves that size unchanged.
    if (!patchArchiveStart(image, static_cast<std::uint32_t>(image.size())))
        return fail("the stub carries no single archive-start signature");

    // Written beside the target and renamed into place, so a failure never leaves half a file.
    std::filesystem::path temp = outPath;
    temp += ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out)
            return fail("cannot create " + temp.string());
        out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
        out.write(reinterpret_cast<const char*>(archiveBytes.data()),
                  static_cast<std::streamsize>(archiveBytes.size()));
        // Closing flushes the buffered data, so the test after it also sees an error that appears
        // only then, such as a full disk.
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            return fail("cannot write " + temp.string());
        }
    }
    std::error_code ec;
    std::filesystem::permissions(temp,
                                 std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                     std::filesystem::perms::group_exec |
                                     std::filesystem::perms::others_read |
                                     std::filesystem::perms::others_exec,
                                 ec);
    std::filesystem::rename(temp, outPath, ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        return fail("cannot put " + outPath.string() + " in place: " + ec.message());
    }
    return true;
}

} // namespace vex
