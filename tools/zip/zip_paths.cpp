/*
 * Turns archive and file arguments into host paths through standin::Paths, adding the default
 * extension where a name has none. Reading tries the argument as typed before the extended name,
 * while writing goes straight to the extended name, so one argument can lead the two to different
 * files.
 */
#include "tools/zip/zip_paths.h"

namespace ziptool {

std::string withZipExtension(std::string_view arg) {
    // The colon ends a drive prefix, and dots in directories do not count: "A:V1.0\DATA" has the
    // last component "DATA" and becomes "A:V1.0\DATA.ZIP".
    const auto slash = arg.find_last_of("\\/:");
    const std::string_view name = slash == std::string_view::npos ? arg : arg.substr(slash + 1);
    if (name.empty() || name.find('.') != std::string_view::npos)
        return std::string(arg);
    return std::string(arg) + ".ZIP";
}

std::optional<fs::path> archiveForReading(const standin::Paths& paths, std::string_view arg,
                                          std::string& why) {
    if (auto p = paths.existing(arg, why))
        return p;
    const std::string alt = withZipExtension(arg);
    if (alt != arg) {
        // The message of this second attempt is dropped, so why still speaks of the name as typed.
        std::string ignored;
        if (auto p = paths.existing(alt, ignored))
            return p;
    }
    return std::nullopt;
}

std::optional<fs::path> archiveForWriting(const standin::Paths& paths, std::string_view arg,
                                          std::string& why) {
    const std::string name = withZipExtension(arg);
    auto p = paths.forCreate(name, why);
    if (!p)
        return std::nullopt;
    std::error_code ec;
    if (fs::is_directory(*p, ec)) {
        why = name + ": is a directory";
        return std::nullopt;
    }
    return p;
}

std::optional<std::vector<standin::FoundFile>> expandFiles(const standin::Paths& paths, std::string_view arg,
                                                           bool recurse, bool hidden, std::string& why) {
    return paths.expand(arg, recurse, why, hidden);
}

bool isSameFile(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec) && !ec;
}

} // namespace ziptool
