#pragma once
// The command line of the quillbox program: what a desktop entry, a file manager's action or a user at
// a shell passes, read into one request before any window exists.
//
//   quillbox                       the main window
//   quillbox FILE...               the main window in the first FILE's directory with the files
//                                  selected (what "Abrir con Quillbox" of a file manager passes)
//   quillbox --extract-here FILE.. each archive into a folder beside it
//   quillbox --compress FILE...    the compress window with those files
//   quillbox --help | --version
#include "platform/dos/dos_world.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <optional>
#include <string>

namespace qb {

struct CommandLineRequest {
    enum class Mode { Window, OpenFile, ExtractHere, Compress, Help, Version, Error };
    Mode mode = Mode::Window;
    QStringList files;  // host paths as given
    bool quiet = false; // --quiet: outcomes on standard output instead of message boxes
    QString error;      // Mode::Error: what was wrong, for standard error
};

// Reads the arguments after the program name. "--" ends the options (a file may begin with "-");
// Qt's own options (-platform, ...) have been taken out by QApplication before.
CommandLineRequest parseCommandLine(const QStringList& args);

// Whether a request runs with no window at all, so that it needs no display: --extract-here --quiet.
bool runsWithoutWindow(const CommandLineRequest& request);

// Whether a display is named for the window: Qt's -platform option among the arguments, or one of
// QT_QPA_PLATFORM, WAYLAND_DISPLAY and DISPLAY set in the environment.
bool displayNamed(const QStringList& args, const QProcessEnvironment& env);

// The one line said on standard error when a command needs a window and no display can be had.
QString needsDisplayLine();

// The usage text of --help and the line of --version.
QString commandLineHelpText();
QString versionText();

// Where a host file stands in the DOS world: its directory as a DOS path and its name as the file list
// shows it (lower case). The drive is the one whose host directory is the longest prefix of the file's
// path (H: for the home directory, Z: for the rest of the host by default); nothing when no drive holds
// the file or a name on the way is one DOS cannot hold.
struct DosLocation {
    std::string dir;      // "H:\Documentos"
    std::string name;     // "cartas.zip"
    std::string fullPath; // "H:\Documentos\cartas.zip" as the host spells it
};
std::optional<DosLocation> dosLocationOf(const dos::World& world, const std::filesystem::path& hostFile);

} // namespace qb
