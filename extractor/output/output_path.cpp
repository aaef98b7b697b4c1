/*
 * Decides on text alone whether a member's name and stored path stay below the target, and
 * supplies the names and type tests used when its file is written. A stored path has to pass
 * isSafeStoredPath before storedPathComponents splits it, because the split keeps a ".."
 * component. Both treat "\" and "/" alike.
 */
#include "extractor/output/output_path.h"

#include <random>
#include <unistd.h>

namespace vex {

namespace {

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

bool isSafeMemberName(const std::string& name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    for (char c : name)
        if (isSeparator(c) || c == ':' || c == '\0')
            return false;
    return true;
}

bool isSafeStoredPath(const std::string& path) {
    if (path.empty())
        return true;
    if (isSeparator(path.front()))
        return false;
    std::string component;
    // Runs one step past the end with a made-up separator, so the last component is tested too:
    // "A\.." is refused, while "A..B" passes.
    for (std::size_t i = 0; i <= path.size(); ++i) {
        const char c = i < path.size() ? path[i] : '\\';
        if (c == ':')
            return false;
        if (isSeparator(c)) {
            if (component == "..")
                return false;
            component.clear();
        } else {
            component.push_back(c);
        }
    }
    return true;
}

std::vector<std::string> storedPathComponents(const std::string& path) {
    std::vector<std::string> components;
    std::string component;
    for (std::size_t i = 0; i <= path.size(); ++i) {
        const char c = i < path.size() ? path[i] : '\\';
        if (!isSeparator(c)) {
            component.push_back(c);
            continue;
        }
        // Doubled separators and "." vanish here: "A\\.\B" gives A and B.
        if (!component.empty() && component != ".")
            components.push_back(component);
        component.clear();
    }
    return components;
}

// The generator is seeded once per process and then continues, so repeated calls give new names.
// Each name has 24 characters, well within what setPendingTemporary keeps.
std::string temporaryName() {
    static std::mt19937_64 generator{std::random_device{}() ^ static_cast<unsigned>(::getpid())};
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string name = ".vex251-";
    for (int i = 0; i < 12; ++i)
        name.push_back(kDigits[generator() % (sizeof kDigits - 1)]);
    return name + ".tmp";
}

// Five characters are the minimum, so something must precede the dot: "A.COM" counts, ".COM" does
// not.
bool isProgramName(const std::string& name) {
    if (name.size() < 5 || name[name.size() - 4] != '.')
        return false;
    std::string ext;
    for (std::size_t i = name.size() - 3; i < name.size(); ++i)
        ext.push_back(upper(name[i]));
    return ext == "EXE" || ext == "COM" || ext == "BAT";
}

bool isHostExecutable(std::string_view firstBytes) {
    // The literal is split because the hex escape would otherwise take the E as another digit.
    return firstBytes.starts_with("\x7F"
                                  "ELF") ||
           firstBytes.starts_with("#!");
}

} // namespace vex
