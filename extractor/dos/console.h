#pragma once
// Console operations and the reports every part of the extractor uses.
#include "extractor/dos/extractor_state.h"

#include <cstdint>
#include <string>

namespace vex {

inline constexpr std::uint8_t kExitOk = 0;
inline constexpr std::uint8_t kExitCrc = 1; // a member failed its CRC check or was not written
inline constexpr std::uint8_t kExitNoMemory = 2;
inline constexpr std::uint8_t kExitDosError = 7;

// Writes text one character at a time; a NUL ends it.
void writeText(ExtractorState& s, const char* text);
void writeText(ExtractorState& s, const std::string& text);
// writeText followed by CR LF.
void writeLine(ExtractorState& s, const char* text);
void writeLine(ExtractorState& s, const std::string& text);
// An unsigned value in decimal, "0" for zero.
void writeNumber(ExtractorState& s, std::uint32_t value);
// " [Y/N]:", keys with echo until Y, y, N or n, CR LF; 1 for yes, 0 for no. The end of input is a no.
int askYesNo(ExtractorState& s);

// The text of the message table for a DOS error code.
const char* dosErrorText(std::uint16_t code);
// exitCode = 7 and the table text as a line.
void reportDosError(ExtractorState& s, std::uint16_t code);
// "Insufficient Memory" as a line, exitCode raised to 2.
void reportNoMemory(ExtractorState& s);
// Codes 1 to 5: "Could not open " and the path as a line, exitCode raised to 1; higher codes:
// reportDosError. Returns -1.
DosHandle reportOpenFailure(ExtractorState& s, std::uint16_t code, const std::string& path);
// Opens a file for reading; -1 after reportOpenFailure.
DosHandle openRead(ExtractorState& s, const std::string& path);

// Text from the archive made safe for the terminal: a name or path with every control character (below
// 0x20, DEL, and the C1 controls U+0080 to U+009F in UTF-8) shown as "?"; a comment the same way except
// CR, LF and tab. So no escape sequence from an archive reaches the terminal.
std::string nameForTerminal(const std::string& text);
std::string commentForTerminal(const std::string& text);
// A name or path as the console shows it: nameForTerminal, and inside the DOS world in its code page
// (host names are UTF-8, the DOS console shows code page 850).
std::string shownName(const ExtractorState& s, const std::string& text);

// Raises exitCode to value when it is below it.
void raiseExitCode(ExtractorState& s, std::uint8_t value);

} // namespace vex
