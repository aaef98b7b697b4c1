/*
 * Reads the program's arguments into one CommandLineRequest and supplies the fixed texts that go
 * with it. parseCommandLine makes a single pass and leaves it at the first error, --help or
 * --version; otherwise the mode is settled after the last argument, from the remembered action and
 * the files collected. runsWithoutWindow and displayNamed let main choose the kind of Qt
 * application before it creates one. dosLocationOf stands apart: it splits the DOS path the world
 * gives for a host file into directory and name.
 */
#include "frontend/app/command_line.h"

namespace qb {

namespace {

// QB_VERSION must expand to a string literal, because QStringLiteral accepts nothing else.
const QString kProgramVersion = QStringLiteral(QB_VERSION);

} // namespace

CommandLineRequest parseCommandLine(const QStringList& args) {
    using Mode = CommandLineRequest::Mode;
    CommandLineRequest r;
    bool optionsEnded = false;
    std::optional<Mode> action;
    // Starts from a fresh request, so files and flags collected before the error are dropped and
    // only mode and error carry anything.
    auto fail = [&r](const QString& text) {
        CommandLineRequest e;
        e.mode = Mode::Error;
        e.error = text;
        r = e;
        return r;
    };
    for (const QString& a : args) {
        // A lone "-" is too short to be an option and is taken as a file name, as is everything
        // after "--".
        if (!optionsEnded && a.startsWith(u'-') && a.size() > 1) {
            if (a == QLatin1String("--")) {
                optionsEnded = true;
            } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
                r.mode = Mode::Help;
                return r;
            } else if (a == QLatin1String("--version")) {
                r.mode = Mode::Version;
                return r;
            } else if (a == QLatin1String("--extract-here") || a == QLatin1String("--compress")) {
                const Mode m = a == QLatin1String("--compress") ? Mode::Compress : Mode::ExtractHere;
                // Repeating the same action is accepted; only two different ones conflict.
                if (action && *action != m)
                    return fail(QStringLiteral("--extract-here and --compress cannot be given together"));
                action = m;
            } else if (a == QLatin1String("--quiet")) {
                r.quiet = true;
            } else {
                // Qt's own options land here too when the list is read before QApplication has
                // removed them. main therefore lets the Error of its early reading pass when a
                // display is named, and parses again.
                return fail(QStringLiteral("unknown option: ") + a);
            }
            continue;
        }
        if (a.isEmpty())
            return fail(QStringLiteral("an empty file name was given"));
        r.files.append(a);
    }
    if (action) {
        if (r.files.isEmpty())
            return fail((*action == Mode::Compress ? QStringLiteral("--compress")
                                                   : QStringLiteral("--extract-here")) +
                        QStringLiteral(" needs at least one file"));
        r.mode = *action;
        return r;
    }
    // --quiet alone selects no action: "--quiet a.zip" gives OpenFile with quiet set, which is why
    // runsWithoutWindow tests both the mode and the flag.
    r.mode = r.files.isEmpty() ? Mode::Window : Mode::OpenFile;
    return r;
}

bool runsWithoutWindow(const CommandLineRequest& request) {
    return request.mode == CommandLineRequest::Mode::ExtractHere && request.quiet;
}

bool displayNamed(const QStringList& args, const QProcessEnvironment& env) {
    for (const QString& a : args) {
        // What follows "--" is a file name, so a file called "-platform" does not count as naming
        // a display.
        if (a == QLatin1String("--"))
            break;
        if (a == QLatin1String("-platform") || a.startsWith(QLatin1String("-platform=")))
            return true;
    }
    for (const char* name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY"})
        if (!env.value(QLatin1String(name)).isEmpty())
            return true;
    return false;
}

QString needsDisplayLine() {
    return QStringLiteral("quillbox: this command needs a window, and no display can be opened "
                          "(only --extract-here --quiet runs without one)");
}

QString commandLineHelpText() {
    return QStringLiteral(
        "Usage: quillbox [FILE...]\n"
        "       quillbox --extract-here [--quiet] ARCHIVE...\n"
        "       quillbox --compress FILE...\n"
        "\n"
        "Quillbox, the desktop manager of the DOS archive programs (Arj, Lha, Vex, Pkzip,\n"
        "Pkunzip, Rar). Without arguments it opens its main window.\n"
        "\n"
        "  FILE...              open the main window in the first FILE's directory with the\n"
        "                       files selected\n"
        "  --extract-here ARCHIVE...\n"
        "                       extract each archive beside it: into a folder named after\n"
        "                       the archive, or straight beside it when the archive holds a\n"
        "                       single top folder; the outcome is shown in a message\n"
        "  --compress FILE...   open the compress window with those files\n"
        "  --quiet              with --extract-here: print the outcome on standard output\n"
        "                       instead of showing messages and the DOS box; no window and\n"
        "                       no display are needed; the exit status is 0 only when\n"
        "                       every archive was extracted\n"
        "  --help               show this text\n"
        "  --version            show the version\n"
        "\n"
        "Files are host paths; Quillbox reaches them through the drives of its DOS world\n"
        "($QUILLBOX_HOME/drives.ini: by default H: is the home directory and Z: the root).\n");
}

QString versionText() {
    return QStringLiteral("Quillbox ") + kProgramVersion + u'\n';
}

std::optional<DosLocation> dosLocationOf(const dos::World& world, const std::filesystem::path& hostFile) {
    const std::optional<std::string> full = world.toDos(hostFile);
    if (!full)
        return std::nullopt;
    const std::size_t cut = full->rfind('\\');
    // A drive root itself ("H:\") names no file in a directory.
    if (cut == std::string::npos || cut + 1 >= full->size())
        return std::nullopt;
    DosLocation loc;
    loc.fullPath = *full;
    // A file in the root keeps the backslash, since "H:" alone would mean the current directory of
    // that drive: "H:\cartas.zip" has cut 2 and gives "H:\", while "H:\Documentos\cartas.zip" has
    // cut 13 and gives "H:\Documentos".
    loc.dir = cut == 2 ? full->substr(0, 3) : full->substr(0, cut);
    // Only name is lowered; fullPath keeps its spelling, and extractHere takes the file name from
    // there.
    loc.name = dos::lower(full->substr(cut + 1));
    return loc;
}

} // namespace qb
