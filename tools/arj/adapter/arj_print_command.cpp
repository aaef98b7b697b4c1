// p: members decoded by our own reader to standard output.
#include "tools/arj/adapter/arj_commands.h"

#include "tools/arj/adapter/arj_listing.h"
#include "tools/arj/arj_decoder.h"
#include "tools/arj/arj_extract.h"

#include <string_view>

namespace arj {

namespace fs = std::filesystem;

// Members are handled one by one, and a garbled or damaged one marks status as failed without
// stopping those after it. When the selection is empty the loop does nothing and the exit code is
// whatever selectMembers left in status.
int printMembers(const Request& r, Environment& env) {
    auto a = openArchive(r.archive, env, "nothing was printed");
    if (!a)
        return standin::kExitFailure;
    standin::ExitStatus status;
    auto members = selectMembers(r, a->archive, env, status);
    if (!members)
        return standin::kExitFailure;
    for (std::size_t i : *members) {
        const Entry& e = a->archive.members[i];
        const std::string name = hostName(e.header, env.codePage);
        // A directory has no contents to print, so it is passed over without a heading and without
        // counting as a failure.
        if (e.header.fileType == FileType::Directory)
            continue;
        if (e.header.flags & kFlagGarbled) {
            env.console.error(name + ": garbled with a password; not printed");
            status.fail();
            continue;
        }
        env.console.line("File: " + name);
        // Each decoded piece goes out at once, so the CRC can be compared only afterwards: a
        // damaged member's bytes have already been printed when the error appears.
        const DecodeResult res = decodeMember(*a->src, e, [&](const std::uint8_t* p, std::size_t n) {
            env.console.bytes(std::string_view(reinterpret_cast<const char*>(p), n));
            return true;
        });
        env.console.line("");
        if (res.status != DecodeStatus::Ok || res.crc != e.header.crc) {
            env.console.error(name + ": damaged (bad data or CRC)");
            status.fail();
        }
    }
    return status.code;
}

} // namespace arj
