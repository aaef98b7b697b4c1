// The archiveStart field of the stub image (layout and patching rule in archive_start.h). Only the stub
// program holds this definition, so its image carries the signature exactly once.
#include "vexformat/archive/archive_start.h"

namespace vex {

// Volatile so the compiler reads the patched bytes instead of folding the built-in 0.
[[gnu::used]] volatile ArchiveStartField gArchiveStartField = unpatchedArchiveStartField();

std::uint32_t archiveStartFromImage() {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(gArchiveStartField.archiveStart[i]) << (8 * i);
    return value;
}

} // namespace vex
