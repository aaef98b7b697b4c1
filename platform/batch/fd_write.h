#pragma once
// Writing to a file descriptor (a pipe, the console, a redirected file) from the batch interpreter and
// the DOSBox runner.
#include <string_view>

namespace batch {

// Writes all of `bytes` to fd, again after an interrupted call; stops at the first error (a reader that
// went away, a full disk), as DOS does when a program's output cannot be written.
void writeAll(int fd, std::string_view bytes);

} // namespace batch
