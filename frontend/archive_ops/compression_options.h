#pragma once
// The options window as logic: the switch table per archiver, the three choice tables cut by their
// fixed widths, which controls each archiver enables, the drive rules of the multi-disk controls,
// turning the choices into the archiver's option row and switches, and reading a remembered row back
// into the window's controls.
#include "frontend/core/archivers/options_table.h"
#include "frontend/core/quillbox_state.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace qb {

// A choice table entry: the text shown in the combo box (blanks kept) and its switch.
struct ChoiceEntry {
    QString shown;
    QString switchText;
};

// Volume sizes (Arj, Lha, Vex, Rar) or disk spanning (Pkzip, and without an archiver of the options
// table), the Pkzip compression type and the Vex sort order; five entries each, entry 4 is the one
// selected at start.
std::vector<ChoiceEntry> sizeTable(std::optional<Archiver> a);
std::vector<ChoiceEntry> typeTable();
std::vector<ChoiceEntry> sortTable();
inline constexpr int kDefaultChoice = 4;
// The index of the first entry whose switch equals the text, or nothing.
std::optional<int> choiceBySwitch(const std::vector<ChoiceEntry>& table, const QString& switchText);

using OptEnabled = std::array<bool, kOptCtlCount>;
inline bool enabled(const OptEnabled& e, OptCtl c) {
    return e[static_cast<int>(c)];
}

// The enabled state of each control when the window opens for an archiver, with the drive rules:
// targetDrive is the first two characters of the target name, programDrive those of the program
// directory, driveTable the drive texts of the main window ("a:", "c:" ...). Drive texts are compared
// without regard to case, so a target typed as "A:\..." counts as the known drive a:.
OptEnabled optionsEnabling(Archiver a, const QString& targetDrive, const QString& programDrive,
                           const QStringList& driveTable);

// What the user chose when pressing Aceptar.
struct OptionsChoice {
    std::array<bool, 6> general{}; // the six General boxes
    bool arjVerify = false;        // "Verificar compresión"
    int sizeIndex = kDefaultChoice;
    int sortIndex = kDefaultChoice;
    int typeIndex = kDefaultChoice;
    bool tamanoEnabled = true;
    QString password;    // text of the password box
    QString commentFile; // DOS path of the comment file, "" for none
    bool compressMode = true;
};

struct OptionsResult {
    std::vector<QString> row; // the archiver's remembered row (size of optionsArj ... optionsRar)
    QString appended;         // what goes onto the end of the switch string
    bool setsPassword = false;
    bool passwordSet = false; // valid when setsPassword
    QString password;         // valid when setsPassword
};

// Aceptar for an archiver that creates archives (nothing for Pkunzip).
std::optional<OptionsResult> acceptOptions(Archiver a, const OptionsChoice& c);
// Stores a result into the shared state: the row, the switch string grown by the appended text,
// presetSwitches = the complete switch string, and for Arj, Vex, Pkzip, Rar the password fields.
void applyOptions(QuillboxState& s, Archiver a, const OptionsResult& r);

// The controls as a remembered row shows them on the next showing of the window.
struct OptionsView {
    std::array<bool, 6> general{};
    bool arjVerify = false;
    bool passwordBoxEnabled = false; // and then it holds the password; otherwise it is emptied
    bool clearCommentFile = false;
    std::optional<int> sizeIndex, sortIndex, typeIndex; // nothing: the selection stays
};
OptionsView restoreOptions(Archiver a, const std::vector<QString>& row);

// True when the archiver's switch table offers the general box (a "—" cell disables it).
bool generalSlotOffered(Archiver a, int slot);
// True when the archiver's options take a password (the password box is the window's to fill).
bool passwordOffered(Archiver a);

} // namespace qb
