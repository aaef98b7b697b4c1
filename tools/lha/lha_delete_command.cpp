// d: the archive rewritten without the named members, every other member copied byte for byte.
#include "tools/lha/archive_rewrite.h"
#include "tools/lha/lha_tool.h"
#include "tools/standin/names.h"

#include <algorithm>

namespace lha {

// Nothing on disk changes until all arguments have been matched, so each early return leaves the
// archive as it was.
int deleteMembers(const Request& r, const standin::Paths& paths, standin::Console& console) {
    std::string why;
    const std::optional<std::filesystem::path> archive = paths.existing(r.archive, why);
    if (!archive) {
        console.error(why);
        return standin::kExitFailure;
    }
    const std::optional<ArchiveContents> contents = readContents(*archive, r.codePage, why);
    // The rewrite can copy only members that were read, so going on with a damaged archive would
    // drop what follows the damage.
    if (!contents || contents->damaged) {
        console.error(paths.shown(*archive) + ": " + (contents ? std::string("damaged archive") : why) +
                      "; it was left unchanged");
        return standin::kExitFailure;
    }
    const std::optional<std::vector<std::string>> args = memberArguments(r, paths, why);
    if (!args) {
        console.error(why);
        return standin::kExitFailure;
    }
    // Extraction takes an empty list to mean every member; here that would empty the archive, so
    // it is an error.
    if (args->empty()) {
        console.error("no member named to delete; " + paths.shown(*archive) + " was left unchanged");
        return standin::kExitFailure;
    }
    standin::ExitStatus status;
    const standin::ShownNames shown(memberPaths(*contents), 12);
    std::vector<bool> gone(contents->members.size(), false);
    // One argument may mark several members, and a member marked twice is deleted once. A name
    // that matches nothing fails the exit code but does not stop the other deletions.
    for (const std::string& a : *args) {
        bool any = false;
        for (std::size_t i = 0; i < contents->members.size(); ++i)
            if (shown.matches(a, i)) {
                gone[i] = true;
                any = true;
            }
        if (!any) {
            console.error(a + ": no such member in the archive");
            status.fail();
        }
    }
    if (std::none_of(gone.begin(), gone.end(), [](bool g) { return g; })) {
        console.error(paths.shown(*archive) + " was left unchanged");
        return standin::kExitFailure;
    }
    // Each CopiedMember keeps the member's index in `contents`, not its place in `kept`: with
    // member 1 of 0..2 gone, the entries are 0 and 2.
    std::vector<OutputMember> kept;
    for (std::size_t i = 0; i < contents->members.size(); ++i) {
        std::string p = contents->members[i].realPath;
        std::replace(p.begin(), p.end(), '/', '\\');
        if (gone[i])
            console.line("Deleting " + p);
        else
            kept.emplace_back(CopiedMember{i});
    }
    if (kept.empty()) {
        // An archive without members is no archive: as DOS LHA does, the file goes.
        std::error_code ec;
        // The result is status.code rather than plain success, since an unmatched name may have
        // failed earlier.
        if (!std::filesystem::remove(*archive, ec)) {
            console.error(paths.shown(*archive) + ": " + ec.message());
            return standin::kExitFailure;
        }
        console.line("No member left: " + paths.shown(*archive) + " deleted");
        return status.code;
    }
    // `contents` is passed because the indexes in `kept` refer to its members.
    if (!writeArchive(*archive, *archive, *contents, kept, why)) {
        console.error(paths.shown(*archive) + ": " + why + "; the archive was left unchanged");
        return standin::kExitFailure;
    }
    return status.code;
}

} // namespace lha
