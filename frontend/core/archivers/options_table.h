#pragma once
// The options window's knowledge of each archiver that creates archives: the switch text of every
// general option, the entries its remembered row holds after them, which volume-size choices it offers,
// which controls stay disabled and which drive rule governs the multi-disk controls.
#include "frontend/core/archivers/archiver.h"

#include <array>
#include <vector>

namespace qb {

// Controls of the options window whose enabled state depends on the archiver.
enum class OptCtl {
    General0,
    General1,
    General2,
    General3,
    General4,
    General5,
    Lbl0,   // "Múltiples disquettes"
    Tamano, // volume size / disk spanning
    Panel1, // Arj frame
    ArjVerify,
    Panel2, // Vex frame
    Lbl1,
    Orden,
    Panel3, // Pkzip frame
    Lbl2,
    TipoCom,
};
inline constexpr int kOptCtlCount = 16;

// What follows the literal of a switch-table cell.
enum class OptTail { None, CommentFile, Password, LhaVerb };
struct OptSlot {
    const char* text = nullptr; // nullptr: the archiver has no such option and the box is disabled
    OptTail tail = OptTail::None;
};
// Row entries that no General box stands for.
enum class OptExtra { Size, Verify, Sort, Type, Span };
// The choices of the size box: volume sizes, or disk spanning.
enum class SizeChoices { Volumes, Spanning };
// How the target's drive enables the multi-disk label and box.
enum class DriveRule {
    None,            // they keep the state of the disabled table
    KnownDrive,      // with a drive letter in the target: enabled exactly on a drive of the drive list
    OtherKnownDrive, // enabled only on a known drive other than the program's own
};

struct OptionsRowDef {
    Archiver archiver;
    int generalSlots; // how many of the six General boxes feed the row
    std::array<OptSlot, 6> cells;
    std::vector<OptExtra> extras; // row entries after the general cells, in index order
    int verbEntry;                // row entry that holds the verb and is not appended (-1: none)
    SizeChoices sizes;
};

struct OptionsEnablingRow {
    Archiver archiver;
    std::vector<OptCtl> disabled; // the multi-disk label and box follow the drive rule instead
    DriveRule driveRule;
};

// The rows of an archiver, or nullptr for one that does not create archives (Pkunzip).
const OptionsRowDef* optionsRowDef(Archiver a);
const OptionsEnablingRow* optionsEnablingRow(Archiver a);

} // namespace qb
