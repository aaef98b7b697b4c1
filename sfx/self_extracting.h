#pragma once
// Building a self-extracting file from an extractor stub and an archive, for any stub that carries an
// offset field of its own.
//
// Offset field: the stub holds, once in its image, its own signature bytes followed by a 32-bit
// little-endian number, the byte offset at which the appended archive begins (0 in the built stub).
// Patching rule: find the single occurrence of the signature, write the stub's length into the four bytes
// behind it and append the archive. The signature stays, so a patched image can be patched again, and
// the image never changes length. Each stub family (the Vex extractor, the zip, arj and lha stand-ins'
// extractors) chooses its own signature; this library knows none of them.
//
// Standard library and POSIX only; used by the archivers, their tests and benchmarks.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace sfx {

using Signature = std::span<const std::uint8_t>;

inline constexpr std::size_t kOffsetFieldSize = 4;

// Offset of the 32-bit field (just behind the signature) in image; -1 when the signature does not occur
// exactly once or the field would run past the end of image.
long long findOffsetField(std::span<const std::uint8_t> image, Signature signature);

// Writes offset little-endian into the field of image. False when the signature does not occur exactly
// once (the image is then left unchanged).
bool patchOffsetField(std::vector<std::uint8_t>& image, Signature signature, std::uint32_t offset);

// The value stored in the field of image; false when the signature does not occur exactly once.
bool readOffsetField(std::span<const std::uint8_t> image, Signature signature, std::uint32_t& offset);

// Patches the field of stubImage to the stub's length, appends archiveBytes and puts the result at
// outPath with mode 0755. The file is written under a random name beside outPath, created with
// O_EXCL | O_NOFOLLOW (a planted file or link of that name is never followed or truncated), and renamed
// into place only when complete: a failure leaves whatever stood at outPath unchanged. An existing file at
// outPath is replaced only when its first stub-length bytes carry the same signature's field (a
// self-extracting program of this family) or is a link (replaced itself, never followed); any other
// file is left unchanged and the call fails. On failure
// returns false and puts a short English reason into *error (when given).
bool makeSelfExtracting(std::vector<std::uint8_t> stubImage, Signature signature,
                        std::span<const std::uint8_t> archiveBytes, const std::filesystem::path& outPath,
                        std::string* error = nullptr);

// The same with the stub read from stubPath.
bool makeSelfExtracting(const std::filesystem::path& stubPath, Signature signature,
                        std::span<const std::uint8_t> archiveBytes, const std::filesystem::path& outPath,
                        std::string* error = nullptr);

} // namespace sfx
