#include "tools/zip/sfx/zip_sfx_extract.h"

#include "tools/standin/names.h"
#include "tools/standin/safe_files.h"
#include "tools/zip/zip_member.h"

#include <zlib.h>

namespace ziptool {

namespace {

constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::size_t kLocalSize = 30;
constexpr std::size_t kChunk = 64 * 1024;

enum class Outcome { Ok, Damaged, Unreadable, WriteFailed };

// Where a member's packed data begins, from its local header; nothing when the header is not there.
std::optional<std::uint64_t> dataStart(const ReadAt& read, std::uint64_t fileSize, std::uint64_t headerAt) {
    std::string h;
    if (headerAt > fileSize || !read(headerAt, kLocalSize, h) || le32(h, 0) != kLocalSignature)
        return std::nullopt;
    return headerAt + kLocalSize + le16(h, 26) + le16(h, 28);
}

// Decodes one member into sink: stored data copied, deflated data through zlib. The output may never
// pass the size the directory gives (an archive may claim anything), and it must end at that size with
// the directory's CRC.
Outcome decode(const ReadAt& read, std::uint64_t fileSize, std::uint64_t shift, const Member& m,
               const std::function<bool(std::string_view)>& sink, std::string& why) {
    const auto start = dataStart(read, fileSize, shift + m.localOffset);
    if (!start || *start > fileSize || m.packedSize > fileSize - *start) {
        why = "its data is not in the archive";
        return Outcome::Damaged;
    }
    z_stream z{};
    if (m.method == 8 && inflateInit2(&z, -15) != Z_OK) {
        why = "no memory to inflate it";
        return Outcome::Unreadable;
    }
    std::uint64_t produced = 0;
    uLong crc = ::crc32(0, nullptr, 0);
    Outcome outcome = Outcome::Ok;
    bool ended = m.method == 0;
    auto deliver = [&](const char* d, std::size_t n) {
        if (n > m.size - produced) {
            why = "its data is longer than its size says";
            outcome = Outcome::Damaged;
            return false;
        }
        produced += n;
        crc = ::crc32(crc, reinterpret_cast<const Bytef*>(d), static_cast<uInt>(n));
        if (!sink(std::string_view(d, n))) {
            outcome = Outcome::WriteFailed;
            return false;
        }
        return true;
    };
    std::string in;
    std::vector<char> out(kChunk);
    for (std::uint64_t at = 0; outcome == Outcome::Ok && at < m.packedSize;) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, m.packedSize - at));
        if (!read(*start + at, n, in)) {
            why = "its data cannot be read";
            outcome = Outcome::Damaged;
            break;
        }
        at += n;
        if (m.method == 0) {
            deliver(in.data(), in.size());
            continue;
        }
        z.next_in = reinterpret_cast<Bytef*>(in.data());
        z.avail_in = static_cast<uInt>(in.size());
        while (outcome == Outcome::Ok && z.avail_in > 0 && !ended) {
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = static_cast<uInt>(out.size());
            const int rc = inflate(&z, Z_NO_FLUSH);
            if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
                why = "its compressed data is damaged";
                outcome = Outcome::Damaged;
                break;
            }
            deliver(out.data(), out.size() - z.avail_out);
            ended = rc == Z_STREAM_END;
            if (rc == Z_BUF_ERROR && z.avail_out != 0)
                break; // needs more input
        }
    }
    if (m.method == 8) {
        // Output still held inside zlib once all input is given.
        while (outcome == Outcome::Ok && !ended) {
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = static_cast<uInt>(out.size());
            const int rc = inflate(&z, Z_FINISH);
            if (rc != Z_STREAM_END && !(rc == Z_BUF_ERROR && z.avail_out == 0)) {
                why = "its compressed data is cut short or damaged";
                outcome = Outcome::Damaged;
                break;
            }
            deliver(out.data(), out.size() - z.avail_out);
            ended = rc == Z_STREAM_END;
        }
        inflateEnd(&z);
    }
    if (outcome == Outcome::Ok && produced != m.size) {
        why = "its data is shorter than its size says";
        outcome = Outcome::Damaged;
    } else if (outcome == Outcome::Ok && crc != m.crc) {
        why = "CRC error";
        outcome = Outcome::Damaged;
    }
    return outcome;
}

bool chosen(const Member& m, const std::vector<std::string>& patterns) {
    if (patterns.empty())
        return true;
    for (const std::string& p : patterns)
        if (standin::memberMatches(p, m.name) || dos::equalsNoCase(p, m.name))
            return true;
    return false;
}

} // namespace

std::vector<std::string> sfxUsage() {
    return {
        "Self-extracting zip archive",
        "Usage: PROGRAM [-t] [-o | -n] [-d DIR] [target\\] [members...]",
        "  Extracts every member (or those named; DOS wildcards allowed) with its directories into",
        "  the target (default: the current directory), asking before it replaces a file.",
        "  -t  test the members, write nothing   -o  replace files without asking",
        "  -n  never replace a file              -d DIR  extract into DIR",
    };
}

std::optional<SfxRequest> parseSfxArguments(const std::vector<std::string>& args, std::string& why) {
    SfxRequest r;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.size() > 1 && a[0] == '-') {
            const std::string s = dos::lower(a.substr(1));
            if (s == "t")
                r.test = true;
            else if (s == "o")
                r.overwrite = true;
            else if (s == "n")
                r.never = true;
            else if (s == "d" && i + 1 < args.size())
                r.target = args[++i];
            else {
                why = s == "d" ? "-d needs the directory to extract into" : "unknown switch " + a;
                return std::nullopt;
            }
        } else if (r.target.empty() && standin::looksLikeDirectory(a)) {
            r.target = a;
        } else {
            r.members.push_back(a);
        }
    }
    if (r.overwrite && r.never) {
        why = "-o and -n cannot both be given";
        return std::nullopt;
    }
    return r;
}

int extractAppended(const ReadAt& read, std::uint64_t fileSize, std::time_t archiveTime,
                    const SfxRequest& request, const standin::Paths& paths, standin::Console& console,
                    int keyFd) {
    std::string why;
    const auto directory = readDirectory(read, fileSize, why);
    if (!directory) {
        console.error("the archive in this program: " + why);
        return standin::kExitFailure;
    }
    const std::vector<Member> members = membersOf(*directory, standin::kDosCodePage, archiveTime);
    std::optional<standin::ExtractTarget> target;
    if (!request.test) {
        const auto host = paths.resolve(request.target.empty() ? "." : request.target, why);
        if (host)
            target = standin::ExtractTarget::open(*host, true, why);
        if (!target) {
            console.error(why + "; nothing was extracted");
            return standin::kExitFailure;
        }
    }
    standin::ExitStatus status;
    std::size_t done = 0, bad = 0, matched = 0;
    for (const Member& m : members) {
        if (!chosen(m, request.members))
            continue;
        ++matched;
        const std::string shown = shownText(m.name);
        auto comps = standin::safeComponents(m.name, why);
        if (!comps) {
            // "./" (an archive may store one) is the target itself.
            if (m.directory && m.name.find_first_not_of("./") == std::string::npos)
                continue;
            console.error(shown + ": " + why + "; not extracted (it would land outside the target)");
            status.fail();
            continue;
        }
        if (m.symlink) {
            console.error(shown + ": a symbolic link; not extracted");
            status.fail();
            continue;
        }
        if (m.directory) {
            if (target && !target->makeDirectory(*comps, why)) {
                console.error(shown + ": " + why + "; not extracted");
                status.fail();
            }
            continue;
        }
        if (m.encrypted || (m.method != 0 && m.method != 8)) {
            console.error(shown +
                          (m.encrypted ? ": encrypted" : ": compression method " + std::to_string(m.method)) +
                          "; this program cannot read it (extract it with PKUNZIP)");
            status.fail();
            continue;
        }
        if (request.test) {
            console.part("    testing: " + shown + " ... ");
            const Outcome o = decode(
                read, fileSize, directory->shift, m, [](std::string_view) { return true; }, why);
            if (o == Outcome::Ok) {
                console.line("OK");
                ++done;
            } else {
                console.line("failed");
                console.error(shown + ": damaged (" + why + ")");
                ++bad;
                status.fail();
            }
            continue;
        }
        switch (request.overwrite ? standin::Existing::Nothing : target->existing(*comps)) {
        case standin::Existing::Nothing:
            break;
        case standin::Existing::File:
            if (request.never || !console.askYesNo(shown + " already exists. Overwrite it?", keyFd)) {
                console.line("  skipping: " + shown);
                continue;
            }
            break;
        default:
            console.error(shown + ": a directory or link of that name is in the way; not extracted");
            status.fail();
            continue;
        }
        auto file = target->createFile(*comps, why);
        if (!file) {
            console.error(shown + ": " + why + "; not extracted");
            status.fail();
            continue;
        }
        console.part(std::string(m.method == 0 ? " extracting: " : "  inflating: ") + shown + " ... ");
        std::string wwhy;
        const Outcome o = decode(
            read, fileSize, directory->shift, m, [&](std::string_view d) { return file->write(d, wwhy); },
            why);
        if (o != Outcome::Ok) {
            file->discard();
            console.line("failed");
            console.error(shown + ": " + (o == Outcome::WriteFailed ? wwhy : "damaged (" + why + ")") +
                          "; not extracted");
            ++bad;
            status.fail();
            continue;
        }
        file->setModified(m.modified);
        file->setDurable(false);
        if (m.unixMode & 0777)
            file->setMode(m.unixMode & 0777);
        if (!file->commit(why)) {
            console.line("failed");
            console.error(shown + ": " + why);
            status.fail();
            continue;
        }
        console.line("OK");
        ++done;
    }
    if (matched == 0 && !request.members.empty()) {
        console.error("no member of the archive matches what was named");
        status.fail();
    }
    if (request.test)
        console.line(bad == 0 ? "No errors detected in the archive of this program"
                              : std::to_string(bad) + " damaged member" + (bad == 1 ? "" : "s") + " found");
    return status.code;
}

} // namespace ziptool
