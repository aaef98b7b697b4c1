#pragma once
// The literal pieces that the compress window puts on the command lines of the five archivers that
// create archives, one row per archiver. Every blank of a piece is part of the contract with the
// outside program, so the rows show the pieces exactly as they go on the line.
#include "frontend/core/archivers/archiver.h"

namespace qb {

// Compress and move.
struct CompressPieces {
    Archiver archiver;
    const char* extension;       // of the proposed archive name
    const char* builtInSwitches; // the switch string every opening of the compress window starts from
    const char* verbCompress;    // nullptr: the verb is the entry verbSlot of the options row
    const char* verbMove;
    const char* listMarker;      // between the switch string and the list file
    const char* exclusionSwitch; // put before the exclusion list; nullptr: "leave archives out" is ignored
    bool passwordReminder;       // warnPassword before a run with a password
    // The entry of the options row that holds the verb: the window puts " a " or " m " there as it opens
    // and the options window may change it (" s "); -1 for the archivers with verbCompress and verbMove.
    int verbSlot;
    bool optionsForgottenAfterRun; // the options row is emptied after every run
};

// The row of an archiver, or nothing for one that does not create archives (Pkunzip).
const CompressPieces* compressPieces(Archiver a);

} // namespace qb
