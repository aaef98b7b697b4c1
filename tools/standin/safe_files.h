#pragma once
// Writing files so that a failure never leaves half a file, and extracting members so that nothing is
// written outside the target directory.
//
// A new archive, and every extracted file, is first written to a file of its own beside the target: made
// with O_CREAT|O_EXCL|O_NOFOLLOW under a random name starting with "." (so DOS listings do not show it),
// removed when the program fails, ends by SIGINT, SIGTERM or SIGHUP, or the object is dropped, and
// renamed into place only when complete. A full disk or a kill leaves the old file intact.
//
// Extraction opens its target directory once and reaches every member's directory from there one
// component at a time with openat(O_NOFOLLOW|O_DIRECTORY): a member path with "..", a leading "/" or "\",
// a drive ("C:") or one that meets a symbolic link on the way is refused, so no archive can make us write
// outside the target.
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace standin {

namespace fs = std::filesystem;

// An owned file descriptor.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& o) noexcept : fd_(o.release()) {}
    UniqueFd& operator=(UniqueFd&& o) noexcept;
    ~UniqueFd();
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int release() {
        const int f = fd_;
        fd_ = -1;
        return f;
    }

private:
    int fd_ = -1;
};

// A file being written in place of (or beside) its final name.
class PendingFile {
public:
    // A new file for target (a host path). When target is a symbolic link the file that the link names is
    // the one replaced. why: the reason in plain words when nothing could be made.
    static std::optional<PendingFile> create(const fs::path& target, std::string& why);
    // A new file for name inside the open directory dirFd (the directory descriptor is duplicated).
    // unnamed: the file has no name at all until the commit (O_TMPFILE) where the file system allows it;
    // path() then gives only the final name, for messages.
    static std::optional<PendingFile> createIn(int dirFd, const std::string& name, std::string& why,
                                               bool unnamed = false);

    PendingFile(PendingFile&& o) noexcept;
    PendingFile& operator=(PendingFile&&) = delete;
    ~PendingFile(); // removes the file unless it was committed
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    int fd() const { return fd_.get(); }
    // The temporary file's host path (for a program that writes the file by name); for createIn the path
    // is relative to the directory and only good for messages.
    const fs::path& path() const { return tempPath_; }

    // Writes all of data; false with why (a full disk: "disk full") on failure.
    bool write(std::string_view data, std::string& why);
    // Mode of the new file when nothing is replaced (default: 0666 less the umask). A replaced file's
    // permissions are kept whatever this says.
    void setMode(mode_t mode) { mode_ = mode; }
    // Modification time given to the file at commit.
    void setModified(std::time_t t) { modified_ = t; }
    // Without durability the commit does not wait for the data to reach the disk (fsync): for the many
    // files of an extraction, where the rename still keeps half-written files out of sight and waiting
    // for the disk at every file would cost far more than the work itself. On by default.
    void setDurable(bool durable) { durable_ = durable; }

    // Flushes the data to the disk, gives the file its permissions and renames it into place. With
    // replace false an existing file of that name is left alone and the commit fails. A name that is a
    // symbolic link or a directory is never replaced. False with why on failure (the file is removed).
    bool commit(std::string& why, bool replace = true);
    // Removes the file now.
    void discard();

private:
    PendingFile() = default;
    UniqueFd dir_;
    UniqueFd fd_;
    std::string name_;     // final name in dir_
    std::string tempName_; // temporary name in dir_
    fs::path tempPath_;
    std::optional<mode_t> mode_;
    std::optional<std::time_t> modified_;
    int slot_ = -1; // entry of the clean-up table of the signal handler
    bool done_ = false;
    bool durable_ = true;
};

// A private directory beside a target (".name.RANDOM", mode 0700) where an outside program builds a new
// archive, so the old one stays untouched until the new one is complete. The directory and the files in
// it (subdirectories too) are removed when the object is dropped or the program ends by SIGINT, SIGTERM or
// SIGHUP; an outside program still running in it is ended first (runOutsideProgram).
class WorkDirectory {
public:
    // Made in the directory that holds target (the file a symbolic link target names, as for PendingFile).
    static std::optional<WorkDirectory> createBeside(const fs::path& target, std::string& why);
    // Made inside directory (".work.RANDOM"), for results that go into that directory (extraction); its
    // files go in place by commitFile with a targetName, or by the caller's own rename.
    static std::optional<WorkDirectory> createIn(const fs::path& directory, std::string& why);

    WorkDirectory(WorkDirectory&& o) noexcept;
    WorkDirectory& operator=(WorkDirectory&&) = delete;
    ~WorkDirectory();
    WorkDirectory(const WorkDirectory&) = delete;
    WorkDirectory& operator=(const WorkDirectory&) = delete;

    const fs::path& path() const { return path_; }
    // The plain files now in the directory, sorted.
    std::vector<std::string> files() const;
    // Puts the file name of this directory in the place of the target it was made beside: flushed, the
    // replaced file's permissions kept, renamed. The same refusals as PendingFile::commit. With
    // targetName the file takes that name in the target's directory instead (a self-extracting program
    // made from an archive).
    bool commitFile(const std::string& name, std::string& why, bool replace = true,
                    const std::string& targetName = {});

private:
    WorkDirectory() = default;
    static std::optional<WorkDirectory> make(const fs::path& parent, const std::string& target,
                                             std::string& why);
    UniqueFd parent_;
    UniqueFd dir_;
    std::string name_;   // of the work directory in parent_
    std::string target_; // name of the target in parent_
    fs::path path_;
    int slot_ = -1;
    bool removed_ = false;
};

// The components of a member path ("/" or "\" between them; "." components dropped). Nothing (why set)
// for an empty path, an absolute one ("/x", "\x"), one with a drive ("C:x") or a ".." component.
std::optional<std::vector<std::string>> safeComponents(std::string_view memberPath, std::string& why);

// What a name inside the target is now, not following a final symbolic link.
enum class Existing { Nothing, File, Directory, Link, Other };

class ExtractTarget {
public:
    // Opens the target directory, creating it (and its parents) when create is set. The directory the
    // user named may itself be reached through symbolic links; everything below it may not.
    static std::optional<ExtractTarget> open(const fs::path& dir, bool create, std::string& why);

    // The directory below the target that dirs names, each component opened with O_NOFOLLOW|O_DIRECTORY
    // and made when create is set and it is missing. Refused (why set) when one is a symbolic link or not
    // a directory.
    std::optional<UniqueFd> directory(const std::vector<std::string>& dirs, bool create,
                                      std::string& why) const;
    // What components (safeComponents of a member) names now; Nothing when a directory on the way is
    // missing.
    Existing existing(const std::vector<std::string>& components) const;
    // A pending file for a member: its directories made as needed, the file written beside its final name
    // (unnamed: without any name until its commit, where the file system allows; see PendingFile::createIn).
    std::optional<PendingFile> createFile(const std::vector<std::string>& components, std::string& why,
                                          bool unnamed = false) const;
    // Makes the directory a member names (and its parents).
    bool makeDirectory(const std::vector<std::string>& components, std::string& why) const;

    int fd() const { return dir_.get(); }
    const fs::path& hostPath() const { return host_; }

private:
    ExtractTarget() = default;
    UniqueFd dir_;
    fs::path host_;
    mutable std::vector<std::string> cachedDirs_; // the directory last reached below the target
    mutable UniqueFd cachedFd_;
};

// Deletes the source files of a move. Call only after the archive that holds them has been committed.
// Returns the sources that could not be deleted, with the reason, one sentence each.
std::vector<std::string> removeMovedSources(const std::vector<fs::path>& sources);

} // namespace standin
