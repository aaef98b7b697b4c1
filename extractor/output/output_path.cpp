#include "extractor/output/output_path.h"

#include <unistd.h>

namespace vex {

namespace {

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

} // namespace

bool isSafeMemberName(const std::string& name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    for (char c : name)
        if (isSeparator(c) || c == ':')
            return false;
    return true;
}

bool isSafeStoredPath(const std::string& path) {
    if (path.empty())
        return true;
    if (isSeparator(path.front()))
        return false;
    std::string component;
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

std::string temporaryPathFor(const std::string& outputPath, unsigned serial) {
    std::size_t cut = 0;
    for (std::size_t i = 0; i < outputPath.size(); ++i)
        if (isSeparator(outputPath[i]))
            cut = i + 1;
    return outputPath.substr(0, cut) + ".vex251-" + std::to_string(::getpid()) + "-" +
           std::to_string(serial) + ".tmp";
}

} // namespace vex
