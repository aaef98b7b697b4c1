#pragma once
// A throw-away DOS world for one test: a fresh temporary directory that QUILLBOX_HOME and HOME point
// to while the object lives. Nothing a test does reaches the real home directory.
#include <filesystem>
#include <string>

namespace qbtest {

class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::filesystem::path& root() const { return root_; }
    // The prefix (QUILLBOX_HOME) inside the temporary directory.
    std::filesystem::path prefix() const { return root_ / "prefix"; }
    // Host directory of drive C: with the default drive map.
    std::filesystem::path driveC() const { return prefix() / "drive_c"; }

private:
    std::filesystem::path root_;
    std::string oldHome_, oldPrefix_;
    bool hadHome_ = false, hadPrefix_ = false;
};

// The directory that holds the built programs (bin/ of the build tree).
std::filesystem::path binDir();

// Writes bytes to a host file, creating parent directories.
void writeFile(const std::filesystem::path& path, const std::string& bytes);
// Reads a whole host file; empty when it cannot be read.
std::string readFile(const std::filesystem::path& path);

} // namespace qbtest
