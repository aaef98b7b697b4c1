/*
 * Binds the general offset-field functions to the Vex signature, so callers need not pass it and
 * cannot mix in another stub family's.
 */
#pragma once
// The patcher of self_extracting.h for the Vex extractor stub (vex251-stub), whose offset field is
// described in vexformat/archive/archive_start.h.
#include "sfx/self_extracting.h"
#include "vexformat/archive/archive_start.h"

namespace vex {

// The result is the position of the field itself, just past the signature, not where the archive
// begins; readArchiveStart gives that.
inline long long findArchiveStartField(std::span<const std::uint8_t> image) {
    return sfx::findOffsetField(image, kArchiveStartSignature);
}

inline bool patchArchiveStart(std::vector<std::uint8_t>& image, std::uint32_t offset) {
    return sfx::patchOffsetField(image, kArchiveStartSignature, offset);
}

inline bool readArchiveStart(std::span<const std::uint8_t> image, std::uint32_t& offset) {
    return sfx::readOffsetField(image, kArchiveStartSignature, offset);
}

// The archive start is not a parameter: it is taken from the length of the file at stubPath.
inline bool makeSelfExtracting(const std::filesystem::path& stubPath,
                               std::span<const std::uint8_t> archiveBytes,
                               const std::filesystem::path& outPath, std::string* error = nullptr) {
    return sfx::makeSelfExtracting(stubPath, kArchiveStartSignature, archiveBytes, outPath, error);
}

} // namespace vex
