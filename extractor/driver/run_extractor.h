#pragma once
// One run of the self-extractor: command line, memory, the two passes over the archive appended to the
// program's own file, and the exit code.
#include "extractor/dos/extractor_state.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vex {

inline constexpr std::uint32_t kProgramParagraphs = 1024;   // 16,384 bytes kept for the program itself
inline constexpr std::uint32_t kReserveParagraphs = 375;    // 6,000 bytes left free by each buffer
inline constexpr std::uint32_t kBufferStepParagraphs = 32;  // buffers are multiples of 512 bytes
inline constexpr std::uint32_t kMinBufferParagraphs = 64;   // 1,024 bytes
inline constexpr std::uint32_t kMaxBufferParagraphs = 4064; // 65,024 bytes

// Allocates a data buffer from about 1/divisor of the largest free block. False when memory is short.
bool allocBuffer(ExtractorState& s, std::uint32_t divisor, std::uint8_t*& buffer, std::uint32_t& size);

// Shrinks the program's block, allocates the work area and the two buffers; false after "Insufficient
// Memory".
bool setUpMemory(ExtractorState& s);

// Runs the extractor on the archive that begins at s.archiveStart in the file s.ownPath (0: the file
// carries no archive) with the given arguments; returns the exit code.
int runExtractor(ExtractorState& s, const std::vector<std::string>& args);

} // namespace vex
