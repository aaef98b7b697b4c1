/*
 * Translates DOS paths, alone or inside a command tail, to the short names DOSBox gives the files
 * of a mounted host directory. The tail is copied word by word, and the part of a word that starts
 * at a drive path goes through the path translation. That walks down from the drive's host root,
 * listing each directory in full because a short name can depend on its neighbours. Nothing is
 * kept between calls.
 */
#include "platform/batch/dosbox_names.h"

#include "platform/dos/short_names.h"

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

} // namespace

std::map<std::string, std::string> dosboxShortNames(const std::vector<std::string>& hostNames) {
    // Relies on one short name per host name, in the same order.
    const std::vector<std::string> shorts = dos::shortNamesOf(hostNames);
    std::map<std::string, std::string> result;
    for (std::size_t i = 0; i < hostNames.size(); ++i)
        result.emplace(hostNames[i], shorts[i]);
    return result;
}

// Returns nothing when the absolute form has no drive or the drive has no root. A component
// missing on the host is no failure.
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
    // True while dir is a path found on the host. After the first miss the remaining components
    // are only upper-cased, so a file yet to be created still gets a path.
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
                // An exact match replaces an earlier one that differs in case; otherwise the first
                // such match stays. The loop runs on after a match because the short names need
                // the whole listing.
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
        // In "@c:\a.txt" the path starts at 1 and the "@" is kept; in "xc:\a" the "x" before the
        // letter rules it out.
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
