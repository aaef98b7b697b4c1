// quillbox_screenshot <picture.png> [width height [dos-directory]]: loads the main window in the DOS world
// named by the environment, closes the welcome window, and saves a picture of the window.
#include "frontend/app/app_setup.h"
#include "frontend/mainwindow/win_job.h"

#include <QApplication>
#include <QDialog>
#include <QPixmap>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: quillbox_screenshot <picture.png> [width height [dos-directory]]\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const int width = argc > 3 ? std::atoi(argv[2]) : 1024;
    const int height = argc > 3 ? std::atoi(argv[3]) : 640;

    std::optional<dos::World> world = qb::openWorldOrExplain();
    if (!world)
        return 1;
    qb::installIntoPrefix(*world);
    qb::CommandRegistry registry;
    qb::registerAllCommands(registry);

    qb::WinJob window(*world, registry);
    window.resize(width, height);
    window.show();
    // The welcome window is modal: close it once it is up.
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            d->accept();
    });
    if (!window.load())
        return 1;
    if (argc > 4)
        window.setDirPath(QString::fromLocal8Bit(argv[4]));
    QApplication::processEvents();
    if (!window.grab().save(out)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    window.close();
    return 0;
}
