/*
 * Builds new files and directories out of sight under random names and moves them to their final
 * names in one step, so readers see either the old content or the complete new one. PendingFile
 * holds one file being written and WorkDirectory a directory that another program fills; both end
 * in moveIntoPlace, which does the refusals, permissions, flushing and renaming. ExtractTarget
 * turns the components from safeComponents into an open directory descriptor and makes its
 * PendingFile there. Named temporary entries are also registered in a clean-up table, and are
 * taken out of it only once they have been renamed or removed.
 */
#include "tools/standin/safe_files.h"

#include "tools/standin/signal_cleanup.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace standin {

namespace {

// Ten random letters and digits. The generator is seeded once from the system's entropy; reading the
// entropy device for every name cost an open, a read and a close per extracted file. O_EXCL makes a
// guessed name harmless anyway: creation then fails and another name is drawn.
std::string randomTail() {
    static constexpr char digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    // Each thread has its own generator, so drawing a name needs no lock. Two draws from the
    // random device fill the upper and lower halves of the 64-bit seed.
    thread_local std::mt19937_64 generator{[] {
        std::random_device rd;
        return (static_cast<std::uint64_t>(rd()) << 32) ^ rd();
    }()};
    // sizeof counts the terminating NUL: 26 letters, 10 digits and the NUL make 37, so the highest
    // index drawn is 35, the final '9'.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof digits - 2);
    std::string s;
    for (int i = 0; i < 10; ++i)
        s.push_back(digits[pick(generator)]);
    return s;
}

std::string errnoText(int e) {
    // A used-up quota and a file size limit read the same to the user as a full disk, and
    // PendingFile::write uses the same words.
    if (e == ENOSPC || e == EDQUOT || e == EFBIG)
        return "disk full";
    return std::strerror(e);
}

// Gives the file open at fd (named tempName in fromDir) its permissions and time, flushes it and renames it
// to name in toDir. The refusals of PendingFile::commit.
bool moveIntoPlace(int fd, int fromDir, const std::string& tempName, int toDir, const std::string& name,
                   std::optional<mode_t> mode, std::optional<std::time_t> modified, bool replace,
                   std::string& why, bool sync = true);

// Read once: the umask of a stand-in does not change while it runs.
mode_t currentUmask() {
    // The umask can only be read by setting another one, so a value is set and the old one put
    // back at once. The static keeps this to the first call.
    static const mode_t m = [] {
        const mode_t old = ::umask(022);
        ::umask(old);
        return old;
    }();
    return m;
}

// Unnamed files (O_TMPFILE) are put in place through their /proc/self/fd link.
bool procFdReachable() {
    // Without /proc an unnamed file could be written but never linked, so createIn asks here
    // before it makes one.
    static const bool reachable = ::access("/proc/self/fd", X_OK) == 0;
    return reachable;
}

// The order matters: refusals come first, then permissions and time, then the flush, and the name
// last, so the final name never shows a file with the wrong mode. On failure a temporary file
// stays where it was; the caller's discard or the work directory's removal takes it away. An empty
// tempName means an unnamed file.
bool moveIntoPlace(int fd, int fromDir, const std::string& tempName, int toDir, const std::string& name,
                   std::optional<mode_t> mode, std::optional<std::time_t> modified, bool replace,
                   std::string& why, bool sync) {
    struct stat old {};
    const bool exists = ::fstatat(toDir, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists) {
        if (S_ISLNK(old.st_mode)) {
            why = name + " is a symbolic link; it was left unchanged";
            return false;
        }
        if (S_ISDIR(old.st_mode)) {
            why = name + " is a directory; it was left unchanged";
            return false;
        }
        if (!replace) {
            why = name + " exists; it was left unchanged";
            return false;
        }
    }
    // The mask drops the file type and keeps the permission, setuid, setgid and sticky bits:
    // 0100640 gives 0640. For a new file without a given mode and a umask of 022, 0666 & ~022
    // gives 0644.
    const mode_t m = exists ? (old.st_mode & 07777) : mode.value_or(0666 & ~currentUmask());
    // An unnamed file was made with the default mode already (no other process can open it meanwhile).
    const bool hasMode = tempName.empty() && m == (0666 & ~currentUmask());
    // A named temporary file was made with 0600, so it needs its real mode here. fchmod does not
    // apply the umask, which is why the default above takes it off by hand.
    if (!hasMode && ::fchmod(fd, m) != 0) {
        why = name + ": " + errnoText(errno);
        return false;
    }
    if (modified) {
        // Access and modification time get the same whole second. This has to follow the last
        // write, which would set the modification time again.
        const struct timespec times[2] = {{*modified, 0}, {*modified, 0}};
        ::futimens(fd, times);
    }
    // The data must be on the disk before the rename; otherwise a power loss could leave the new
    // name pointing at an empty or partial file in place of the old one.
    if (sync && ::fsync(fd) != 0) {
        why = name + ": " + errnoText(errno);
        return false;
    }
    int r = 0;
    if (tempName.empty()) {
        // An unnamed file: linked under its name when none is there (failing if one came meanwhile), else
        // linked under a temporary name and renamed over the old file.
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        if (!exists) {
            r = ::linkat(AT_FDCWD, self.c_str(), toDir, name.c_str(), AT_SYMLINK_FOLLOW);
        } else {
            const std::string temp = "." + name.substr(0, 200) + "." + randomTail();
            // linkat cannot replace an existing name, so replacing takes two steps: a link under a
            // temporary name, then a rename, which swaps the files atomically.
            r = ::linkat(AT_FDCWD, self.c_str(), toDir, temp.c_str(), AT_SYMLINK_FOLLOW);
            if (r == 0 && (r = ::renameat(toDir, temp.c_str(), toDir, name.c_str())) != 0) {
                // unlinkat may change errno, and the message below needs the reason the rename
                // failed.
                const int e = errno;
                ::unlinkat(toDir, temp.c_str(), 0);
                errno = e;
            }
        }
    } else {
        // The check for an existing file was made earlier, and one may have appeared since.
        // RENAME_NOREPLACE lets the kernel refuse at the moment of the rename, so that file is not
        // overwritten.
        r = replace ? ::renameat(fromDir, tempName.c_str(), toDir, name.c_str())
                    : ::renameat2(fromDir, tempName.c_str(), toDir, name.c_str(), RENAME_NOREPLACE);
    }
    if (r != 0) {
        why = name + ": cannot be put in place (" + errnoText(errno) + ")";
        return false;
    }
    // Flushing the file does not flush its directory entry; the directory is synced so that the
    // new name also survives a power loss.
    if (sync)
        ::fsync(toDir);
    return true;
}

} // namespace

// ---- UniqueFd ------------------------------------------------------------------------------------

UniqueFd& UniqueFd::operator=(UniqueFd&& o) noexcept {
    // Without this test a self-move would close the descriptor and then keep its number, which
    // could soon belong to another file.
    if (this != &o) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = o.release();
    }
    return *this;
}

UniqueFd::~UniqueFd() {
    if (fd_ >= 0)
        ::close(fd_);
}

// ---- PendingFile ---------------------------------------------------------------------------------

std::optional<PendingFile> PendingFile::create(const fs::path& target, std::string& why) {
    fs::path t = target;
    std::error_code ec;
    // moveIntoPlace refuses a final name that is a link, so the link is resolved first. The
    // temporary file then also lies in the real file's directory, where a rename stays within one
    // file system.
    if (fs::is_symlink(t, ec)) {
        t = fs::weakly_canonical(t, ec);
        if (ec) {
            why = target.string() + ": " + ec.message();
            return std::nullopt;
        }
    }
    // A bare name such as "a.zip" has an empty parent path, which cannot be opened; "." stands for
    // it.
    const fs::path dir = t.parent_path().empty() ? fs::path(".") : t.parent_path();
    UniqueFd dirFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dirFd) {
        why = dir.string() + ": " + errnoText(errno);
        return std::nullopt;
    }
    // createIn duplicates the descriptor, so dirFd may close when this method returns.
    auto p = createIn(dirFd.get(), t.filename().string(), why);
    // createIn knows only a descriptor and leaves a bare name in tempPath_. Joined with dir it
    // becomes a path that an outside program can open.
    if (p)
        p->tempPath_ = dir / p->tempName_;
    return p;
}

std::optional<PendingFile> PendingFile::createIn(int dirFd, const std::string& name, std::string& why,
                                                 bool unnamed) {
    PendingFile p;
    // The file keeps its own copy of the directory descriptor for the later rename or unlink,
    // whatever the caller does with dirFd. Close-on-exec keeps it out of programs started
    // meanwhile.
    p.dir_ = UniqueFd(::fcntl(dirFd, F_DUPFD_CLOEXEC, 0));
    if (!p.dir_) {
        why = errnoText(errno);
        return std::nullopt;
    }
    p.name_ = name;
    if (unnamed && procFdReachable()) {
        // No name in the directory until the commit links one: a kill leaves nothing behind, and there is
        // no temporary name to make, look up and rename. A file system without unnamed files takes the
        // named way below.
        const int fd = ::openat(p.dir_.get(), ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, 0666);
        if (fd >= 0) {
            // tempName_ stays empty, which is how moveIntoPlace and discard recognise an unnamed
            // file. It gets no clean-up entry, as the kernel frees it with its last descriptor.
            p.fd_ = UniqueFd(fd);
            p.tempPath_ = name;
            return p;
        }
    }
    // The name is cut so that the temporary name stays within the host's limit of 255 bytes.
    const std::string stem = name.substr(0, 200);
    for (int attempt = 0; attempt < 16; ++attempt) {
        // At most 1 + 200 + 1 + 10 = 212 bytes.
        p.tempName_ = "." + stem + "." + randomTail();
        // The ending signals wait while the file exists but is not yet in the clean-up table.
        const SignalsHeld held;
        // O_EXCL makes the creation fail if anything, even a link, has that name. Mode 0600 keeps
        // other users out until moveIntoPlace sets the final permissions.
        const int fd = ::openat(p.dir_.get(), p.tempName_.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            p.fd_ = UniqueFd(fd);
            p.slot_ = registerPending(p.dir_.get(), p.tempName_);
            p.tempPath_ = p.tempName_;
            return p;
        }
        // Only a taken name is worth another draw; a full disk or a missing permission would fail
        // again in the same way.
        if (errno != EEXIST) {
            why = name + ": cannot be created (" + errnoText(errno) + ")";
            return std::nullopt;
        }
    }
    why = name + ": cannot be created (no free temporary name)";
    return std::nullopt;
}

// The descriptors keep their numbers and the clean-up entry goes along with them. The source is
// marked done, so its destructor neither removes the file nor gives up the entry now owned here.
PendingFile::PendingFile(PendingFile&& o) noexcept
    : dir_(std::move(o.dir_)), fd_(std::move(o.fd_)), name_(std::move(o.name_)),
      tempName_(std::move(o.tempName_)), tempPath_(std::move(o.tempPath_)), mode_(o.mode_),
      modified_(o.modified_), slot_(o.slot_), done_(o.done_), durable_(o.durable_) {
    o.slot_ = -1;
    o.done_ = true;
}

PendingFile::~PendingFile() {
    discard();
}

// May be called repeatedly, and does nothing after a commit or a move. The file is unlinked before
// its clean-up entry is given up, so a signal in between still finds the entry.
void PendingFile::discard() {
    if (done_)
        return;
    done_ = true;
    fd_ = UniqueFd();
    if (dir_ && !tempName_.empty())
        ::unlinkat(dir_.get(), tempName_.c_str(), 0);
    unregisterPending(slot_);
    slot_ = -1;
}

// One write call may take only part of the data, so the loop goes on from the bytes already
// accepted. On failure those bytes stay in the temporary file, which the caller should then drop
// rather than commit.
bool PendingFile::write(std::string_view data, std::string& why) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd_.get(), data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A result of zero counts as a full disk; retrying it could loop forever.
        if (n <= 0) {
            why = n < 0 ? errnoText(errno) : "disk full";
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool PendingFile::commit(std::string& why, bool replace) {
    // done_ is set by an earlier commit, by discard and by moving the object away.
    if (done_) {
        why = name_ + ": nothing to commit";
        return false;
    }
    const bool ok = moveIntoPlace(fd_.get(), dir_.get(), tempName_, dir_.get(), name_, mode_, modified_,
                                  replace, why, durable_);
    if (!ok) {
        discard();
        return false;
    }
    const int fd = fd_.release();
    done_ = true;
    // The entry is given up only after the rename, when the temporary name no longer exists. Doing
    // it earlier would leave the file behind if a signal came in between.
    unregisterPending(slot_);
    slot_ = -1;
    // The descriptor was released so that close can be checked here: UniqueFd ignores its result,
    // and some network file systems report a write error only at that point.
    if (::close(fd) != 0) {
        why = name_ + ": " + errnoText(errno);
        return false;
    }
    return true;
}

// ---- WorkDirectory -------------------------------------------------------------------------------

std::optional<WorkDirectory> WorkDirectory::createBeside(const fs::path& target, std::string& why) {
    fs::path t = target;
    std::error_code ec;
    if (fs::is_symlink(t, ec))
        t = fs::weakly_canonical(t, ec);
    const fs::path parent = t.parent_path().empty() ? fs::path(".") : t.parent_path();
    return make(parent, t.filename().string(), why);
}

std::optional<WorkDirectory> WorkDirectory::createIn(const fs::path& directory, std::string& why) {
    // The empty target makes the name start with ".work." and obliges commitFile to be given a
    // targetName.
    return make(directory, {}, why);
}

std::optional<WorkDirectory> WorkDirectory::make(const fs::path& parent, const std::string& target,
                                                 std::string& why) {
    WorkDirectory w;
    w.parent_ = UniqueFd(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!w.parent_) {
        why = parent.string() + ": " + errnoText(errno);
        return std::nullopt;
    }
    w.target_ = target;
    const std::string stem = target.empty() ? std::string("work") : w.target_.substr(0, 200);
    for (int attempt = 0; attempt < 16; ++attempt) {
        w.name_ = "." + stem + "." + randomTail();
        // The ending signals wait while the directory exists but is not yet in the clean-up table.
        const SignalsHeld held;
        if (::mkdirat(w.parent_.get(), w.name_.c_str(), 0700) == 0) {
            w.slot_ = registerPending(w.parent_.get(), w.name_, true);
            w.dir_ = UniqueFd(
                ::openat(w.parent_.get(), w.name_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            // path_ must be set before the test below, because the destructor removes the
            // directory through it when the open failed.
            w.path_ = parent / w.name_;
            if (!w.dir_) {
                why = w.path_.string() + ": " + errnoText(errno);
                return std::nullopt; // the destructor removes it
            }
            return w;
        }
        if (errno != EEXIST) {
            why = parent.string() + ": no work directory can be made (" + errnoText(errno) + ")";
            return std::nullopt;
        }
    }
    why = parent.string() + ": no work directory can be made (no free name)";
    return std::nullopt;
}

// The source is marked removed, so that only the new object deletes the directory.
WorkDirectory::WorkDirectory(WorkDirectory&& o) noexcept
    : parent_(std::move(o.parent_)), dir_(std::move(o.dir_)), name_(std::move(o.name_)),
      target_(std::move(o.target_)), path_(std::move(o.path_)), slot_(o.slot_), removed_(o.removed_) {
    o.slot_ = -1;
    o.removed_ = true;
}

WorkDirectory::~WorkDirectory() {
    // An unset parent_ means that make stopped before it could create anything.
    if (removed_ || !parent_)
        return;
    removed_ = true;
    // The error code keeps a failed removal from throwing out of the destructor. The clean-up
    // entry is kept until the removal is over, so a signal during it still finds the entry.
    std::error_code ec;
    // Whatever an outside program left in it goes too.
    fs::remove_all(path_, ec);
    unregisterPending(slot_);
}

std::vector<std::string> WorkDirectory::files() const {
    std::vector<std::string> out;
    std::error_code ec;
    // Only the top level is listed. is_regular_file follows links, so the second test is needed to
    // leave out a link to a regular file. An error ends the walk, and the names found so far are
    // returned.
    for (fs::directory_iterator it(path_, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && !it->is_symlink(ec))
            out.push_back(it->path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

bool WorkDirectory::commitFile(const std::string& name, std::string& why, bool replace,
                               const std::string& targetName) {
    // O_NOFOLLOW refuses a link left under that name, and fstat looks at the very file that was
    // opened. Read access is enough, since fchmod and fsync do not need a descriptor open for
    // writing.
    UniqueFd fd(::openat(dir_.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        why = name + ": the outside program left no file of that name";
        return false;
    }
    const std::string finalName = targetName.empty() ? target_ : targetName;
    if (finalName.empty()) {
        why = name + ": a work directory made in a directory has no target to put it in place of";
        return false;
    }
    // A new file takes the permissions a new file gets, not the ones the outside program chose.
    return moveIntoPlace(fd.get(), dir_.get(), name, parent_.get(), finalName, std::nullopt, std::nullopt,
                         replace, why);
}

// ---- member paths and the extraction target ------------------------------------------------------

std::optional<std::vector<std::string>> safeComponents(std::string_view memberPath, std::string& why) {
    const std::string shown(memberPath);
    if (memberPath.empty()) {
        why = "a member has an empty name";
        return std::nullopt;
    }
    // Both separators count on every host, as the member names may come from DOS archives.
    if (memberPath[0] == '/' || memberPath[0] == '\\') {
        why = shown + ": absolute path refused";
        return std::nullopt;
    }
    if (memberPath.size() >= 2 && memberPath[1] == ':') {
        why = shown + ": path with a drive refused";
        return std::nullopt;
    }
    std::vector<std::string> out;
    std::size_t start = 0;
    // The loop runs one step past the last character, so the final component is taken without a
    // separator after it. For "a\b//c" it takes "a" at 1 and "b" at 3, skips the empty piece at 4,
    // and takes "c" at 6, the end.
    for (std::size_t i = 0; i <= memberPath.size(); ++i) {
        if (i < memberPath.size() && memberPath[i] != '/' && memberPath[i] != '\\')
            continue;
        const std::string_view c = memberPath.substr(start, i - start);
        start = i + 1;
        if (c.empty() || c == ".")
            continue;
        // Refused even where the path would stay inside, as in "a/../b"; nothing is resolved by
        // text.
        if (c == "..") {
            why = shown + ": path with \"..\" refused";
            return std::nullopt;
        }
        out.emplace_back(c);
    }
    // Reached by paths made only of "." components, such as "./.".
    if (out.empty()) {
        why = shown + ": the member names no file";
        return std::nullopt;
    }
    return out;
}

std::optional<ExtractTarget> ExtractTarget::open(const fs::path& dir, bool create, std::string& why) {
    std::error_code ec;
    // When create is not set, a missing directory is reported by the open below.
    if (create && !fs::exists(dir, ec)) {
        fs::create_directories(dir, ec);
        if (ec) {
            why = dir.string() + ": cannot be created (" + ec.message() + ")";
            return std::nullopt;
        }
    }
    ExtractTarget t;
    t.dir_ = UniqueFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!t.dir_) {
        why = dir.string() + ": " + errnoText(errno);
        return std::nullopt;
    }
    t.host_ = dir;
    return t;
}

// Walks down from the target, holding one open descriptor at a time, and returns a descriptor the
// caller owns. An empty dirs gives a duplicate of the target's own. Although const, it updates the
// cache without a lock, so threads sharing one ExtractTarget must take turns.
std::optional<UniqueFd> ExtractTarget::directory(const std::vector<std::string>& dirs, bool create,
                                                 std::string& why) const {
    // Members of one directory mostly follow each other: the last directory reached is kept open, so the
    // next member there costs no walk. The kept descriptor is the directory itself, opened without
    // following links, so a link put in its place later does not redirect the files.
    if (!dirs.empty() && cachedFd_ && dirs == cachedDirs_)
        return UniqueFd(::fcntl(cachedFd_.get(), F_DUPFD_CLOEXEC, 0));
    // A duplicate, because cur is closed at each step down and dir_ must stay open for the next
    // member.
    UniqueFd cur(::fcntl(dir_.get(), F_DUPFD_CLOEXEC, 0));
    std::string walked;
    for (const std::string& d : dirs) {
        walked += walked.empty() ? d : "/" + d;
        int fd = ::openat(cur.get(), d.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT && create) {
            // EEXIST is accepted because another process may have made the directory since the
            // open failed. The second open then checks what is really there, so a link put there
            // is still refused.
            if (::mkdirat(cur.get(), d.c_str(), 0777) != 0 && errno != EEXIST) {
                why = walked + ": cannot be created (" + errnoText(errno) + ")";
                return std::nullopt;
            }
            fd = ::openat(cur.get(), d.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }
        if (fd < 0) {
            struct stat st {};
            // errno alone does not tell a link from a plain file here, as opening a link with
            // these flags can also give ENOTDIR; the entry itself is looked at to choose the
            // message.
            if ((errno == ELOOP || errno == ENOTDIR) &&
                ::fstatat(cur.get(), d.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
                why = walked + (S_ISLNK(st.st_mode) ? " is a symbolic link; refused" : " is not a directory");
            else
                why = walked + ": " + errnoText(errno);
            return std::nullopt;
        }
        cur = UniqueFd(fd);
    }
    if (!dirs.empty()) {
        cachedDirs_ = dirs;
        // The cache holds its own duplicate, so it stays valid after the caller closes the
        // returned one. If duplicating fails, cachedFd_ is empty and the next call simply walks
        // again.
        cachedFd_ = UniqueFd(::fcntl(cur.get(), F_DUPFD_CLOEXEC, 0));
    }
    return cur;
}

Existing ExtractTarget::existing(const std::vector<std::string>& components) const {
    // No components means the target itself.
    if (components.empty())
        return Existing::Directory;
    std::string ignored;
    const std::vector<std::string> dirs(components.begin(), components.end() - 1);
    // With create false the question changes nothing on the disk. A refused link or a plain file
    // on the way also ends as Nothing, and the reason is dropped.
    auto d = directory(dirs, false, ignored);
    if (!d)
        return Existing::Nothing;
    struct stat st {};
    if (::fstatat(d->get(), components.back().c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return Existing::Nothing;
    if (S_ISLNK(st.st_mode))
        return Existing::Link;
    if (S_ISDIR(st.st_mode))
        return Existing::Directory;
    if (S_ISREG(st.st_mode))
        return Existing::File;
    // For example a FIFO, a socket or a device.
    return Existing::Other;
}

std::optional<PendingFile> ExtractTarget::createFile(const std::vector<std::string>& components,
                                                     std::string& why, bool unnamed) const {
    if (components.empty()) {
        why = "a member names no file";
        return std::nullopt;
    }
    // All but the last component are directories. The test above is needed, as end() - 1 is not
    // valid for an empty vector.
    const std::vector<std::string> dirs(components.begin(), components.end() - 1);
    auto d = directory(dirs, true, why);
    if (!d)
        return std::nullopt;
    return PendingFile::createIn(d->get(), components.back(), why, unnamed);
}

bool ExtractTarget::makeDirectory(const std::vector<std::string>& components, std::string& why) const {
    // A directory that is already there counts as success, so repeated entries for one directory
    // do no harm.
    return directory(components, true, why).has_value();
}

std::vector<std::string> removeMovedSources(const std::vector<fs::path>& sources) {
    std::vector<std::string> failures;
    for (const fs::path& s : sources) {
        std::error_code ec;
        // remove returns false without an error when the file is already gone, which is not a
        // failure here. One that cannot be deleted does not stop the rest.
        if (!fs::remove(s, ec) && ec)
            failures.push_back(s.string() + ": not deleted (" + ec.message() + ")");
    }
    return failures;
}

} // namespace standin
