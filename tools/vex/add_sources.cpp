/*
 * Turns one file argument into a list of host files. The argument is trimmed, made absolute and
 * split into a DOS directory and a name pattern; a recursive search then appends the matching
 * files to the caller's list, each with the directory names passed on the way down to it.
 */
#include "tools/vex/add_sources.h"

#include "tools/vex/vex_core.h"

namespace vextool {

namespace {

bool hasWildcard(std::string_view s) {
    return s.find_first_of("*?") != std::string_view::npos;
}

void findMatches(dos::World& world, const std::string& dosDir, const std::string& pattern, bool recurse,
                 bool explicitName, const std::vector<std::string>& rel, std::vector<Source>& out) {
    auto entries = world.find(dosDir + "\\" + pattern);
    if (entries) {
        for (const dos::DirEntry& e : *entries) {
            if (e.attributes & dos::AttrDirectory)
                continue;
            // Hidden and system files join only when named exactly.
            if (!explicitName && (e.attributes & (dos::AttrHidden | dos::AttrSystem)))
                continue;
            out.push_back({e.hostPath, rel});
        }
    }
    if (!recurse)
        return;
    // Directories need a listing of their own, since the pattern need not match their names: with
    // *.C a directory SRC would not turn up.
    auto dirs = world.find(dosDir + "\\*.*");
    if (!dirs)
        return;
    for (const dos::DirEntry& d : *dirs) {
        if (!(d.attributes & dos::AttrDirectory) || (d.attributes & (dos::AttrHidden | dos::AttrSystem)))
            continue;
        std::error_code ec;
        if (fs::is_symlink(d.hostPath, ec))
            continue; // a link could lead back up and never end
        std::vector<std::string> sub = rel;
        sub.push_back(d.name);
        findMatches(world, dosDir + "\\" + d.name, pattern, true, explicitName, sub, out);
    }
}

} // namespace

// The files one file argument names: a file, a directory (all its files) or a wildcard pattern.
bool collectSpec(dos::World& world, const std::string& spec, bool recurse, std::vector<Source>& out,
                 Console& c) {
    std::string s = spec;
    while (s.size() > 1 && (s.back() == '\\' || s.back() == '/') && !(s.size() == 3 && s[1] == ':'))
        s.pop_back();
    const std::string abs = world.absolute(s);
    std::string dir, pattern;
    if (!hasWildcard(abs)) {
        auto host = world.toHostExisting(abs);
        std::error_code ec;
        if (host && fs::is_directory(*host, ec)) {
            dir = abs;
            pattern = "*.*";
        }
    }
    if (pattern.empty()) {
        const auto cut = abs.find_last_of('\\');
        dir = abs.substr(0, cut);
        pattern = abs.substr(cut + 1);
    }
    // The list may already hold files from earlier arguments, so a match shows as growth, not as a
    // list that isn't empty.
    const std::size_t before = out.size();
    findMatches(world, dir, pattern, recurse, !hasWildcard(pattern), {}, out);
    if (out.size() == before) {
        fail(c, "no file matches " + spec);
        return false;
    }
    return true;
}

} // namespace vextool
