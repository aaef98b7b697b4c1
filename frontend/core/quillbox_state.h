#pragma once
// The program-wide shared variables of Quillbox, in one object. Windows hand data to each other only
// through these fields (set just before a dialog opens) and through the work files; a test starts from
// a fresh QuillboxState.
//
// The field names are the names the rest of the documentation uses for them.
#include "frontend/core/archiver_id.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

namespace qb {

struct QuillboxState {
    // --- Set once at start-up by initGlobals --------------------------------------------------------
    QString appDir;          // program directory in lower case, ending in "\" (c:\quillbox\)
    QString fileFilesExc;    // appDir + "files.exc"
    QString fileErrorErr;    // appDir + "error.err"
    QString fileArchivosLst; // appDir + "archivos.lst"
    QString fileFilesTxt;    // appDir + "files.txt"
    QString fileBatch;       // appDir + "quibat.bat"
    QString fileHelp;        // appDir + "quillbox.hlp"
    QString fileDirsTxt;     // appDir + "dirs.txt"
    QString crlf = QStringLiteral("\r\n");
    // Positions 1..7 of the batch tail; index 0 is unused so the positions read as documented.
    std::array<QString, 8> batchTemplate;
    QStringList compNames; // "Arj", "Lha", "Vex", "Pkzip", "Pkunzip", "Rar"
    QStringList tipTexts;  // the eleven tips, 0..10
    int tipIndex = 0;
    int instanceHandle = 0;

    // --- Program paths (settings keys in catalogue order) -------------------------------------------
    QString pathArj, pathArjsort, pathLha, pathVex, pathPkzip, pathPkunzip, pathPkzipfix, pathRar, pathRcvt,
        pathRcvtCfg, pathRearj, pathRearjCfg, pathZip2exe;
    // The flag of the saved directory list as stored: "-1" on, " 0" off (any other text reads as off
    // unless its numeric value is -1).
    QString dirListSetting;
    bool anyCompressorConfigured = false;

    // --- Switch strings of the archivers (leading and trailing blanks belong to the values) ---------
    QString switchesArj, switchesLha, switchesVex, switchesPkzip, switchesRar;

    // --- Job texts -----------------------------------------------------------------------------------
    QString commandLine;
    QString failureText;
    QString successText;

    // --- Hand-over variables between windows ---------------------------------------------------------
    std::optional<Archiver> compressorName; // the current entry of Usar, read once from its text
    bool compressMode = true;               // True: compress, False: move
    QString presetSwitches;
    std::array<QString, 8> optionsArj;
    std::array<QString, 6> optionsLha;
    std::array<QString, 6> optionsVex;
    std::array<QString, 8> optionsPkzip;
    std::array<QString, 7> optionsRar;
    QString password;
    bool passwordSet = false;
    QString commentFile;
    QStringList driveTable; // "a:", "c:", ... in drive-list order; its size is the upper bound
    QString firstSelected;
    QString archiveToExtract;
    QString extractVerb;
    bool choiceCancelled = false;
    QString archiveToDelete;
    QString fileToEdit;
    bool multiDirMode = false;
    QString toolDir;
    QString convertCommand;
    QString sortKey; // Arjsort key, kept across openings of the sort window

    // --- Run time -------------------------------------------------------------------------------------
    bool jobRunning = false; // a job is in progress (JobLock): one job at a time
    int jobsStarted = 0;     // jobs started so far: the main window re-reads its browser after one
    // The command whose program is running now, as it may be shown (any password masked), and when it
    // started (milliseconds since the epoch); empty between tasks. jobStateChanged, when set, is called
    // as the program starts and as it ends (the main window names the job in its status bar meanwhile).
    QString runningCommand;
    qint64 runningSinceMs = 0;
    std::function<void()> jobStateChanged;

    // True when dirListSetting reads as "on" (numeric value -1).
    bool dirListOn() const;
};

// The program directory of the DOS world (C:\QUILLBOX), the one initGlobals is given at start-up.
QString defaultAppDir();

// Sets the start-up values of a state: the work-file names from the program directory (converted to
// lower case, "\" appended when missing), the batch template, the archiver names, the default switch
// strings, the tips, and empties optionsArj.
void initGlobals(QuillboxState& s, const QString& programDir);

} // namespace qb
