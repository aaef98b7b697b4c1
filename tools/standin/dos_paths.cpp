/*
 * Turns path arguments into host paths, expands file arguments into lists of files, reads name
 * lists and matches member names. The Paths factories settle the mode once: with a dos::World
 * held, lookups go through it, and without one the argument is used as a host path. Failed lookups
 * return an empty optional and put a sentence in why, so callers test the result before using it.
 * expand relies on existing for the directory and on walk for the files; readListFile also starts
 * from existing, then hands the bytes to listFileNames.
 */
#include "tools/standin/dos_paths.h"

#include "platform/dos/cp1252.h"

#include <algorithm>
#include <cstdlib>

namespace standin {

namespace {

// The last component of a path; "C:NAME" (a name in the drive's current directory) gives "NAME".
std::string lastComponent(std::string_view path) {
    auto cut = path.find_last_of("\\/");
    // The colon counts only when there is no separator: in "C:NAME" cut becomes 1, so the result
    // starts at index 2.
    if (cut == std::string_view::npos && path.size() >= 2 && path[1] == ':')
        cut = 1;
    return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

std::string withSlashes(std::string_view path) {
    std::string s(path);
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

// exactName: the pattern has no wildcard, so a hidden file it names joins; includeHidden: every hidden
// file and directory joins.
void walk(const fs::path& dir, const std::string& pattern, bool recurse, bool exactName, bool includeHidden,
          bool dosNamesOnly, const std::string& rel, std::vector<FoundFile>& out) {
    std::error_code ec;
    std::vector<fs::directory_entry> entries;
    // The error_code overloads end the loop on an unreadable directory instead of throwing, and
    // entries read so far are kept. The iterator is gone before recursion starts, so a deep tree
    // does not hold one open directory per level.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        entries.push_back(*it);
    for (const fs::directory_entry& e : entries) {
        const std::string name = e.path().filename().string();
        // This skips directories too, so nothing below a directory whose name DOS cannot hold is
        // searched.
        if (dosNamesOnly && !dos::isDosName(name))
            continue;
        std::error_code sec;
        const fs::file_status st = e.status(sec); // follows links: a link to a file is that file
        const bool hidden = name.starts_with(".") && !includeHidden;
        const std::string relName = rel.empty() ? name : rel + "/" + name;
        if (fs::is_regular_file(st)) {
            // exactName lifts the hidden rule for files alone; a hidden directory is still not
            // entered without includeHidden.
            if ((!hidden || exactName) && dos::wildcardMatch(pattern, name))
                out.push_back({e.path(), relName});
        } else if (recurse && fs::is_directory(st) && !hidden && !e.is_symlink(sec)) {
            // Links to directories were ruled out by the condition, so a link back to a parent
            // cannot make this recursion endless.
            walk(e.path(), pattern, true, exactName, includeHidden, dosNamesOnly, relName, out);
        }
    }
}

} // namespace

bool startedInDos() {
    const char* v = std::getenv("QUILLBOX_IN_DOS");
    // An unset variable and a value other than exactly "1" both mean a host start.
    return v && std::string_view(v) == "1";
}

Paths Paths::fromEnvironment() {
    if (!startedInDos())
        return host();
    dos::World world = dos::World::open();
    // Done before the world is moved into Paths, which hands it out as const afterwards.
    world.adoptHostCwd();
    return dosWorld(std::move(world));
}

Paths Paths::dosWorld(dos::World world) {
    Paths p;
    p.world_ = std::move(world);
    return p;
}

Paths Paths::host() {
    // An empty world_ is what marks host mode.
    return Paths{};
}

std::optional<fs::path> Paths::existing(std::string_view arg, std::string& why) const {
    if (world_) {
        auto r = world_->toHostExisting(arg);
        if (!r) {
            why = std::string(arg) + ": " + dos::errText(r.error());
            return std::nullopt;
        }
        return *r;
    }
    std::error_code ec;
    // The error_code form does not throw; a check that fails counts as a missing path.
    if (!fs::exists(fs::path(arg), ec)) {
        why = std::string(arg) + ": no such file or directory";
        return std::nullopt;
    }
    return fs::path(arg);
}

std::optional<fs::path> Paths::forCreate(std::string_view arg, std::string& why) const {
    if (world_) {
        auto r = world_->toHostForCreate(arg);
        if (!r) {
            why = std::string(arg) + ": " + dos::errText(r.error());
            return std::nullopt;
        }
        return *r;
    }
    const fs::path p(arg);
    std::error_code ec;
    // A bare name such as "NEW.RAR" has an empty parent path, which is_directory would reject, so
    // "." takes its place.
    const fs::path parent = p.parent_path().empty() ? fs::path(".") : p.parent_path();
    if (!fs::is_directory(parent, ec)) {
        why = std::string(arg) + ": the directory does not exist";
        return std::nullopt;
    }
    return p;
}

std::optional<fs::path> Paths::resolve(std::string_view arg, std::string& why) const {
    if (world_) {
        auto r = world_->toHost(arg);
        if (!r) {
            why = std::string(arg) + ": " + dos::errText(r.error());
            return std::nullopt;
        }
        return *r;
    }
    // Host mode checks nothing on disk here, so why stays untouched.
    return fs::path(arg);
}

std::optional<std::vector<FoundFile>> Paths::expand(std::string_view arg, bool recurse, std::string& why,
                                                    bool includeHidden) const {
    std::string s(arg);
    // "C:\DOCS\" names the directory itself; keep "C:\" and "\" whole.
    while (s.size() > 1 && (s.back() == '\\' || s.back() == '/') && !(s.size() == 3 && s[1] == ':'))
        s.pop_back();
    fs::path dir;
    std::string pattern;
    // A failed lookup is not an error yet: its sentence goes to ignored, and the pattern step
    // below decides. An existing plain file also goes on to that step.
    if (!hasWildcard(s)) {
        std::string ignored;
        if (auto whole = existing(s, ignored)) {
            std::error_code ec;
            if (fs::is_directory(*whole, ec)) {
                dir = *whole;
                pattern = "*.*";
            }
        }
    }
    if (pattern.empty()) {
        pattern = lastComponent(s);
        // The directory part keeps its separator: "C:\DOCS\*.TXT" has 13 characters, the pattern
        // "*.TXT" takes 5, and the first 8, "C:\DOCS\", remain.
        std::string dirPart = s.substr(0, s.size() - pattern.size());
        if (dirPart.empty())
            dirPart = ".";
        if (world_ && dirPart.size() == 2 && dirPart[1] == ':')
            dirPart += "."; // "C:NAME": the drive's current directory
        auto d = existing(dirPart, why);
        if (!d)
            return std::nullopt;
        dir = *d;
    }
    std::vector<FoundFile> out;
    // The test is on pattern, not on the argument: a directory argument has become "*.*", so it is
    // no exact name and its hidden files still need includeHidden.
    walk(dir, pattern, recurse, !hasWildcard(pattern), includeHidden, world_.has_value(), {}, out);
    if (out.empty()) {
        why = "no file matches " + std::string(arg);
        return std::nullopt;
    }
    // Directory iteration has no fixed order. The comparison is by bytes, so "B.TXT" comes before
    // "a.txt", and "A.TXT" before "A/B.TXT".
    std::sort(out.begin(), out.end(),
              [](const FoundFile& a, const FoundFile& b) { return a.relative < b.relative; });
    return out;
}

std::string Paths::shown(const fs::path& host) const {
    if (world_)
        if (auto d = world_->toDos(fs::absolute(host)))
            return *d;
    return host.string();
}

std::optional<std::vector<std::string>> readListFile(const Paths& paths, std::string_view arg,
                                                     std::string& why) {
    auto host = paths.existing(arg, why);
    if (!host) {
        why = "list file " + why;
        return std::nullopt;
    }
    std::error_code ec;
    // existing accepts directories, so one is turned away here and gets the same message as a
    // failed read.
    const auto bytes = fs::is_directory(*host, ec) ? std::nullopt : dos::readFileBytes(*host);
    if (!bytes) {
        why = "list file " + std::string(arg) + " cannot be read";
        return std::nullopt;
    }
    return listFileNames(*bytes);
}

std::vector<std::string> listFileNames(std::string_view bytes) {
    std::vector<std::string> names;
    for (std::string& l : dos::splitLines(bytes)) {
        // Only the end is trimmed: in "  A.TXT  " the last kept index is 6, so 7 characters stay,
        // leading blanks included.
        const auto end = l.find_last_not_of(" \t");
        if (end == std::string::npos)
            continue;
        l.resize(end + 1);
        names.push_back(dos::cp1252ToUtf8(l));
    }
    return names;
}

std::optional<std::vector<std::string>>
readListFiles(const Paths& paths, const std::vector<std::string>& args, std::string& why) {
    std::vector<std::string> all;
    for (const std::string& a : args) {
        // The first list that fails ends the call, and names collected so far are dropped.
        auto names = readListFile(paths, a, why);
        if (!names)
            return std::nullopt;
        all.insert(all.end(), names->begin(), names->end());
    }
    return all;
}

bool memberMatches(std::string_view pattern, std::string_view memberPath) {
    // Both sides get "/", so the pattern "DOCS\A.TXT" can match a member stored as "DOCS/A.TXT".
    if (pattern.find_first_of("\\/") != std::string_view::npos)
        return dos::wildcardMatch(withSlashes(pattern), withSlashes(memberPath));
    return dos::wildcardMatch(pattern, lastComponent(memberPath));
}

bool hasWildcard(std::string_view word) {
    return word.find_first_of("*?") != std::string_view::npos;
}

} // namespace standin
