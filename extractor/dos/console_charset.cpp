#include "extractor/dos/console_charset.h"

#include <array>
#include <cstdint>

namespace vex {

namespace {

// Code page 437, bytes 0x80 to 0xFF, as Unicode code points. Written out because the extractor is
// linked statically and iconv's code page modules are not available to a static program.
constexpr std::array<std::uint16_t, 128> kCp437High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// Code page 850 (the DOS world's console), bytes 0x80 to 0xFF, as Unicode code points.
constexpr std::array<std::uint16_t, 128> kCp850High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C,
    0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580, 0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6,
    0x00A7, 0x00F7, 0x00B8, 0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0};

// Length of the UTF-8 sequence a lead byte starts (0: not a lead byte).
std::size_t sequenceLength(unsigned char c) {
    if (c < 0x80)
        return 1;
    if (c >= 0xC2 && c <= 0xDF)
        return 2;
    if (c >= 0xE0 && c <= 0xEF)
        return 3;
    if (c >= 0xF0 && c <= 0xF4)
        return 4;
    return 0;
}

// Whether b may follow the lead byte at the given position of a sequence (no overlong forms, no
// surrogates, nothing above U+10FFFF).
bool validContinuation(unsigned char lead, std::size_t position, unsigned char b) {
    if (b < 0x80 || b > 0xBF)
        return false;
    if (position != 1)
        return true;
    switch (lead) {
    case 0xE0:
        return b >= 0xA0;
    case 0xED:
        return b <= 0x9F;
    case 0xF0:
        return b >= 0x90;
    case 0xF4:
        return b <= 0x8F;
    default:
        return true;
    }
}

// The UTF-8 sequence that starts at in[i]: its length when it is complete and valid (1 for ASCII), else
// 0, with cut set when it is valid as far as it goes but the text ends inside it.
std::size_t sequenceAt(const std::string& in, std::size_t i, bool& cut) {
    const auto lead = static_cast<unsigned char>(in[i]);
    const std::size_t len = sequenceLength(lead);
    cut = false;
    if (len <= 1)
        return len;
    std::size_t have = 1;
    while (have < len && i + have < in.size() &&
           validContinuation(lead, have, static_cast<unsigned char>(in[i + have])))
        ++have;
    if (have == len)
        return len;
    cut = i + have == in.size();
    return 0;
}

} // namespace

std::string cp437ToUtf8(unsigned char c) {
    if (c < 0x80)
        return std::string(1, static_cast<char>(c));
    const std::uint32_t u = kCp437High[c - 0x80];
    std::string out;
    if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
    } else {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    }
    out += static_cast<char>(0x80 | (u & 0x3F));
    return out;
}

std::string toTerminalText(std::string& carry, const char* data, std::size_t count) {
    std::string in = carry;
    in.append(data, count);
    carry.clear();
    std::string out;
    out.reserve(in.size());
    std::size_t i = 0;
    while (i < in.size()) {
        bool cut = false;
        const std::size_t len = sequenceAt(in, i, cut);
        if (len > 0) {
            out.append(in, i, len);
            i += len;
        } else if (cut) {
            carry = in.substr(i); // may be completed by the next chunk
            break;
        } else {
            out += cp437ToUtf8(static_cast<unsigned char>(in[i]));
            ++i;
        }
    }
    return out;
}

std::string utf8ToCp850(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        bool cut = false;
        const std::size_t len = sequenceAt(text, i, cut);
        if (len <= 1) {
            out += text[i++]; // ASCII, or not UTF-8: a byte of the DOS code page already
            continue;
        }
        std::uint32_t u = static_cast<unsigned char>(text[i]) & (0x7FU >> len);
        for (std::size_t k = 1; k < len; ++k)
            u = (u << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3FU);
        char byte = '?';
        for (std::size_t k = 0; k < kCp850High.size(); ++k)
            if (kCp850High[k] == u)
                byte = static_cast<char>(0x80 + k);
        out += byte;
        i += len;
    }
    return out;
}

std::string finishTerminalText(std::string& carry) {
    std::string out;
    for (const char c : carry)
        out += cp437ToUtf8(static_cast<unsigned char>(c));
    carry.clear();
    return out;
}

} // namespace vex
