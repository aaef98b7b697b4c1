#pragma once
// The copy of a DOS program's output file, as DOSBox writes it, to the interpreter's standard output
// while the emulator runs.
//
// DOSBox writes a DOS file through a buffered stream, and carries out a DOS write of zero bytes (the
// DOS way to set a file's size, which programs also do by accident with an empty string) as a truncate
// at the stream's position, the buffered bytes included. The file then grows by zero bytes that the
// buffered bytes overwrite only when the stream is flushed. So NUL bytes at the end of the file are
// not copied while the emulator runs: they are read again once bytes follow them, and copied as they
// stand when the emulator has ended. Every byte of the file is copied once, as the file ends up.
#include <cstdint>
#include <filesystem>

namespace batch {

class OutputFollower {
public:
    OutputFollower(std::filesystem::path file, int outFd);
    ~OutputFollower();
    OutputFollower(const OutputFollower&) = delete;
    OutputFollower& operator=(const OutputFollower&) = delete;

    // Copies what the file holds beyond the bytes copied so far; `ended` once the writer has ended.
    void pump(bool ended);

private:
    // Copies the file's bytes from `copied_` up to `end` (read again from the file).
    void copyUpTo(std::uint64_t end);

    std::filesystem::path file_;
    int outFd_;
    int fd_ = -1;
    std::uint64_t copied_ = 0; // bytes of the file copied to outFd
    std::uint64_t read_ = 0;   // bytes of the file read; those from copied_ on were NUL bytes when read
};

} // namespace batch
