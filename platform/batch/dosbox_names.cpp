#include "platform/batch/dosbox_names.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <system_error>

namespace batch {

namespace fs = std::filesystem;

namespace {

// DOSBox folds case byte by byte in the C locale: only ASCII letters change.
std::string upperAscii(std::string_view s) {
    std::string r(s);
    for (auto& c : r)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return r;
}

struct Alias {
    std::string shortName;
    int number = 0;
};

// Whether `name` (a folded long name) belongs to the same "~N" family as an alias already given:
// they agree on the characters before the "~" (or on as many as the new name would keep).
bool sameFamily(const std::string& name, const std::string& alias) {
    const auto tilde = alias.find('~');
    if (tilde == std::string::npos)
        return name == alias;
    const auto dotInAlias = alias.find('.', tilde);
    const std::size_t numberSize = (dotInAlias == std::string::npos ? alias.size() : dotInAlias) - tilde;
    const auto dot = name.find('.');
    std::size_t baseSize = std::min<std::size_t>(dot == std::string::npos ? name.size() : dot, 8);
    baseSize = baseSize > numberSize ? baseSize - numberSize : 0;
    const std::size_t count = std::max(tilde, baseSize);
    return name.compare(0, count, alias, 0, count) == 0;
}

} // namespace

std::map<std::string, std::string> dosboxShortNames(const std::vector<std::string>& hostNames) {
    // DOSBox gives the aliases while it reads a directory, in the order the host lists it; each new
    // alias takes the number after the highest one of its family.
    std::map<std::string, std::string> result;
    std::vector<Alias> aliases;
    std::vector<std::string> given; // every short name given so far
    for (const auto& host : hostNames) {
        std::string name = upperAscii(host);
        bool makeAlias = false;
        if (const auto n = std::erase(name, ' '); n > 0)
            makeAlias = true;
        std::size_t baseSize = name.size();
        bool hasDot = false;
        if (auto dot = name.find('.'); dot != std::string::npos) {
            // A leading dot is dropped when the "extension" it starts is too long to be one.
            if (name.size() - dot > 4) {
                const auto first = name.find_first_not_of('.');
                name.erase(0, first == std::string::npos ? name.size() : first);
                makeAlias = true;
            }
            dot = name.find('.');
            hasDot = dot != std::string::npos;
            baseSize = hasDot ? dot : name.size();
        }
        makeAlias = makeAlias || baseSize > 8 || std::find(given.begin(), given.end(), name) != given.end();
        std::string shortName;
        if (makeAlias) {
            int number = 0;
            for (const auto& a : aliases)
                if (sameFamily(name, a.shortName))
                    number = std::max(number, a.number);
            ++number;
            const std::string digits = std::to_string(number);
            const std::size_t keep = baseSize + digits.size() + 1 > 8 ? 8 - digits.size() - 1 : baseSize;
            shortName = name.substr(0, keep) + "~" + digits;
            if (hasDot)
                shortName += name.substr(name.rfind('.'), 4);
            if (shortName.size() > 12)
                shortName.resize(12);
            aliases.push_back({shortName, number});
        } else {
            shortName = name;
        }
        while (!shortName.empty() && shortName.back() == '.')
            shortName.pop_back();
        given.push_back(shortName);
        result.emplace(host, shortName);
    }
    return result;
}

std::optional<std::string> dosboxPath(const dos::World& world, std::string_view dosPath) {
    const std::string abs = world.absolute(dosPath);
    if (abs.size() < 2 || abs[1] != ':')
        return std::nullopt;
    const char letter = abs[0];
    const auto root = world.drives().root(letter);
    if (!root)
        return std::nullopt;
    std::string out(1, letter);
    out += ':';
    fs::path dir = *root;
    bool onHost = true;
    std::size_t start = 2;
    while (start < abs.size()) {
        if (abs[start] == '\\') {
            ++start;
            continue;
        }
        auto end = abs.find('\\', start);
        if (end == std::string::npos)
            end = abs.size();
        const std::string comp = abs.substr(start, end - start);
        start = end;
        out += '\\';
        if (onHost) {
            std::vector<std::string> names;
            std::string match;
            std::error_code ec;
            for (fs::directory_iterator it(dir, ec), last; !ec && it != last; it.increment(ec)) {
                std::string name = it->path().filename().string();
                if (name == comp || (match.empty() && dos::equalsNoCase(name, comp)))
                    match = name;
                names.push_back(std::move(name));
            }
            if (!match.empty()) {
                out += dosboxShortNames(names)[match];
                dir /= match;
                continue;
            }
            onHost = false;
        }
        out += upperAscii(comp);
    }
    if (out.size() == 2)
        out += '\\';
    return out;
}

std::string dosboxTail(const dos::World& world, std::string_view tail) {
    std::string out;
    std::size_t i = 0;
    while (i < tail.size()) {
        if (tail[i] == ' ' || tail[i] == '\t') {
            out += tail[i++];
            continue;
        }
        auto end = tail.find_first_of(" \t", i);
        if (end == std::string_view::npos)
            end = tail.size();
        const std::string_view word = tail.substr(i, end - i);
        i = end;
        // The drive path inside the word: a letter, a colon and a backslash.
        std::size_t at = std::string_view::npos;
        for (std::size_t k = 0; k + 2 < word.size(); ++k) {
            if (std::isalpha(static_cast<unsigned char>(word[k])) && word[k + 1] == ':' &&
                word[k + 2] == '\\' && (k == 0 || !std::isalnum(static_cast<unsigned char>(word[k - 1])))) {
                at = k;
                break;
            }
        }
        const auto translated =
            at == std::string_view::npos ? std::nullopt : dosboxPath(world, word.substr(at));
        if (!translated) {
            out += word;
            continue;
        }
        out += word.substr(0, at);
        out += *translated;
    }
    return out;
}

} // namespace batch
