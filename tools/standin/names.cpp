#include "tools/standin/names.h"

#include "platform/dos/cp1252.h"
#include "platform/dos/dos_world.h"
#include "platform/dos/utf8.h"
#include "tools/standin/dos_paths.h"

#include <cctype>
#include <cerrno>
#include <iconv.h>
#include <set>
#include <unordered_set>

namespace standin {

namespace {

bool isNameChar(unsigned char c) {
    if (std::isupper(c) || std::isdigit(c))
        return true;
    constexpr std::string_view extra = "!#$%&'()-@^_`{}~";
    return extra.find(static_cast<char>(c)) != std::string_view::npos;
}

// The characters of s that a short name can hold, in upper case; others become "_" except blanks and
// dots, which are dropped.
std::string cleaned(std::string_view s) {
    std::string r;
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(ch)));
        if ((c & 0xC0) == 0x80)
            continue; // a UTF-8 continuation byte: its character already gave one "_"
        if (c == ' ' || c == '.')
            continue;
        r.push_back(c < 0x80 && isNameChar(c) ? static_cast<char>(c) : '_');
    }
    return r;
}

std::string lastComponent(std::string_view path) {
    while (!path.empty() && (path.back() == '/' || path.back() == '\\'))
        path.remove_suffix(1); // a directory member "DOCS/" shows as "DOCS"
    const auto cut = path.find_last_of("\\/");
    return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

// A name the listing can show as it is.
bool showable(std::string_view name, std::size_t width) {
    if (name.empty() || characterCount(name) > width)
        return false;
    auto cps = dos::decodeUtf8(name);
    if (!cps)
        return false;
    for (char32_t c : *cps)
        if (c <= 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || !dos::codePointToCp1252(c))
            return false;
    return true;
}

// iconv's name of a code page option.
std::string iconvName(std::string_view codePage) {
    std::string cp(codePage);
    if (!cp.empty() && std::isdigit(static_cast<unsigned char>(cp[0])))
        return "CP" + cp;
    return cp;
}

// Converts with iconv; bytes the source code page cannot decode become "?" when lossy, otherwise the
// conversion fails.
std::optional<std::string> convert(std::string_view in, const std::string& from, const std::string& to,
                                   bool lossy) {
    iconv_t cd = ::iconv_open(to.c_str(), from.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::string out;
    std::string buf(in.size() * 4 + 16, '\0');
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    bool ok = true;
    while (srcLeft > 0) {
        char* dst = buf.data();
        std::size_t dstLeft = buf.size();
        const std::size_t r = ::iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buf.data(), buf.size() - dstLeft);
        if (r != static_cast<std::size_t>(-1))
            continue;
        if (errno == E2BIG)
            continue;
        if (!lossy) {
            ok = false;
            break;
        }
        out.push_back('?');
        ++src;
        --srcLeft;
    }
    ::iconv_close(cd);
    if (!ok)
        return std::nullopt;
    return out;
}

} // namespace

bool isShortName(std::string_view name) {
    const std::size_t dot = name.find('.');
    const std::string_view base = name.substr(0, dot);
    const std::string_view ext = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3)
        return false;
    if (dot != std::string_view::npos && ext.empty())
        return false;
    for (char c : base)
        if (!isNameChar(static_cast<unsigned char>(c)))
            return false;
    for (char c : ext)
        if (!isNameChar(static_cast<unsigned char>(c)))
            return false;
    return true;
}

namespace {

struct AliasParts {
    std::string base;
    std::string ext;
};

AliasParts aliasParts(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    const bool hasExt = dot != std::string_view::npos && dot > 0;
    AliasParts p{cleaned(hasExt ? name.substr(0, dot) : name),
                 hasExt ? cleaned(name.substr(dot + 1)).substr(0, 3) : std::string{}};
    if (p.base.empty())
        p.base = "_";
    return p;
}

// The first alias from number n on that taken() does not hold; n is left at that alias's number.
std::string firstFree(const AliasParts& p, unsigned& n,
                      const std::function<bool(const std::string&)>& taken) {
    std::string alias;
    for (;; ++n) {
        const std::string tail = "~" + std::to_string(n);
        alias.assign(p.base, 0, tail.size() < 8 ? 8 - tail.size() : 0);
        alias += tail;
        if (!p.ext.empty()) {
            alias += '.';
            alias += p.ext;
        }
        if (!taken(alias))
            return alias;
    }
}

// Aliases are upper-case ASCII: their lower case needs no conversion of code pages.
std::string asciiLower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

} // namespace

std::string makeAlias(std::string_view name, const std::function<bool(const std::string&)>& taken) {
    unsigned n = 1;
    return firstFree(aliasParts(name), n, taken);
}

std::string AliasMaker::make(std::string_view name, const std::function<bool(const std::string&)>& taken) {
    AliasParts p = aliasParts(name);
    // An alias keeps at most six letters of the base: names that agree on those and on the extension
    // ("package-00001", "package-00002") try the very same aliases.
    unsigned& n = next_.try_emplace(p.base.substr(0, 6) + "." + p.ext, 1u).first->second;
    std::string alias = firstFree(p, n, taken);
    ++n; // this one is taken from now on
    return alias;
}

std::string shownOnConsole(std::string_view text) {
    const auto plain = [](unsigned char c) { return c >= 0x20 && c < 0x7F; };
    std::size_t i = 0;
    while (i < text.size() && plain(static_cast<unsigned char>(text[i])))
        ++i;
    if (i == text.size())
        return std::string(text);
    std::string out(text.substr(0, i));
    out.reserve(text.size());
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out.push_back(plain(c) ? static_cast<char>(c) : '?');
            ++i;
            continue;
        }
        // The length of a well-formed UTF-8 sequence starting here; 0 when it is not one.
        std::size_t n = c >= 0xC2 && c <= 0xDF   ? 2
                        : c >= 0xE0 && c <= 0xEF ? 3
                        : c >= 0xF0 && c <= 0xF4 ? 4
                                                 : 0;
        if (n > 0 && i + n <= text.size()) {
            const auto b1 = static_cast<unsigned char>(text[i + 1]);
            bool ok = (c == 0xE0   ? b1 >= 0xA0
                       : c == 0xED ? b1 <= 0x9F
                       : c == 0xF0 ? b1 >= 0x90
                       : c == 0xF4 ? b1 <= 0x8F
                                   : true) &&
                      (b1 & 0xC0) == 0x80;
            for (std::size_t k = 2; ok && k < n; ++k)
                ok = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
            if (!ok)
                n = 0;
        } else {
            n = 0;
        }
        if (n == 0 || (c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0)) {
            // Not UTF-8, or a C1 control character (U+0080 to U+009F).
            out.push_back('?');
            i += n == 0 ? 1 : n;
            continue;
        }
        out.append(text.substr(i, n));
        i += n;
    }
    return out;
}

std::size_t characterCount(std::string_view utf8) {
    std::size_t n = 0;
    for (char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++n;
    return n;
}

ShownNames::ShownNames(const std::vector<std::string>& memberPaths, std::size_t columnWidth)
    : paths_(memberPaths), shown_(memberPaths.size()), aliased_(memberPaths.size(), false) {
    std::unordered_set<std::string> taken; // lower case
    taken.reserve(paths_.size() * 2);
    // Names shown as they are first, so an alias never takes a real name's place; a second member with
    // the same last component (in another directory) gets an alias too.
    for (std::size_t i = 0; i < paths_.size(); ++i) {
        const std::string last = lastComponent(paths_[i]);
        if (showable(last, columnWidth) && taken.insert(dos::lower(last)).second)
            shown_[i] = last;
        else
            aliased_[i] = true;
    }
    AliasMaker aliases;
    for (std::size_t i = 0; i < paths_.size(); ++i) {
        if (!aliased_[i])
            continue;
        shown_[i] = aliases.make(lastComponent(paths_[i]),
                                 [&](const std::string& a) { return taken.count(asciiLower(a)) > 0; });
        taken.insert(asciiLower(shown_[i]));
    }
}

bool ShownNames::matches(std::string_view argument, std::size_t i) const {
    if (aliased_[i] && dos::equalsNoCase(argument, shown_[i]))
        return true;
    return memberMatches(argument, paths_[i]);
}

std::optional<std::string> decodeName(std::string_view bytes, std::string_view codePage) {
    if (codePage == "1252")
        return dos::cp1252ToUtf8(bytes);
    return convert(bytes, iconvName(codePage), "UTF-8", true);
}

std::optional<std::string> encodeName(std::string_view utf8, std::string_view codePage) {
    if (codePage == "1252")
        return dos::utf8ToCp1252(utf8);
    return convert(utf8, "UTF-8", iconvName(codePage), false);
}

std::string encodeForDosConsole(std::string_view utf8) {
    return convert(utf8, "UTF-8", "CP850//TRANSLIT", true).value_or(std::string(utf8));
}

bool knownCodePage(std::string_view codePage) {
    if (codePage == "1252")
        return true;
    iconv_t cd = ::iconv_open("UTF-8", iconvName(codePage).c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    ::iconv_close(cd);
    return true;
}

bool isUtf8(std::string_view bytes) {
    return dos::decodeUtf8(bytes).has_value();
}

} // namespace standin
