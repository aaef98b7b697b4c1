#include "extractor/output/extract_entry.h"

#include "extractor/decoders/decoders.h"
#include "extractor/driver/console.h"
#include "extractor/output/crc16.h"
#include "extractor/output/output_path.h"

#include <algorithm>
#include <climits>

namespace vex {

namespace {

// Writes count bytes; a short write is a full disk.
bool writeAll(ExtractorState& s, DosHandle out, const std::uint8_t* data, std::uint32_t count) {
    if (count == 0)
        return true;
    std::uint32_t put = 0;
    const std::uint16_t code = s.dos.write(out, data, count, put);
    if (code != kDosOk) {
        reportDosError(s, code);
        return false;
    }
    if (put < count) {
        reportDosError(s, kDosWriteError);
        return false;
    }
    return true;
}

void makeParentDirectories(ExtractorState& s, const std::string& path) {
    for (std::size_t i = 0; i < path.size(); ++i)
        if (path[i] == '\\' || path[i] == '/')
            s.dos.makeDirectory(path.substr(0, i)); // failures are expected (existing, drive prefixes)
}

std::uint16_t createTemporary(ExtractorState& s, const std::string& path, std::string& temporaryPath,
                              DosHandle& handle) {
    static unsigned serial = 0;
    std::uint16_t code = kDosFileExists;
    for (int attempt = 0; attempt < 100 && code == kDosFileExists; ++attempt) {
        temporaryPath = temporaryPathFor(path, serial++);
        code = s.dos.createNew(temporaryPath, handle);
    }
    return code;
}

} // namespace

DosHandle createOutput(ExtractorState& s, const std::string& path, std::string& temporaryPath) {
    const FoundEntry existing = s.dos.findFirst(path);
    if (existing.directory || existing.readOnly)
        return reportOpenFailure(s, kDosAccessDenied, path);
    if (DosServices::hostPath(path).size() >= PATH_MAX)
        return reportOpenFailure(s, kDosPathNotFound, path);
    DosHandle handle = kNoHandle;
    std::uint16_t code = createTemporary(s, path, temporaryPath, handle);
    if (code == kDosPathNotFound) {
        makeParentDirectories(s, path);
        code = createTemporary(s, path, temporaryPath, handle);
    }
    if (code != kDosOk)
        return reportOpenFailure(s, code, path);
    return handle;
}

bool flushOutput(ExtractorState& s, DosHandle out, std::uint32_t& fill) {
    if (!writeAll(s, out, s.outBuf, fill))
        return false;
    fill = 0;
    return true;
}

void showProgress(ExtractorState& s, std::uint32_t done, std::uint32_t total, int& barLen) {
    while (done > 0xFFFF || total > 0xFFFF) {
        done >>= 1;
        total >>= 1;
    }
    const int length =
        total == 0 ? kBarCells : static_cast<int>(std::min<std::uint32_t>(kBarCells, done * 10 / total));
    for (; barLen < length; ++barLen)
        s.dos.putChar(kBarFull);
}

int expandEntry(ExtractorState& s, DosHandle out) {
    s.dos.putChar(' ');
    for (int i = 0; i < kBarCells; ++i)
        s.dos.putChar(kBarEmpty);
    for (int i = 0; i < kBarCells; ++i)
        s.dos.putChar('\b');

    const EntryHeader& h = s.header;
    int barLen = 0;
    std::uint16_t crc = 0;
    std::uint32_t readTotal = 0;
    std::uint32_t written = 0;
    std::uint32_t fill = 0;
    DecoderCall decode = nullptr;
    if (h.method == kMethodLzw) {
        resetLzw(s.workArea);
        decode = decodeLzw;
    } else if (h.method == kMethodWindow) {
        resetWindow(s.workArea);
        decode = decodeWindow;
    }

    bool complete = false;
    while (!complete) {
        const std::uint32_t want = std::min(s.inSize, h.packedSize - readTotal);
        std::uint32_t n = 0;
        const std::uint16_t code = s.dos.read(s.handleB, s.inBuf, want, n);
        if (code != kDosOk) {
            reportDosError(s, code);
            return 0;
        }
        readTotal += n;
        const int lastBlock = (n == 0 || readTotal == h.packedSize) ? 1 : 0;
        std::uint32_t unreadAt = 0;
        std::uint32_t unread = n;
        do {
            const std::uint8_t* produced = nullptr;
            std::uint32_t producedCount = 0;
            if (decode == nullptr) {
                // Stored: the block read is the member's data; it goes out as it came in.
                if (!writeAll(s, out, s.inBuf, n))
                    return 0;
                produced = s.inBuf;
                producedCount = n;
                unread = 0;
                complete = lastBlock != 0;
            } else {
                if (s.outSize - fill <= kFlushReserve && !flushOutput(s, out, fill))
                    return 0;
                std::size_t room = std::min(s.outSize - fill, kMaxDecodeRoom);
                std::size_t consumed = unread;
                const int result =
                    decode(s.inBuf + unreadAt, consumed, s.outBuf + fill, room, s.workArea, lastBlock);
                consumed = std::min<std::size_t>(consumed, unread);
                room = std::min<std::size_t>(room, s.outSize - fill);
                produced = s.outBuf + fill;
                producedCount = static_cast<std::uint32_t>(room);
                fill += producedCount;
                unreadAt += static_cast<std::uint32_t>(consumed);
                unread -= static_cast<std::uint32_t>(consumed);
                complete = result == kDecodeComplete;
                // A call that neither consumed nor produced anything although it could have would be
                // called the same way forever: the member ends there and the CRC check judges it.
                if (!complete && consumed == 0 && room == 0 && (unread > 0 || lastBlock != 0))
                    complete = true;
            }
            crc = crc16Update(produced, producedCount, crc);
            written += producedCount;
            showProgress(s, written, h.size, barLen);
        } while (!complete && unread > 0);
    }

    for (int i = 0; i < barLen; ++i)
        s.dos.putChar('\b');
    if (crc != h.crc) {
        writeLine(s, "CRC mismatch, file damaged.");
        raiseExitCode(s, kExitCrc);
        return 0;
    }
    if (!flushOutput(s, out, fill))
        return 0;
    writeLine(s, "Finished. ");
    return 1;
}

void extractEntry(ExtractorState& s) {
    const std::uint8_t method = s.header.method;
    if (method != kMethodStored && method != kMethodLzw && method != kMethodWindow) {
        writeText(s, "compression type ");
        writeNumber(s, method);
        writeLine(s, " not supported.");
        return;
    }
    const std::string name = entryName(s.header);
    const std::string path = s.targetDir + (s.usePaths ? s.entryPath : std::string()) + name;

    // A member may only land inside the target directory.
    if (!isSafeMemberName(name) || (s.usePaths && (s.entryPathTooLong || !isSafeStoredPath(s.entryPath)))) {
        writeText(s, "Could not open ");
        writeLine(s, path);
        return;
    }

    if (s.dos.findFirst(path).file && !s.overwriteAll) {
        writeText(s, path);
        writeText(s, " exists.  Overwrite it?");
        if (!askYesNo(s))
            return;
    }

    std::string temporaryPath;
    const DosHandle out = createOutput(s, path, temporaryPath);
    if (out == kNoHandle)
        return;
    writeText(s, "Expanding ");
    writeText(s, path);
    const int r = expandEntry(s, out);
    s.dos.setFileTime(out, s.header.date, s.header.time);
    s.dos.close(out);
    if (r == 0) {
        s.dos.remove(temporaryPath);
        return;
    }
    const std::uint16_t code = s.dos.rename(temporaryPath, path);
    if (code != kDosOk) {
        s.dos.remove(temporaryPath);
        reportOpenFailure(s, code, path);
    }
}

} // namespace vex
