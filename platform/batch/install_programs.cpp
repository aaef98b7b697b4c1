/*
 * Links host programs into the DOS drives from one fixed table of host names and DOS paths. The
 * source directory follows from where the running binary lies; then each row is checked for a
 * built program, its old link is compared, and a new link or copy is made. Each row has its own
 * error code, so a failure in one does not stop the rest.
 */
#include "platform/batch/install_programs.h"

#include <system_error>

namespace batch {

namespace fs = std::filesystem;

const std::vector<InstalledProgram>& installedPrograms() {
    static const std::vector<InstalledProgram> kPrograms = {
        {"command", "C:\\COMMAND.COM"},
        {"qbedit", "C:\\WINDOWS\\NOTEPAD.EXE"},
        {"qbedit", "C:\\DOS\\EDIT.COM"},
        {"vex", "C:\\QUILLBOX\\PROGRAMAS\\VEX.EXE"},
        {"vex251", "C:\\QUILLBOX\\PROGRAMAS\\VEX251.EXE"},
        {"pkzip", "C:\\QUILLBOX\\PROGRAMAS\\PKZIP.EXE"},
        {"pkunzip", "C:\\QUILLBOX\\PROGRAMAS\\PKUNZIP.EXE"},
        {"pkzipfix", "C:\\QUILLBOX\\PROGRAMAS\\PKZIPFIX.EXE"},
        {"zip2exe", "C:\\QUILLBOX\\PROGRAMAS\\ZIP2EXE.EXE"},
        {"qb-arj", "C:\\QUILLBOX\\PROGRAMAS\\ARJ.EXE"},
        {"arjsort", "C:\\QUILLBOX\\PROGRAMAS\\ARJSORT.COM"},
        {"rearj", "C:\\QUILLBOX\\PROGRAMAS\\REARJ.EXE"},
        {"rearj.cfg", "C:\\QUILLBOX\\PROGRAMAS\\REARJ.CFG"},
        {"qb-lha", "C:\\QUILLBOX\\PROGRAMAS\\LHA.EXE"},
        {"qb-rar", "C:\\QUILLBOX\\PROGRAMAS\\RAR.EXE"},
        {"rcvt", "C:\\QUILLBOX\\PROGRAMAS\\RCVT.EXE"},
        {"rcvt.cfg", "C:\\QUILLBOX\\PROGRAMAS\\RCVT.CFG"},
    };
    return kPrograms;
}

fs::path programDir(const fs::path& binDir) {
    std::error_code ec;
    const fs::path installed = binDir / ".." / "libexec" / "quillbox";
    // With an error code a missing directory reads as false instead of throwing, which selects the
    // build tree's layout.
    if (fs::is_directory(installed, ec))
        return fs::weakly_canonical(installed, ec);
    return binDir;
}

std::vector<std::string> installPrograms(const dos::World& world, const fs::path& binDir) {
    std::vector<std::string> done;
    const fs::path dir = programDir(binDir);
    for (const auto& p : installedPrograms()) {
        std::error_code ec;
        // A relative link target would be resolved from the link's own directory, so the path is
        // made absolute.
        const fs::path program = fs::absolute(dir / p.hostName, ec);
        if (ec || !fs::is_regular_file(program, ec))
            continue;
        const auto target = world.toHost(p.dosPath);
        if (!target)
            continue;
        // symlink_status looks at the link itself, so a link whose program has moved away is still
        // seen and renewed.
        const auto status = fs::symlink_status(*target, ec);
        if (fs::is_symlink(status)) {
            if (fs::read_symlink(*target, ec) == program) {
                done.push_back(p.dosPath);
                continue;
            }
            fs::remove(*target, ec);
        } else if (fs::exists(status)) {
            continue;
        }
        fs::create_directories(target->parent_path(), ec);
        fs::create_symlink(program, *target, ec);
        if (ec) {
            ec.clear();
            fs::copy_file(program, *target, fs::copy_options::overwrite_existing, ec);
        }
        if (!ec)
            done.push_back(p.dosPath);
    }
    return done;
}

fs::path ownBinDir() {
    std::error_code ec;
    const fs::path self = fs::canonical("/proc/self/exe", ec);
    // An empty path tells the caller that the kernel's link to the running executable could not be
    // resolved.
    return ec ? fs::path{} : self.parent_path();
}

} // namespace batch
