#include "extractor/archive/archive_format.h"
#include "extractor/output/crc16.h"
#include "tools/vex/add_sources.h"
#include "tools/vex/member_codec.h"
#include "tools/vex/member_namer.h"
#include "tools/vex/vex_core.h"

#include <algorithm>
#include <sys/stat.h>

namespace vextool {

namespace {

bool sameFile(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

void sortMembers(std::vector<Member>& members, char key) {
    auto ext = [](const Member& m) {
        const auto d = m.name.find('.');
        return d == std::string::npos ? std::string{} : m.name.substr(d + 1);
    };
    switch (key) {
    case 'n':
        std::stable_sort(members.begin(), members.end(),
                         [](const Member& a, const Member& b) { return a.path + a.name < b.path + b.name; });
        break;
    case 'e':
        std::stable_sort(members.begin(), members.end(), [&](const Member& a, const Member& b) {
            return std::make_pair(ext(a), a.name) < std::make_pair(ext(b), b.name);
        });
        break;
    case 't':
        std::stable_sort(members.begin(), members.end(), [](const Member& a, const Member& b) {
            return std::make_pair(a.date, a.time) < std::make_pair(b.date, b.time);
        });
        break;
    case 's':
        std::stable_sort(members.begin(), members.end(),
                         [](const Member& a, const Member& b) { return a.size < b.size; });
        break;
    default:
        break;
    }
}

bool encode(Member& m, std::span<const std::uint8_t> data, int forced) {
    m.size = static_cast<std::uint32_t>(data.size());
    m.crc = vex::crc16Update(data.data(), data.size(), 0);
    std::optional<Packed> p =
        forced == 0 ? packBest(data) : packWith(static_cast<std::uint8_t>(forced), data);
    if (!p)
        return false;
    m.method = p->method;
    m.packed = std::move(p->bytes);
    return true;
}

std::optional<std::string> readComment(dos::World& world, const std::string& dosPath, Console& c) {
    auto host = world.toHostExisting(dosPath);
    if (!host) {
        fail(c, "comment file " + dosPath + ": " + errText(host.error()));
        return std::nullopt;
    }
    auto bytes = readHostFile(*host);
    if (!bytes) {
        fail(c, "comment file " + dosPath + " cannot be read");
        return std::nullopt;
    }
    std::string s(bytes->begin(), bytes->end());
    while (!s.empty() && (s.back() == '\x1A' || s.back() == '\r' || s.back() == '\n'))
        s.pop_back();
    return s;
}

} // namespace

int addFiles(const Options& o, dos::World& world, Console& c) {
    auto la = loadArchive(world, o.archive, false, c);
    if (!la)
        return 1;
    std::error_code sizeError;
    if (la->exists && fs::file_size(la->host, sizeError) == 0 && !sizeError)
        la->read = ReadResult{}; // an empty file holds nothing to keep: it becomes the archive
    if (la->exists && !la->read.ok()) {
        reportDamage(la->read, o.archive, c);
        fail(c, o.archive + " is damaged or not an archive; it was left as it was");
        return 1;
    }
    auto specs = gatherNames(o, world, c);
    if (!specs)
        return 1;
    Archive archive = std::move(la->read.archive);
    bool incomplete = false;
    std::vector<Source> sources;
    for (const std::string& s : *specs)
        if (!collectSpec(world, s, o.subdirectories, sources, c))
            incomplete = true;

    // Leave out the archive itself and files named twice.
    std::vector<Source> unique;
    for (Source& s : sources) {
        if (la->exists && sameFile(s.host, la->host))
            continue;
        if (std::any_of(unique.begin(), unique.end(),
                        [&](const Source& u) { return sameFile(u.host, s.host); }))
            continue;
        unique.push_back(std::move(s));
    }
    if (specs->empty() && !o.comment) {
        fail(c, "no files named");
        return 1;
    }
    if (!specs->empty() && unique.empty()) {
        fail(c, "nothing to add");
        return 1;
    }

    Namer namer(archive);
    std::vector<fs::path> stored;
    for (const Source& s : unique) {
        const std::string hostName = s.host.filename().string();
        std::string path;
        // The host path below the base, recorded with a member whose stored name or path is an alias.
        std::string relHost = hostName;
        bool dirAliased = false;
        if (o.storePaths) {
            std::vector<std::pair<std::string, std::string>> made;
            path = namer.dirPath(s.relDirs, made);
            for (const auto& [host, alias] : made)
                c.out << "Directory " << shown(host) << " stored as " << alias << "\r\n";
            relHost.clear();
            for (const std::string& d : s.relDirs) {
                relHost += d + "/";
                dirAliased = dirAliased || shortForm(d).empty();
            }
            relHost += hostName;
            if (path.size() > kMaxStoredPath) {
                fail(c, s.host.string() + ": stored path longer than 79 characters, file left out");
                incomplete = true;
                continue;
            }
        }
        auto data = readHostFile(s.host);
        if (!data) {
            fail(c, s.host.string() + " cannot be read, file left out");
            incomplete = true;
            continue;
        }
        if (data->size() > vex::kMaxMemberSize) {
            fail(c, s.host.string() + " is larger than 30,081,023 bytes, file left out");
            incomplete = true;
            continue;
        }
        std::string name = shortForm(hostName);
        const bool nameAliased = name.empty();
        auto existing = archive.members.end();
        if (!nameAliased) {
            existing = std::find_if(archive.members.begin(), archive.members.end(),
                                    [&](const Member& m) { return m.path == path && m.name == name; });
        } else {
            existing = std::find_if(archive.members.begin(), archive.members.end(),
                                    [&](const Member& m) { return m.path == path && m.hostName == relHost; });
            name = existing != archive.members.end() ? existing->name : namer.fileAlias(hostName);
        }
        namer.reserve(name);
        Member m;
        m.name = name;
        m.path = path;
        m.hasPath = o.storePaths;
        if (nameAliased || dirAliased)
            m.hostName = relHost;
        struct stat sb {};
        dosStamp(::stat(s.host.c_str(), &sb) == 0 ? sb.st_mtime : std::time(nullptr), m.date, m.time);
        if (!encode(m, *data, o.method)) {
            fail(c, s.host.string() + ": method " + std::to_string(o.method) +
                        " does not verify, file left out");
            incomplete = true;
            continue;
        }
        if (nameAliased)
            c.out << "Long name " << shown(hostName) << " stored as " << name << "\r\n";
        const bool replacing = existing != archive.members.end();
        c.out << (replacing ? "Replacing " : "Adding    ") << shown(path + name) << "  "
              << (m.size ? (m.packed.size() * 100 + m.size / 2) / m.size : 100) << "%\r\n";
        if (replacing) {
            m.comment = existing->comment;
            m.otherRecords = existing->otherRecords;
            *existing = std::move(m);
        } else {
            archive.members.push_back(std::move(m));
        }
        stored.push_back(s.host);
    }
    if (!specs->empty() && stored.empty()) {
        fail(c, "nothing was added; the archive is unchanged");
        return 1;
    }
    if (o.comment) {
        if (o.comment->empty()) {
            archive.comment.reset();
        } else {
            auto text = readComment(world, *o.comment, c);
            if (!text)
                return 1;
            archive.comment = *text;
        }
    }
    sortMembers(archive.members, o.sortKey);
    if (!saveArchive(*la, archive, o.archive, c))
        return 1;
    if (o.makeExe && !makeExe(la->host, archive, c, o.archive))
        incomplete = true;
    if (o.command == 'm') {
        for (const fs::path& p : stored) {
            std::error_code ec;
            if (!fs::remove(p, ec) || ec) {
                fail(c, p.string() + " could not be deleted" + (ec ? " (" + ec.message() + ")" : ""));
                incomplete = true;
            }
        }
    }
    c.out << stored.size() << " file(s) " << (o.command == 'm' ? "moved" : "added") << ".\r\n";
    return incomplete ? 1 : 0;
}

} // namespace vextool
