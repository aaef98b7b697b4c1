#pragma once
// The fuzzers' input as a file with no name on any disk (a memfd), reached by its /proc path: the zip
// programs read archives by path, and no two runs share a temporary file.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <sys/mman.h>
#include <unistd.h>

namespace zipfuzz {

class MemoryFile {
public:
    MemoryFile(const std::uint8_t* data, std::size_t size) : fd_(::memfd_create("zipfuzz", MFD_CLOEXEC)) {
        std::size_t done = 0;
        while (fd_ >= 0 && done < size) {
            const ssize_t n = ::write(fd_, data + done, size - done);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        ok_ = fd_ >= 0 && done == size;
    }
    ~MemoryFile() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    bool ok() const { return ok_; }
    std::filesystem::path path() const { return "/proc/self/fd/" + std::to_string(fd_); }

private:
    int fd_;
    bool ok_ = false;
};

} // namespace zipfuzz
