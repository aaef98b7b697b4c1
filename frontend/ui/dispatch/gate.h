#pragma once
// The gate of the archive commands: which archive is selected, which archiver belongs to it, whether
// that archiver is available; the two standard messages; and the listing step of the commands that
// read the archive's listing before their window opens. Commands plug in what they do after the gate
// (their listing command, their window, their job) and get a handler for the command registry.
#include "frontend/jobs/job_runner.h"
#include "frontend/ui/command_registry.h"
#include "frontend/ui/dispatch/gate_table.h"

#include <QString>

#include <functional>
#include <optional>

namespace qb {

class MainWindowApi;
class WindowContext;

// --- The gate functions -------------------------------------------------------------------------------

// Dir1's directory (with "\" added when missing) + the first selected entry of List1 in list order;
// also stored into firstSelected and archiveToDelete. "" when nothing is selected (and neither
// variable changes).
QString firstSelectedFile(MainWindowApi& w);
// True when Usar offers the archiver; then compressorName = the current Usar entry.
bool compressorAvailable(MainWindowApi& w, Archiver a);
// Makes the archiver's Usar entry current (compressorName follows); nothing when Usar does not offer it.
void selectCompressorEntry(MainWindowApi& w, Archiver a);

// Message A: the program that carries the command out is not installed (exclamation icon, title
// "Quillbox"); program is its name as the message shows it (programName of the gate's target).
QString notInstalledText(const QString& program, const QString& actionWord);
void warnNotInstalled(const QString& program, const QString& actionWord);
// Message B: the extension is not valid; the word carries its own blanks (" borrar ").
QString badExtensionText(const QString& word);
void warnBadExtension(const QString& word);
// The same shape with a command's own two lines.
QString ownExtensionText(const QString& line3, const QString& line4);

// --- Passing the gate -------------------------------------------------------------------------------

enum class GateStatus {
    Guarded,      // the guard stopped the command; nothing was shown
    BadExtension, // no row for the archive's type; the extension message was shown (if the row has one)
    NotInstalled, // message A was shown
    Passed,
};

// What a command needs of the selected archive, gathered once by the gate and passed down.
struct GateTarget {
    GateStatus status = GateStatus::Guarded;
    QString archive; // firstSelectedFile
    QString type;    // the last three characters, as compared
    // The archiver of the route that matched (for a route of an outside program, the type's own).
    std::optional<Archiver> archiver;
    const char* outsideProgram = nullptr; // the route's program outside Usar ("Zip2exe"), if any
};

// The name of the program that carries the command out, as the not-installed message names it.
QString programName(const GateTarget& t);

// Steps 1 to 4 of the gate for a command with a row (a command without one gives Guarded).
GateTarget runGate(Command c, MainWindowApi& w);

// The job environment of the main window: its state, its world and its status bar.
JobEnv jobEnvOf(WindowContext& w);

// The listing step: commandLine = the listing command, extractVerb = the archiver's name, Usar switched
// to the archiver (and left there), the listing job run, then compressorName = the current Usar entry.
ListingResult runListingStep(MainWindowApi& w, const GateTarget& t, const QString& listingCommand,
                             ListingKind kind);

// --- Plugging a command in --------------------------------------------------------------------------

// Builds the listing command for the archive (from the state's program paths and work files). An
// empty command refuses the archive: the builder shows why, and nothing is run or opened.
using ListingCommandBuilder = std::function<QString(const QuillboxState& s, const GateTarget& t)>;
// What a command does once the gate passed (and, for the listing commands, the listing succeeded).
using GateAction = std::function<void(MainWindowApi& w, const GateTarget& t)>;

// Delete, list and print: gate, listing (a failed listing shows "Error en el archivo " + the archive in
// lower case and stops), then the archive is handed over (archiveToDelete for Delete, archiveToExtract
// for List and Print) and openWindow runs.
void runListingCommand(Command c, MainWindowApi& w, const ListingCommandBuilder& listing,
                       const GateAction& openWindow);
// Job and dialog commands (Convert, CreateExe, Repair, Test, Arjsort, Rcvt, Rearj): gate, then next.
void runGatedCommand(Command c, MainWindowApi& w, const GateAction& next);

// Handlers for the command registry built from the two above.
CommandHandler listingCommandHandler(Command c, ListingCommandBuilder listing, GateAction openWindow);
CommandHandler gatedCommandHandler(Command c, GateAction next);

} // namespace qb
