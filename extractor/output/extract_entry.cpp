#include "extractor/output/extract_entry.h"

#include "extractor/dos/console.h"
#include "extractor/output/interruption.h"
#include "extractor/output/output_path.h"
#include "vexformat/archive/crc16.h"

#include <algorithm>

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

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

// The target directory as a host directory and the text behind its last separator: the target is a
// plain prefix, so "C:" without a separator puts "C:" in front of the first name below it.
void splitTarget(const std::string& target, std::string& directory, std::string& namePrefix) {
    std::size_t cut = 0;
    for (std::size_t i = 0; i < target.size(); ++i)
        if (isSeparator(target[i]))
            cut = i + 1;
    directory = target.substr(0, cut);
    namePrefix = target.substr(cut);
}

// Makes the directories of a target path, one prefix at a time; failures are expected (existing
// directories, drive prefixes) and ignored.
void makeTargetDirectories(ExtractorState& s, const std::string& path) {
    for (std::size_t i = 1; i < path.size(); ++i)
        if (isSeparator(path[i]))
            s.dos.makeDirectory(path.substr(0, i));
}

// Where a member goes: the directory (opened) and the file name inside it.
struct OutputPlace {
    DirHandle dir = kNoDirectory;
    std::string name;
};

// Opens the target, making it when missing, then each stored directory below it without following a
// link. 0 or the DOS code of the failure (kDosLinkRefused for a link on the way).
std::uint16_t openOutputPlace(ExtractorState& s, const std::string& storedPath, const std::string& name,
                              OutputPlace& place) {
    std::string directory, namePrefix;
    splitTarget(s.targetHost, directory, namePrefix);
    DirHandle dir = kNoDirectory;
    std::uint16_t code = s.dos.openDirectory(directory, dir);
    if (code == kDosPathNotFound || code == kDosFileNotFound) {
        makeTargetDirectories(s, directory);
        code = s.dos.openDirectory(directory, dir);
    }
    if (code != kDosOk)
        return code;
    std::vector<std::string> below = storedPathComponents(storedPath);
    below.push_back(name);
    below.front() = namePrefix + below.front();
    for (std::size_t i = 0; i + 1 < below.size(); ++i) {
        DirHandle sub = kNoDirectory;
        code = s.dos.openSubdirectory(dir, below[i], true, sub);
        s.dos.closeDirectory(dir);
        if (code != kDosOk)
            return code;
        dir = sub;
    }
    place.dir = dir;
    place.name = below.back();
    return kDosOk;
}

// A failure to open or create the member's file: the report, and the member counts as not written.
void refuse(ExtractorState& s, std::uint16_t code, const std::string& shownPath) {
    reportOpenFailure(s, code, shownPath);
}

} // namespace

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

int expandEntry(ExtractorState& s, const EntryHeader& h, const MethodDecoder& decoder, DosHandle out,
                std::string& firstBytes) {
    s.dos.putChar(' ');
    for (int i = 0; i < kBarCells; ++i)
        s.dos.putChar(kBarEmpty);
    for (int i = 0; i < kBarCells; ++i)
        s.dos.putChar('\b');

    firstBytes.clear();
    int barLen = 0;
    std::uint16_t crc = 0;
    std::uint32_t readTotal = 0;
    std::uint64_t written = 0;
    std::uint32_t fill = 0;
    const bool stored = decoder.kind == MethodKind::Stored;
    if (!stored)
        decoder.reset(s.workArea);

    bool overlong = false;
    if (stored) {
        // Stored: the data is checked and written straight from views of the archive, one piece of about
        // 1 MiB at a time (so memory stays flat however large the member; many small writes would cost
        // the host twice the time), while the CRC and the bar advance block by block of the input
        // buffer's size, as if each block were read and written on its own: a write that stops short
        // counts only the blocks it stored whole.
        // No more than one byte past the header's size is looked at: beyond it the member is damaged
        // anyway, and a hostile packed size cannot make a view (or its prefetch) large.
        std::uint32_t left =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(h.packedSize, std::uint64_t{h.size} + 1));
        const std::uint32_t writeSize = s.inSize * std::max<std::uint32_t>(1, kStoredWriteSize / s.inSize);
        bool firstPiece = true;
        for (;;) {
            const std::uint8_t* view = nullptr;
            std::uint32_t got = 0;
            const std::uint32_t asked = std::min(writeSize, left);
            const std::uint16_t code = s.dos.mapRead(s.handleB, asked, view, got);
            if (code != kDosOk) {
                reportDosError(s, code);
                return 0;
            }
            if (firstPiece)
                firstBytes.assign(reinterpret_cast<const char*>(view), std::min<std::uint32_t>(got, 4));
            firstPiece = false;
            left -= got;
            std::uint32_t step = got;
            // Blocks that would take the output past the header's size are not written.
            const std::uint64_t fits = h.size - written;
            if (step > fits) {
                step = static_cast<std::uint32_t>(fits - fits % s.inSize);
                overlong = true;
            }
            std::uint32_t put = 0;
            const std::uint16_t writeCode = step == 0 ? kDosOk : s.dos.write(out, view, step, put);
            const std::uint32_t counted = put == step ? step : put - put % s.inSize;
            for (std::uint32_t done = 0; done < counted;) {
                const std::uint32_t block = std::min(s.inSize, counted - done);
                crc = crc16Update(view + done, block, crc);
                written += block;
                done += block;
                showProgress(s, static_cast<std::uint32_t>(written), h.size, barLen);
            }
            if (got == 0)
                showProgress(s, 0, h.size, barLen); // an empty member fills the bar at once
            if (writeCode != kDosOk) {
                reportDosError(s, writeCode);
                return 0;
            }
            if (put < step) {
                reportDosError(s, kDosWriteError);
                return 0;
            }
            if (overlong || left == 0 || got < asked)
                break; // past the size, all looked at, or the archive ends
        }
    }

    bool complete = stored;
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
            if (s.outSize - fill <= kFlushReserve && !flushOutput(s, out, fill))
                return 0;
            std::size_t room = std::min(s.outSize - fill, kMaxDecodeRoom);
            std::size_t consumed = unread;
            const int result =
                decoder.decode(s.inBuf + unreadAt, consumed, s.outBuf + fill, room, s.workArea, lastBlock);
            consumed = std::min<std::size_t>(consumed, unread);
            room = std::min<std::size_t>(room, s.outSize - fill);
            const std::uint8_t* produced = s.outBuf + fill;
            const auto producedCount = static_cast<std::uint32_t>(room);
            fill += producedCount;
            unreadAt += static_cast<std::uint32_t>(consumed);
            unread -= static_cast<std::uint32_t>(consumed);
            complete = result == kDecodeComplete;
            // A call that neither consumed nor produced anything although it could have would be
            // called the same way forever: the member ends there and the CRC check judges it.
            if (!complete && consumed == 0 && room == 0 && (unread > 0 || lastBlock != 0))
                complete = true;
            if (firstBytes.size() < 4)
                firstBytes.append(reinterpret_cast<const char*>(produced),
                                  std::min<std::size_t>(producedCount, 4 - firstBytes.size()));
            written += producedCount;
            // Output past the header's size is damage, however the data continues: it ends there.
            if (written > h.size) {
                overlong = true;
                break;
            }
            crc = crc16Update(produced, producedCount, crc);
            showProgress(s, static_cast<std::uint32_t>(written), h.size, barLen);
        } while (!complete && unread > 0);
        if (overlong)
            break;
    }

    for (int i = 0; i < barLen; ++i)
        s.dos.putChar('\b');
    // A member that ends short of its header's size is damaged even when the CRC agrees (a run of zero
    // bytes leaves the CRC as it was).
    if (overlong || written != h.size || crc != h.crc) {
        writeLine(s, "CRC mismatch, file damaged.");
        raiseExitCode(s, kExitCrc);
        return 0;
    }
    if (!flushOutput(s, out, fill))
        return 0;
    writeLine(s, "Finished. ");
    return 1;
}

void extractEntry(ExtractorState& s, const ArchiveWalk& w) {
    const EntryHeader& h = w.header;
    const MethodDecoder decoder = decoderFor(h.method);
    if (decoder.kind == MethodKind::Unsupported) {
        writeText(s, "compression type ");
        writeNumber(s, h.method);
        writeLine(s, " not supported.");
        raiseExitCode(s, kExitCrc); // the member is not extracted
        return;
    }
    // The real name when the archive carries one; a record too long to be a file name shows the alias.
    const std::string name = w.longName.empty() || w.longNameTooLong ? entryName(h) : w.longName;
    const std::string storedPath = s.usePaths ? w.entryPath : std::string();
    const std::string shown = shownName(s, s.targetDir + storedPath + name);

    // A member may only land inside the target directory.
    if (!isSafeMemberName(name) || w.longNameTooLong ||
        (s.usePaths && (w.entryPathTooLong || !isSafeStoredPath(storedPath)))) {
        refuse(s, kDosPathNotFound, shown);
        return;
    }

    OutputPlace place;
    const std::uint16_t placeCode = openOutputPlace(s, storedPath, name, place);
    if (placeCode != kDosOk) {
        refuse(s, placeCode, shown);
        return;
    }

    const FoundEntry existing = s.dos.findIn(place.dir, place.name);
    if (existing.file && !s.overwriteAll) {
        writeText(s, shown);
        writeText(s, " exists.  Overwrite it?");
        if (!askYesNo(s)) {
            s.dos.closeDirectory(place.dir);
            return;
        }
    }
    if (existing.directory || existing.readOnly) {
        refuse(s, kDosAccessDenied, shown);
        s.dos.closeDirectory(place.dir);
        return;
    }

    std::string temporary;
    DosHandle out = kNoHandle;
    std::uint16_t code = kDosFileExists;
    for (int attempt = 0; attempt < 16 && code == kDosFileExists; ++attempt) {
        // Named for an interruption before it exists, so no moment is left in which the file stands
        // unnamed; the random name is nobody else's.
        temporary = temporaryName();
        setPendingTemporary(place.dir, temporary);
        code = s.dos.createNewIn(place.dir, temporary, out);
    }
    if (code != kDosOk) {
        clearPendingTemporary();
        refuse(s, code, shown);
        s.dos.closeDirectory(place.dir);
        return;
    }

    writeText(s, "Expanding ");
    writeText(s, shown);
    std::string firstBytes;
    const int r = expandEntry(s, h, decoder, out, firstBytes);
    if (r != 0) {
        // A replaced file keeps its permissions; a program of this host can be run.
        unsigned mode = existing.file && !existing.link ? existing.mode : DosServices::newFileMode();
        if (isProgramName(name) && isHostExecutable(firstBytes))
            mode |= (mode & 0444U) >> 2;
        s.dos.setMode(out, mode);
    }
    s.dos.setFileTime(out, h.date, h.time);
    s.dos.close(out);
    if (r == 0) {
        s.dos.removeIn(place.dir, temporary);
    } else if ((code = s.dos.renameIn(place.dir, temporary, place.name)) != kDosOk) {
        s.dos.removeIn(place.dir, temporary);
        refuse(s, code, shown);
    }
    clearPendingTemporary();
    s.dos.closeDirectory(place.dir);
}

} // namespace vex
