#pragma once
// Extraction of one member: output path, overwrite question, output file, the data moved through the
// method's decoder, progress bar, CRC-16 check, date and time.
//
// The member is written to a temporary file beside its output path and put in place only after its CRC
// matched, so a member that fails never destroys the file it was to replace.
#include "extractor/driver/extractor_state.h"

#include <cstdint>
#include <string>

namespace vex {

// Output room above which the decoders' output is not flushed, and the largest room offered per call.
inline constexpr std::uint32_t kFlushReserve = 500;
inline constexpr std::uint32_t kMaxDecodeRoom = 4096;
inline constexpr int kBarCells = 10;
inline constexpr char kBarEmpty = static_cast<char>(0xB0); // light shade, code page 437
inline constexpr char kBarFull = static_cast<char>(0xDB);  // full block, code page 437

// Extracts the member in s.header; handle B stands at its first data byte.
void extractEntry(ExtractorState& s);

// Creates the temporary file for path (making missing directories); -1 after reportOpenFailure. An
// existing read-only file or a directory of that name refuses with access denied.
DosHandle createOutput(ExtractorState& s, const std::string& path, std::string& temporaryPath);

// Moves and decodes the member's data into out; 1 for success, 0 for failure.
int expandEntry(ExtractorState& s, DosHandle out);

// Writes fill bytes of outBuf; fill = 0 after success. False after the error report.
bool flushOutput(ExtractorState& s, DosHandle out, std::uint32_t& fill);

// Draws the bar up to the share done.
void showProgress(ExtractorState& s, std::uint32_t done, std::uint32_t total, int& barLen);

} // namespace vex
