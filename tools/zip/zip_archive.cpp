#include "tools/zip/zip_archive.h"

#include "platform/dos/dos_world.h"
#include "tools/standin/names.h"
#include "tools/standin/safe_files.h"
#include "tools/zip/other_methods.h"
#include "tools/zip/zip_data.h"
#include "tools/zip/zip_directory.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

namespace ziptool {

namespace {

std::string errorText(int code) {
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    std::string s = zip_error_strerror(&e);
    zip_error_fini(&e);
    return s;
}

std::string archiveError(zip_t* za) {
    return zip_error_strerror(zip_get_error(za));
}

bool isAscii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// The members of an archive libzip opened for writing (no prefix: we wrote it, or it is refused).
std::vector<Member> readMembers(zip_t* za) {
    std::vector<Member> out;
    const zip_int64_t n = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const auto idx = static_cast<zip_uint64_t>(i);
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za, idx, ZIP_FL_ENC_RAW, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
            continue;
        Member m;
        m.index = idx;
        m.rawName = st.name;
        // libzip hands a name back unconverted in strict mode only when the archive marks it as UTF-8 (the
        // flag bit or a Unicode path field); otherwise it converts it from code page 437.
        const char* strict = zip_get_name(za, idx, ZIP_FL_ENC_STRICT);
        const bool marked = !isAscii(m.rawName) && strict != nullptr && m.rawName == strict;
        zip_uint8_t opsys = ZIP_OPSYS_DOS;
        zip_uint32_t attributes = 0;
        zip_file_get_external_attributes(za, idx, 0, &opsys, &attributes);
        m.name = decodeMemberName(m.rawName, marked, opsys == ZIP_OPSYS_UNIX, standin::kDosCodePage);
        out.push_back(std::move(m));
    }
    return out;
}

// A source that reads one host file and reports when libzip starts and ends reading it, so the console
// shows each file as it is compressed (libzip compresses everything while the archive is committed).
struct FileSource {
    const AddItem* item = nullptr;
    const WriteProgress* progress = nullptr;
    std::uint64_t size = 0;
    std::time_t mtime = 0;
    bool stored = false;
    int fd = -1;
    bool failed = false;
    zip_error_t error;
};

zip_int64_t fileSourceCallback(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    auto* s = static_cast<FileSource*>(state);
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
        s->fd = ::open(s->item->host.c_str(), O_RDONLY | O_CLOEXEC);
        if (s->fd < 0) {
            zip_error_set(&s->error, ZIP_ER_OPEN, errno);
            return -1;
        }
        s->failed = false;
        if (s->progress->started)
            s->progress->started(*s->item, s->stored);
        return 0;
    case ZIP_SOURCE_READ: {
        for (;;) {
            const ssize_t got = ::read(s->fd, data, len);
            if (got >= 0)
                return got;
            if (errno != EINTR) {
                s->failed = true;
                zip_error_set(&s->error, ZIP_ER_READ, errno);
                return -1;
            }
        }
    }
    case ZIP_SOURCE_CLOSE:
        if (s->fd >= 0)
            ::close(s->fd);
        s->fd = -1;
        if (s->progress->finished)
            s->progress->finished(*s->item, !s->failed);
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->size = s->size;
        st->mtime = s->mtime;
        st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        return sizeof(*st);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&s->error, data, len);
    case ZIP_SOURCE_FREE:
        if (s->fd >= 0)
            ::close(s->fd);
        zip_error_fini(&s->error);
        delete s;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        zip_error_set(&s->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// The archive itself as a libzip source: read from the archive file, written through the stand-in
// library's pending file, so a new archive is made under a hidden name beside the old one (O_EXCL,
// O_NOFOLLOW), removed on failure or on SIGINT, SIGTERM and SIGHUP, and renamed into place only when
// libzip has written all of it. libzip's own file source would leave its temporary file behind when the
// program is interrupted.
struct ArchiveSource {
    fs::path path;
    bool exists = false;
    std::uint64_t size = 0;
    std::time_t mtime = 0;
    int readFd = -1;
    std::optional<standin::PendingFile> pending;
    std::string writeBuffer; // libzip writes a member's headers and data in small pieces
    std::string commitError;
    // The archive comment's bytes, written over the ASCII placeholder libzip wrote at the very end.
    std::string placeholderComment;
    std::string rawComment;
    zip_error_t error;
};

constexpr std::size_t kWriteBufferSize = 1 << 20;

bool flushWrites(ArchiveSource* s) {
    std::size_t done = 0;
    while (done < s->writeBuffer.size()) {
        const ssize_t n =
            ::write(s->pending->fd(), s->writeBuffer.data() + done, s->writeBuffer.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            zip_error_set(&s->error, ZIP_ER_WRITE, errno);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    s->writeBuffer.clear();
    return true;
}

// Puts the comment's own bytes over the placeholder that ends the new archive (still in the write
// buffer, or already in the file when the buffer was flushed just then). Called before the last flush.
bool putRawComment(ArchiveSource* s) {
    if (s->rawComment.empty())
        return true;
    const std::string& placeholder = s->placeholderComment;
    std::string& buffer = s->writeBuffer;
    if (buffer.size() >= placeholder.size() && buffer.ends_with(placeholder)) {
        buffer.replace(buffer.size() - placeholder.size(), placeholder.size(), s->rawComment);
        return true;
    }
    if (!flushWrites(s))
        return false;
    standin::UniqueFd in(::open(s->pending->path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    struct stat st {};
    std::string tail(placeholder.size(), '\0');
    const auto n = static_cast<off_t>(tail.size());
    if (!in || ::fstat(in.get(), &st) != 0 || st.st_size < n ||
        ::pread(in.get(), tail.data(), tail.size(), st.st_size - n) != n || tail != placeholder ||
        ::pwrite(s->pending->fd(), s->rawComment.data(), s->rawComment.size(), st.st_size - n) != n) {
        zip_error_set(&s->error, ZIP_ER_WRITE, errno);
        return false;
    }
    return true;
}

zip_int64_t setErrno(ArchiveSource* s, int zipError) {
    zip_error_set(&s->error, zipError, errno);
    return -1;
}

zip_int64_t archiveSourceCallback(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    auto* s = static_cast<ArchiveSource*>(state);
    switch (cmd) {
    case ZIP_SOURCE_STAT: {
        if (!s->exists) {
            // How libzip learns that the archive is still to be made.
            zip_error_set(&s->error, ZIP_ER_READ, ENOENT);
            return -1;
        }
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->size = s->size;
        st->mtime = s->mtime;
        st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        return sizeof(*st);
    }
    case ZIP_SOURCE_OPEN:
        // libzip opens the source of a new archive too: it then reads as empty.
        s->readFd = ::open(s->exists ? s->path.c_str() : "/dev/null", O_RDONLY | O_CLOEXEC);
        return s->readFd < 0 ? setErrno(s, ZIP_ER_OPEN) : 0;
    case ZIP_SOURCE_READ: {
        for (;;) {
            const ssize_t got = ::read(s->readFd, data, len);
            if (got >= 0)
                return got;
            if (errno != EINTR)
                return setErrno(s, ZIP_ER_READ);
        }
    }
    case ZIP_SOURCE_SEEK:
    case ZIP_SOURCE_SEEK_WRITE: {
        if (cmd == ZIP_SOURCE_SEEK_WRITE && !flushWrites(s))
            return -1;
        const int fd = cmd == ZIP_SOURCE_SEEK ? s->readFd : s->pending->fd();
        struct stat st {};
        const off_t at = ::lseek(fd, 0, SEEK_CUR);
        if (at < 0 || ::fstat(fd, &st) != 0)
            return setErrno(s, ZIP_ER_SEEK);
        const zip_int64_t to = zip_source_seek_compute_offset(
            static_cast<zip_uint64_t>(at), static_cast<zip_uint64_t>(st.st_size), data, len, &s->error);
        if (to < 0)
            return -1;
        return ::lseek(fd, static_cast<off_t>(to), SEEK_SET) < 0 ? setErrno(s, ZIP_ER_SEEK) : 0;
    }
    case ZIP_SOURCE_TELL: {
        const off_t at = ::lseek(s->readFd, 0, SEEK_CUR);
        return at < 0 ? setErrno(s, ZIP_ER_TELL) : static_cast<zip_int64_t>(at);
    }
    case ZIP_SOURCE_TELL_WRITE: {
        const off_t at = ::lseek(s->pending->fd(), 0, SEEK_CUR);
        return at < 0 ? setErrno(s, ZIP_ER_TELL) : static_cast<zip_int64_t>(at + s->writeBuffer.size());
    }
    case ZIP_SOURCE_CLOSE:
        if (s->readFd >= 0)
            ::close(s->readFd);
        s->readFd = -1;
        return 0;
    case ZIP_SOURCE_BEGIN_WRITE: {
        std::string why;
        auto file = standin::PendingFile::create(s->path, why);
        s->pending.reset();
        if (file)
            s->pending.emplace(std::move(*file));
        if (!s->pending) {
            s->commitError = why;
            zip_error_set(&s->error, ZIP_ER_TMPOPEN, 0);
            return -1;
        }
        return 0;
    }
    case ZIP_SOURCE_WRITE:
        s->writeBuffer.append(static_cast<const char*>(data), len);
        if (s->writeBuffer.size() >= kWriteBufferSize && !flushWrites(s))
            return -1;
        return static_cast<zip_int64_t>(len);
    case ZIP_SOURCE_COMMIT_WRITE: {
        if (!putRawComment(s) || !flushWrites(s))
            return -1;
        std::string why;
        const bool ok = s->pending->commit(why);
        s->pending.reset();
        if (!ok) {
            s->commitError = why;
            zip_error_set(&s->error, ZIP_ER_RENAME, 0);
            return -1;
        }
        return 0;
    }
    case ZIP_SOURCE_ROLLBACK_WRITE:
        s->writeBuffer.clear();
        s->pending.reset(); // removes the new file
        return 0;
    case ZIP_SOURCE_REMOVE:
        // Every member was deleted: libzip removes the archive.
        return ::unlink(s->path.c_str()) != 0 && errno != ENOENT ? setErrno(s, ZIP_ER_REMOVE) : 0;
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&s->error, data, len);
    case ZIP_SOURCE_FREE:
        if (s->readFd >= 0)
            ::close(s->readFd);
        zip_error_fini(&s->error);
        delete s;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(
            ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR,
            ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_WRITE,
            ZIP_SOURCE_COMMIT_WRITE, ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_SEEK_WRITE, ZIP_SOURCE_TELL_WRITE,
            ZIP_SOURCE_REMOVE, ZIP_SOURCE_SUPPORTS, -1);
    default:
        zip_error_set(&s->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// The DOS attribute byte Info-ZIP keeps in the low byte of a Unix member's external attributes.
zip_uint32_t externalAttributes(mode_t mode) {
    zip_uint32_t dosAttr = S_ISDIR(mode) ? 0x10 : 0x20;
    if (!(mode & S_IWUSR))
        dosAttr |= 0x01;
    return (static_cast<zip_uint32_t>(mode) << 16) | dosAttr;
}

// Reads of the archive file by offset, for the directory walk.
ReadAt fileReader(int fd) {
    return [fd](std::uint64_t offset, std::size_t size, std::string& out) {
        out.resize(size);
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = ::pread(fd, out.data() + done, size - done, static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    };
}

// The archive file from start on, as libzip reads an archive: its offsets count from there.
struct WindowSource {
    int fd = -1;
    std::uint64_t start = 0;
    std::uint64_t size = 0;
    std::uint64_t at = 0;
    std::time_t mtime = 0;
    zip_error_t error;
};

zip_int64_t windowSourceCallback(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    auto* s = static_cast<WindowSource*>(state);
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
        s->at = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        const zip_uint64_t n = std::min<zip_uint64_t>(len, s->size - s->at);
        for (;;) {
            const ssize_t got = ::pread(s->fd, data, n, static_cast<off_t>(s->start + s->at));
            if (got >= 0) {
                s->at += static_cast<std::uint64_t>(got);
                return got;
            }
            if (errno != EINTR) {
                zip_error_set(&s->error, ZIP_ER_READ, errno);
                return -1;
            }
        }
    }
    case ZIP_SOURCE_SEEK: {
        const zip_int64_t to = zip_source_seek_compute_offset(s->at, s->size, data, len, &s->error);
        if (to < 0)
            return -1;
        s->at = static_cast<std::uint64_t>(to);
        return 0;
    }
    case ZIP_SOURCE_TELL:
        return static_cast<zip_int64_t>(s->at);
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->size = s->size;
        st->mtime = s->mtime;
        st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        return sizeof(*st);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&s->error, data, len);
    case ZIP_SOURCE_FREE:
        ::close(s->fd);
        zip_error_fini(&s->error);
        delete s;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                              ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_SUPPORTS, -1);
    default:
        zip_error_set(&s->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// One deflate stream and its buffers for every file of a run: deflate's state at level 9 and the two
// buffers are about 800 KB, which allocated and freed per file went back to the system each time (four
// brk calls and fresh zeroed pages per file, most of an add of many small files).
class DeflateProbe {
public:
    ~DeflateProbe() {
        if (ready_)
            deflateEnd(&z_);
    }
    // Whether deflate at level makes the file smaller: it is compressed here and only the output's size
    // counted, so data that does not shrink (packed or random) is stored instead, as PKZIP does.
    bool shrinks(const fs::path& file, int level) {
        standin::UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
        if (!fd)
            return true; // the read error is met and reported when libzip reads the file
        if (!start(level))
            return true;
        std::uint64_t read = 0, written = 0;
        int flush = Z_NO_FLUSH;
        bool ok = true;
        while (ok && flush != Z_FINISH) {
            const ssize_t n = ::read(fd.get(), in_.data(), in_.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                ok = false;
                break;
            }
            read += static_cast<std::uint64_t>(n);
            flush = n == 0 ? Z_FINISH : Z_NO_FLUSH;
            z_.next_in = in_.data();
            z_.avail_in = static_cast<uInt>(n);
            do {
                z_.next_out = out_.data();
                z_.avail_out = static_cast<uInt>(out_.size());
                if (deflate(&z_, flush) == Z_STREAM_ERROR) {
                    ok = false;
                    break;
                }
                written += out_.size() - z_.avail_out;
            } while (z_.avail_out == 0);
        }
        return !ok || written < read;
    }

private:
    // A fresh stream at level: the first file makes it, every later one resets it.
    bool start(int level) {
        if (ready_ && level == level_)
            return deflateReset(&z_) == Z_OK;
        if (ready_)
            deflateEnd(&z_);
        z_ = z_stream{};
        ready_ = deflateInit2(&z_, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
        level_ = level;
        if (ready_ && in_.empty()) {
            in_.resize(256 * 1024);
            out_.resize(256 * 1024);
        }
        return ready_;
    }

    z_stream z_{};
    bool ready_ = false;
    int level_ = 0;
    std::vector<unsigned char> in_, out_;
};

bool shrinks(const fs::path& file, int level) {
    static DeflateProbe probe;
    return probe.shrinks(file, level);
}

} // namespace

std::unique_ptr<ZipReader> ZipReader::open(const fs::path& archive, std::string& why,
                                           std::string_view codePage) {
    standin::UniqueFd fd(::open(archive.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    if (!fd || ::fstat(fd.get(), &st) != 0) {
        why = errno == ENOENT ? "the archive does not exist"
                              : "the archive cannot be read (" + std::string(std::strerror(errno)) + ")";
        return nullptr;
    }
    if (!S_ISREG(st.st_mode)) {
        why = "not a zip archive (not a plain file)";
        return nullptr;
    }
    const auto size = static_cast<std::uint64_t>(st.st_size);
    auto directory = readDirectory(fileReader(fd.get()), size, why);
    if (!directory)
        return nullptr;
    addLocalTimes(*directory, fileReader(fd.get()), size);
    // libzip reads the archive from its own start: behind a prefix whose offsets were not moved (a
    // self-extracting program, an archive appended to other data) it is given the window from there on.
    zip_error_t openError;
    zip_error_init(&openError);
    zip_source_t* src = nullptr;
    if (directory->shift == 0) {
        src = zip_source_file_create(archive.c_str(), 0, -1, &openError);
    } else {
        auto* w = new WindowSource;
        w->fd = ::dup(fd.get());
        w->start = directory->shift;
        w->size = size - directory->shift;
        w->mtime = st.st_mtime;
        zip_error_init(&w->error);
        src = zip_source_function_create(windowSourceCallback, w, &openError);
        if (!src) {
            ::close(w->fd);
            zip_error_fini(&w->error);
            delete w;
        }
    }
    zip_t* za = src ? zip_open_from_source(src, ZIP_RDONLY, &openError) : nullptr;
    if (!za &&
        (zip_error_code_zip(&openError) == ZIP_ER_INCONS || zip_error_code_zip(&openError) == ZIP_ER_NOZIP)) {
        // libzip holds the archive to stricter rules than unzip (a directory whose stated size is
        // wrong): our walk read it, so our own reader reads its members.
        zip_error_fini(&openError);
        if (src)
            zip_source_free(src);
        std::unique_ptr<ZipReader> r(new ZipReader);
        r->members_ = membersOf(*directory, codePage, st.st_mtime);
        r->comment_ = directory->comment;
        r->path_ = archive;
        r->shift_ = directory->shift;
        r->fileSize_ = size;
        r->fd_ = fd.release();
        return r;
    }
    if (!za) {
        const int err = zip_error_code_zip(&openError);
        zip_error_fini(&openError);
        if (src)
            zip_source_free(src);
        switch (err) {
        case ZIP_ER_NOZIP:
            why = "not a zip archive, or its directory at the end is missing (a cut-short archive)";
            break;
        case ZIP_ER_INCONS:
            why = "the archive is damaged (its directory does not agree with its contents)";
            break;
        case ZIP_ER_OPEN:
        case ZIP_ER_READ:
            why = "the archive cannot be read (" + errorText(err) + ")";
            break;
        default:
            why = errorText(err);
        }
        return nullptr;
    }
    zip_error_fini(&openError);
    std::unique_ptr<ZipReader> r(new ZipReader);
    r->za_ = za;
    if (zip_get_num_entries(za, 0) != static_cast<zip_int64_t>(directory->entries.size())) {
        why = "the archive is damaged (its directory does not agree with its contents)";
        return nullptr;
    }
    r->members_ = membersOf(*directory, codePage, st.st_mtime);
    r->comment_ = directory->comment;
    r->path_ = archive;
    r->shift_ = directory->shift;
    return r;
}

ZipReader::~ZipReader() {
    if (za_)
        zip_discard(za_);
    if (fd_ >= 0)
        ::close(fd_);
}

std::string ZipReader::comment() const {
    return comment_;
}

ReadStatus ZipReader::read(const Member& member, const std::string& password, const DataSink& sink,
                           std::string& why) {
    if (!za_)
        return readOwn(member, sink, why);
    if (const OtherReader other = otherReaderFor(member.method); other != OtherReader::None) {
        const PackedCopy packed = [&](const DataSink& to, std::string& cwhy) {
            return readFrom(member, nullptr, ZIP_FL_COMPRESSED, to, cwhy);
        };
        return readOtherMethod(other, member, packed, sink, why);
    }
    return readFrom(member, password.empty() ? nullptr : password.c_str(), 0, sink, why);
}

ReadStatus ZipReader::readOwn(const Member& member, const DataSink& sink, std::string& why) {
    const ReadAt read = fileReader(fd_);
    if (member.encrypted) {
        why = "an encrypted member of an archive whose directory libzip refuses cannot be read here";
        return ReadStatus::Unsupported;
    }
    if (member.method == 0 || member.method == 8) {
        const DataOutcome o = decodeMember(
            read, fileSize_, shift_, member, [&](std::string_view d) { return sink(d.data(), d.size()); },
            why);
        if (o == DataOutcome::WriteFailed)
            why = "the data could not be written";
        return o == DataOutcome::Ok            ? ReadStatus::Ok
               : o == DataOutcome::WriteFailed ? ReadStatus::SinkFailed
                                               : ReadStatus::Damaged;
    }
    const OtherReader other = member.method == 12 ? OtherReader::Libarchive : otherReaderFor(member.method);
    const PackedCopy packed = [&](const DataSink& to, std::string& cwhy) {
        const auto start = packedDataStart(read, fileSize_, shift_, member);
        if (!start) {
            cwhy = "its data is not in the archive";
            return ReadStatus::Damaged;
        }
        std::string chunk;
        for (std::uint64_t at = 0; at < member.packedSize;) {
            const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(1 << 20, member.packedSize - at));
            if (!read(*start + at, n, chunk)) {
                cwhy = "its data cannot be read";
                return ReadStatus::Damaged;
            }
            if (!to(chunk.data(), chunk.size()))
                return ReadStatus::SinkFailed;
            at += n;
        }
        return ReadStatus::Ok;
    };
    return readOtherMethod(other, member, packed, sink, why);
}

ReadStatus ZipReader::readFrom(const Member& member, const char* password, unsigned flags,
                               const DataSink& sink, std::string& why) {
    zip_file_t* f = zip_fopen_index_encrypted(za_, member.index, flags, password);
    if (!f) {
        const int code = zip_error_code_zip(zip_get_error(za_));
        why = errorText(code);
        zip_error_clear(za_);
        switch (code) {
        case ZIP_ER_NOPASSWD:
            why = "it is encrypted and no password was given";
            return ReadStatus::WrongPassword;
        case ZIP_ER_WRONGPASSWD:
            why = "wrong password";
            return ReadStatus::WrongPassword;
        case ZIP_ER_COMPNOTSUPP:
            why = "compression method " + std::to_string(member.method) + " is not supported";
            return ReadStatus::Unsupported;
        case ZIP_ER_ENCRNOTSUPP:
            why = "its encryption method is not supported";
            return ReadStatus::Unsupported;
        default:
            return ReadStatus::Damaged;
        }
    }
    std::vector<char> buf(256 * 1024);
    ReadStatus status = ReadStatus::Ok;
    // An archive may claim any size: the data may not pass it (a small claim over a flood of output is
    // stopped there) and must end at it.
    const std::uint64_t expected = (flags & ZIP_FL_COMPRESSED) ? member.packedSize : member.size;
    std::uint64_t delivered = 0;
    for (;;) {
        const zip_int64_t got = zip_fread(f, buf.data(), buf.size());
        if (got > 0 && static_cast<std::uint64_t>(got) > expected - delivered) {
            why = "its data is longer than its size says";
            status = ReadStatus::Damaged;
            break;
        }
        if (got < 0) {
            const int code = zip_error_code_zip(zip_file_get_error(f));
            why = code == ZIP_ER_CRC    ? "CRC error"
                  : code == ZIP_ER_ZLIB ? "its compressed data is damaged"
                  : code == ZIP_ER_EOF  ? "its data is cut short"
                                        : errorText(code);
            if (member.encrypted)
                why += " (wrong password or damaged data)";
            status = member.encrypted ? ReadStatus::WrongPassword : ReadStatus::Damaged;
            if (member.encrypted && password && code != ZIP_ER_CRC && code != ZIP_ER_ZLIB)
                status = ReadStatus::Damaged;
            break;
        }
        if (got == 0) {
            if (delivered != expected) {
                why = "its data is shorter than its size says";
                status = ReadStatus::Damaged;
            }
            break;
        }
        delivered += static_cast<std::uint64_t>(got);
        if (!sink(buf.data(), static_cast<std::size_t>(got))) {
            why = "the data could not be written";
            status = ReadStatus::SinkFailed;
            break;
        }
    }
    zip_fclose(f);
    return status;
}

bool writeArchive(const fs::path& archive, const std::vector<AddItem>& add,
                  const std::vector<std::string>& remove, const WriteOptions& options,
                  const WriteProgress& progress, std::string& why) {
    std::error_code ec;
    const bool existing = fs::exists(archive, ec);
    const std::uint64_t size = existing ? fs::file_size(archive, ec) : 0;
    int flags = ZIP_CREATE;
    if (!existing || size == 0)
        flags |= ZIP_TRUNCATE;
    auto* archiveState = new ArchiveSource;
    archiveState->path = archive;
    archiveState->exists = existing;
    archiveState->size = size;
    zip_error_init(&archiveState->error);
    if (struct stat st{}; existing && ::stat(archive.c_str(), &st) == 0)
        archiveState->mtime = st.st_mtime;
    zip_error_t openError;
    zip_error_init(&openError);
    zip_source_t* archiveSource = zip_source_function_create(archiveSourceCallback, archiveState, &openError);
    if (!archiveSource) {
        zip_error_fini(&archiveState->error);
        delete archiveState;
        why = zip_error_strerror(&openError);
        zip_error_fini(&openError);
        return false;
    }
    zip_t* za = zip_open_from_source(archiveSource, flags, &openError);
    if (!za) {
        why = zip_error_code_zip(&openError) == ZIP_ER_NOZIP ? "not a zip archive (nothing was changed)"
                                                             : std::string(zip_error_strerror(&openError));
        zip_error_fini(&openError);
        zip_source_free(archiveSource);
        return false;
    }
    zip_error_fini(&openError);
    auto fail = [&](std::string text) {
        why = std::move(text);
        zip_discard(za);
        return false;
    };
    const std::vector<Member> members = readMembers(za);
    std::set<std::string> addedNames;
    for (const AddItem& item : add)
        addedNames.insert(item.storedName);
    std::set<zip_uint64_t> replaced;
    for (const std::string& raw : remove) {
        for (const Member& m : members)
            if (m.rawName == raw && zip_delete(za, m.index) != 0)
                return fail("cannot delete " + m.name + ": " + archiveError(za));
    }
    for (const AddItem& item : add) {
        struct stat st {};
        if (::stat(item.host.c_str(), &st) != 0)
            return fail(item.host.string() + ": " + std::strerror(errno));
        auto* state = new FileSource;
        state->item = &item;
        state->progress = &progress;
        state->size = static_cast<std::uint64_t>(st.st_size);
        state->mtime = st.st_mtime;
        zip_error_init(&state->error);
        zip_source_t* src = zip_source_function(za, fileSourceCallback, state);
        if (!src) {
            zip_error_fini(&state->error);
            delete state;
            return fail(archiveError(za));
        }
        // A member of the same name is replaced. Zip names differ by case, so two files whose names
        // differ only in case both go in; a member spelled in another case (made by a DOS program) is
        // replaced only when no file of this add has its exact name.
        std::optional<zip_uint64_t> same;
        std::size_t caseMatches = 0;
        std::optional<zip_uint64_t> otherCase;
        for (const Member& m : members) {
            if (!zip_get_name(za, m.index, 0))
                continue; // deleted above
            if (m.name == item.storedName)
                same = m.index;
            else if (dos::equalsNoCase(m.name, item.storedName) && !addedNames.contains(m.name)) {
                ++caseMatches;
                otherCase = m.index;
            }
        }
        if (!same && caseMatches == 1 && !replaced.contains(*otherCase))
            same = otherCase;
        zip_int64_t idx = 0;
        if (same) {
            replaced.insert(*same);
            if (zip_file_replace(za, *same, src, 0) != 0) {
                zip_source_free(src);
                return fail(item.host.string() + ": " + archiveError(za));
            }
            idx = static_cast<zip_int64_t>(*same);
        } else {
            idx = zip_file_add(za, item.storedName.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
            if (idx < 0 && zip_error_code_zip(zip_get_error(za)) == ZIP_ER_INVAL) {
                // libzip takes a name with a control character for code page 437, not UTF-8: such a
                // name goes in as its bytes, which a Unix member's name is read back as.
                zip_error_clear(za);
                idx = zip_file_add(za, item.storedName.c_str(), src, ZIP_FL_ENC_RAW | ZIP_FL_OVERWRITE);
            }
            if (idx < 0) {
                zip_source_free(src);
                return fail(item.host.string() + ": " + archiveError(za));
            }
        }
        const auto u = static_cast<zip_uint64_t>(idx);
        const zip_int32_t method =
            options.level == 0 || !shrinks(item.host, options.level) ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
        state->stored = method == ZIP_CM_STORE;
        if (zip_set_file_compression(
                za, u, method, method == ZIP_CM_STORE ? 0 : static_cast<zip_uint32_t>(options.level)) != 0)
            return fail(archiveError(za));
        if (!options.password.empty() &&
            zip_file_set_encryption(za, u, ZIP_EM_TRAD_PKWARE, options.password.c_str()) != 0)
            return fail(archiveError(za));
        zip_file_set_external_attributes(za, u, 0, ZIP_OPSYS_UNIX, externalAttributes(st.st_mode));
    }
    if (options.comment) {
        const std::string& c = *options.comment;
        if (c.size() > 0xFFFF)
            return fail("the comment is longer than 65535 bytes");
        // libzip takes an archive comment in ASCII or UTF-8 only, and a DOS user writes one in the DOS
        // code page: libzip is given one of the same length with "?" for every other byte, and the
        // comment's own bytes take its place at the end of the new archive before it is put in place.
        std::string ascii = c;
        for (char& ch : ascii)
            if (static_cast<unsigned char>(ch) >= 0x80)
                ch = '?';
        if (ascii != c) {
            archiveState->placeholderComment = ascii;
            archiveState->rawComment = c;
        }
        if (zip_set_archive_comment(za, ascii.empty() ? nullptr : ascii.data(),
                                    static_cast<zip_uint16_t>(ascii.size())) != 0)
            return fail(archiveError(za));
    }
    if (zip_close(za) != 0)
        return fail(archiveState->commitError.empty() ? archiveError(za) : archiveState->commitError);
    return true;
}

std::string formatDateTime(std::time_t t) {
    std::tm tm{};
    ::localtime_r(&t, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02d-%02d-%04d %02d:%02d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900,
                  tm.tm_hour, tm.tm_min);
    return buf;
}

} // namespace ziptool
