/*
 * Carries out DOS-style console, file and directory calls with POSIX calls and turns errno into
 * DOS codes. Console characters collect in one buffer that is written out when it fills, before a
 * key is read, before larger disk reads and at destruction. A DosHandle is an index into files_,
 * whose entry keeps its own position; reads and writes pass that position to pread and pwrite, so
 * the descriptor's offset is never used. A DirHandle is the bare descriptor instead, is not
 * tracked here, and must be given back through closeDirectory.
 */
#include "extractor/dos/dos_services.h"

#include "extractor/dos/console_charset.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace vex {

namespace {

constexpr std::size_t kConsoleBufferSize = 16384;
// Reads of a read-only file below this size are served from the read-ahead; larger ones go
// straight into the caller's buffer.
constexpr std::uint32_t kSmallRead = 4096;
constexpr std::uint32_t kBlockRead = 1024; // the smallest data buffer
// Must not fall below kSmallRead, or one refill could not satisfy every small read.
constexpr std::size_t kReadAhead = 65536;

} // namespace

std::uint16_t dosErrorFromHost(int hostErrno, HostOp op) {
    switch (hostErrno) {
    case ENOENT:
        // Only opening an existing file blames the file itself; for the other operations a missing
        // name means that the path leading to it is wrong.
        return op == HostOp::Open ? kDosFileNotFound : kDosPathNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return kDosPathNotFound;
    case EMFILE:
    case ENFILE:
        return kDosTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
        return kDosAccessDenied;
    case EBADF:
        return kDosInvalidHandle;
    case EEXIST:
        return kDosFileExists;
    case ENOMEM:
        return kDosNoMemory;
    case ENXIO:
    case ENODEV:
        return kDosInvalidDrive;
    // write handles these three itself as a short count, so they get this code from other calls,
    // such as makeDirectory on a full disk.
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return kDosWriteError;
    case EIO:
        return op == HostOp::Write ? kDosWriteError : kDosReadError;
    case EINVAL:
        return op == HostOp::Seek ? kDosSeekError : kDosGeneralFailure;
    default:
        return kDosGeneralFailure;
    }
}

DosServices::DosServices(ConventionalMemory memory) : memory_(std::move(memory)) {}

// A derived class is already gone when this runs, so the last flush uses this class's consoleOut
// and not an override. A subclass that wants the remaining text must call flushConsole before its
// own destruction ends.
DosServices::~DosServices() {
    finishConsole();
    for (OpenFile& f : files_) {
        unmap(f);
        if (f.fd >= 0)
            ::close(f.fd);
    }
}

// Ends the life of the view mapRead gave out, whether it was a mapping or a copy. Safe to repeat,
// because the fields are reset and a null map is skipped.
void DosServices::unmap(OpenFile& f) {
    if (f.map)
        ::munmap(f.map, f.mapLength);
    f.map = nullptr;
    f.mapLength = 0;
    f.mapCopy.clear();
    f.mapCopy.shrink_to_fit();
}

void DosServices::putChar(char c) {
    console_.push_back(c);
    if (console_.size() >= kConsoleBufferSize)
        flushConsole();
}

void DosServices::flushConsole() {
    if (console_.empty())
        return;
    consoleOut(console_.data(), console_.size());
    console_.clear();
}

void DosServices::consoleOut(const char* data, std::size_t count) {
    // A terminal gets readable text: the DOS console's code page 437 cells become UTF-8 beside the host's
    // UTF-8 names. A pipe or file gets the console's bytes unchanged.
    if (::isatty(STDOUT_FILENO) == 1) {
        // A UTF-8 sequence split across two flushes waits in terminalCarry_ and is completed by
        // the next chunk, so a flush may fall in the middle of a character.
        const std::string text = toTerminalText(terminalCarry_, data, count);
        writeStdout(text.data(), text.size());
        return;
    }
    writeStdout(data, count);
}

void DosServices::finishConsole() {
    flushConsole();
    // The carry is converted only here, after the last flush; doing it earlier would break a
    // character whose remaining bytes are still to come.
    if (!terminalCarry_.empty()) {
        const std::string text = finishTerminalText(terminalCarry_);
        writeStdout(text.data(), text.size());
    }
}

void DosServices::writeStdout(const char* data, std::size_t count) {
    // write may take only part of the data, so the loop goes on from where it stopped.
    while (count > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, data, count);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return; // a console that cannot take output loses it; the run goes on
        data += n;
        count -= static_cast<std::size_t>(n);
    }
}

int DosServices::readKey() {
    unsigned char c = 0;
    ssize_t n;
    if (::isatty(STDIN_FILENO)) {
        // Raw mode for one key: no line editing and no echo of the terminal (the caller echoes).
        termios old{};
        // If the terminal settings cannot be read, control falls through to the plain read below,
        // since there would be nothing to restore afterwards.
        if (::tcgetattr(STDIN_FILENO, &old) == 0) {
            termios raw = old;
            raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
            // With one byte as the minimum and no timeout, read blocks until a key arrives.
            raw.c_cc[VMIN] = 1;
            raw.c_cc[VTIME] = 0;
            ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
            do
                n = ::read(STDIN_FILENO, &c, 1);
            while (n < 0 && errno == EINTR);
            ::tcsetattr(STDIN_FILENO, TCSANOW, &old);
            // The count tells the end of input from a real key, as c stays 0 when nothing was read
            // and 0 is also a valid byte.
            return n == 1 ? c : -1;
        }
    }
    do
        n = ::read(STDIN_FILENO, &c, 1);
    while (n < 0 && errno == EINTR);
    return n == 1 ? c : -1;
}

// The flush puts the question on the screen before the wait. The echoed key only enters the buffer
// and shows at the next flush.
int DosServices::readKeyWithEcho() {
    flushConsole();
    const int key = readKey();
    if (key >= 0)
        putChar(static_cast<char>(key));
    return key;
}

std::string DosServices::ownFilePath() {
    std::string path(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
    // readlink adds no terminator and cuts a long path silently, so a result that fills the buffer
    // counts as cut. The link's own path is then returned, which still opens the running program.
    if (n <= 0 || static_cast<std::size_t>(n) >= path.size())
        return "/proc/self/exe";
    path.resize(static_cast<std::size_t>(n));
    return path;
}

std::string DosServices::hostPath(const std::string& path) {
    std::string host = path;
    for (char& c : host)
        if (c == '\\')
            c = '/';
    return host;
}

// Gives null for a negative, out-of-range or closed handle. The pointer goes into files_, so it
// must not be kept across addFile, which may move the entries.
DosServices::OpenFile* DosServices::file(DosHandle handle) {
    if (handle < 0 || static_cast<std::size_t>(handle) >= files_.size() || files_[handle].fd < 0)
        return nullptr;
    return &files_[static_cast<std::size_t>(handle)];
}

// Takes the lowest free slot, so a closed handle's number comes back for a later file; a stale
// copy of it would then reach that new file.
DosHandle DosServices::addFile(int fd, bool readOnly) {
    std::size_t slot = 0;
    while (slot < files_.size() && files_[slot].fd >= 0)
        ++slot;
    if (slot == files_.size())
        files_.emplace_back();
    // Clears whatever the slot's former file left, so the new one starts at position 0 with an
    // empty cache.
    files_[slot] = OpenFile{};
    files_[slot].fd = fd;
    files_[slot].readOnly = readOnly;
    return static_cast<DosHandle>(slot);
}

std::uint16_t DosServices::openRead(const std::string& path, DosHandle& handle) {
    handle = kNoHandle;
    const int fd = ::open(hostPath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return dosErrorFromHost(errno, HostOp::Open);
    handle = addFile(fd, true);
    return kDosOk;
}

// Reaching the end of the file is not an error: the answer is kDosOk with got below count, so
// callers must check got.
std::uint16_t DosServices::read(DosHandle handle, std::uint8_t* buffer, std::uint32_t count,
                                std::uint32_t& got) {
    got = 0;
    OpenFile* f = file(handle);
    if (!f)
        return kDosInvalidHandle;
    // What the console holds (a progress bar that grew, the start of a member's line) is shown before
    // the program waits for the disk again.
    if (count >= kBlockRead)
        flushConsole();
    if (f->readOnly && count < kSmallRead) {
        // The cache is tested by absolute file offsets, so seek need not clear it. After a refill
        // at position 100 with 65536 bytes, a 30-byte read at 130 is served without a host call.
        const bool cached =
            f->position >= f->cacheStart && f->position + count <= f->cacheStart + f->cache.size();
        // A request that runs past the cached bytes refills from the current position even at the
        // end of the file. In a 1000-byte file, 20 bytes asked at 990 give a 10-byte cache and got
        // = 10.
        if (!cached) {
            f->cache.resize(kReadAhead);
            ssize_t n;
            do
                n = ::pread(f->fd, f->cache.data(), kReadAhead, static_cast<off_t>(f->position));
            while (n < 0 && errno == EINTR);
            if (n < 0) {
                f->cache.clear();
                return dosErrorFromHost(errno, HostOp::Read);
            }
            f->cache.resize(static_cast<std::size_t>(n));
            f->cacheStart = f->position;
        }
        const std::uint64_t offset = f->position - f->cacheStart;
        const std::uint64_t available = f->cache.size() > offset ? f->cache.size() - offset : 0;
        got = static_cast<std::uint32_t>(std::min<std::uint64_t>(count, available));
        std::copy_n(f->cache.data() + offset, got, buffer);
        f->position += got;
        return kDosOk;
    }
    // Repeats after partial reads. If an error comes later, got and the position still count the
    // bytes already delivered.
    while (got < count) {
        const ssize_t n = ::pread(f->fd, buffer + got, count - got, static_cast<off_t>(f->position));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return dosErrorFromHost(errno, HostOp::Read);
        if (n == 0)
            break;
        got += static_cast<std::uint32_t>(n);
        f->position += static_cast<std::uint64_t>(n);
    }
    return kDosOk;
}

std::uint16_t DosServices::mapRead(DosHandle handle, std::uint32_t count, const std::uint8_t*& view,
                                   std::uint32_t& got) {
    view = nullptr;
    got = 0;
    OpenFile* f = file(handle);
    if (!f)
        return kDosInvalidHandle;
    // The previous view dies here, even if this call then fails.
    unmap(*f);
    flushConsole();
    struct stat st {};
    if (::fstat(f->fd, &st) != 0)
        return dosErrorFromHost(errno, HostOp::Read);
    const auto size = static_cast<std::uint64_t>(st.st_size);
    // Nothing left to view is a success with a null view and got 0; a mapping of length zero would
    // be refused by mmap.
    if (f->position >= size || count == 0)
        return kDosOk;
    // Cut to the file's size because touching mapped pages beyond the end of a file raises a
    // signal instead of returning an error.
    const auto length = static_cast<std::uint32_t>(std::min<std::uint64_t>(count, size - f->position));
    // Mapped from the page that holds the first byte; nothing past the end of the file is touched.
    static const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    // mmap accepts only offsets that are multiples of the page size. With 4096-byte pages,
    // position 10000 and length 5000, the mapping starts at 8192, spans 6808 bytes, and the view
    // begins 1808 bytes into it.
    const std::uint64_t start = f->position - f->position % page;
    const std::size_t mapLength = static_cast<std::size_t>(f->position - start) + length;
    void* map =
        ::mmap(nullptr, mapLength, PROT_READ, MAP_PRIVATE | MAP_POPULATE, f->fd, static_cast<off_t>(start));
    if (map != MAP_FAILED) {
        f->map = map;
        f->mapLength = mapLength;
        view = static_cast<const std::uint8_t*>(map) + (f->position - start);
        got = length;
        f->position += length;
        return kDosOk;
    }
    // A file that cannot be mapped is read into a copy.
    f->mapCopy.resize(length);
    // The position moves only after the whole loop, so a read error leaves it unchanged, with view
    // null and got 0.
    std::uint32_t read = 0;
    while (read < length) {
        const ssize_t n =
            ::pread(f->fd, f->mapCopy.data() + read, length - read, static_cast<off_t>(f->position + read));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return dosErrorFromHost(errno, HostOp::Read);
        if (n == 0)
            break;
        read += static_cast<std::uint32_t>(n);
    }
    view = f->mapCopy.data();
    got = read;
    f->position += read;
    return kDosOk;
}

std::uint16_t DosServices::write(DosHandle handle, const std::uint8_t* data, std::uint32_t count,
                                 std::uint32_t& put) {
    put = 0;
    OpenFile* f = file(handle);
    if (!f)
        return kDosInvalidHandle;
    if (f->readOnly)
        return kDosAccessDenied;
    while (put < count) {
        const ssize_t n = ::pwrite(f->fd, data + put, count - put, static_cast<off_t>(f->position));
        if (n < 0 && errno == EINTR)
            continue;
        // The answer stays kDosOk, so a caller detects the full disk only by comparing put with
        // count.
        if (n < 0 && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG))
            break; // a full disk: fewer bytes stored than asked
        if (n < 0)
            return dosErrorFromHost(errno, HostOp::Write);
        if (n == 0)
            break;
        put += static_cast<std::uint32_t>(n);
        f->position += static_cast<std::uint64_t>(n);
    }
    return kDosOk;
}

// Only computes and stores a position. On failure both the file's position and the caller's
// variable stay as they were.
std::uint16_t DosServices::seek(DosHandle handle, std::int64_t offset, SeekFrom from,
                                std::uint64_t& position) {
    OpenFile* f = file(handle);
    if (!f)
        return kDosInvalidHandle;
    std::int64_t base = 0;
    if (from == SeekFrom::Current)
        base = static_cast<std::int64_t>(f->position);
    else if (from == SeekFrom::End) {
        struct stat st {};
        if (::fstat(f->fd, &st) != 0)
            return dosErrorFromHost(errno, HostOp::Seek);
        base = st.st_size;
    }
    // From the end of a 500-byte file, offset -22 gives 478. A target past the end is accepted; a
    // later read there simply gets 0 bytes.
    const std::int64_t target = base + offset;
    if (target < 0)
        return kDosSeekError;
    f->position = static_cast<std::uint64_t>(target);
    position = f->position;
    return kDosOk;
}

std::uint16_t DosServices::close(DosHandle handle) {
    OpenFile* f = file(handle);
    if (!f)
        return kDosInvalidHandle;
    unmap(*f);
    const int rc = ::close(f->fd);
    // The slot is freed even when close reports an error, because on Linux the descriptor is gone
    // by then and closing it again could hit another file.
    f->fd = -1;
    f->cache.clear();
    f->cache.shrink_to_fit();
    return rc == 0 ? kDosOk : dosErrorFromHost(errno, HostOp::Other);
}

std::uint16_t DosServices::makeDirectory(const std::string& path) {
    // A directory that already exists comes back as kDosFileExists, so the caller decides whether
    // that matters.
    return ::mkdir(hostPath(path).c_str(), 0777) == 0 ? kDosOk : dosErrorFromHost(errno, HostOp::Create);
}

std::uint16_t DosServices::setFileTime(DosHandle handle, std::uint16_t date, std::uint16_t time) {
    OpenFile* f = file(handle);
    if (!f)
        return kDosInvalidHandle;
    std::tm tm{};
    // The date holds years since 1980 in the top 7 bits, then 4 bits of month and 5 of day;
    // tm_year counts from 1900 and tm_mon from 0. Date 0x2821 gives 20, 1 and 1, which is 1
    // January 2000.
    tm.tm_year = 80 + (date >> 9);
    tm.tm_mon = ((date >> 5) & 0x0F) - 1;
    tm.tm_mday = date & 0x1F;
    // The time holds 5 bits of hours, 6 of minutes and 5 of two-second steps: 0x6B2F gives 13, 25
    // and 15, which is 13:25:30.
    tm.tm_hour = time >> 11;
    tm.tm_min = (time >> 5) & 0x3F;
    tm.tm_sec = (time & 0x1F) * 2;
    // Lets the C library decide whether daylight saving time applied on that date.
    tm.tm_isdst = -1;
    // Fields out of range are carried over rather than refused: a date of 0 has month -1 and day 0
    // and becomes 30 November 1979.
    const std::time_t when = std::mktime(&tm);
    if (when == static_cast<std::time_t>(-1))
        return kDosGeneralFailure;
    timespec times[2];
    times[0].tv_sec = when;
    times[0].tv_nsec = 0;
    // The first entry is the access time and the second the modification time; both get the same
    // stamp.
    times[1] = times[0];
    return ::futimens(f->fd, times) == 0 ? kDosOk : dosErrorFromHost(errno, HostOp::Other);
}

std::uint16_t DosServices::openDirectory(const std::string& path, DirHandle& dir) {
    dir = kNoDirectory;
    // An empty path means the current directory, as open would fail on an empty name.
    const std::string host = path.empty() ? std::string(".") : hostPath(path);
    const int fd = ::open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return dosErrorFromHost(errno, HostOp::Create);
    dir = fd;
    return kDosOk;
}

// The name must be a single component: it does not go through hostPath, and O_NOFOLLOW guards only
// the last part of a path.
std::uint16_t DosServices::openSubdirectory(DirHandle dir, const std::string& name, bool create,
                                            DirHandle& sub) {
    sub = kNoDirectory;
    // An existing name is accepted here whatever it is; the open below then settles whether it is
    // a real directory.
    if (create && ::mkdirat(dir, name.c_str(), 0777) != 0 && errno != EEXIST)
        return dosErrorFromHost(errno, HostOp::Create);
    const int fd = ::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno == ELOOP || errno == ENOTDIR ? kDosLinkRefused : dosErrorFromHost(errno, HostOp::Create);
    sub = fd;
    return kDosOk;
}

void DosServices::closeDirectory(DirHandle dir) {
    if (dir >= 0)
        ::close(dir);
}

// A missing name, a failed lookup and a device all give the same empty result, so a name that
// looks unused may still make createNewIn fail.
FoundEntry DosServices::findIn(DirHandle dir, const std::string& name) {
    FoundEntry found;
    struct stat st {};
    if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return found;
    if (S_ISLNK(st.st_mode)) {
        found.file = true; // a link takes the name; it is replaced, never written through
        found.link = true;
        return found;
    }
    if (S_ISDIR(st.st_mode)) {
        found.directory = true;
        return found;
    }
    if (!S_ISREG(st.st_mode))
        return found;
    found.file = true;
    found.readOnly = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    found.mode = st.st_mode & 07777;
    return found;
}

std::uint16_t DosServices::createNewIn(DirHandle dir, const std::string& name, DosHandle& handle) {
    handle = kNoHandle;
    // O_EXCL makes the check and the creation one step, so an existing file is never opened or cut
    // short. Mode 0600 keeps the file private to its owner until setMode widens it.
    const int fd = ::openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return dosErrorFromHost(errno, HostOp::Create);
    handle = addFile(fd, false);
    return kDosOk;
}

// An existing file called to is replaced in one step, and if it is a link, the link itself is
// replaced and not its target.
std::uint16_t DosServices::renameIn(DirHandle dir, const std::string& from, const std::string& to) {
    return ::renameat(dir, from.c_str(), dir, to.c_str()) == 0 ? kDosOk
                                                               : dosErrorFromHost(errno, HostOp::Other);
}

std::uint16_t DosServices::removeIn(DirHandle dir, const std::string& name) {
    // With no flags unlinkat removes files and links but refuses directories.
    return ::unlinkat(dir, name.c_str(), 0) == 0 ? kDosOk : dosErrorFromHost(errno, HostOp::Other);
}

std::uint16_t DosServices::setMode(DosHandle handle, unsigned mode) {
    OpenFile* f = file(handle);
    if (!f)
        return kDosInvalidHandle;
    // fchmod ignores the file-creation mask, so the caller must pass bits with the mask already
    // applied, as newFileMode returns them.
    return ::fchmod(f->fd, static_cast<mode_t>(mode)) == 0 ? kDosOk : dosErrorFromHost(errno, HostOp::Other);
}

unsigned DosServices::newFileMode() {
    // The mask can only be read by setting it; the extractor is single-threaded.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    // A mask of 022 gives 0644 and a mask of 077 gives 0600.
    return 0666U & ~static_cast<unsigned>(mask);
}

} // namespace vex
