#include "platform/batch/dosbox_output.h"
#include "platform/batch/fd_write.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

namespace batch {

namespace {

// pread that retries when interrupted; -1 on an error, 0 at the end of the file.
ssize_t readAt(int fd, char* buf, std::size_t size, std::uint64_t at) {
    for (;;) {
        const ssize_t n = ::pread(fd, buf, size, static_cast<off_t>(at));
        if (n < 0 && errno == EINTR)
            continue;
        return n;
    }
}

} // namespace

OutputFollower::OutputFollower(std::filesystem::path file, int outFd)
    : file_(std::move(file)), outFd_(outFd) {}

OutputFollower::~OutputFollower() {
    if (fd_ >= 0)
        ::close(fd_);
}

void OutputFollower::copyUpTo(std::uint64_t end) {
    char buf[65536];
    while (copied_ < end) {
        const ssize_t n = readAt(
            fd_, buf, static_cast<std::size_t>(std::min<std::uint64_t>(sizeof buf, end - copied_)), copied_);
        if (n <= 0)
            return;
        writeAll(outFd_, std::string_view(buf, static_cast<std::size_t>(n)));
        copied_ += static_cast<std::uint64_t>(n);
    }
}

void OutputFollower::pump(bool ended) {
    if (fd_ < 0)
        fd_ = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0)
        return;
    char buf[65536];
    for (;;) {
        const ssize_t n = readAt(fd_, buf, sizeof buf, read_);
        if (n <= 0)
            break;
        const std::string_view got(buf, static_cast<std::size_t>(n));
        const std::size_t last = got.find_last_not_of('\0');
        if (last != std::string_view::npos) {
            const std::string_view out = got.substr(0, last + 1);
            if (copied_ == read_ && out.find('\0') == std::string_view::npos) {
                // Nothing held back and no NUL byte among them: copied as read.
                writeAll(outFd_, out);
                copied_ = read_ + out.size();
            } else {
                // NUL bytes before the last byte read (held back from an earlier read, or read now
                // while the stream's flush was overwriting them) are read again: the flush that wrote
                // the bytes after them has written them too.
                copyUpTo(read_ + out.size());
            }
        }
        read_ += static_cast<std::uint64_t>(n);
    }
    if (ended)
        copyUpTo(read_);
}

} // namespace batch
