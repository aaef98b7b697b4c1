/*
 * Sends the bytes in a loop that drops what each write accepted, so a short write continues where
 * it stopped.
 */
#include "platform/batch/fd_write.h"

#include <cerrno>
#include <unistd.h>

namespace batch {

void writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

} // namespace batch
