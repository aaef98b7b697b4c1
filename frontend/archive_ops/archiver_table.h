#pragma once
// The literal pieces that the archive windows put on the command lines of the five archivers that
// create archives, one row per archiver. Every blank of a piece is part of the contract with the
// outside program, so the rows show the pieces exactly as they go on the line; one function per
// operation reads them (compress_command.cpp, compression_options.cpp).
#include "frontend/core/catalogue.h"
#include "frontend/core/quillbox_state.h"

#include <QString>

#include <optional>
#include <span>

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

// The switch string of an archiver (nullptr for Pkunzip, which has none) and the remembered row of
// the options window (empty for Pkunzip).
QString* switchesOf(QuillboxState& s, Archiver a);
std::span<QString> optionsRowOf(QuillboxState& s, Archiver a);

} // namespace qb
