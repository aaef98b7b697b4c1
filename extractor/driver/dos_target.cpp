#include "extractor/driver/dos_target.h"

#include "extractor/dos/console.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <set>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// The drive map and the path rules of the DOS world, read here rather than through platform/dos: that
// library reaches the user database for "~" (getpwuid), which a statically linked program can only use
// with the shared libraries of the glibc it was built with, and it doubles the size of the stub. This
// reader keeps the same rules for what VEX251 needs: drives.ini, a DOS target to a host directory.

namespace vex {

namespace {

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool equalNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i]))
            return false;
    return true;
}

std::string trim(std::string_view s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string_view::npos)
        return {};
    return std::string(s.substr(b, s.find_last_not_of(" \t\r") - b + 1));
}

std::string homeDirectory() {
    const char* h = std::getenv("HOME");
    return h && *h ? h : "/";
}

std::string prefixDirectory() {
    if (const char* q = std::getenv("QUILLBOX_HOME"); q && *q)
        return q;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/')
        return std::string(x) + "/quillbox";
    return homeDirectory() + "/.local/share/quillbox";
}

bool readWhole(const std::string& path, std::string& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0)
            bytes.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return n == 0;
}

// drives.ini of the prefix: section [drives], one line per letter ("C=drive_c"): an absolute host
// directory, one relative to the prefix, or "~" for the home directory; the first line of a letter
// counts, and "X=" takes the letter out. C:, H: and Z: are mapped when the file does not say otherwise.
std::map<char, std::string> loadDriveMap(const std::string& prefix) {
    std::map<char, std::string> roots{{'C', prefix + "/drive_c"}, {'H', homeDirectory()}, {'Z', "/"}};
    std::string bytes;
    if (!readWhole(prefix + "/drives.ini", bytes))
        return roots;
    std::set<char> seen;
    bool inDrives = false;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        const std::string line = trim(std::string_view(bytes).substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line[0] == '[') {
            const auto close = line.find(']');
            inDrives = close != std::string::npos && equalNoCase(trim(line.substr(1, close - 1)), "drives");
            continue;
        }
        const auto eq = line.find('=');
        if (!inDrives || eq == std::string::npos)
            continue;
        std::string key = trim(line.substr(0, eq));
        if (key.size() == 2 && key[1] == ':')
            key.pop_back();
        const char letter = key.size() == 1 ? upper(key[0]) : '\0';
        if (letter < 'A' || letter > 'Z' || !seen.insert(letter).second)
            continue;
        const std::string value = trim(line.substr(eq + 1));
        if (value.empty())
            roots.erase(letter);
        else if (value == "~")
            roots[letter] = homeDirectory();
        else if (value.starts_with("~/"))
            roots[letter] = homeDirectory() + value.substr(1);
        else if (value[0] == '/')
            roots[letter] = value;
        else
            roots[letter] = prefix + "/" + value;
    }
    return roots;
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A component DOS could hold: no control character and none of < > | " * ? \ :.
bool isDosName(std::string_view name) {
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 ||
            std::string_view("<>|\"*?\\:").find(c) != std::string_view::npos)
            return false;
    return true;
}

// The entry of dir whose name matches component without regard to case (an exact match first); the
// component as given when none does, so the target can be made.
std::string matchComponent(const std::string& dir, const std::string& component) {
    struct stat st {};
    if (::lstat((dir + "/" + component).c_str(), &st) == 0)
        return component;
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        return component;
    std::string found = component;
    while (const dirent* e = ::readdir(d))
        if (equalNoCase(e->d_name, component)) {
            found = e->d_name;
            break;
        }
    ::closedir(d);
    return found;
}

// The drive whose root holds the host working directory (the longest root; C: on a tie) and the part
// of the working directory below that root.
bool currentDrive(const std::map<char, std::string>& roots, char& drive, std::string& below) {
    char cwd[4096];
    if (!::getcwd(cwd, sizeof cwd))
        return false;
    const std::string here = cwd;
    std::size_t best = 0;
    bool found = false;
    for (const auto& [letter, root] : roots) {
        std::string r = root;
        while (r.size() > 1 && r.back() == '/')
            r.pop_back();
        const bool holds = here == r || (here.starts_with(r) && (r == "/" || here[r.size()] == '/'));
        if (holds && (!found || r.size() > best || (r.size() == best && letter == 'C'))) {
            drive = letter;
            below = r == "/" ? here.substr(1) : here.substr(std::min(here.size(), r.size() + 1));
            best = r.size();
            found = true;
        }
    }
    return found;
}

} // namespace

bool startedInDosWorld() {
    const char* v = std::getenv("QUILLBOX_IN_DOS");
    return v != nullptr && std::string_view(v) == "1";
}

bool resolveDosTarget(ExtractorState& s) {
    const std::string& target = s.targetDir;
    if (target.empty()) {
        s.targetHost.clear(); // the current directory, which is the host working directory
        return true;
    }
    const std::map<char, std::string> roots = loadDriveMap(prefixDirectory());
    char hereDrive = 'C';
    std::string hereBelow;
    const bool mappedHere = currentDrive(roots, hereDrive, hereBelow);

    // Drive, then the components from the drive's root (a relative path starts at the current
    // directory, which only the drive of the working directory has below its root).
    std::string_view rest = target;
    char drive = mappedHere ? hereDrive : 'C';
    if (rest.size() >= 2 && rest[1] == ':') {
        drive = upper(rest[0]);
        rest.remove_prefix(2);
    }
    std::vector<std::string> components;
    auto add = [&](std::string_view path) {
        std::size_t start = 0;
        for (std::size_t i = 0; i <= path.size(); ++i) {
            if (i < path.size() && !isSeparator(path[i]))
                continue;
            const std::string_view c = path.substr(start, i - start);
            start = i + 1;
            if (c.empty() || c == ".")
                continue;
            if (c == "..") {
                if (!components.empty())
                    components.pop_back();
                continue;
            }
            components.emplace_back(c);
        }
    };
    const bool relative = rest.empty() || !isSeparator(rest.front());
    if (relative && mappedHere && drive == hereDrive)
        add(hereBelow);
    add(rest);

    const auto root = roots.find(drive);
    if (root == roots.end()) {
        reportDosError(s, kDosInvalidDrive);
        return false;
    }
    if (!isDirectory(root->second)) {
        reportDosError(s, kDosGeneralFailure); // the drive is not ready
        return false;
    }
    std::string host = root->second;
    while (host.size() > 1 && host.back() == '/')
        host.pop_back();
    for (const std::string& c : components) {
        if (!isDosName(c)) {
            reportOpenFailure(s, kDosPathNotFound, shownName(s, target));
            return false;
        }
        host = (host == "/" ? std::string() : host) + "/" + matchComponent(host, c);
    }
    s.targetHost = host + "/";
    return true;
}

} // namespace vex
