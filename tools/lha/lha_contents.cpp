/*
 * Turns an archive on disk into the member list that the commands work on, and gathers the member
 * names a request gives. The reader is walked once from start to end; every header becomes a
 * Member with a decoded, rootless path, and damage is kept as flags beside the members found.
 * Positions in that list are what the commands use to refer to members, so its order must remain
 * that of the archive.
 */
#include "tools/lha/lha_tool.h"
#include "tools/lha/stored_names.h"

namespace lha {

// Damage after at least one member still gives a result: callers that rewrite the archive must
// test `damaged` themselves, while extraction goes on with what was found.
std::optional<ArchiveContents> readContents(const std::filesystem::path& archive, const std::string& codePage,
                                            std::string& why, std::uint64_t start) {
    std::string error;
    std::unique_ptr<LzhReader> reader = LzhReader::open(archive, &error, start);
    if (!reader) {
        why = error;
        return std::nullopt;
    }
    ArchiveContents c;
    while (std::optional<MemberInfo> info = reader->next()) {
        Member m;
        std::string path = info->path;
        // A directory's name is all in `path`, and its closing slashes are dropped: "docs/"
        // becomes "docs". For a file, `path` is put directly before fileName.
        if (info->isDirectory) {
            while (!path.empty() && path.back() == '/')
                path.pop_back();
            m.realPath = decodeStoredName(path, info->osType, codePage);
        } else {
            m.realPath = decodeStoredName(path + info->fileName, info->osType, codePage);
        }
        // A root (a "\" or "/" first, as LHMelt, MacLHA and Tascal store it) is no part of the name: the
        // member lands inside the target. Drives and ".." are left for the extraction to refuse.
        m.realPath.erase(0, m.realPath.find_first_not_of('/'));
        // The move comes last because the lines above still read path, fileName and osType from
        // `info`.
        m.info = std::move(*info);
        c.members.push_back(std::move(m));
    }
    c.damagedStart = reader->skippedDamagedStart();
    c.damagedEnd = reader->stoppedAtDamage();
    c.damaged = c.damagedEnd || c.damagedStart;
    if (!c.members.empty())
        c.start = c.members.front().info.offset;
    // No members and no damage is a valid, empty result; only the two together are an error.
    if (c.members.empty() && c.damaged) {
        why = "not an LHA archive, or damaged before its first member";
        return std::nullopt;
    }
    return c;
}

// One entry per member in the same order, so an index into the result is also an index into
// contents.members.
std::vector<std::string> memberPaths(const ArchiveContents& contents) {
    std::vector<std::string> paths;
    for (const Member& m : contents.members)
        paths.push_back(m.realPath);
    return paths;
}

// Command-line names come first, then the lines of the list files. nullopt means a list file
// failed; an empty vector means nothing was named, which extraction takes as all members and
// deletion refuses.
std::optional<std::vector<std::string>> memberArguments(const Request& r, const standin::Paths& paths,
                                                        std::string& why) {
    std::vector<std::string> args = r.names;
    if (!r.listFiles.empty()) {
        std::optional<std::vector<std::string>> lines = standin::readListFiles(paths, r.listFiles, why);
        if (!lines)
            return std::nullopt;
        args.insert(args.end(), lines->begin(), lines->end());
    }
    return args;
}

} // namespace lha
