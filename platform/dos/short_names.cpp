#include "platform/dos/short_names.h"

#include "platform/dos/dos_world.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <dirent.h>
#include <unordered_map>
#include <unordered_set>

namespace dos {

namespace {

// DOSBox folds case byte by byte in the C locale: only ASCII letters change.
std::string upperAscii(std::string_view s) {
    std::string r(s);
    for (auto& c : r)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return r;
}

// The aliases given so far, by the letters before their "~": for each, the highest number given with
// each length of "~N" (2 to 8 characters), and every alias for the rare name that holds a "~" of its own.
struct Family {
    std::array<int, 9> highest{}; // index: characters from the "~" to the dot, 8 for 8 or more
    std::vector<std::pair<std::string, int>> all;
};

// Whether `name` (a folded long name) belongs to the same "~N" family as an alias already given: they
// agree on the characters before the "~" (or on as many as the new name would keep).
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

// The highest number among the aliases of name's family, as sameFamily decides it for every alias given.
int highestOfFamily(const std::string& name, const std::unordered_map<std::string, Family>& families) {
    const auto dot = name.find('.');
    const std::size_t base8 = std::min<std::size_t>(dot == std::string::npos ? name.size() : dot, 8);
    int number = 0;
    // An alias keeps at most seven letters before its "~".
    for (std::size_t t = 0; t <= 7 && t <= name.size(); ++t) {
        const auto it = families.find(name.substr(0, t));
        if (it == families.end())
            continue;
        if (t < name.size() && name[t] == '~') {
            // The name holds "~" where the aliases do: compare with each of them.
            for (const auto& [alias, n] : it->second.all)
                if (sameFamily(name, alias))
                    number = std::max(number, n);
            continue;
        }
        // The letters before the "~" agree; the name compares more only where it keeps more letters
        // (t < base8 - size of "~N"), and then it meets the "~" and differs.
        for (std::size_t ns = 1; ns <= 8; ++ns)
            if (t + ns >= base8)
                number = std::max(number, it->second.highest[ns]);
    }
    return number;
}

} // namespace

std::vector<std::string> shortNamesOf(const std::vector<std::string>& hostNames) {
    std::vector<std::string> result;
    result.reserve(hostNames.size());
    std::unordered_map<std::string, Family> families;
    std::unordered_set<std::string> given; // every short name given so far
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
        makeAlias = makeAlias || baseSize > 8 || given.count(name) > 0;
        std::string shortName;
        if (makeAlias) {
            const int number = highestOfFamily(name, families) + 1;
            const std::string digits = std::to_string(number);
            const std::size_t keep = baseSize + digits.size() + 1 > 8 ? 8 - digits.size() - 1 : baseSize;
            shortName = name.substr(0, keep) + "~" + digits;
            if (hasDot)
                shortName += name.substr(name.rfind('.'), 4);
            if (shortName.size() > 12)
                shortName.resize(12);
            // Filed as sameFamily reads an alias: by its first "~" and the characters from there to
            // its dot (8 or more compare the same).
            const std::size_t tilde = shortName.find('~');
            const std::size_t dotAfter = shortName.find('.', tilde);
            const std::size_t ns = std::min<std::size_t>(
                (dotAfter == std::string::npos ? shortName.size() : dotAfter) - tilde, 8);
            Family& f = families[shortName.substr(0, tilde)];
            f.highest[ns] = std::max(f.highest[ns], number);
            f.all.emplace_back(shortName, number);
        } else {
            shortName = name;
        }
        while (!shortName.empty() && shortName.back() == '.')
            shortName.pop_back();
        given.insert(shortName);
        result.push_back(std::move(shortName));
    }
    return result;
}

std::vector<std::string> directoryEntries(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr)
        return names;
    while (const dirent* e = ::readdir(d)) {
        const std::string_view n = e->d_name;
        if (n != "." && n != "..")
            names.emplace_back(n);
    }
    ::closedir(d);
    return names;
}

std::optional<std::string> nameOfShortAlias(const std::filesystem::path& dir, std::string_view alias) {
    if (alias.find('~') == std::string_view::npos)
        return std::nullopt;
    const std::vector<std::string> names = directoryEntries(dir);
    const std::vector<std::string> shorts = shortNamesOf(names);
    for (std::size_t i = 0; i < names.size(); ++i)
        if (shorts[i] != upperAscii(names[i]) && equalsNoCase(shorts[i], alias))
            return names[i];
    return std::nullopt;
}

} // namespace dos
