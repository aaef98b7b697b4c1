#pragma once
// Console operations and the reports every part of the extractor uses.
#include "extractor/driver/extractor_state.h"

#include <cstdint>
#include <string>

namespace vex {

inline constexpr std::uint8_t kExitOk = 0;
inline constexpr std::uint8_t kExitCrc = 1;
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
// Codes 1 to 5: "Could not open " and the path as a line; higher codes: reportDosError. Returns -1.
DosHandle reportOpenFailure(ExtractorState& s, std::uint16_t code, const std::string& path);
// Opens a file for reading; -1 after reportOpenFailure.
DosHandle openRead(ExtractorState& s, const std::string& path);

// Raises exitCode to value when it is below it.
void raiseExitCode(ExtractorState& s, std::uint8_t value);

} // namespace vex
