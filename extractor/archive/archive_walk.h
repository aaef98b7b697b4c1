#pragma once
// The walk over the appended archive: member headers one after the other (with resynchronisation after a
// damaged header) and the extended records behind the end marker, which are applied to the entry they
// belong to just before that entry is extracted.
#include "extractor/driver/extractor_state.h"

namespace vex {

// Reads the next member header at the handle's position into s.header. True for a member, false at the
// end (end marker, end of file or read error). After a damaged header it searches byte by byte for the
// next valid one ("Warning!  Encountered bad archive header!" and "Skipped N bytes." unless quiet).
bool readEntryHeader(ExtractorState& s, DosHandle handle);

// The first pass, handle A positioned at archiveStart: walks the headers silently to the end marker,
// then reads the first extended record and applies the archive's own records (entry 0).
void prescanArchive(ExtractorState& s);

// Reads the next comment or stored-path record header through handle A into s.pendingRecord and sets
// s.pendingEntry, passing over records of other kinds; s.pendingEntry = 0xFFFF when there is none.
void readExtRecord(ExtractorState& s);

// Applies every pending record of entry s.entryCounter (comments to the console, the stored path into
// s.entryPath), then advances s.entryCounter.
void applyExtRecords(ExtractorState& s);

} // namespace vex
