#pragma once
// The walk over the appended archive: member headers one after the other (with resynchronisation after a
// damaged header) and the extended records behind the end marker, which are applied to the entry they
// belong to just before that entry is extracted.
#include "extractor/dos/extractor_state.h"
#include "vexformat/archive/archive_format.h"

#include <cstdint>
#include <string>

namespace vex {

// The largest stored path kept from an extended record; a longer record is passed over and marks the
// entry's path as one the host cannot hold.
inline constexpr std::uint32_t kMaxStoredPath = 4096;
// The largest real name kept from a long-name record (a host file name holds at most 255 bytes).
inline constexpr std::uint32_t kMaxLongName = 255;

struct ArchiveWalk {
    // Current member.
    EntryHeader header;            // the header read last
    std::string entryPath;         // stored path, empty for none
    bool entryPathTooLong = false; // the stored-path record was longer than the host can hold
    std::string longName;          // the member's real name from a long-name record, empty for none
    bool longNameTooLong = false;  // the long-name record was longer than a host file name

    // Offset of the header being read, plus one; 64 bits on the host so a walk over a file beyond 4 GiB
    // cannot wrap around and run in a circle.
    std::uint64_t scanBase = 0;
    // Entries counted so far. Wider than the records' 16-bit entry numbers, so that no count of members
    // can reach a value that stands for something else: members past 65,535 simply have no records.
    std::uint32_t entryCounter = 0;
    // Members lost in the damaged stretch the last header search passed over (second pass only).
    std::uint32_t lostEntries = 0;
    bool recordPending = false;    // pendingRecord holds a record not applied yet
    ExtRecordHeader pendingRecord; // the extended record read last (valid while recordPending)
};

// Clears what belongs to one member before its records are applied.
void startMember(ArchiveWalk& w);

// Reads the next member header at the handle's position into w.header. True for a member, false at the
// end (end marker, end of file or read error). After a damaged header it searches byte by byte for the
// next valid one ("Warning!  Encountered bad archive header!" and "Skipped N bytes." unless quiet); in
// the second pass, members lost in the stretch passed over go into w.lostEntries and raise the exit code
// to 1.
bool readEntryHeader(ExtractorState& s, ArchiveWalk& w, DosHandle handle);

// The first pass, handle A positioned at archiveStart: walks the headers silently to the end marker,
// then reads the first extended record and applies the archive's own records (entry 0).
void prescanArchive(ExtractorState& s, ArchiveWalk& w);

// Counts w.lostEntries members as walked without applying their records (they lay in a damaged stretch):
// the records of the members behind them stay their own.
void passOverLostEntries(ExtractorState& s, ArchiveWalk& w);

// Reads the next record header through handle A that the extractor uses (comment, stored path, long
// name) into w.pendingRecord, passing over records of other kinds; w.recordPending is false when there is
// none.
void readExtRecord(ExtractorState& s, ArchiveWalk& w);

// Applies every pending record of entry w.entryCounter (comments to the console, the stored path into
// w.entryPath, the real name into w.longName), then advances w.entryCounter.
void applyExtRecords(ExtractorState& s, ArchiveWalk& w);

} // namespace vex
