// Name rules of the DOS world: which host names DOS can hold, case folding over the Windows-1252
// repertoire, wildcard matching and the attributes find-first reports.
#include "platform/dos/cp1252.h"
#include "platform/dos/dos_world.h"
#include "platform/dos/utf8.h"

#include <unistd.h>

namespace dos {

char32_t lowerCodePoint(char32_t c) {
    if (c >= 'A' && c <= 'Z')
        return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 32;
    switch (c) {
    case 0x160: // Š
    case 0x152: // Œ
    case 0x17D: // Ž
        return c + 1;
    case 0x178: // Ÿ
        return 0xFF;
    default:
        return c;
    }
}

char32_t upperCodePoint(char32_t c) {
    if (c >= 'a' && c <= 'z')
        return c - 32;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return c - 32;
    switch (c) {
    case 0x161: // š
    case 0x153: // œ
    case 0x17E: // ž
        return c - 1;
    case 0xFF: // ÿ
        return 0x178;
    default:
        return c; // ß and µ have no single upper-case letter in the code page
    }
}

namespace {

template <typename F> std::string mapCase(std::string_view s, F f) {
    auto cps = decodeUtf8(s);
    if (!cps) {
        // Not UTF-8: fold ASCII letters only, keep every other byte.
        std::string out(s);
        for (char& c : out) {
            const auto u = static_cast<unsigned char>(c);
            if (u < 0x80)
                c = static_cast<char>(f(u));
        }
        return out;
    }
    for (char32_t& c : *cps)
        c = f(c);
    return encodeUtf8(*cps);
}

template <typename View> bool globMatch(View p, View n) {
    std::size_t pi = 0, ni = 0;
    std::size_t starP = View::npos, starN = 0;
    while (ni < n.size()) {
        if (pi < p.size() && (p[pi] == '?' || p[pi] == n[ni])) {
            ++pi;
            ++ni;
        } else if (pi < p.size() && p[pi] == '*') {
            starP = pi++;
            starN = ni;
        } else if (starP != View::npos) {
            pi = starP + 1;
            ni = ++starN;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '*')
        ++pi;
    return pi == p.size();
}

std::u32string folded(std::string_view s) {
    auto cps = decodeUtf8(s);
    if (!cps) {
        std::u32string out;
        for (char c : s)
            out.push_back(static_cast<unsigned char>(c));
        cps = out;
    }
    for (char32_t& c : *cps)
        c = lowerCodePoint(c);
    return *cps;
}

// The DOS match over folded pattern and name, as code points or, for ASCII, as bytes.
template <typename View> bool dosMatch(View p, View n) {
    if (globMatch(p, n))
        return true;
    // DOS: "NAME.*" also matches "NAME" without an extension, and "NAME." matches only names without one.
    if (n.find('.') == View::npos) {
        if (p.size() >= 2 && p[p.size() - 2] == '.' && p.back() == '*')
            return globMatch(p.substr(0, p.size() - 2), n);
        if (!p.empty() && p.back() == '.')
            return globMatch(p.substr(0, p.size() - 1), n);
    }
    return false;
}

bool isAscii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

} // namespace

std::string upper(std::string_view s) {
    return mapCase(s, upperCodePoint);
}

std::string lower(std::string_view s) {
    return mapCase(s, lowerCodePoint);
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    return folded(a) == folded(b);
}

bool isDosName(std::string_view hostName) {
    if (hostName.empty() || hostName == "." || hostName == "..")
        return false;
    auto cps = decodeUtf8(hostName);
    if (!cps)
        return false;
    for (char32_t c : *cps) {
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F))
            return false;
        switch (c) {
        case U'<':
        case U'>':
        case U'|':
        case U'"':
        case U'*':
        case U'?':
        case U'\\':
        case U'/':
        case U':':
            return false;
        default:
            break;
        }
        if (!codePointToCp1252(c))
            return false;
    }
    return true;
}

bool wildcardMatch(std::string_view pattern, std::string_view name) {
    const std::u32string p = folded(pattern);
    const std::u32string n = folded(name);
    return dosMatch(std::u32string_view(p), std::u32string_view(n));
}

bool wildcardMatchLower(std::string_view lowerPattern, std::string_view lowerName) {
    // In an ASCII name every byte is one character, and a multi-byte character of the pattern can
    // never equal one of its bytes, so the byte match gives the code-point answer.
    if (isAscii(lowerName))
        return dosMatch(lowerPattern, lowerName);
    const auto p = decodeUtf8(lowerPattern);
    const auto n = decodeUtf8(lowerName);
    if (!p || !n)
        return wildcardMatch(lowerPattern, lowerName);
    return dosMatch(std::u32string_view(*p), std::u32string_view(*n));
}

std::uint8_t attributesOf(const fs::path& hostPath, const fs::file_status& status) {
    std::uint8_t a = 0;
    if (fs::is_directory(status))
        a |= AttrDirectory;
    else if (fs::is_regular_file(status))
        a |= AttrArchive;
    const std::string name = hostPath.filename().string();
    if (!name.empty() && name[0] == '.')
        a |= AttrHidden;
    if (::access(hostPath.c_str(), W_OK) != 0)
        a |= AttrReadOnly;
    return a;
}

} // namespace dos
