// qbedit: the small text editor that stands in for Notepad and the DOS editor. It opens the file
// named on its command line as a DOS path (relative names from the directory it was started in).
#include "platform/dos/dos_world.h"
#include "platform/editor/editor_window.h"

#include <QApplication>

#include <iostream>

int main(int argc, char** argv) {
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
