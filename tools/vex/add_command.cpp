// vex a / vex m: add (or move) host files into an archive. The plan (which file becomes which member,
// under which DOS name, in which order) is made first from the file listing; then the new archive is
// written member by member, each file streamed through the encoder straight into it, and put in place
// only when complete.
#include "platform/dos/dos_world.h"
#include "tools/standin/file_sources.h"
#include "tools/vex/dos_names.h"
#include "tools/vex/member_codec.h"
#include "tools/vex/member_namer.h"
#include "tools/vex/parallel_encoder.h"
#include "tools/vex/vex_core.h"
#include "vexformat/archive/archive_format.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace vextool {

namespace {

// A member of the new archive: taken over from the old one, or made from a host file.
struct Planned {
    Member member;
    // The host file (its native path; a string, as a path object keeps a list of its components too),
    // empty for a member taken over.
    std::string source;
    std::uint64_t size = 0; // the host file's size when planned (for sorting by size)
    bool replaces = false;
    // The member a file replaces, kept when the file cannot be read (apart: most plans replace nothing).
    std::unique_ptr<Member> previous;
};

std::string relativeDirs(const std::vector<std::string>& dirs) {
    std::string s;
    for (const std::string& d : dirs)
        s += d + "/";
    return s;
}

void sortMembers(std::vector<Planned>& members, char key) {
    auto ext = [](const Member& m) {
        const auto d = m.name.find('.');
        return d == std::string::npos ? std::string{} : m.name.substr(d + 1);
    };
    auto size = [](const Planned& p) { return p.source.empty() ? std::uint64_t{p.member.size} : p.size; };
    switch (key) {
    case 'n':
        std::stable_sort(members.begin(), members.end(), [](const Planned& a, const Planned& b) {
            return a.member.path + a.member.name < b.member.path + b.member.name;
        });
        break;
    case 'e':
        std::stable_sort(members.begin(), members.end(), [&](const Planned& a, const Planned& b) {
            return std::make_pair(ext(a.member), a.member.name) <
                   std::make_pair(ext(b.member), b.member.name);
        });
        break;
    case 't':
        std::stable_sort(members.begin(), members.end(), [](const Planned& a, const Planned& b) {
            return std::make_pair(a.member.date, a.member.time) <
                   std::make_pair(b.member.date, b.member.time);
        });
        break;
    case 's':
        std::stable_sort(members.begin(), members.end(),
                         [&](const Planned& a, const Planned& b) { return size(a) < size(b); });
        break;
    default:
        break;
    }
}

std::optional<std::string> readComment(Session& s, const std::string& arg) {
    std::string why;
    auto host = s.paths.existing(arg, why);
    if (!host) {
        fail(s, "comment file " + why);
        return std::nullopt;
    }
    auto file = MappedFile::open(*host, why);
    if (!file) {
        fail(s, "comment file " + arg + " cannot be read (" + why + ")");
        return std::nullopt;
    }
    std::string text(file->bytes().begin(), file->bytes().end());
    while (!text.empty() && (text.back() == '\x1A' || text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    return text;
}

// The old member a host file replaces: the one of the same stored path whose real name is the file's
// name; else one without a recorded real name whose DOS name is the file's name in any case (a member
// added on DOS).
std::size_t findExisting(const std::vector<Planned>& plan, std::size_t oldCount, const std::string& path,
                         const std::string& hostName, const std::vector<bool>& claimed) {
    for (std::size_t i = 0; i < oldCount; ++i) {
        const Member& m = plan[i].member;
        if (!claimed[i] && m.path == path &&
            (m.longName.empty() ? m.name == hostName : m.longName == hostName))
            return i;
    }
    for (std::size_t i = 0; i < oldCount; ++i) {
        const Member& m = plan[i].member;
        if (!claimed[i] && m.path == path && m.longName.empty() && dos::equalsNoCase(m.name, hostName))
            return i;
    }
    return oldCount;
}

} // namespace

int addFiles(const Options& o, Session& s) {
    auto la = loadArchive(s, o.archive, false);
    if (!la)
        return 1;
    if (la->exists && la->file->bytes().empty())
        la->read = ReadResult{}; // an empty file holds nothing to keep: it becomes the archive
    if (la->exists && !la->read.ok()) {
        reportDamage(la->read, o.archive, s);
        fail(s, o.archive + " is damaged or not an archive; it was left as it was");
        return 1;
    }
    // The files named, each once; the archive itself and the self-extracting program being made never
    // join. In the order a DOS directory listing gives: by name without regard to case.
    standin::SourceChoice choice;
    choice.names = o.names;
    choice.listFiles = o.listFiles;
    choice.recurse = o.subdirectories;
    choice.dosOrder = true;
    choice.never = {la->host};
    if (o.makeExe)
        choice.never.push_back(exeNameFor(la->host));
    std::string why;
    auto gathered = standin::gatherSources(s.paths, choice, why);
    if (!gathered) {
        fail(s, why);
        return 1;
    }
    if (gathered->arguments.empty() && !o.comment) {
        fail(s, "no files named");
        return 1;
    }
    for (const std::string& problem : gathered->problems)
        fail(s, problem);
    bool incomplete = !gathered->complete;
    struct Source {
        fs::path host;
        std::vector<std::string> relDirs;
        struct stat st;
    };
    std::vector<Source> sources;
    sources.reserve(gathered->files.size());
    for (standin::SourceFile& f : gathered->files) {
        Source src{std::move(f.host), splitAt(f.relative, '/'), f.st};
        if (!src.relDirs.empty())
            src.relDirs.pop_back(); // the file's own name
        sources.push_back(std::move(src));
    }
    if (!gathered->arguments.empty() && sources.empty()) {
        fail(s, "nothing to add; the archive is unchanged");
        return 1;
    }
    const bool namedFiles = !gathered->arguments.empty();
    gathered.reset(); // every file is in sources now: a tree of many files is held once

    // With stored paths every new member carries a record, and records can name only the first 65,535
    // members: more files than that cannot all go in, whatever their names (said before any is planned).
    if (o.storePaths && sources.size() > kMaxRecordEntry) {
        fail(s, std::to_string(sources.size()) +
                    " files with their paths (/p): each needs a record, which only "
                    "the first 65,535 members can have; the archive is unchanged");
        return 1;
    }

    // The plan: the old members first, in their order; a file of the same real name replaces its member.
    Archive& old = la->read.archive;
    std::vector<Planned> plan;
    plan.reserve(old.members.size() + sources.size());
    for (Member& m : old.members)
        plan.push_back({m, {}, 0, false, nullptr});
    const std::size_t oldCount = plan.size();
    std::vector<bool> claimed(oldCount, false);
    Namer namer(old);
    std::vector<fs::path> stored;
    for (const Source& src : sources) {
        const std::string hostName = src.host.filename().string();
        std::string path;
        std::string hostDirs;
        if (o.storePaths) {
            std::vector<std::pair<std::string, std::string>> made;
            path = namer.dirPath(src.relDirs, made);
            for (const auto& [host, alias] : made)
                s.console.line("Directory " + host + " stored as " + alias);
            for (std::size_t i = 0; i < src.relDirs.size(); ++i)
                if (shortForm(src.relDirs[i]) != src.relDirs[i])
                    hostDirs = relativeDirs(src.relDirs);
            if (path.size() > kMaxStoredPath) {
                fail(s, s.paths.shown(src.host) + ": stored path longer than 79 characters, file left out");
                incomplete = true;
                continue;
            }
        }
        if (static_cast<std::uint64_t>(src.st.st_size) > vex::kMaxMemberSize) {
            fail(s, s.paths.shown(src.host) + " is larger than 30,081,023 bytes, file left out");
            incomplete = true;
            continue;
        }
        Member m;
        m.path = path;
        m.hasPath = o.storePaths;
        m.hostDirs = hostDirs;
        dosStamp(src.st.st_mtime, m.date, m.time);
        const std::size_t existing = findExisting(plan, oldCount, path, hostName, claimed);
        if (existing < oldCount) {
            claimed[existing] = true;
            Planned& p = plan[existing];
            m.name = p.member.name;
            m.comment = p.member.comment;
            m.otherRecords = p.member.otherRecords;
            m.longName = m.name != hostName ? hostName : std::string{};
            auto previous = std::make_unique<Member>(std::move(p.member));
            p = {std::move(m), src.host, static_cast<std::uint64_t>(src.st.st_size), true,
                 std::move(previous)};
            continue;
        }
        // The DOS form of the name when it is free, else an alias of its own: "a.txt" and "A.TXT" of one
        // directory become A.TXT and A~1.TXT, each with its real name recorded.
        std::string name = shortForm(hostName);
        if (name.empty() || namer.taken(name)) {
            name = namer.fileAlias(hostName);
            s.console.line("Long name " + hostName + " stored as " + name);
        }
        namer.reserve(name);
        m.name = name;
        m.longName = name != hostName ? hostName : std::string{};
        plan.push_back({std::move(m), src.host, static_cast<std::uint64_t>(src.st.st_size), false, nullptr});
    }
    sources.clear();
    sources.shrink_to_fit(); // the plan holds what the writer needs
    sortMembers(plan, o.sortKey);
    for (std::size_t i = kMaxRecordEntry; i < plan.size(); ++i) {
        const Member& m = plan[i].member;
        if (m.hasPath || m.comment || !m.longName.empty() || !m.hostDirs.empty() || !m.otherRecords.empty()) {
            fail(s, "member " + std::to_string(i + 1) + " (" + m.path + m.name +
                        ") needs a record, which only the first 65,535 members can have; the archive is "
                        "unchanged");
            return 1;
        }
    }

    std::optional<std::string> comment = old.comment;
    if (o.comment) {
        if (o.comment->empty()) {
            comment.reset();
        } else {
            comment = readComment(s, *o.comment);
            if (!comment)
                return 1;
        }
    }

    auto writer = ArchiveWriter::create(la->host, why);
    if (!writer) {
        fail(s, "cannot write " + o.archive + " (" + why + "); the archive is unchanged");
        return 1;
    }
    writer->reserve(plan.size());
    const fs::path spillDir = la->host.parent_path();
    // The new files' data is encoded ahead on worker threads; this loop writes the members in order.
    std::vector<ParallelEncoder::Job> jobs;
    for (const Planned& p : plan)
        if (!p.source.empty())
            jobs.push_back({p.source, p.size});
    ParallelEncoder ahead(std::move(jobs), o.method);
    std::size_t nextJob = 0;
    std::size_t added = 0;
    for (Planned& p : plan) {
        if (p.source.empty()) {
            if (!writer->copy(p.member, why)) {
                fail(s, "cannot write " + o.archive + " (" + why + "); the archive is unchanged");
                return 1;
            }
            continue;
        }
        const std::string shownName = p.member.path + p.member.name;
        s.console.part((p.replaces ? "Replacing " : "Adding    ") + shownName);
        std::string readWhy;
        std::optional<EncodedFile> encoded;
        ParallelEncoder::Result prepared = ahead.take(nextJob++);
        // A file the workers left (larger than what is encoded in memory) is streamed from here.
        const auto encodeStreamed = [&](int fd, int readFd, off_t at, std::string& w,
                                        bool& writeFailed) -> std::optional<EncodedFile> {
            standin::UniqueFd src(::open(p.source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
            struct stat st {};
            if (!src || ::fstat(src.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
                w = "cannot be read";
                return std::nullopt;
            }
            return encodeFileInto(src.get(), fd, readFd, at, o.method, spillDir, w, writeFailed);
        };
        const bool ok = writer->add(
            p.member,
            [&](int fd, int readFd, off_t at, Member& m, std::string& w) -> std::optional<std::uint32_t> {
                using Kind = ParallelEncoder::Result::Kind;
                if (prepared.kind == Kind::Failed) {
                    readWhy = prepared.why;
                    return std::nullopt;
                }
                bool writeFailed = false;
                if (prepared.kind == Kind::Encoded) {
                    encoded = writeInMemory(prepared.encoded, fd, at, readWhy, writeFailed);
                    if (!encoded) {
                        w = readWhy;
                        return std::nullopt;
                    }
                } else {
                    encoded = encodeStreamed(fd, readFd, at, readWhy, writeFailed);
                    if (!encoded) {
                        // A failed write (a full disk) ends the whole command; a file that cannot be read
                        // only leaves itself out.
                        if (writeFailed)
                            w = readWhy;
                        return std::nullopt;
                    }
                }
                m.method = encoded->method;
                m.crc = encoded->crc;
                m.size = encoded->size;
                return encoded->packedSize;
            },
            why);
        if (!ok) {
            s.console.line("");
            if (!why.empty()) {
                fail(s, "cannot write " + o.archive + " (" + why + "); the archive is unchanged");
                return 1;
            }
            incomplete = true;
            if (p.previous) {
                fail(s, s.paths.shown(p.source) + ": " + readWhy + "; the member was kept as it was");
                if (!writer->copy(*p.previous, why)) {
                    fail(s, "cannot write " + o.archive + " (" + why + "); the archive is unchanged");
                    return 1;
                }
                continue;
            }
            fail(s, s.paths.shown(p.source) + ": " + readWhy + ", file left out");
            continue;
        }
        const std::uint64_t pct =
            encoded->size ? (std::uint64_t{encoded->packedSize} * 100 + encoded->size / 2) / encoded->size
                          : 100;
        s.console.line("  " + std::to_string(pct) + "%");
        if (o.command == 'm')
            stored.push_back(p.source);
        ++added;
    }
    if (namedFiles && added == 0) {
        fail(s, "nothing was added; the archive is unchanged");
        return 1;
    }
    if (!writer->finish(comment, old.otherRecords, why)) {
        fail(s, "cannot write " + o.archive + " (" + why + "); the archive is unchanged");
        return 1;
    }
    if (o.makeExe && !makeExe(la->host, s, o.archive))
        incomplete = true;
    if (o.command == 'm') {
        for (const std::string& f : standin::removeMovedSources(stored)) {
            fail(s, f);
            incomplete = true;
        }
    }
    s.console.line(std::to_string(added) + " file(s) " + (o.command == 'm' ? "moved" : "added") + ".");
    return incomplete ? 1 : 0;
}

} // namespace vextool
