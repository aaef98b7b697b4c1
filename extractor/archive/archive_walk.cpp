#include "extractor/archive/archive_walk.h"

#include "extractor/dos/console.h"

#include <algorithm>

namespace vex {

namespace {

constexpr const char* kBadHeader = "Warning!  Encountered bad archive header!";

std::uint64_t positionOf(ExtractorState& s, DosHandle handle) {
    std::uint64_t pos = 0;
    s.dos.seek(handle, 0, SeekFrom::Current, pos);
    return pos;
}

void seekTo(ExtractorState& s, DosHandle handle, std::uint64_t position) {
    std::uint64_t pos = 0;
    s.dos.seek(handle, static_cast<std::int64_t>(position), SeekFrom::Start, pos);
}

// Fields a short read does not deliver keep these values: marker 0, everything else 0xFF.
void resetHeaderBuffer(EntryHeaderBytes& bytes) {
    bytes.fill(0xFF);
    bytes[kOffMarker] = 0;
}

void writeSkipped(ExtractorState& s, std::uint64_t count) {
    writeText(s, "Skipped ");
    writeNumber(s, static_cast<std::uint32_t>(count));
    writeLine(s, " bytes.");
}

std::uint64_t fileSize(ExtractorState& s, DosHandle handle) {
    const std::uint64_t here = positionOf(s, handle);
    std::uint64_t end = 0;
    s.dos.seek(handle, 0, SeekFrom::End, end);
    seekTo(s, handle, here);
    return end;
}

// The members lost between the damaged header at damaged and the place found (the next valid header or
// the end of the file); the handle's position is kept.
std::uint32_t lostBetween(ExtractorState& s, DosHandle handle, std::uint64_t damaged, std::uint64_t found) {
    const std::uint64_t here = positionOf(s, handle);
    const std::uint32_t lost = membersInDamagedStretch(damaged, found, [&](std::uint64_t at) {
        EntryHeaderBytes bytes;
        resetHeaderBuffer(bytes);
        std::uint32_t got = 0;
        if (at < found) {
            seekTo(s, handle, at);
            s.dos.read(handle, bytes.data(), kEntryHeaderSize, got);
        }
        return parseEntryHeader(bytes);
    });
    seekTo(s, handle, here);
    return lost;
}

// Byte-wise search for the next valid header behind a damaged one. True with the header in w.header.
bool resyncEntryHeader(ExtractorState& s, ArchiveWalk& w, DosHandle handle) {
    if (!s.quiet)
        writeLine(s, kBadHeader);
    const std::uint64_t start = w.scanBase;
    // In the second pass, members that lay in the stretch passed over are counted: a lost member makes
    // the run a failure, and the members behind it keep their records.
    const auto countLost = [&](std::uint64_t found) {
        if (s.quiet)
            return;
        w.lostEntries = lostBetween(s, handle, start - 1, found);
        if (w.lostEntries > 0)
            raiseExitCode(s, kExitCrc);
    };
    seekTo(s, handle, start);
    for (;;) {
        std::uint8_t byte = 0;
        std::uint32_t got = 0;
        std::uint16_t code = s.dos.read(handle, &byte, 1, got);
        if (code != kDosOk) {
            reportDosError(s, code);
            return false;
        }
        if (got == 0) {
            countLost(fileSize(s, handle));
            return false;
        }
        if (byte != kEntryMarker)
            continue;
        w.scanBase = positionOf(s, handle);
        EntryHeaderBytes bytes;
        resetHeaderBuffer(bytes);
        bytes[kOffMarker] = kEntryMarker;
        code = s.dos.read(handle, bytes.data() + 1, kEntryHeaderSize - 1, got);
        if (code != kDosOk) {
            reportDosError(s, code);
            return false;
        }
        w.header = parseEntryHeader(bytes);
        if (isValidHeader(w.header))
            break;
        seekTo(s, handle, w.scanBase);
    }
    if (!s.quiet)
        writeSkipped(s, w.scanBase - start);
    countLost(w.scanBase - 1);
    return true;
}

// Search behind a damaged extended-record header. A candidate behind a 0xFE byte is taken when it could
// be a real record: the terminator, or a record whose data lies within the file and, for a comment or a
// stored path, whose entry has not been passed yet (an earlier entry would hold back every record behind
// it). False when the search reaches the end of the file.
bool resyncExtRecord(ExtractorState& s, ArchiveWalk& w, ExtRecordHeader& record) {
    writeLine(s, kBadHeader);
    const std::uint64_t start = w.scanBase;
    const std::uint64_t size = fileSize(s, s.handleA);
    seekTo(s, s.handleA, start);
    for (;;) {
        std::uint8_t byte = 0;
        std::uint32_t got = 0;
        std::uint16_t code = s.dos.read(s.handleA, &byte, 1, got);
        if (code != kDosOk) {
            reportDosError(s, code);
            return false;
        }
        if (got == 0)
            return false;
        if (byte != kExtRecordMarker)
            continue;
        const std::uint64_t candidate = positionOf(s, s.handleA) - 1;
        ExtRecordHeaderBytes bytes{};
        bytes[0] = kExtRecordMarker;
        code = s.dos.read(s.handleA, bytes.data() + 1, kExtRecordHeaderSize - 1, got);
        if (code != kDosOk) {
            reportDosError(s, code);
            return false;
        }
        if (got < kExtRecordHeaderSize - 1)
            return false;
        record = parseExtRecordHeader(bytes);
        const std::uint64_t dataStart = candidate + kExtRecordHeaderSize;
        const bool fits = dataStart <= size && record.length <= size - dataStart;
        const bool plausible =
            record.kind == kExtEnd || (fits && (record.kind > kExtPath || record.entry >= w.entryCounter));
        if (plausible) {
            writeSkipped(s, candidate + 1 - start);
            return true;
        }
        seekTo(s, s.handleA, candidate + 1);
    }
}

} // namespace

bool readEntryHeader(ExtractorState& s, ArchiveWalk& w, DosHandle handle) {
    w.scanBase = positionOf(s, handle) + 1;
    w.lostEntries = 0;
    EntryHeaderBytes bytes;
    resetHeaderBuffer(bytes);
    std::uint32_t got = 0;
    const std::uint16_t code = s.dos.read(handle, bytes.data(), kEntryHeaderSize, got);
    if (code != kDosOk) {
        reportDosError(s, code);
        return false;
    }
    w.header = parseEntryHeader(bytes);
    if (!isValidHeader(w.header) && !resyncEntryHeader(s, w, handle))
        return false;
    return w.header.method != kMethodEnd;
}

void prescanArchive(ExtractorState& s, ArchiveWalk& w) {
    s.quiet = 1;
    while (readEntryHeader(s, w, s.handleA))
        seekTo(s, s.handleA, w.scanBase + (kEntryHeaderSize - 1) + w.header.packedSize);
    s.quiet = 0;
    seekTo(s, s.handleA, w.scanBase + 1);
    w.entryCounter = 0;
    readExtRecord(s, w);
    applyExtRecords(s, w);
}

void startMember(ArchiveWalk& w) {
    w.entryPath.clear();
    w.entryPathTooLong = false;
    w.longName.clear();
    w.longNameTooLong = false;
}

void passOverLostEntries(ExtractorState& s, ArchiveWalk& w) {
    for (; w.lostEntries > 0; --w.lostEntries) {
        while (w.recordPending && w.pendingRecord.entry == w.entryCounter) {
            std::uint64_t pos = 0;
            s.dos.seek(s.handleA, w.pendingRecord.length, SeekFrom::Current, pos);
            readExtRecord(s, w);
        }
        ++w.entryCounter;
    }
}

void readExtRecord(ExtractorState& s, ArchiveWalk& w) {
    w.recordPending = false;
    for (;;) {
        w.scanBase = positionOf(s, s.handleA) + 1;
        ExtRecordHeaderBytes bytes{};
        std::uint32_t got = 0;
        const std::uint16_t code = s.dos.read(s.handleA, bytes.data(), kExtRecordHeaderSize, got);
        if (code != kDosOk)
            reportDosError(s, code);
        if (code != kDosOk || got < kExtRecordHeaderSize)
            return;
        ExtRecordHeader record = parseExtRecordHeader(bytes);
        if (record.marker != kExtRecordMarker && !resyncExtRecord(s, w, record))
            return;
        if (record.kind == kExtEnd)
            return;
        if (record.kind == kExtComment || record.kind == kExtPath || record.kind == kExtLongName) {
            w.pendingRecord = record;
            w.recordPending = true;
            return;
        }
        std::uint64_t pos = 0;
        s.dos.seek(s.handleA, record.length, SeekFrom::Current, pos);
    }
}

namespace {

// Reads a record's data of at most keep bytes (the rest is passed over, so the next record is still
// found) up to its first NUL. False after a read error.
bool readRecordText(ExtractorState& s, std::uint32_t length, std::uint32_t keep, std::string& text) {
    keep = std::min(length, keep);
    text.assign(keep, '\0');
    std::uint32_t got = 0;
    const std::uint16_t code = s.dos.read(s.handleA, reinterpret_cast<std::uint8_t*>(text.data()), keep, got);
    if (code != kDosOk) {
        reportDosError(s, code);
        return false;
    }
    text.resize(got);
    text.resize(std::min(text.size(), text.find('\0')));
    if (length > keep) {
        std::uint64_t pos = 0;
        s.dos.seek(s.handleA, length - keep, SeekFrom::Current, pos);
    }
    return true;
}

} // namespace

void applyExtRecords(ExtractorState& s, ArchiveWalk& w) {
    for (;;) {
        if (!w.recordPending || w.pendingRecord.entry != w.entryCounter) {
            ++w.entryCounter;
            return;
        }
        const ExtRecordHeader record = w.pendingRecord;
        if (record.kind == kExtComment) {
            // Shown in chunks of the input buffer, each closed by a NUL behind the bytes read. Control
            // characters other than line ends and tabs are shown as "?", so a comment cannot drive the
            // terminal.
            std::uint32_t length = record.length;
            while (length > 0) {
                const std::uint32_t chunk = length < s.inSize ? length : s.inSize - 1;
                std::uint32_t got = 0;
                const std::uint16_t code = s.dos.read(s.handleA, s.inBuf, chunk, got);
                if (code != kDosOk) {
                    reportDosError(s, code);
                    ++w.entryCounter;
                    return;
                }
                if (got == 0)
                    break;
                s.inBuf[got] = 0;
                writeText(s, commentForTerminal(reinterpret_cast<const char*>(s.inBuf)));
                length -= got;
            }
            writeText(s, "\r\n");
            if (record.entry == 0 && !s.noPause) {
                writeText(s, "Continue?");
                if (!askYesNo(s)) {
                    s.exitCode = kExitOk;
                    s.endRun = true;
                    return;
                }
            }
        } else if (record.kind == kExtPath) {
            // A stored path longer than the host can hold is passed over completely and marks the entry.
            if (!readRecordText(s, record.length, kMaxStoredPath, w.entryPath)) {
                ++w.entryCounter;
                return;
            }
            w.entryPathTooLong = record.length > kMaxStoredPath;
        } else {
            if (!readRecordText(s, record.length, kMaxLongName, w.longName)) {
                ++w.entryCounter;
                return;
            }
            w.longNameTooLong = record.length > kMaxLongName;
        }
        readExtRecord(s, w);
    }
}

} // namespace vex
