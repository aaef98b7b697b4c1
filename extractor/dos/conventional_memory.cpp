/*
 * Hands out ranges of paragraphs from one byte arena by keeping a list of used blocks sorted by
 * start; free space is simply the gaps between them. The constructor leaves no gap, so a non-zero
 * allocate succeeds only after resize has shrunk a block. With the default sizes, shrinking the
 * program's block at 4096 to 1000 paragraphs frees 40960 - 5096 = 35864.
 */
#include "extractor/dos/conventional_memory.h"

#include "extractor/dos/dos_errors.h"

#include <algorithm>

namespace vex {

// The total is capped at 0x10000 paragraphs, the most a 16-bit segment can address.
ConventionalMemory::ConventionalMemory(std::uint32_t totalParagraphs, std::uint32_t systemParagraphs)
    : total_(std::min<std::uint32_t>(totalParagraphs, 0x10000)),
      arena_(std::size_t{std::min<std::uint32_t>(totalParagraphs, 0x10000)} * kParagraph) {
    const std::uint32_t system = std::min(systemParagraphs, total_);
    if (system > 0)
        used_.push_back({0, system});
    used_.push_back({system, total_ - system});
    programSegment_ = static_cast<std::uint16_t>(system);
}

std::uint32_t ConventionalMemory::largestFree() const {
    std::uint32_t best = 0, at = 0;
    for (const Block& b : used_) {
        best = std::max(best, b.start - at);
        at = b.start + b.size;
    }
    return std::max(best, total_ - at);
}

std::uint16_t ConventionalMemory::allocate(std::uint32_t paragraphs, std::uint16_t& segment) {
    std::uint32_t at = 0;
    // First fit: the extra pass with i equal to the size tests the space after the last block.
    for (std::size_t i = 0; i <= used_.size(); ++i) {
        const std::uint32_t end = i < used_.size() ? used_[i].start : total_;
        if (end - at >= paragraphs && at < 0x10000) {
            used_.insert(used_.begin() + static_cast<std::ptrdiff_t>(i), Block{at, paragraphs});
            segment = static_cast<std::uint16_t>(at);
            return kDosOk;
        }
        if (i < used_.size())
            at = used_[i].start + used_[i].size;
    }
    return kDosNoMemory;
}

std::uint16_t ConventionalMemory::resize(std::uint16_t segment, std::uint32_t paragraphs) {
    for (std::size_t i = 0; i < used_.size(); ++i) {
        if (used_[i].start != segment)
            continue;
        // A block may grow only up to its next neighbour, since blocks never move.
        const std::uint32_t limit = i + 1 < used_.size() ? used_[i + 1].start : total_;
        if (used_[i].start + paragraphs > limit)
            return kDosNoMemory;
        used_[i].size = paragraphs;
        return kDosOk;
    }
    return 9; // invalid memory block address
}

} // namespace vex
