#include "tools/arj/adapter/arj_commands.h"

#include "platform/dos/dos_world.h"
#include "tools/arj/adapter/arj_listing.h"
#include "tools/standin/names.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace arj {

namespace fs = std::filesystem;

std::string lastDosComponent(const std::string& p) {
    const auto at = p.find_last_of("\\/:");
    return at == std::string::npos ? p : p.substr(at + 1);
}

std::string withArjExtension(const std::string& name) {
    if (lastDosComponent(name).find('.') == std::string::npos)
        return name + ".ARJ";
    return name;
}

std::vector<std::string> archiveBanner(const Archive& archive, const std::string& shownArchive) {
    // The main header keeps its last change where a member keeps its compressed size.
    const auto stamp = [&](std::uint32_t value) {
        Header h = archive.main.header;
        h.dosDateTime = value;
        const StampFields f = stampFields(h);
        char text[32];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", f.year, f.month, f.day, f.hour,
                      f.minute, f.second);
        return std::string(text);
    };
    return {"Processing archive: " + shownArchive,
            "Archive created: " + stamp(archive.main.header.dosDateTime) +
                ", modified: " + stamp(archive.main.header.compressedSize)};
}

std::string workDirectoryFailure(const fs::path& dir, const std::string& why, const standin::Paths& paths) {
    std::string text = why;
    const std::string host = dir.string();
    const std::string shown = paths.shown(dir);
    if (!host.empty())
        for (std::size_t at = text.find(host); at != std::string::npos;
             at = text.find(host, at + shown.size()))
            text.replace(at, host.size(), shown);
    return "cannot make a work directory in " + shown + " (" + text + ")";
}

std::vector<std::string> arjTally(int files, int errors) {
    char text[48];
    std::snprintf(text, sizeof text, "%6d file(s)", files);
    std::vector<std::string> lines{text};
    if (errors > 0) {
        std::snprintf(text, sizeof text, "Found %5d error(s)!", errors);
        lines.push_back("");
        lines.push_back(text);
    }
    return lines;
}

// Writes lines (bytes as they are, LF) to a new host file.
bool writeListFile(const fs::path& path, const std::vector<std::string>& lines, std::string& why) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        why = "cannot write " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    std::string text;
    for (const auto& l : lines)
        text += l + "\n";
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    if (!ok)
        why = "cannot write " + path.string();
    return ok;
}

// Renames from into to, replacing it; the replaced file's permissions are kept, and the data is on the
// disk before the rename.
bool commitFile(const fs::path& from, const fs::path& to, std::string& why) {
    struct stat old {};
    if (::lstat(to.c_str(), &old) == 0) {
        if (S_ISDIR(old.st_mode) || S_ISLNK(old.st_mode)) {
            why = to.string() + " is a directory or a link; it was not replaced";
            return false;
        }
        ::chmod(from.c_str(), old.st_mode & 07777);
    }
    const int fd = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    if (::rename(from.c_str(), to.c_str()) != 0) {
        why = "cannot put " + to.string() + " in place: " + std::strerror(errno);
        return false;
    }
    return true;
}

void Relay::operator()(const std::string& raw) {
    // arj repeats its ARJ_SW switches, the password among them: never shown.
    if (raw.rfind("Using environment variable", 0) == 0)
        return;
    if (raw.rfind("ARJ32 v", 0) == 0) {
        skipBlank_ = true;
        return;
    }
    if (skipBlank_ && raw.empty()) {
        skipBlank_ = false;
        return;
    }
    skipBlank_ = false;
    // arj draws its percentages with backspaces; the line shows where they ended.
    std::string line;
    line.reserve(raw.size());
    for (char ch : raw) {
        if (ch != '\b')
            line.push_back(ch);
        else if (!line.empty())
            line.pop_back();
    }
    for (const auto& [from, to] : subs_) {
        for (std::size_t at = line.find(from); at != std::string::npos; at = line.find(from, at + to.size()))
            line.replace(at, from.size(), to);
    }
    if (hold && hold(line))
        return;
    if (toErr_)
        console_.note(line);
    else
        console_.line(line);
}

int arjFailure(standin::Console& console, int code, const std::string& why, const std::string& what) {
    if (code < 0)
        console.error(why);
    else
        console.error("arj ended with code " + std::to_string(code) + ": " + what);
    return standin::kExitFailure;
}

// Opens and reads an existing archive; reports and returns nothing when it is missing or not sound.
std::optional<OpenArchive> openArchive(const std::string& name, Environment& env,
                                       const std::string& unchanged) {
    std::string why;
    auto host = env.paths.existing(name, why);
    if (!host && lastDosComponent(name).find('.') == std::string::npos)
        host = env.paths.existing(withArjExtension(name), why);
    if (!host) {
        env.console.error(why + "; " + unchanged);
        return std::nullopt;
    }
    OpenArchive a;
    a.host = fs::absolute(*host);
    a.src = std::make_unique<FileSource>(host->string());
    if (!a.src->ok()) {
        env.console.error(name + " cannot be read; " + unchanged);
        return std::nullopt;
    }
    ArchiveRead read = readArchive(*a.src);
    if (!read.archive) {
        env.console.error(name + " " + read.error + "; " + unchanged);
        return std::nullopt;
    }
    a.archive = std::move(*read.archive);
    return a;
}

// The members that the names of the command line and its list files select; all when none is given.
// Names that select nothing are reported. nullopt when a list file cannot be read.
std::optional<std::vector<std::size_t>> selectMembers(const Request& r, const Archive& archive,
                                                      Environment& env, standin::ExitStatus& status) {
    std::vector<std::string> names = r.files;
    if (!r.listFiles.empty()) {
        std::string why;
        auto listed = standin::readListFiles(env.paths, r.listFiles, why);
        if (!listed) {
            env.console.error(why + "; nothing was done");
            return std::nullopt;
        }
        names.insert(names.end(), listed->begin(), listed->end());
    }
    std::vector<std::size_t> picked;
    if (names.empty() && r.listFiles.empty()) {
        for (std::size_t i = 0; i < archive.members.size(); ++i)
            picked.push_back(i);
        return picked;
    }
    const standin::ShownNames shown = shownNames(archive, env.codePage);
    std::set<std::size_t> chosen;
    for (const std::string& n : names) {
        // A name the listing shows stands for that one member: "uno.txt" cut from the listing is not also
        // the "SUB/uno.txt" shown as UNO~1.TXT. Other names (wildcards, paths) match as DOS matches them.
        bool any = false;
        for (std::size_t i = 0; i < archive.members.size(); ++i) {
            if (dos::equalsNoCase(n, shown.shown(i))) {
                chosen.insert(i);
                any = true;
            }
        }
        const bool exact = any;
        for (std::size_t i = 0; !exact && i < archive.members.size(); ++i) {
            if (shown.matches(n, i)) {
                chosen.insert(i);
                any = true;
            }
        }
        if (!any) {
            env.console.error(n + ": no such file in the archive");
            status.fail();
        }
    }
    picked.assign(chosen.begin(), chosen.end());
    return picked;
}

// The member names as arj matches them (stored bytes, "/" between directories).
std::vector<std::string> arjNames(const Archive& archive, const std::vector<std::size_t>& members) {
    std::vector<std::string> out;
    for (std::size_t i : members)
        out.push_back(memberPath(archive.members[i].header));
    return out;
}

} // namespace arj
