/*
 * Encodes one member's data, either wholly in memory or by streaming between file descriptors. A
 * small file is read, encoded and then written in one go; a larger one runs through a source that
 * gathers its CRC and size while an encoder feeds a sink. When the method is free, the window
 * candidate goes directly to the archive position and the LZW candidate to a temporary file, and
 * the smaller one that decodes back to the file wins, with storing as the fallback. Sources and
 * sinks keep offsets of their own for pread and pwrite, so they can use one descriptor without
 * sharing a position.
 */
#include "tools/vex/member_codec.h"

#include "tools/vex/vex_core.h"
#include "vexformat/archive/archive_format.h"
#include "vexformat/archive/crc16.h"
#include "vexformat/encoders/codec.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace vextool {

namespace {

namespace codec = vex::codec;

constexpr std::size_t kPiece = 65536;
constexpr std::size_t kInMemory = kInMemoryLimit;

// Reads a file from offset 0 with pread, keeping the CRC and the count of the bytes given; stops with an
// error once the file grows past the largest member.
class FileSource : public codec::ByteSource {
public:
    explicit FileSource(int fd) : fd_(fd) {}
    std::ptrdiff_t get(std::span<std::uint8_t> buffer) override {
        for (;;) {
            const ssize_t n = ::pread(fd_, buffer.data(), buffer.size(), static_cast<off_t>(offset_));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                error_ = std::strerror(errno);
                return -1;
            }
            // The CRC and offset cover the bytes handed out so far, so crc() and size() describe
            // the whole file only after a read has returned 0.
            crc_ = vex::crc16Update(buffer.data(), static_cast<std::size_t>(n), crc_);
            offset_ += static_cast<std::size_t>(n);
            if (offset_ > vex::kMaxMemberSize) {
                error_ = "larger than 30,081,023 bytes";
                return -1;
            }
            return n;
        }
    }
    std::size_t size() const { return offset_; }
    std::uint16_t crc() const { return crc_; }
    const std::string& error() const { return error_; }

private:
    int fd_;
    std::size_t offset_ = 0;
    std::uint16_t crc_ = 0;
    std::string error_;
};

// Reads a range of a file with pread.
class RangeSource : public codec::ByteSource {
public:
    RangeSource(int fd, off_t at, std::size_t size) : fd_(fd), at_(at), left_(size) {}
    std::ptrdiff_t get(std::span<std::uint8_t> buffer) override {
        const std::size_t want = std::min(buffer.size(), left_);
        if (want == 0)
            return 0;
        for (;;) {
            const ssize_t n = ::pread(fd_, buffer.data(), want, at_);
            if (n < 0 && errno == EINTR)
                continue;
            // End of file inside the range is an error as well, because 0 is kept for a range that
            // is used up.
            if (n <= 0)
                return -1;
            at_ += n;
            left_ -= static_cast<std::size_t>(n);
            return n;
        }
    }

private:
    int fd_;
    off_t at_;
    std::size_t left_;
};

// Writes to a file from an offset with pwrite.
class FileSink : public codec::ByteSink {
public:
    FileSink(int fd, off_t at) : fd_(fd), at_(at), start_(at) {}
    bool put(std::span<const std::uint8_t> bytes) override {
        std::size_t done = 0;
        // pwrite may take only part of the buffer, so the rest is offered again from the advanced
        // offset.
        while (done < bytes.size()) {
            const ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, at_);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                // A write that takes nothing without reporting an error is described as a full
                // disk too.
                error_ = n < 0 && errno != ENOSPC ? std::strerror(errno) : "disk full";
                return false;
            }
            done += static_cast<std::size_t>(n);
            at_ += n;
        }
        if (static_cast<std::uint64_t>(at_ - start_) > vex::kMaxPackedSize) {
            error_ = "compressed data too large";
            return false;
        }
        return true;
    }
    std::size_t written() const { return static_cast<std::size_t>(at_ - start_); }
    const std::string& error() const { return error_; }

private:
    int fd_;
    off_t at_;
    off_t start_;
    std::string error_;
};

// Compares what it is given with a file, from its start.
class CompareSink : public codec::ByteSink {
public:
    explicit CompareSink(int fd) : fd_(fd), buf_(kPiece) {}
    bool put(std::span<const std::uint8_t> bytes) override {
        while (!bytes.empty()) {
            const std::size_t n = std::min(bytes.size(), buf_.size());
            const ssize_t got = ::pread(fd_, buf_.data(), n, static_cast<off_t>(offset_));
            // A short or failed read counts as a difference, so decoded data running past the end
            // of the file does not pass as equal.
            if (got != static_cast<ssize_t>(n) || std::memcmp(buf_.data(), bytes.data(), n) != 0) {
                same_ = false;
                return false;
            }
            offset_ += n;
            bytes = bytes.subspan(n);
        }
        return true;
    }
    // The size check catches decoded data that matches but stops early: 900 right bytes of 1000
    // are not the same file.
    bool same(std::size_t size) const { return same_ && offset_ == size; }

private:
    int fd_;
    std::vector<std::uint8_t> buf_;
    std::size_t offset_ = 0;
    bool same_ = true;
};

// True when the packed range decodes back to exactly the file's bytes.
bool verifies(std::uint8_t method, int packedFd, off_t at, std::size_t packedSize, int srcFd,
              std::size_t size) {
    RangeSource in(packedFd, at, packedSize);
    CompareSink cmp(srcFd);
    const auto r = codec::decodeStream(method, in, cmp, size);
    return r && r->result == codec::StreamResult::Ok && r->produced == size && cmp.same(size);
}

// Copies in pieces of 65536 bytes. When reading fails, writeFailed is left untouched, so the
// caller must have cleared it beforehand to tell the two failures apart.
bool copyRange(int fromFd, off_t from, int toFd, off_t to, std::size_t size, std::string& why,
               bool& writeFailed) {
    RangeSource in(fromFd, from, size);
    FileSink out(toFd, to);
    std::vector<std::uint8_t> buf(kPiece);
    for (;;) {
        const std::ptrdiff_t n = in.get(buf);
        if (n < 0) {
            why = "cannot be read";
            return false;
        }
        if (n == 0)
            return true;
        if (!out.put(std::span<const std::uint8_t>(buf.data(), static_cast<std::size_t>(n)))) {
            why = out.error();
            writeFailed = true;
            return false;
        }
    }
}

} // namespace

Packed packBest(std::span<const std::uint8_t> data) {
    codec::EncodedMember e = codec::encodeMember(data);
    return {e.method, std::move(e.bytes)};
}

std::optional<Packed> packWith(std::uint8_t method, std::span<const std::uint8_t> data) {
    Packed p{method, {}};
    if (method == 2) {
        p.bytes.assign(data.begin(), data.end());
        return p;
    }
    if (method == 10)
        p.bytes = codec::encodeLzw(data);
    else if (method == 11)
        p.bytes = codec::encodeWindow(data);
    else
        return std::nullopt;
    // Only methods 10 and 11 reach this point; stored data is a plain copy and needs no decoding.
    auto back = codec::decodeMember(method, p.bytes, data.size());
    if (!back || back->size() != data.size() || !std::equal(back->begin(), back->end(), data.begin()))
        return std::nullopt;
    return p;
}

std::optional<EncodedInMemory> encodeInMemory(int srcFd, int forced, std::string& why) {
    why.clear();
    struct stat st {};
    // A failed fstat also leaves why empty, so encodeFileInto goes on to the streaming way, where
    // a read error gets its message.
    if (::fstat(srcFd, &st) != 0 || static_cast<std::uint64_t>(st.st_size) > kInMemory)
        return std::nullopt;
    // The spare byte lets a file that was exactly at the limit show that it grew: 1,048,577 bytes
    // read is over 1,048,576.
    std::vector<std::uint8_t> data(static_cast<std::size_t>(st.st_size) + 1);
    FileSource whole(srcFd);
    std::size_t got = 0;
    // Reads may come back short, so this goes on until end of file or a full buffer.
    for (std::ptrdiff_t n; got < data.size() && (n = whole.get(std::span(data).subspan(got))) != 0;
         got += static_cast<std::size_t>(n)) {
        if (n < 0) {
            why = whole.error();
            return std::nullopt;
        }
    }
    if (got > kInMemory) // the file grew meanwhile: the caller takes the streaming way
        return std::nullopt;
    data.resize(got);
    codec::EncodedMember m;
    if (forced == 0) {
        m = codec::encodeMember(data);
    } else if (auto p = packWith(static_cast<std::uint8_t>(forced), data)) {
        m = {p->method, std::move(p->bytes)};
    } else {
        why = "method " + std::to_string(forced) + " does not verify";
        return std::nullopt;
    }
    EncodedInMemory r;
    r.file.method = m.method;
    r.file.packedSize = static_cast<std::uint32_t>(m.bytes.size());
    // The CRC is that of the original data, not of the packed bytes, as in the streaming way.
    r.file.crc = vex::crc16Update(data.data(), data.size(), 0);
    r.file.size = static_cast<std::uint32_t>(data.size());
    r.bytes = std::move(m.bytes);
    return r;
}

std::optional<EncodedFile> writeInMemory(const EncodedInMemory& m, int outFd, off_t at, std::string& why,
                                         bool& writeFailed) {
    writeFailed = false;
    FileSink out(outFd, at);
    if (!out.put(m.bytes)) {
        why = out.error();
        writeFailed = true;
        return std::nullopt;
    }
    return m.file;
}

std::optional<EncodedFile> encodeFileInto(int srcFd, int outFd, int outReadFd, off_t at, int forced,
                                          const std::filesystem::path& spillDir, std::string& why,
                                          bool& writeFailed) {
    writeFailed = false;
    EncodedFile e;
    // Expects crc and size to be set in e already. It writes from at again and so replaces a
    // candidate written there earlier.
    const auto stored = [&](std::size_t size) -> std::optional<EncodedFile> {
        if (!copyRange(srcFd, 0, outFd, at, size, why, writeFailed))
            return std::nullopt;
        e.method = vex::kMethodStored;
        e.packedSize = static_cast<std::uint32_t>(size);
        return e;
    };
    // A small file is encoded in memory, both methods and their checks at once: no temporary files.
    if (auto m = encodeInMemory(srcFd, forced, why)) {
        return writeInMemory(*m, outFd, at, why, writeFailed);
    } else if (!why.empty()) {
        // why tells the two empty results apart: set means a real failure, empty means the file
        // has to be streamed.
        return std::nullopt;
    }
    // The first pass reads the whole file: its size and CRC come from it.
    FileSource src(srcFd);
    if (forced == vex::kMethodStored) {
        std::vector<std::uint8_t> buf(kPiece);
        // The bytes of this pass are dropped; it yields the CRC and applies the size limit before
        // anything is written to the archive.
        for (std::ptrdiff_t n; (n = src.get(buf)) != 0;) {
            if (n < 0) {
                why = src.error();
                return std::nullopt;
            }
        }
        e.crc = src.crc();
        e.size = static_cast<std::uint32_t>(src.size());
        return stored(src.size());
    }

    std::optional<codec::StreamResult> r;
    // Despite its name this sink also takes the output of forced method 10; both go straight to
    // the archive position.
    FileSink windowOut(outFd, at);
    std::size_t windowSize = 0;
    if (forced == 0 || forced == vex::kMethodWindow) {
        standin::UniqueFd spill = anonymousFile(spillDir, why);
        if (!spill) {
            writeFailed = true;
            return std::nullopt;
        }
        r = codec::encodeWindowStream(src, windowOut, spill.get());
        windowSize = windowOut.written();
    } else {
        r = codec::encodeLzwStream(src, windowOut); // forced method 10 goes straight into the archive
    }
    if (*r == codec::StreamResult::ReadError) {
        why = src.error().empty() ? "cannot be read" : src.error();
        return std::nullopt;
    }
    if (*r == codec::StreamResult::WriteError) {
        // With no message from the sink, the failure is put down to the temporary file.
        why = windowOut.error().empty() ? "cannot write a temporary file" : windowOut.error();
        writeFailed = true;
        return std::nullopt;
    }
    e.crc = src.crc();
    e.size = static_cast<std::uint32_t>(src.size());
    const std::size_t size = src.size();
    if (forced != 0) {
        // The check reads the packed bytes back through outReadFd, so outFd itself is used only
        // for writing.
        if (!verifies(static_cast<std::uint8_t>(forced), outReadFd, at, windowOut.written(), srcFd, size)) {
            why = "method " + std::to_string(forced) + " does not verify";
            return std::nullopt;
        }
        e.method = static_cast<std::uint8_t>(forced);
        e.packedSize = static_cast<std::uint32_t>(windowOut.written());
        return e;
    }

    // Method 10 into a file of its own, then the smallest candidate that gives the file back.
    standin::UniqueFd lzwFile = anonymousFile(spillDir, why);
    if (!lzwFile) {
        writeFailed = true;
        return std::nullopt;
    }
    // A fresh source starts at offset 0 with a CRC of its own, which can then be compared with the
    // first pass.
    FileSource again(srcFd);
    FileSink lzwOut(lzwFile.get(), 0);
    const codec::StreamResult lr = codec::encodeLzwStream(again, lzwOut);
    // Both candidates must come from the same bytes; a differing size or CRC shows that the file
    // was altered between the passes.
    if (lr == codec::StreamResult::ReadError || again.size() != size || again.crc() != e.crc) {
        why = "changed while it was read";
        return std::nullopt;
    }
    if (lr == codec::StreamResult::WriteError) {
        why = lzwOut.error().empty() ? "cannot write a temporary file" : lzwOut.error();
        writeFailed = true;
        return std::nullopt;
    }
    const bool lzwUsable = true;
    const std::size_t lzwSize = lzwUsable ? lzwOut.written() : size;
    // On a tie the window method goes first, as its data are already in the archive and need no
    // copy.
    const bool windowFirst = windowSize <= lzwSize;
    for (int pass = 0; pass < 2; ++pass) {
        // With 2,000,000 window bytes and 1,800,000 LZW bytes windowFirst is false, so pass 0
        // tries LZW and pass 1 the window method.
        const bool window = (pass == 0) == windowFirst;
        const std::size_t candidate = window ? windowSize : lzwSize;
        // A candidate no smaller than the file gains nothing over storing it.
        if (candidate >= size || (!window && !lzwUsable))
            continue;
        if (window && verifies(vex::kMethodWindow, outReadFd, at, windowSize, srcFd, size)) {
            e.method = vex::kMethodWindow;
            e.packedSize = static_cast<std::uint32_t>(windowSize);
            return e;
        }
        if (!window && verifies(vex::kMethodLzw, lzwFile.get(), 0, lzwSize, srcFd, size)) {
            // The copy waits until LZW has verified, because it overwrites the window data at the
            // same place, which pass 1 still needs if LZW fails. Bytes of a longer window
            // candidate can remain beyond packedSize.
            if (!copyRange(lzwFile.get(), 0, outFd, at, lzwSize, why, writeFailed))
                return std::nullopt;
            e.method = vex::kMethodLzw;
            e.packedSize = static_cast<std::uint32_t>(lzwSize);
            return e;
        }
    }
    // Reached when no candidate was both smaller than the file and able to give it back.
    return stored(size);
}

} // namespace vextool
