#pragma once
// Extraction of one member: output path, overwrite question, output file, the data moved through the
// method's decoder, progress bar, CRC-16 check, date and time.
//
// The output directory is reached from the target one component at a time, never through a symbolic
// link below the target, and the member is written to a temporary file in that directory and put in
// place only after its CRC matched, so a member that fails never destroys the file it was to replace.
#include "extractor/archive/archive_walk.h"
#include "extractor/dos/extractor_state.h"
#include "vexformat/decoders/method_decoders.h"

#include <cstdint>
#include <string>

namespace vex {

// Output room above which the decoders' output is not flushed, and the largest room offered per call.
inline constexpr std::uint32_t kFlushReserve = 500;
inline constexpr std::uint32_t kMaxDecodeRoom = 4096;
// Stored members go out in writes of about this many bytes (a multiple of the input buffer's size).
inline constexpr std::uint32_t kStoredWriteSize = 1 << 20;
inline constexpr int kBarCells = 10;
inline constexpr char kBarEmpty = static_cast<char>(0xB0); // light shade, code page 437
inline constexpr char kBarFull = static_cast<char>(0xDB);  // full block, code page 437

// Extracts the member in w.header (with the stored path and real name of w); handle B stands at its
// first data byte.
void extractEntry(ExtractorState& s, const ArchiveWalk& w);

// Moves and decodes the member's data into out; 1 for success, 0 for failure. A member whose output
// grows past the header's size is damaged: it stops there and fails like a CRC mismatch. firstBytes gets
// the first bytes of the expanded data (up to 4).
int expandEntry(ExtractorState& s, const EntryHeader& h, const MethodDecoder& decoder, DosHandle out,
                std::string& firstBytes);

// Writes fill bytes of outBuf; fill = 0 after success. False after the error report.
bool flushOutput(ExtractorState& s, DosHandle out, std::uint32_t& fill);

// Draws the bar up to the share done.
void showProgress(ExtractorState& s, std::uint32_t done, std::uint32_t total, int& barLen);

} // namespace vex
