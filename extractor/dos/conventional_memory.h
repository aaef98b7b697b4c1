#pragma once
// Simulated conventional memory: a 640 KiB arena in paragraphs of 16 bytes, with the DOS operations the
// extractor uses (largest free block, allocate, resize). At start the part below the program is taken by
// the system and the program's own block holds all the rest, as DOS hands it to a program it loads.
// Tests build a smaller arena to see the extractor run out of memory.
#include <cstdint>
#include <vector>

namespace vex {

inline constexpr std::uint32_t kParagraph = 16;
inline constexpr std::uint32_t kConventionalParagraphs = 40960; // 640 KiB
inline constexpr std::uint32_t kSystemParagraphs = 4096;        // DOS, drivers and the command interpreter

class ConventionalMemory {
public:
    explicit ConventionalMemory(std::uint32_t totalParagraphs = kConventionalParagraphs,
                                std::uint32_t systemParagraphs = kSystemParagraphs);

    // Segment of the program's own block.
    std::uint16_t programSegment() const { return programSegment_; }
    // Size in paragraphs of the largest free block.
    std::uint32_t largestFree() const;
    // Allocates paragraphs; returns 0 and the segment, or kDosNoMemory.
    std::uint16_t allocate(std::uint32_t paragraphs, std::uint16_t& segment);
    // Grows or shrinks the block at segment in place; returns 0 or an error code.
    std::uint16_t resize(std::uint16_t segment, std::uint32_t paragraphs);
    // The bytes of a block.
    std::uint8_t* pointer(std::uint16_t segment) { return arena_.data() + std::size_t{segment} * kParagraph; }

private:
    struct Block {
        std::uint32_t start;
        std::uint32_t size;
    };
    std::uint32_t total_;
    std::vector<Block> used_; // sorted by start
    std::vector<std::uint8_t> arena_;
    std::uint16_t programSegment_;
};

} // namespace vex
