/*
 * Turns a typed command name into the host file to start, or into nothing. findProgram chooses the
 * places to look, tryWithExtensions the endings to try, and tryFile decides whether one concrete
 * DOS path is a runnable regular file. The first hit ends the search, so place counts before
 * extension: a .BAT in the current directory wins over a .COM in a search directory.
 */
#include "platform/batch/program_lookup.h"

#include "platform/batch/batch_syntax.h"

#include <array>
#include <cstdlib>
#include <system_error>

namespace batch {

namespace {

// The result keeps its dot, and a dot in a directory name does not count: "C:\A.B\RUN" gives an
// empty view, "RUN.BAT" gives ".BAT".
std::string_view extensionOf(std::string_view name) {
    const auto slash = name.find_last_of("\\:");
    const auto base = slash == std::string_view::npos ? name : name.substr(slash + 1);
    const auto dot = base.rfind('.');
    return dot == std::string_view::npos ? std::string_view{} : base.substr(dot);
}

std::optional<ProgramFile> tryFile(const dos::World& world, const std::string& dosPath) {
    const auto ext = extensionOf(dosPath);
    const bool isBatch = equalsNoCase(ext, ".bat");
    if (!isBatch && !equalsNoCase(ext, ".com") && !equalsNoCase(ext, ".exe"))
        return std::nullopt;
    const auto host = world.toHostExisting(dosPath);
    if (!host)
        return std::nullopt;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(*host, ec))
        return std::nullopt;
    return ProgramFile{world.absolute(dosPath), *host, isBatch};
}

std::optional<ProgramFile> tryWithExtensions(const dos::World& world, const std::string& dosPath) {
    // A name that already has an ending is tried only as written, so "RUN.TXT" is refused by
    // tryFile and not tried as "RUN.TXT.COM".
    if (!extensionOf(dosPath).empty())
        return tryFile(world, dosPath);
    for (const char* ext : {".COM", ".EXE", ".BAT"})
        if (auto found = tryFile(world, dosPath + ext))
            return found;
    return std::nullopt;
}

} // namespace

std::string defaultDosPath() {
    if (const char* p = std::getenv("QUILLBOX_DOSPATH"))
        return p;
    return "C:\\DOS;C:\\WINDOWS;C:\\QUILLBOX\\PROGRAMAS";
}

std::optional<ProgramFile> findProgram(const dos::World& world, std::string_view name,
                                       std::string_view dosPath) {
    if (name.empty())
        return std::nullopt;
    const std::string n(name);
    if (n.find_first_of("\\:") != std::string::npos)
        return tryWithExtensions(world, n);
    if (auto found = tryWithExtensions(world, n))
        return found;
    std::size_t start = 0;
    // After the last piece end equals the size, so start = end + 1 passes it and ends the loop.
    while (start <= dosPath.size()) {
        auto end = dosPath.find(';', start);
        if (end == std::string_view::npos)
            end = dosPath.size();
        std::string dir(dosPath.substr(start, end - start));
        if (!dir.empty()) {
            if (dir.back() != '\\')
                dir += '\\';
            if (auto found = tryWithExtensions(world, dir + n))
                return found;
        }
        start = end + 1;
    }
    return std::nullopt;
}

} // namespace batch
