// e, x: members expanded by our own reader and decoder straight into the target. An archive made
// elsewhere is hostile input, so no outside program reads it: every name, kind, mode and size is
// checked here before a byte is written (tools/arj/arj_extract.h).
#include "tools/arj/adapter/arj_commands.h"

#include "tools/arj/arj_extract.h"
#include "tools/standin/safe_files.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace arj {

namespace fs = std::filesystem;

namespace {

// The name of volume number n (1, 2 ...) of a set whose first volume is first: NAME.A01, NAME.A02 ...
// in the case of the first volume's extension.
fs::path volumeName(const fs::path& first, int n) {
    char ext[8];
    std::snprintf(ext, sizeof ext, ".a%02d", n);
    const std::string own = first.extension().string();
    std::string e = ext;
    if (!own.empty() && std::isupper(static_cast<unsigned char>(own.back())))
        for (char& ch : e)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    fs::path p = first;
    p.replace_extension(e);
    return p;
}

struct Volume {
    std::unique_ptr<FileSource> src;
    Archive archive;
};

} // namespace

int extractMembers(const Request& r, Environment& env) {
    standin::Console& console = env.console;
    auto a = openArchive(r.archive, env, "nothing was extracted");
    if (!a)
        return standin::kExitFailure;
    standin::ExitStatus status;
    auto members = selectMembers(r, a->archive, env, status);
    if (!members)
        return standin::kExitFailure;
    if (members->empty()) {
        console.error("no file of the archive was named; nothing was extracted");
        return standin::kExitFailure;
    }
    std::string why;
    fs::path dir = ".";
    if (!r.target.empty()) {
        auto resolved = env.paths.resolve(r.target, why);
        if (!resolved) {
            console.error(why + "; nothing was extracted");
            return standin::kExitFailure;
        }
        dir = *resolved;
    }
    auto target = standin::ExtractTarget::open(fs::absolute(dir), true, why);
    if (!target) {
        console.error(why + "; nothing was extracted");
        return standin::kExitFailure;
    }
    console.lines(archiveBanner(a->archive, r.archive));

    std::vector<MemberRef> refs;
    for (std::size_t i : *members)
        refs.push_back({a->src.get(), &a->archive.members[i]});
    // With -v the volumes that follow (NAME.A01, NAME.A02 ...) are read while the one before says the set
    // goes on; their members are taken when every member was asked for, and the rest of a taken file
    // always.
    const bool allAsked = members->size() == a->archive.members.size();
    std::vector<Volume> more;
    const bool volumes = std::find(r.arjSwitches.begin(), r.arjSwitches.end(), "-v") != r.arjSwitches.end();
    const Archive* last = &a->archive;
    for (int n = 1; volumes && (last->main.header.flags & kFlagVolume) && n <= 999; ++n) {
        const fs::path next = volumeName(a->host, n);
        Volume v;
        v.src = std::make_unique<FileSource>(next.string());
        ArchiveRead read = v.src->ok() ? readArchive(*v.src) : ArchiveRead{std::nullopt, "cannot be read"};
        if (!read.archive) {
            console.error(env.paths.shown(next) + " (the next volume) " + read.error);
            status.fail();
            break;
        }
        v.archive = std::move(*read.archive);
        more.push_back(std::move(v));
        last = &more.back().archive;
    }
    for (const Volume& v : more) {
        for (const Entry& e : v.archive.members) {
            const bool rest = (e.header.flags & kFlagExtFile) && !refs.empty() &&
                              (refs.back().entry->header.flags & kFlagVolume) &&
                              refs.back().entry->header.name == e.header.name;
            if (allAsked || rest)
                refs.push_back({v.src.get(), &e});
        }
    }

    ExtractOptions options;
    options.withPaths = r.verb == Verb::ExtractWithPaths;
    options.overwrite = r.overwrite ? Overwrite::Always : r.noQuestions ? Overwrite::Never : Overwrite::Ask;
    options.codePage = env.codePage;
    options.keyFd = env.keyFd;
    options.password = r.password;
    options.lines = LineStyle::Arj;
    options.shownTarget = r.target;
    const ExtractSummary sum = arj::extractMembers(refs, &*target, options, console);
    console.lines(arjTally(sum.written, sum.failed));
    if (sum.failed > 0)
        status.fail();
    return status.code;
}

} // namespace arj
