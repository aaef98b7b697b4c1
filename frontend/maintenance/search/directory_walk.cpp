#include "frontend/maintenance/search/directory_walk.h"

#include "platform/dos/dos_world.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <unordered_set>

namespace qb {

namespace fs = std::filesystem;

namespace {

// A directory's identity on the host, to notice a directory reached again through a link.
struct DirId {
    dev_t dev;
    ino_t ino;
    bool operator==(const DirId& o) const { return dev == o.dev && ino == o.ino; }
};
struct DirIdHash {
    std::size_t operator()(const DirId& id) const {
        return std::hash<unsigned long long>()(static_cast<unsigned long long>(id.ino) * 1000003ULL ^
                                               static_cast<unsigned long long>(id.dev));
    }
};

struct Pending {
    std::string dosPath; // without trailing "\"
    fs::path hostPath;
};

struct Listing {
    bool seenBefore = false;
    std::vector<std::string> files;
    std::vector<std::pair<std::string, std::string>> dirs; // lower-case DOS name, host name
};

// The type of an entry, following links; nothing for names that are neither file nor directory
// (dangling links, pipes, sockets, devices) or that cannot be examined.
std::optional<fs::file_status> entryStatus(const struct dirent* e, const fs::path& hostPath) {
    switch (e->d_type) {
    case DT_DIR:
        return fs::file_status(fs::file_type::directory);
    case DT_REG:
        return fs::file_status(fs::file_type::regular);
    case DT_LNK:
    case DT_UNKNOWN: {
        std::error_code ec;
        const fs::file_status st = fs::status(hostPath, ec);
        if (ec || !(fs::is_directory(st) || fs::is_regular_file(st)))
            return std::nullopt;
        return st;
    }
    default:
        return std::nullopt;
    }
}

// Reads one directory. The readdir interface is used rather than std::filesystem's iterator because
// the walk needs the identity of the directory it actually opened (fstat on the same handle, so a
// link swapped meanwhile cannot fool the loop check) and the entry types the read already carries,
// without a stat of every entry.
Listing readDirectory(const fs::path& host, const WalkFileFilter& keepFile,
                      std::unordered_set<DirId, DirIdHash>& seen) {
    Listing out;
    const int fd = ::open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat sb {};
    const bool known = fd >= 0 ? ::fstat(fd, &sb) == 0 : ::stat(host.c_str(), &sb) == 0;
    if (known && !seen.insert(DirId{sb.st_dev, sb.st_ino}).second) {
        out.seenBefore = true;
        if (fd >= 0)
            ::close(fd);
        return out;
    }
    if (fd < 0)
        return out; // unreadable: no entries, the walk goes on with the siblings
    DIR* d = ::fdopendir(fd);
    if (!d) {
        ::close(fd);
        return out;
    }
    while (const struct dirent* e = ::readdir(d)) {
        const std::string_view name(e->d_name);
        if (name == "." || name == ".." || !dos::isDosName(name))
            continue;
        const bool dirCandidate = e->d_type == DT_DIR || e->d_type == DT_LNK || e->d_type == DT_UNKNOWN;
        const bool fileWanted = e->d_type != DT_DIR && keepFile && keepFile(name);
        if (!dirCandidate && !fileWanted)
            continue;
        const fs::path child = host / fs::path(name);
        const auto st = entryStatus(e, child);
        if (!st)
            continue;
        const std::uint8_t attributes = dos::attributesOf(child, *st);
        if (fs::is_directory(*st)) {
            if (attributes == dos::AttrDirectory)
                out.dirs.emplace_back(dos::lower(name), std::string(name));
        } else if (fileWanted && (attributes & (dos::AttrHidden | dos::AttrSystem)) == 0) {
            out.files.push_back(dos::lower(name));
        }
    }
    ::closedir(d);
    return out;
}

} // namespace

void walkDirectories(const dos::World& world, std::string_view root, const WalkFileFilter& keepFile,
                     const WalkVisitor& visit) {
    std::string rootDos(root);
    if (rootDos.empty() || rootDos.back() != '\\')
        rootDos += '\\';
    const auto rootHost = world.toHostExisting(rootDos);
    if (!rootHost)
        return;

    std::unordered_set<DirId, DirIdHash> seen;
    std::vector<Pending> stack;
    // Children are pushed in reverse so that they come off the stack in the order read.
    auto pushChildren = [&stack](const std::string& prefix, const fs::path& host, Listing& listing) {
        for (auto it = listing.dirs.rbegin(); it != listing.dirs.rend(); ++it)
            stack.push_back(Pending{prefix + it->first, host / it->second});
    };

    Listing top = readDirectory(*rootHost, {}, seen);
    pushChildren(rootDos, *rootHost, top);

    WalkedDirectory current;
    while (!stack.empty()) {
        Pending p = std::move(stack.back());
        stack.pop_back();
        Listing listing = readDirectory(p.hostPath, keepFile, seen);
        if (listing.seenBefore)
            continue;
        current.dosPath = std::move(p.dosPath);
        current.files = std::move(listing.files);
        visit(current);
        pushChildren(current.dosPath + '\\', p.hostPath, listing);
    }
}

} // namespace qb
