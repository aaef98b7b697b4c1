/*
 * Drives a whole run: arguments, target, memory, then two passes over the program's own file. The
 * first pass, prescanArchive, starts on handleA and may end the run; the second reads member
 * headers through handleB and extracts one member per turn. Both share one ArchiveWalk, so the
 * prescan has to come first. Errors are reported where they occur, and s.exitCode carries them to
 * the return value.
 */
#include "extractor/driver/run_extractor.h"

#include "extractor/archive/archive_walk.h"
#include "extractor/dos/console.h"
#include "extractor/driver/command_line.h"
#include "extractor/driver/dos_target.h"
#include "extractor/output/extract_entry.h"
#include "vexformat/decoders/decoders.h"

namespace vex {

bool allocBuffer(ExtractorState& s, std::uint32_t divisor, std::uint8_t*& buffer, std::uint32_t& size) {
    const std::int64_t largest = s.dos.memory().largestFree();
    // Signed 64-bit arithmetic lets a small block go below zero instead of wrapping. With 2000
    // free paragraphs and divisor 2, 1000 - 375 = 625, rounded down to 608, which makes 9,728
    // bytes.
    std::int64_t n = largest / divisor - kReserveParagraphs;
    if (n < 0)
        return false;
    n -= n % kBufferStepParagraphs;
    if (n < kMinBufferParagraphs)
        return false;
    if (n > kMaxBufferParagraphs)
        n = kMaxBufferParagraphs;
    std::uint16_t segment = 0;
    if (s.dos.memory().allocate(static_cast<std::uint32_t>(n), segment) != kDosOk)
        return false;
    buffer = s.dos.memory().pointer(segment);
    size = static_cast<std::uint32_t>(n) * kParagraph;
    return true;
}

bool setUpMemory(ExtractorState& s) {
    ConventionalMemory& memory = s.dos.memory();
    memory.resize(memory.programSegment(), kProgramParagraphs); // a failure leaves more to the program
    // Cleared before the first allocation, because reportNoMemory only ever raises the code.
    s.exitCode = kExitOk;
    std::uint16_t segment = 0;
    if (memory.allocate((kWorkAreaSize + kParagraph - 1) / kParagraph, segment) != kDosOk) {
        reportNoMemory(s);
        return false;
    }
    s.workArea = memory.pointer(segment);
    // Order matters: the input buffer is sized from half of the largest block, then the output
    // buffer from the whole of the largest block still free.
    if (!allocBuffer(s, 2, s.inBuf, s.inSize) || !allocBuffer(s, 1, s.outBuf, s.outSize)) {
        reportNoMemory(s);
        return false;
    }
    return true;
}

namespace {

void seekTo(ExtractorState& s, DosHandle handle, std::uint64_t position) {
    std::uint64_t pos = 0;
    s.dos.seek(handle, static_cast<std::int64_t>(position), SeekFrom::Start, pos);
}

void closeHandles(ExtractorState& s) {
    if (s.handleA != kNoHandle)
        s.dos.close(s.handleA);
    if (s.handleB != kNoHandle)
        s.dos.close(s.handleB);
    // Resetting both makes a second call harmless, as no handle is closed twice.
    s.handleA = s.handleB = kNoHandle;
}

} // namespace

int runExtractor(ExtractorState& s, const std::vector<std::string>& args) {
    const CommandRequest request = parseCommandLine(s, args);
    if (request != CommandRequest::Extract) {
        writeText(s, request == CommandRequest::Help ? usageText() : versionText());
        return kExitOk;
    }
    if (s.dosWorld && !resolveDosTarget(s))
        return s.exitCode;
    if (!setUpMemory(s))
        return s.exitCode;

    s.handleA = openRead(s, s.ownPath);
    if (s.handleA == kNoHandle)
        return s.exitCode;
    // Starting at the end of the file leaves the walk no bytes to take for a header.
    if (s.archiveStart == 0) {
        // A stub that carries no archive: the walk starts at the end of the file.
        std::uint64_t end = 0;
        s.dos.seek(s.handleA, 0, SeekFrom::End, end);
        s.archiveStart = static_cast<std::uint32_t>(end);
    }
    seekTo(s, s.handleA, s.archiveStart);
    ArchiveWalk w;
    prescanArchive(s, w);
    // Declining to continue is a normal end, so the result is 0 whatever s.exitCode holds.
    if (s.endRun) {
        closeHandles(s);
        return kExitOk;
    }

    s.handleB = openRead(s, s.ownPath);
    if (s.handleB == kNoHandle) {
        closeHandles(s);
        return s.exitCode;
    }
    std::uint64_t position = s.archiveStart;
    do {
        seekTo(s, s.handleB, position);
        if (!readEntryHeader(s, w, s.handleB))
            break;
        passOverLostEntries(s, w);
        startMember(w);
        applyExtRecords(s, w);
        std::uint64_t here = 0;
        s.dos.seek(s.handleB, 0, SeekFrom::Current, here);
        // The next header follows the packed data: with data at 5000 and a packed size of 300, it
        // is sought at 5300. Computing this before extractEntry makes the walk independent of how
        // far extraction reads.
        position = here + w.header.packedSize;
        extractEntry(s, w);
    } while (s.exitCode < kExitNoMemory && !s.endRun);
    closeHandles(s);
    return s.exitCode;
}

} // namespace vex
