#pragma once
// Building a self-extracting file from the extractor stub and an archive (see archive_start.h for the
// field that is patched). Standard library only; used by the archiver and by tests.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace vex {

// Offset of the archiveStart field (just behind the signature) in image; -1 when the signature does not
// occur exactly once.
long long findArchiveStartField(std::span<const std::uint8_t> image);

// Writes offset little-endian into the archiveStart field of image. False when the signature does not
// occur exactly once (the image is then left unchanged).
bool patchArchiveStart(std::vector<std::uint8_t>& image, std::uint32_t offset);

// The value stored in the field of image; false when the signature does not occur exactly once.
bool readArchiveStart(std::span<const std::uint8_t> image, std::uint32_t& offset);

// Reads the stub at stubPath, patches archiveStart to the stub's length, appends archiveBytes and writes
// the result to outPath with execute permission. On failure returns false and puts a short English
// reason into *error (when given); outPath is then not left half-written.
bool makeSelfExtracting(const std::filesystem::path& stubPath, std::span<const std::uint8_t> archiveBytes,
                        const std::filesystem::path& outPath, std::string* error = nullptr);

} // namespace vex
