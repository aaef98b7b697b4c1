// qbedit: the small text editor that stands in for Notepad and the DOS editor. It opens the file
// named on its command line as a DOS path (relative names from the directory it was started in).
#include "platform/dos/dos_world.h"
#include "platform/editor/editor_window.h"

#include <QApplication>

#include <cstring>
#include <iostream>

namespace {

// --help and --version are answered before Qt starts, so they work without a display.
bool answeredWithoutWindow(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::cout << "Usage: qbedit [FILE]\n\n"
                         "The text editor of Quillbox's DOS world (NOTEPAD.EXE and EDIT.COM there).\n"
                         "FILE is a DOS path (C:\\DOCS\\CARTA.TXT); a relative one is taken from the\n"
                         "directory qbedit was started in. Files are read and written in Windows-1252\n"
                         "with CR LF line ends.\n\n"
                         "  --help     show this text\n"
                         "  --version  show the version\n";
            return true;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::cout << "qbedit " QB_VERSION "\n";
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (answeredWithoutWindow(argc, argv))
        return 0;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qbedit"));

    std::optional<dos::World> world;
    try {
        world = dos::World::open();
    } catch (const dos::DosError& e) {
        std::cerr << "qbedit: " << e.what() << '\n';
        return 1;
    }
    // The program that started us chose the directory; DOS names resolve from there.
    world->adoptHostCwd();

    editor::EditorWindow window(*world);
    const QString file = editor::fileArgument(QApplication::arguments().mid(1));
    if (!file.isEmpty())
        window.openDos(file);
    window.show();
    return app.exec();
}
