/*
 * Carries the extractor's dialogue with the user and its error reports. Text of every kind ends up
 * in s.dos.putChar, one character at a time, and the reports build on the same writers. Failures
 * travel two ways: as a printed line and, for DOS errors and lack of memory, through s.exitCode,
 * which the main loop tests to decide whether to go on.
 */
#include "extractor/driver/console.h"

namespace vex {

void writeText(ExtractorState& s, const char* text) {
    for (; *text != '\0'; ++text)
        s.dos.putChar(*text);
}

void writeText(ExtractorState& s, const std::string& text) {
    writeText(s, text.c_str());
}

void writeLine(ExtractorState& s, const char* text) {
    writeText(s, text);
    writeText(s, "\r\n");
}

void writeLine(ExtractorState& s, const std::string& text) {
    writeLine(s, text.c_str());
}

void writeNumber(ExtractorState& s, std::uint32_t value) {
    char digits[10];
    int n = 0;
    // Digits come out lowest first and are printed backwards: 305 is stored as 5, 0, 3. Testing at
    // the end gives zero its one digit, and ten places hold the largest value, 4294967295.
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n > 0)
        s.dos.putChar(digits[--n]);
}

int askYesNo(ExtractorState& s) {
    writeText(s, " [Y/N]:");
    int answer = 0;
    for (;;) {
        const int key = s.dos.readKeyWithEcho();
        if (key < 0)
            break; // nobody left to answer: no
        if (key == 'Y' || key == 'y') {
            answer = 1;
            break;
        }
        if (key == 'N' || key == 'n')
            break;
    }
    writeText(s, "\r\n");
    return answer;
}

const char* dosErrorText(std::uint16_t code) {
    struct Row {
        std::uint16_t code;
        const char* text;
    };
    // The row with code 0 matches whatever reaches it, so it must stay last; a row placed after it
    // would never be found.
    static constexpr Row kTable[] = {
        {kDosInvalidDrive, "Invalid drive"},
        {kDosReadError, "Disk read error"},
        {kDosWriteError, "Disk full or write error"},
        {0, "Disk Error"},
    };
    for (const Row& row : kTable)
        if (row.code == code || row.code == 0)
            return row.text;
    return "Disk Error";
}

void reportDosError(ExtractorState& s, std::uint16_t code) {
    // Assigned outright, unlike the raise in reportNoMemory, so a DOS error replaces whatever code
    // was there.
    s.exitCode = kExitDosError;
    writeLine(s, dosErrorText(code));
}

void reportNoMemory(ExtractorState& s) {
    writeLine(s, "Insufficient Memory");
    raiseExitCode(s, kExitNoMemory);
}

DosHandle reportOpenFailure(ExtractorState& s, std::uint16_t code, const std::string& path) {
    if (code >= 1 && code <= 5) {
        writeText(s, "Could not open ");
        writeLine(s, path);
    } else {
        reportDosError(s, code);
    }
    return kNoHandle;
}

DosHandle openRead(ExtractorState& s, const std::string& path) {
    DosHandle handle = kNoHandle;
    const std::uint16_t code = s.dos.openRead(path, handle);
    if (code != kDosOk)
        return reportOpenFailure(s, code, path);
    return handle;
}

void raiseExitCode(ExtractorState& s, std::uint8_t value) {
    // Keeps the highest code: a 1 arriving after a 2 changes nothing.
    if (s.exitCode < value)
        s.exitCode = value;
}

} // namespace vex
