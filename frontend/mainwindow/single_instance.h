#pragma once
// Only one copy of Quillbox runs on one DOS world: the first copy holds a lock file in the prefix
// while it runs; a second copy that cannot take the lock tells the user and ends.
#include <QLockFile>
#include <QString>

#include <filesystem>
#include <memory>

namespace qb {

// The lock file of a prefix.
std::filesystem::path instanceLockPath(const std::filesystem::path& prefix);

class InstanceLock {
public:
    explicit InstanceLock(const std::filesystem::path& prefix);
    // True when this copy holds the lock (no other running copy holds it). A lock left behind by a
    // copy that ended without releasing it is taken over.
    bool acquired() const { return acquired_; }

private:
    std::unique_ptr<QLockFile> file_;
    bool acquired_ = false;
};

// The text of the "already running" message: its lines, each followed by CR LF.
QString alreadyRunningText();

// Takes the lock of the prefix. When another copy holds it, shows the "already running" message (stop
// icon, the program's title) and returns nothing; the caller then ends at once.
std::unique_ptr<InstanceLock> checkSingleInstance(const std::filesystem::path& prefix);

} // namespace qb
