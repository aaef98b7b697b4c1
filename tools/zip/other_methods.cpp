/*
 * Reads a zip member whose method needs an outside reader by building a one-member archive from
 * its packed data and giving that to libarchive or unzip. readOtherMethod turns down what cannot
 * work, copyOfMember writes local header, packed data and directory into a temporary file, and one
 * of the two through functions feeds the decoded bytes to a Checked. That passes them on to the
 * caller's sink while counting and checksumming, and its result turns what it noted into the final
 * status. A wrong CRC therefore shows only after the bytes have reached the sink.
 */
#include "tools/zip/other_methods.h"

#include "tools/standin/safe_files.h"
#include "tools/zip/host_program.h"

#include <archive.h>
#include <archive_entry.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

extern char** environ;

namespace ziptool {

namespace {

// The name of the one member of the copy: plain ASCII, no wildcard, nothing of the stored name.
constexpr std::string_view kCopyName = "member";
// The largest 32-bit value. ZIP64 uses it in a size field as the mark that the real size stands
// elsewhere, so real sizes here must stay below it.
constexpr std::uint32_t kMax32 = 0xFFFFFFFF;

// Zip fields are little-endian, so the low byte goes first on every host: 0x0021 becomes the bytes
// 21 00.
void put16(std::string& s, std::uint32_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
}

// Low half first, to agree with put16: 0x04034b50 comes out as 50 4B 03 04, which begins with
// "PK".
void put32(std::string& s, std::uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

// The fixed part is 30 bytes, and directoryAndEnd counts on that for the directory's offset; a
// field added or dropped here must be matched there. Both sizes must fit 32 bits.
std::string localHeader(std::string_view name, std::uint16_t method, std::uint16_t flags, std::uint32_t crc,
                        std::uint64_t size, std::uint64_t packedSize) {
    std::string h;
    put32(h, 0x04034b50);
    put16(h, 20);             // version needed
    // This drops bit 0 (encrypted) and bit 3 (sizes and CRC follow the data), since the copy
    // carries them in this header: 0x080A becomes 0x0002.
    put16(h, flags & 0x0006); // the method's own bits only
    put16(h, method);
    put16(h, 0);      // time
    // The DOS date packs years since 1980, month and day: (0 << 9) | (1 << 5) | 1 = 0x21. A plain
    // zero would mean month 0, day 0.
    put16(h, 0x0021); // 1980-01-01
    put32(h, crc);
    put32(h, static_cast<std::uint32_t>(packedSize));
    put32(h, static_cast<std::uint32_t>(size));
    put16(h, static_cast<std::uint32_t>(name.size()));
    put16(h, 0);
    h.append(name);
    return h;
}

// Needs the same values localHeader was given, because a reader may compare the two descriptions
// of the member.
std::string directoryAndEnd(std::string_view name, std::uint16_t method, std::uint16_t flags,
                            std::uint32_t crc, std::uint64_t size, std::uint64_t packedSize) {
    std::string d;
    put32(d, 0x02014b50);
    put16(d, 20); // made by DOS
    put16(d, 20);
    put16(d, flags & 0x0006);
    put16(d, method);
    put16(d, 0);
    put16(d, 0x0021);
    put32(d, crc);
    put32(d, static_cast<std::uint32_t>(packedSize));
    put32(d, static_cast<std::uint32_t>(size));
    put16(d, static_cast<std::uint32_t>(name.size()));
    put16(d, 0); // extra
    put16(d, 0); // comment
    put16(d, 0); // disk
    put16(d, 0); // internal attributes
    put32(d, 0x20);
    put32(d, 0); // local header offset
    d.append(name);
    // The directory follows the local header, name and data: with "member" and 100 packed bytes it
    // starts at 30 + 6 + 100 = 136.
    const std::uint64_t directoryOffset = 30 + name.size() + packedSize;
    // Taken before the end record joins the same string, so it covers the directory entry alone:
    // 46 bytes plus the name, 52 for "member".
    const std::size_t directorySize = d.size();
    put32(d, 0x06054b50);
    put16(d, 0);
    put16(d, 0);
    put16(d, 1);
    put16(d, 1);
    put32(d, static_cast<std::uint32_t>(directorySize));
    put32(d, static_cast<std::uint32_t>(directoryOffset));
    put16(d, 0);
    return d;
}

// write may take only part of the data, so the loop goes on with the rest. A return of 0 counts as
// failure, which keeps the loop from spinning.
bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The copy of one member in an unnamed file of the temporary directory (gone when it is closed).
std::optional<standin::UniqueFd> copyOfMember(const Member& m, const PackedCopy& copy, std::string& why) {
    std::error_code ec;
    const fs::path tmp = fs::temp_directory_path(ec);
    // O_TMPFILE wants a directory, not a file name; /tmp steps in when the temporary directory
    // cannot be determined.
    standin::UniqueFd fd(::open(ec ? "/tmp" : tmp.c_str(), O_TMPFILE | O_RDWR, 0600));
    if (!fd) {
        why = std::string("no temporary file for the member's data (") + std::strerror(errno) + ")";
        return std::nullopt;
    }
    bool ok = writeAll(fd.get(), localHeader(kCopyName, m.method, m.flags, m.crc, m.size, m.packedSize));
    std::uint64_t copied = 0;
    // A failed header write is treated like a failed sink, and copy is then not called at all. For
    // other failures the reason copy left in why is kept.
    const ReadStatus rs = ok ? copy(
                                   [&](const char* d, std::size_t n) {
                                       copied += n;
                                       return writeAll(fd.get(), std::string_view(d, n));
                                   },
                                   why)
                             : ReadStatus::SinkFailed;
    if (rs != ReadStatus::Ok) {
        if (rs == ReadStatus::SinkFailed)
            why = "the member's data could not be copied to a temporary file";
        return std::nullopt;
    }
    // The header already states packedSize, so a copy of another length would put the directory
    // somewhere else than its offset says. The rewind is needed because libarchive reads from the
    // descriptor's current position.
    ok = copied == m.packedSize &&
         writeAll(fd.get(), directoryAndEnd(kCopyName, m.method, m.flags, m.crc, m.size, m.packedSize)) &&
         ::lseek(fd.get(), 0, SEEK_SET) == 0;
    if (!ok) {
        why = "the member's data could not be copied to a temporary file";
        return std::nullopt;
    }
    return fd;
}

// The data a reader gives, counted and checksummed on its way to the sink.
struct Checked {
    // Only references are held, so the member and the sink must outlive this object.
    const Member& member;
    const DataSink& sink;
    std::uint64_t size = 0;
    uLong crc = ::crc32(0, nullptr, 0);
    bool tooLong = false;
    bool sinkFailed = false;

    bool take(const char* d, std::size_t n) {
        // size never passes member.size, so the unsigned subtraction cannot wrap. With member.size
        // 100 and 90 bytes taken, a block of 20 exceeds the 10 left and none of it reaches the
        // sink.
        if (n > member.size - size) {
            tooLong = true;
            return false;
        }
        size += n;
        crc = ::crc32(crc, reinterpret_cast<const Bytef*>(d), static_cast<uInt>(n));
        if (!sink(d, n)) {
            sinkFailed = true;
            return false;
        }
        return true;
    }

    // The flags set by take come first, because a reader stopped by us would otherwise look like a
    // reader that failed or data that is too short. Length is compared before the CRC to give the
    // more exact reason.
    ReadStatus result(bool readerOk, const std::string& readerWhy, std::string& why) const {
        if (sinkFailed) {
            why = "the data could not be written";
            return ReadStatus::SinkFailed;
        }
        if (tooLong) {
            why = "its data is longer than its size says";
            return ReadStatus::Damaged;
        }
        if (!readerOk) {
            why = readerWhy;
            return ReadStatus::Damaged;
        }
        if (size != member.size) {
            why = "its data is shorter than its size says";
            return ReadStatus::Damaged;
        }
        if (crc != member.crc) {
            why = "CRC error";
            return ReadStatus::Damaged;
        }
        return ReadStatus::Ok;
    }
};

ReadStatus throughLibarchive(int fd, Checked& out, std::string& why) {
    archive* a = archive_read_new();
    // Zip is the only format enabled, so the copy cannot be taken for another kind of archive.
    archive_read_support_format_zip(a);
    archive_read_support_filter_none(a);
    bool ok = archive_read_open_fd(a, fd, 64 * 1024) == ARCHIVE_OK;
    archive_entry* entry = nullptr;
    ok = ok && archive_read_next_header(a, &entry) == ARCHIVE_OK;
    std::string readerWhy;
    if (ok) {
        std::vector<char> buf(64 * 1024);
        for (;;) {
            const la_ssize_t n = archive_read_data(a, buf.data(), buf.size());
            if (n < 0) {
                ok = false;
                break;
            }
            // End of data and a refusal by take both leave ok true; result tells them apart by the
            // flags in out.
            if (n == 0 || !out.take(buf.data(), static_cast<std::size_t>(n)))
                break;
        }
    }
    if (!ok) {
        // The message belongs to the archive object, so it is copied before archive_read_free.
        const char* e = archive_error_string(a);
        readerWhy = std::string("libarchive: ") + (e ? e : "the data cannot be read");
    }
    archive_read_free(a);
    return out.result(ok, readerWhy, why);
}

ReadStatus throughUnzip(int fd, Checked& out, std::string& why) {
    const auto unzip = findOnPath("unzip");
    if (!unzip) {
        why = "Info-ZIP's unzip, which reads this method, is not installed (Debian package unzip)";
        return ReadStatus::Unsupported;
    }
    int pipeFds[2];
    // Close-on-exec keeps the original pipe ends out of the child; the dup2 onto descriptor 1
    // gives it a write end without that flag.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        why = std::string("cannot start unzip (") + std::strerror(errno) + ")";
        return ReadStatus::Damaged;
    }
    standin::UniqueFd readEnd(pipeFds[0]);
    standin::UniqueFd writeEnd(pipeFds[1]);
    // The child sees the copy as its descriptor 3.
    const std::string archivePath = "/proc/self/fd/3";
    std::vector<std::string> argv = {unzip->string(), "-p", "-qq", archivePath, std::string(kCopyName)};
    // These pointers lead into the strings of argv, which must stay unchanged until the spawn.
    std::vector<char*> args;
    for (std::string& s : argv)
        args.push_back(s.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fd, 3);
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent holds a write end, read would never report end of file after unzip exits.
    writeEnd = standin::UniqueFd();
    if (rc != 0) {
        why = std::string("cannot start unzip (") + std::strerror(rc) + ")";
        return ReadStatus::Damaged;
    }
    std::vector<char> buf(64 * 1024);
    bool stopped = false;
    for (;;) {
        const ssize_t n = ::read(readEnd.get(), buf.data(), buf.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        if (!out.take(buf.data(), static_cast<std::size_t>(n))) {
            stopped = true;
            ::kill(pid, SIGTERM);
            break;
        }
    }
    // Closed before the wait, so an unzip still writing meets a broken pipe instead of blocking on
    // a full one.
    readEnd = standin::UniqueFd();
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            break;
    // After a stop of our own the exit status says nothing about the data, so it is passed over
    // and result reports the flag take set.
    const bool unzipOk = stopped || (WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return out.result(unzipOk, "unzip could not read its data", why);
}

} // namespace

OtherReader otherReaderFor(std::uint16_t method) {
    switch (method) {
    case 14: // LZMA
    case 93: // zstd
    case 95: // XZ
    case 98: // PPMd
        return OtherReader::Libarchive;
    case 1: // shrink
    case 6: // implode
    case 9: // deflate64
        return OtherReader::Unzip;
    default:
        return OtherReader::None;
    }
}

// For "member" with 10 packed bytes the result is 36 + 10 + 52 + 22 = 120 bytes: local header,
// data, directory entry and end record.
std::string singleMemberArchive(std::string_view name, std::uint16_t method, std::uint16_t flags,
                                std::uint32_t crc, std::uint64_t size, std::string_view packed) {
    return localHeader(name, method, flags, crc, size, packed.size()) + std::string(packed) +
           directoryAndEnd(name, method, flags, crc, size, packed.size());
}

ReadStatus readOtherMethod(OtherReader reader, const Member& member, const PackedCopy& copy,
                           const DataSink& sink, std::string& why) {
    if (reader == OtherReader::None) {
        why = "compression method " + std::to_string(member.method) + " is not supported";
        return ReadStatus::Unsupported;
    }
    // The copy's headers drop the encryption bit, so a reader would decode the encrypted bytes as
    // if they were plain.
    if (member.encrypted) {
        why = "an encrypted member in compression method " + std::to_string(member.method) +
              " cannot be read here";
        return ReadStatus::Unsupported;
    }
    // The copy is written with 32-bit size fields and no ZIP64 records.
    if (member.size >= kMax32 || member.packedSize >= kMax32) {
        why = "a member of 4 GB or more in compression method " + std::to_string(member.method) +
              " cannot be read here";
        return ReadStatus::Unsupported;
    }
    if (member.size == 0 && member.crc == 0)
        return ReadStatus::Ok; // nothing to decode (libarchive refuses an empty LZMA stream)
    auto fd = copyOfMember(member, copy, why);
    if (!fd)
        return ReadStatus::Damaged;
    Checked out{member, sink};
    return reader == OtherReader::Libarchive ? throughLibarchive(fd->get(), out, why)
                                             : throughUnzip(fd->get(), out, why);
}

} // namespace ziptool
