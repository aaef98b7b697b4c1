/*
 * Builds the list of files for an add command from arguments, list files and exclusions.
 * gatherSources first settles the arguments and patterns, then handles one argument at a time:
 * leftOutFiles supplies the entries to report, Paths::expand the candidates, and each candidate
 * passes the exclusion, stat and duplicate checks in that order. The set of file identities is
 * shared by all arguments, so the first one to reach a file keeps it.
 */
#include "tools/standin/file_sources.h"

#include "platform/dos/dos_world.h"
#include "tools/standin/left_out_files.h"

#include <algorithm>
#include <unordered_set>

namespace standin {

namespace {

// Inode numbers are unique only within one device, so both fields are needed. Hard links to one
// file compare equal.
struct FileId {
    dev_t dev;
    ino_t ino;
    bool operator==(const FileId&) const = default;
};
struct FileIdHash {
    std::size_t operator()(const FileId& f) const {
        return std::hash<std::uint64_t>()(static_cast<std::uint64_t>(f.ino) * 1000003u ^
                                          static_cast<std::uint64_t>(f.dev));
    }
};

std::optional<std::vector<std::string>> listed(const Paths& paths, const std::vector<std::string>& files,
                                               std::string& why) {
    auto names = readListFiles(paths, files, why);
    if (!names)
        return std::nullopt;
    std::vector<std::string> out;
    out.reserve(names->size());
    for (std::string& n : *names) {
        // readListFiles has already cut trailing blanks; this cuts the leading ones, so "  A.TXT"
        // starts at index 2.
        const auto b = n.find_first_not_of(" \t");
        if (b != std::string::npos)
            out.push_back(n.substr(b));
    }
    return out;
}

} // namespace

std::optional<GatheredSources> gatherSources(const Paths& paths, const SourceChoice& choice,
                                             std::string& why) {
    GatheredSources g;
    g.arguments = choice.names;
    auto more = listed(paths, choice.listFiles, why);
    if (!more)
        return std::nullopt;
    g.arguments.insert(g.arguments.end(), more->begin(), more->end());
    auto exclusions = listed(paths, choice.exclusionFiles, why);
    if (!exclusions) {
        // Completes the sentence from listed, giving for instance "exclusion list file X.LST
        // cannot be read".
        why = "exclusion " + why;
        return std::nullopt;
    }
    exclusions->insert(exclusions->begin(), choice.exclusionNames.begin(), choice.exclusionNames.end());

    std::unordered_set<FileId, FileIdHash> seen;
    // Entering these identities beforehand makes the duplicate check below drop them without a
    // problem line.
    for (const std::filesystem::path& p : choice.never) {
        struct stat st {};
        if (::stat(p.c_str(), &st) == 0)
            seen.insert({st.st_dev, st.st_ino});
    }
    for (std::size_t a = 0; a < g.arguments.size(); ++a) {
        const std::string& arg = g.arguments[a];
        for (const LeftOutFile& l : leftOutFiles(paths, arg, choice.recurse, choice.includeHidden)) {
            g.problems.push_back(paths.shown(l.host) + " is " + l.reason + ", file left out");
            // A name DOS cannot hold is reported but leaves complete as it is.
            if (l.reason != kNameDosCannotHold)
                g.complete = false;
        }
        std::string notFound;
        auto found = paths.expand(arg, choice.recurse, notFound, choice.includeHidden);
        if (!found) {
            g.problems.push_back(notFound);
            g.complete = false;
            continue;
        }
        if (choice.dosOrder) {
            // Each name lower-cased once, not in every comparison.
            std::vector<std::pair<std::string, std::size_t>> keys;
            keys.reserve(found->size());
            for (std::size_t i = 0; i < found->size(); ++i)
                keys.emplace_back(dos::lower((*found)[i].relative), i);
            // Only the lower-cased names are compared; being stable, the sort leaves "A.TXT" and
            // "a.txt" in the order expand gave them.
            std::stable_sort(keys.begin(), keys.end(),
                             [](const auto& x, const auto& y) { return x.first < y.first; });
            std::vector<FoundFile> sorted;
            sorted.reserve(found->size());
            for (const auto& k : keys)
                sorted.push_back(std::move((*found)[k.second]));
            *found = std::move(sorted);
        }
        for (FoundFile& f : *found) {
            // Tested before stat, so an excluded file neither raises a problem nor claims its
            // identity.
            const bool excluded =
                std::any_of(exclusions->begin(), exclusions->end(),
                            [&](const std::string& x) { return memberMatches(x, f.relative); });
            if (excluded)
                continue;
            SourceFile s;
            if (::stat(f.host.c_str(), &s.st) != 0 || !S_ISREG(s.st.st_mode)) {
                g.problems.push_back(paths.shown(f.host) + " cannot be read, file left out");
                g.complete = false;
                continue;
            }
            // insert reports false for a known identity, so a second name or link to the same file
            // is skipped silently.
            if (!seen.insert({s.st.st_dev, s.st.st_ino}).second)
                continue;
            s.host = std::move(f.host);
            s.relative = std::move(f.relative);
            s.argument = a;
            g.files.push_back(std::move(s));
        }
    }
    return g;
}

} // namespace standin
