// vex e: extract members into a target directory. Every member is written through a pending file in
// its directory, which is reached from the open target one component at a time without following a
// symbolic link, so no stored path and no link planted in the target can lead outside it.
#include "platform/dos/dos_world.h"
#include "tools/vex/dos_names.h"
#include "tools/vex/member_namer.h"
#include "tools/vex/vex_core.h"
#include "vexformat/encoders/codec.h"

#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace vextool {

namespace {

// Writes into a pending file and keeps the first bytes (to tell a host program).
class PendingSink : public vex::codec::ByteSink {
public:
    explicit PendingSink(standin::PendingFile& f) : f_(f) {}
    bool put(std::span<const std::uint8_t> bytes) override {
        for (std::size_t i = 0; i < bytes.size() && head_.size() < 4; ++i)
            head_.push_back(static_cast<char>(bytes[i]));
        return f_.write(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), why_);
    }
    bool hostProgram() const {
        return head_ == "\x7f"
                        "ELF" ||
               head_.starts_with("#!");
    }
    const std::string& why() const { return why_; }

private:
    standin::PendingFile& f_;
    std::string head_;
    std::string why_;
};

bool runsOnDos(const std::string& name) {
    const auto dot = name.rfind('.');
    if (dot == std::string::npos)
        return false;
    const std::string ext = lowerAscii(name.substr(dot + 1));
    return ext == "exe" || ext == "com" || ext == "bat";
}

// A stored real name is used when it is one plain component: no separator, no "." or "..", no control
// character, and in the DOS world a name DOS can hold.
bool usableRealName(const std::string& name, bool inDos) {
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos)
        return false;
    for (char ch : name)
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F)
            return false;
    return !inDos || dos::isDosName(name);
}

// In the DOS world a DOS name names an existing host entry of any case, as DOS itself matches names:
// the host spelling of each directory is read once.
class HostSpelling {
public:
    explicit HostSpelling(const standin::ExtractTarget& t) : target_(t) {}

    std::string spell(const std::vector<std::string>& dirs, const std::string& name) {
        std::string key;
        for (const std::string& d : dirs)
            key += d + "/";
        auto it = listed_.find(key);
        if (it == listed_.end()) {
            std::map<std::string, std::string> names;
            std::string ignored;
            if (auto fd = target_.directory(dirs, false, ignored)) {
                if (DIR* dir = ::fdopendir(::dup(fd->get()))) {
                    while (const dirent* e = ::readdir(dir)) {
                        const std::string n = e->d_name;
                        if (n != "." && n != "..")
                            names.emplace(dos::lower(n), n);
                    }
                    ::closedir(dir);
                }
            }
            it = listed_.emplace(key, std::move(names)).first;
        }
        const std::string lower = dos::lower(name);
        if (auto hit = it->second.find(lower); hit != it->second.end())
            return hit->second;
        it->second.emplace(lower, name); // the entry this extraction makes
        return name;
    }

private:
    const standin::ExtractTarget& target_;
    std::map<std::string, std::map<std::string, std::string>> listed_;
};

} // namespace

int extractMembers(const Options& o, Session& s) {
    auto opened = openMembers(o, s);
    if (!opened)
        return 1;
    bool failed = opened->failed;
    const Archive& a = opened->archive.read.archive;
    const bool inDos = s.paths.inDos();

    std::string why;
    const std::string targetArg = o.target.empty() ? "." : o.target;
    auto targetHost = s.paths.resolve(targetArg, why);
    if (!targetHost) {
        fail(s, why);
        return 1;
    }
    auto target = standin::ExtractTarget::open(*targetHost, true, why);
    if (!target) {
        fail(s, "target " + why);
        return 1;
    }
    std::string shownTarget = o.target;
    if (!shownTarget.empty() && shownTarget.back() != '\\' && shownTarget.back() != '/' &&
        shownTarget.back() != ':')
        shownTarget += inDos ? "\\" : "/";
    HostSpelling spelling(*target);

    std::size_t done = 0;
    for (std::size_t i : opened->picked) {
        const Member& m = a.members[i];
        const std::string path = o.usePaths ? m.path : std::string{};
        if (!isSafeMemberName(m.name) || !isSafeStoredPath(path)) {
            fail(s,
                 "member " + m.path + m.name + " has a name that would leave the target directory; skipped");
            failed = true;
            continue;
        }
        // The directories under their stored DOS names, as the self-extractor writes them.
        std::vector<std::string> components;
        for (const std::string& d : splitAt(path, '\\'))
            components.push_back(inDos ? spelling.spell(components, d) : d);
        std::string name = m.name;
        if (!m.longName.empty()) {
            if (usableRealName(m.longName, inDos)) {
                name = m.longName;
            } else {
                fail(s, "member " + m.path + m.name +
                            ": its stored real name cannot be used here; extracted as " + m.name);
            }
        }
        // In the DOS world a name that differs from an existing entry only in case is that entry, as DOS
        // sees it: it is replaced (after the question), never put beside it.
        components.push_back(inDos ? spelling.spell(components, name) : name);
        std::string shown = shownTarget;
        for (std::size_t k = 0; k < components.size(); ++k)
            shown += (k ? (inDos ? "\\" : "/") : "") + components[k];

        switch (target->existing(components)) {
        case standin::Existing::Directory:
            fail(s, shown + " is a directory; member skipped");
            failed = true;
            continue;
        case standin::Existing::Link:
        case standin::Existing::Other:
            fail(s, shown + " is not a plain file (a link, a pipe or a device); member skipped");
            failed = true;
            continue;
        case standin::Existing::File:
            if (!o.overwrite && !s.console.askYesNo(shown + " exists.  Overwrite it?"))
                continue;
            break;
        case standin::Existing::Nothing:
            break;
        }
        auto file = target->createFile(components, why);
        if (!file) {
            fail(s, shown + ": cannot be written (" + why + ")");
            failed = true;
            continue;
        }
        // An extracted file is not flushed to the disk one by one (the archive stays the copy that counts).
        file->setDurable(false);
        PendingSink sink(*file);
        if (!expandInto(m, sink, why)) {
            file->discard();
            fail(s, shown + ": " + (sink.why().empty() ? why : "cannot be written (" + sink.why() + ")"));
            failed = true;
            continue;
        }
        const std::time_t t = hostTime(m.date, m.time);
        if (t != static_cast<std::time_t>(-1))
            file->setModified(t);
        if (runsOnDos(name) && sink.hostProgram())
            file->setMode(0777 & ~[] {
                const mode_t u = ::umask(022);
                ::umask(u);
                return u;
            }());
        if (!file->commit(why)) {
            fail(s, shown + ": cannot be written (" + why + ")");
            failed = true;
            continue;
        }
        s.console.line("Extracting " + shown + "  OK");
        ++done;
    }
    s.console.line(std::to_string(done) + " member(s) extracted.");
    return failed ? 1 : 0;
}

} // namespace vextool
