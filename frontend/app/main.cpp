// quillbox: the desktop manager of the DOS archive programs.
#include "frontend/app/app_setup.h"
#include "frontend/mainwindow/single_instance.h"
#include "frontend/mainwindow/win_job.h"
#include "frontend/resources/icons.h"
#include "frontend/ui/widgets/message_box.h"
#include "platform/task/dos_box.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillbox"));
    QApplication::setWindowIcon(qb::programIcon());
    qb::installMessageBoxHandler();
    qb::installDosBox();

    std::optional<dos::World> world = qb::openWorldOrExplain();
    if (!world)
        return 1;

    // Only one copy runs on a DOS world; the lock is taken before anything is put into the prefix.
    std::unique_ptr<qb::InstanceLock> lock = qb::checkSingleInstance(world->prefix());
    if (!lock)
        return 0;
    qb::installIntoPrefix(*world);

    qb::CommandRegistry registry;
    qb::registerAllCommands(registry);

    qb::WinJob window(*world, registry);
    window.setInstanceLock(std::move(lock));
    // The window loads (start-up sequence, welcome window included) before it is shown, maximized.
    if (!window.load())
        return 0;
    window.showMaximized();
    return app.exec();
}
