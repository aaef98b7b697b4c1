/*
 * Finds entries that match a file argument but cannot be taken, and gives a reason for each.
 * leftOutFiles splits the argument into a directory and a pattern, walk searches that directory,
 * and kindOf words the reason for entries that are neither regular files nor directories.
 */
#include "tools/standin/left_out_files.h"

#include "platform/dos/dos_world.h"

#include <algorithm>

namespace standin {

namespace {

namespace fs = std::filesystem;

std::string kindOf(const fs::directory_entry& e) {
    std::error_code ec;
    // status follows links, so a link whose target is missing does not exist by this test. A link
    // to a pipe passes on and is called a pipe.
    if (e.is_symlink(ec) && !fs::exists(e.status(ec)))
        return "a symbolic link that leads nowhere";
    const fs::file_status st = e.status(ec);
    if (fs::is_fifo(st))
        return "a named pipe";
    if (fs::is_socket(st))
        return "a socket";
    if (fs::is_block_file(st) || fs::is_character_file(st))
        return "a device";
    return "not a regular file";
}

void walk(const fs::path& dir, const std::string& pattern, bool recurse, bool exactName, bool includeHidden,
          bool dosNamesOnly, std::vector<LeftOutFile>& out) {
    std::error_code ec;
    std::vector<fs::directory_entry> entries;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        entries.push_back(*it);
    // Sorting keeps the reports in a steady order, with a subdirectory's entries at that
    // directory's place.
    std::sort(entries.begin(), entries.end(),
              [](const fs::directory_entry& a, const fs::directory_entry& b) { return a.path() < b.path(); });
    for (const fs::directory_entry& e : entries) {
        const std::string name = e.path().filename().string();
        const bool hidden = name.starts_with(".");
        std::error_code sec;
        const fs::file_status st = e.status(sec);
        const bool matches = (!hidden || exactName || includeHidden) && dos::wildcardMatch(pattern, name);
        // Comes before the regular-file test, because an ordinary file with such a name is left
        // out too. A directory with such a name is neither reported nor entered.
        if (dosNamesOnly && !dos::isDosName(name)) {
            if (matches && !fs::is_directory(st))
                out.push_back({e.path(), kNameDosCannotHold});
            continue;
        }
        if (fs::is_regular_file(st))
            continue;
        if (fs::is_directory(st)) {
            // Linked directories are not entered, which keeps a link to a parent from looping.
            if (recurse && (!hidden || includeHidden) && !e.is_symlink(sec))
                walk(e.path(), pattern, true, exactName, includeHidden, dosNamesOnly, out);
            continue;
        }
        if (matches)
            out.push_back({e.path(), kindOf(e)});
    }
}

std::string lastComponent(std::string_view path) {
    const auto cut = path.find_last_of("\\/");
    return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

} // namespace

std::vector<LeftOutFile> leftOutFiles(const Paths& paths, std::string_view arg, bool recurse,
                                      bool includeHidden) {
    std::string s(arg);
    // "DOCS\" becomes "DOCS", while "C:\", three characters with a colon at index 1, stays whole.
    while (s.size() > 1 && (s.back() == '\\' || s.back() == '/') && !(s.size() == 3 && s[1] == ':'))
        s.pop_back();
    std::string why;
    fs::path dir;
    std::string pattern;
    if (!hasWildcard(s)) {
        if (auto whole = paths.existing(s, why)) {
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
        // A missing directory gives an empty list and why is dropped; gatherSources gets its
        // message from Paths::expand.
        if (!d)
            return {};
        dir = *d;
    }
    std::vector<LeftOutFile> out;
    walk(dir, pattern, recurse, !hasWildcard(pattern), includeHidden, paths.inDos(), out);
    return out;
}

} // namespace standin
