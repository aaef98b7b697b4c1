#pragma once
// The maintenance tools of the main window: make a self-extracting program, test, repair, convert (in
// the convert window or straight from the utilities menu), sort, and run a typed command. Each command
// passes the gate first; what comes after it is one of the functions below, callable with any
// implementation of the main window.
#include "frontend/maintenance/tools/tool_command_lines.h"

#include <QString>

namespace qb {

class CommandRegistry;
class MainWindowApi;
class WindowContext;

// Registers CreateExe, Convert, Test, Repair, Arjsort, Rcvt, Rearj and DirectRun.
void registerMaintenanceToolCommands(CommandRegistry& registry);

// The commands as the menus start them (gate included).
void createSelfExtracting(MainWindowApi& w);
void testArchive(MainWindowApi& w);
void repairArchive(MainWindowApi& w);
void openConvertWindow(MainWindowApi& w);
void convertToRar(MainWindowApi& w);
void convertToArj(MainWindowApi& w);
void openSortWindow(MainWindowApi& w);
void openDirectRun(MainWindowApi& w);

// What "&Aceptar" of the convert window does: the unpacker copied beside the converter (and left
// there), then the converter run on the archive. The window closes afterwards in every case.
void convertInWindow(WindowContext& w, Converter c, const QString& archive);
// What "&Aceptar" of the sort window does: Arj put beside Arjsort when it is missing there (and taken
// away after the job), then Arjsort run with the key.
void sortArchive(WindowContext& w, const QString& archive, int keyIndex);
// What "&Aceptar" of the direct execution window does: the typed command run unchanged as the job's
// command line. Returns false when the command was refused before any job (the window stays open).
bool runDirect(WindowContext& w, const QString& command);

// True when the archive path stays one word on a command line; otherwise shows why and returns false.
bool acceptArchivePath(const QString& archive);

} // namespace qb
