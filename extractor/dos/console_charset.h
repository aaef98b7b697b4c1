// The console's bytes as a UTF-8 terminal shows them. The extractor writes DOS console characters (the
// progress bar's shade and block cells are code page 437 bytes) next to host file names, which are UTF-8.
#pragma once

#include <cstddef>
#include <string>

namespace vex {

// The UTF-8 form of one code page 437 byte (ASCII bytes stay as they are).
std::string cp437ToUtf8(unsigned char c);

// Text for a UTF-8 terminal: every valid UTF-8 sequence passes unchanged, every other byte is taken as a
// code page 437 character and becomes its UTF-8 form. A sequence still incomplete at the end of the chunk
// is kept in carry and completed by the next chunk; finishTerminalText converts what is left at the end.
std::string toTerminalText(std::string& carry, const char* data, std::size_t count);
std::string finishTerminalText(std::string& carry);

// Text for the DOS world's console, which shows code page 850: every UTF-8 character becomes its code
// page 850 byte, or "?" where the code page has none; bytes that are no UTF-8 pass as they are (they are
// DOS bytes already).
std::string utf8ToCp850(const std::string& text);

} // namespace vex
