/*
 * Sends text, numbers, questions and error reports to the console one character at a time through
 * s.dos. The reporting functions also record the failure in s.exitCode: reportDosError overwrites
 * it, while raiseExitCode never lowers it. writeText filters nothing; replacing control characters
 * is a separate step, done by the functions built on forTerminal.
 */
#include "extractor/dos/console.h"

#include "extractor/dos/console_charset.h"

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
    // Ten digits hold the largest 32-bit value, 4294967295. They are gathered lowest first, so 305
    // is stored as 5, 0, 3 and printed backwards; the do-while makes 0 print one digit.
    char digits[10];
    int n = 0;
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
    // Keys other than Y and N are passed over without repeating the question.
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
    // The row with code 0 matches every code not listed above it, so it has to stay last.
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
    s.exitCode = kExitDosError;
    writeLine(s, dosErrorText(code));
}

void reportNoMemory(ExtractorState& s) {
    writeLine(s, "Insufficient Memory");
    raiseExitCode(s, kExitNoMemory);
}

DosHandle reportOpenFailure(ExtractorState& s, std::uint16_t code, const std::string& path) {
    // Codes 1 to 5 name the path and keep a higher exit code already set; other codes replace it.
    // Both ways return kNoHandle, which openRead hands on.
    if (code >= 1 && code <= 5) {
        // What could not be opened was not extracted: the run is not a success.
        writeText(s, "Could not open ");
        writeLine(s, path);
        raiseExitCode(s, kExitCrc);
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

namespace {

std::string forTerminal(const std::string& text, bool keepLineBreaks) {
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // U+0080 to U+009F are control characters stored in UTF-8 as 0xC2 and a second byte: C2 9B
        // becomes one "?", while C2 A9 is copied unchanged.
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            shown.push_back('?');
            ++i;
            continue;
        }
        const bool lineBreak = c == '\r' || c == '\n' || c == '\t';
        shown.push_back((c < 0x20 || c == 0x7F) && !(keepLineBreaks && lineBreak) ? '?' : text[i]);
    }
    return shown;
}

} // namespace

std::string nameForTerminal(const std::string& text) {
    return forTerminal(text, false);
}

std::string shownName(const ExtractorState& s, const std::string& text) {
    // Filtering comes first because it recognises UTF-8 pairs; in code page 850 the bytes 0x80 to
    // 0x9F are printable characters.
    return s.dosWorld ? utf8ToCp850(nameForTerminal(text)) : nameForTerminal(text);
}

std::string commentForTerminal(const std::string& text) {
    return forTerminal(text, true);
}

void raiseExitCode(ExtractorState& s, std::uint8_t value) {
    if (s.exitCode < value)
        s.exitCode = value;
}

} // namespace vex
