/*
 * Sets up and removes the temporary directory behind a test's HOME and QUILLBOX_HOME, and offers
 * small file helpers. The environment is changed for the whole process, so the constructor saves
 * the old values and the destructor restores them before deleting the tree.
 */
#include "temp_home.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <unistd.h>

namespace qbtest {

namespace {
// had tells an unset variable from an empty one, since both return "".
std::string getenvOr(const char* name, bool& had) {
    const char* v = std::getenv(name);
    had = v != nullptr;
    return v ? v : "";
}
} // namespace

TempHome::TempHome() {
    // mkdtemp replaces the X characters in place, so root_ can be taken from tmpl only afterwards.
    std::string tmpl = (std::filesystem::temp_directory_path() / "qbtest-XXXXXX").string();
    if (!mkdtemp(tmpl.data()))
        throw std::runtime_error("cannot create a temporary directory");
    root_ = tmpl;
    oldHome_ = getenvOr("HOME", hadHome_);
    oldPrefix_ = getenvOr("QUILLBOX_HOME", hadPrefix_);
    std::filesystem::create_directories(root_ / "home");
    setenv("HOME", (root_ / "home").c_str(), 1);
    setenv("QUILLBOX_HOME", prefix().c_str(), 1);
}

TempHome::~TempHome() {
    if (hadHome_)
        setenv("HOME", oldHome_.c_str(), 1);
    else
        unsetenv("HOME");
    if (hadPrefix_)
        setenv("QUILLBOX_HOME", oldPrefix_.c_str(), 1);
    else
        unsetenv("QUILLBOX_HOME");
    // Errors go to ec because a destructor must not throw.
    std::error_code ec;
    // Tests may leave read-only directories behind; give write access back before removing.
    for (auto it = std::filesystem::recursive_directory_iterator(root_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // is_directory and permissions both follow links, so without the link test a directory
        // outside the tree could be changed.
        if (it->is_directory(ec) && !it->is_symlink(ec))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
    }
    // The loop visits only what lies below root_, not root_ itself.
    std::filesystem::permissions(root_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ec);
    std::filesystem::remove_all(root_, ec);
}

std::filesystem::path binDir() {
    if (const char* d = std::getenv("QB_BIN_DIR"))
        return d;
    return std::filesystem::canonical("/proc/self/exe").parent_path();
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    // A bare file name has an empty parent path, which is no directory to create.
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace qbtest
