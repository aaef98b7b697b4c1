/*
 * Converts between Windows-1252 bytes and UTF-8 text, and reads and writes whole text files on top
 * of that. Both directions pass through Unicode code points with kHigh as the one table, indexed
 * on the way to Unicode and searched on the way back. Reading splits the raw bytes into lines and
 * then converts each line; writing converts line by line and adds the line ends itself.
 */
#include "platform/dos/cp1252.h"

#include "platform/dos/utf8.h"

#include <array>
#include <fstream>
#include <iterator>

namespace dos {

namespace {

// Code points of the bytes 0x80..0x9F; the five bytes Windows-1252 leaves undefined map to the C1
// control character of the same number so that every byte survives a round trip.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

// Outside 0x80..0x9F the byte value is already the code point, as Windows-1252 agrees there with
// Latin-1.
char32_t cp1252ToCodePoint(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F)
        return kHigh[byte - 0x80];
    return byte;
}

std::optional<unsigned char> codePointToCp1252(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<unsigned char>(cp);
    // The index is the distance from 0x80: 0x20AC is found at 0 and gives byte 0x80, 0x0178 at 31
    // and gives 0x9F.
    for (std::size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == cp)
            return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

std::string cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes)
        appendUtf8(out, cp1252ToCodePoint(static_cast<unsigned char>(c)));
    return out;
}

std::optional<std::string> utf8ToCp1252(std::string_view text) {
    auto cps = decodeUtf8(text);
    if (!cps)
        return std::nullopt;
    std::string out;
    out.reserve(cps->size());
    for (char32_t cp : *cps) {
        auto b = codePointToCp1252(cp);
        if (!b)
            return std::nullopt;
        out.push_back(static_cast<char>(*b));
    }
    return out;
}

std::string utf8ToCp1252Lossy(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    auto cps = decodeUtf8(text);
    if (!cps) {
        // Malformed UTF-8: keep ASCII, replace every other byte.
        for (char c : text)
            out.push_back(static_cast<unsigned char>(c) < 0x80 ? c : '?');
        return out;
    }
    for (char32_t cp : *cps) {
        auto b = codePointToCp1252(cp);
        out.push_back(b ? static_cast<char>(*b) : '?');
    }
    return out;
}

std::vector<std::string> splitLines(std::string_view bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lines.emplace_back(bytes.substr(start, i - start));
            // CR LF is stepped over as one line end, so "A\r\nB" gives two lines, while two LFs in
            // a row give an empty line between them.
            i += (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    // Only text after the last line end is left here, so empty input gives no lines at all.
    if (start < bytes.size())
        lines.emplace_back(bytes.substr(start));
    return lines;
}

std::optional<std::string> readFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return bytes;
}

std::optional<std::vector<std::string>> readTextLines(const std::filesystem::path& path) {
    std::error_code ec;
    // On Linux a directory can be opened for reading and fails only at the read itself, so it is
    // ruled out first.
    if (std::filesystem::is_directory(path, ec))
        return std::nullopt;
    auto bytes = readFileBytes(path);
    if (!bytes)
        return std::nullopt;
    auto lines = splitLines(*bytes);
    for (auto& line : lines)
        line = cp1252ToUtf8(line);
    return lines;
}

bool writeTextLines(const std::filesystem::path& path, const std::vector<std::string>& lines) {
    // Binary mode keeps the stream from altering the CR LF written below. The old content is
    // dropped at once, so a later failure leaves a partial file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    for (const auto& line : lines) {
        const std::string bytes = utf8ToCp1252Lossy(line);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.write("\r\n", 2);
    }
    // Flushing before the state is read brings errors still held back by the buffer, such as a
    // full disk, into the result.
    out.flush();
    return static_cast<bool>(out);
}

} // namespace dos
