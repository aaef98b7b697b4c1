// y - je1 and -je: a self-extracting program made from an archive.
#include "tools/arj/adapter/arj_commands.h"

#include "sfx/self_extracting.h"
#include "tools/arj/sfx_signature.h"

#include <cctype>
#include <cstdint>

namespace arj {

namespace fs = std::filesystem;

namespace {

// The last character of the old extension decides the case: "GAMES.ARJ" gives "GAMES.EXE" and
// "games.arj" gives "games.exe". A missing extension, or one ending in a digit, gives ".exe". The
// cast is needed because std::isupper is undefined for negative char values.
std::string exeNameFor(const fs::path& archive) {
    const std::string ext = archive.extension().string();
    const bool upper = !ext.empty() && std::isupper(static_cast<unsigned char>(ext.back()));
    fs::path p = archive;
    p.replace_extension(upper ? ".EXE" : ".exe");
    return p.string();
}

} // namespace

// All checks on the archive come before the program is built, so a refused archive leads to no
// call that would write one. Each failure prints its reason and returns kExitFailure.
int makeSfxFrom(const fs::path& archiveHost, const std::string& shownArchive, Environment& env) {
    FileSource src(archiveHost.string());
    ArchiveRead read = readArchive(src);
    if (!read.archive) {
        env.console.error(shownArchive + " " + read.error + "; no self-extracting program was made");
        return standin::kExitFailure;
    }
    // One unsuitable member is enough to refuse the whole archive.
    for (const Entry& e : read.archive->members) {
        if (e.header.flags & kFlagGarbled) {
            env.console.error(shownArchive + " holds garbled files, which the self-extracting program cannot "
                                             "expand; no self-extracting program was made");
            return standin::kExitFailure;
        }
        if (e.header.flags & (kFlagVolume | kFlagExtFile)) {
            env.console.error(shownArchive +
                              " is one volume of a multiple-volume archive; no self-extracting "
                              "program was made");
            return standin::kExitFailure;
        }
    }
    // Copies only the span from the main header to afterEnd: with an offset of 100 and afterEnd at
    // 5100, 5000 bytes are taken, and whatever lies before or behind them is left out.
    const std::uint64_t from = read.archive->main.offset;
    const std::uint64_t size = read.archive->afterEnd - from;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (src.readAt(from, bytes.data(), bytes.size()) != bytes.size()) {
        env.console.error(shownArchive + " cannot be read; no self-extracting program was made");
        return standin::kExitFailure;
    }
    const fs::path exe = exeNameFor(archiveHost);
    std::string why;
    // An empty stub path skips the call, so why stays empty and the message names the missing
    // stub.
    if (env.sfxStub.empty() || !sfx::makeSelfExtracting(env.sfxStub, sfxSignature(), bytes, exe, &why)) {
        env.console.error((why.empty() ? "the self-extractor stub (arj-sfx-stub) is not installed" : why) +
                          "; no self-extracting program was made");
        return standin::kExitFailure;
    }
    env.console.line("Self-extracting program " + env.paths.shown(exe) + " made from " + shownArchive);
    return standin::kExitOk;
}

} // namespace arj
