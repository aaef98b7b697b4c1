#include "tools/standin/hidden_files.h"

#include "platform/dos/dos_world.h"

#include <algorithm>

namespace standin {

namespace {

std::string lastComponent(std::string_view path) {
    const auto cut = path.find_last_of("\\/");
    return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

void walkAll(const fs::path& dir, const std::string& pattern, bool recurse, bool dosNamesOnly,
             const std::string& rel, std::vector<FoundFile>& out) {
    std::error_code ec;
    std::vector<fs::directory_entry> entries;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        entries.push_back(*it);
    for (const fs::directory_entry& e : entries) {
        const std::string name = e.path().filename().string();
        if (dosNamesOnly && !dos::isDosName(name))
            continue;
        std::error_code sec;
        const fs::file_status st = e.status(sec); // a link to a file is that file
        const std::string relName = rel.empty() ? name : rel + "/" + name;
        if (fs::is_regular_file(st)) {
            if (dos::wildcardMatch(pattern, name))
                out.push_back({e.path(), relName});
        } else if (recurse && fs::is_directory(st) && !e.is_symlink(sec)) {
            walkAll(e.path(), pattern, true, dosNamesOnly, relName, out);
        }
    }
}

} // namespace

std::optional<std::vector<FoundFile>> expandWithHidden(const Paths& paths, std::string_view arg, bool recurse,
                                                       std::string& why) {
    std::string s(arg);
    while (s.size() > 1 && (s.back() == '\\' || s.back() == '/') && !(s.size() == 3 && s[1] == ':'))
        s.pop_back();
    fs::path dir;
    std::string pattern;
    if (!hasWildcard(s)) {
        std::string ignored;
        if (auto whole = paths.existing(s, ignored)) {
            std::error_code ec;
            if (fs::is_directory(*whole, ec)) {
                dir = *whole;
                pattern = "*.*";
            }
        }
    }
    if (pattern.empty()) {
        pattern = lastComponent(s);
        std::string dirPart = s.substr(0, s.size() - pattern.size());
        if (dirPart.empty())
            dirPart = ".";
        if (paths.inDos() && dirPart.size() == 2 && dirPart[1] == ':')
            dirPart += ".";
        auto d = paths.existing(dirPart, why);
        if (!d)
            return std::nullopt;
        dir = *d;
    }
    std::vector<FoundFile> out;
    walkAll(dir, pattern, recurse, paths.inDos(), {}, out);
    if (out.empty()) {
        why = "no file matches " + std::string(arg);
        return std::nullopt;
    }
    std::sort(out.begin(), out.end(),
              [](const FoundFile& a, const FoundFile& b) { return a.relative < b.relative; });
    return out;
}

} // namespace standin
