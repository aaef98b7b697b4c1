// Delete from the real main window: the program's registration reaches the delete window, and the
// Vex stand-in installed in the DOS world removes the member.
#include "frontend/app/app_setup.h"
#include "frontend/core/messages.h"
#include "frontend/core/settings.h"
#include "frontend/maintenance/contents/fborrar.h"
#include "frontend/mainwindow/win_job.h"
#include "frontend/ui/widgets/list_box.h"
#include "frontend/ui/widgets/mlistbox.h"
#include "platform/dos/dos_world.h"
#include "temp_home.h"
#include "tests/support/qt_app.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace {

namespace fs = std::filesystem;

TEST(MainWindowContents, DeleteFromTheMainWindowWithTheVexStandIn) {
    if (!fs::exists(qbtest::binDir() / "vex"))
        GTEST_SKIP() << "the Vex stand-in was not built";
    qbtest::qtApp();
    qbtest::TempHome home;
    qb::MessageRecorder messages;
    dos::World world = dos::World::open(home.prefix());
    qb::installIntoPrefix(world);
    for (const char* f : {"uno.txt", "dos.txt"})
        qbtest::writeFile(home.driveC() / "DOCS" / f, std::string(f) + " contenido\r\n");
    QProcess vex;
    vex.setWorkingDirectory(QString::fromStdString((home.driveC() / "DOCS").string()));
    // Started as the batch interpreter starts it, so that vex takes its arguments as DOS paths.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUILLBOX_IN_DOS"), QStringLiteral("1"));
    vex.setProcessEnvironment(env);
    vex.start(QString::fromStdString((qbtest::binDir() / "vex").string()),
              {QStringLiteral("a"), QStringLiteral("C:\\DOCS\\DOCS.VEX"), QStringLiteral("C:\\DOCS\\*.TXT")});
    ASSERT_TRUE(vex.waitForFinished(30000));
    ASSERT_EQ(vex.exitCode(), 0) << vex.readAllStandardError().toStdString();
    qb::writeIniValue(QStringLiteral("Quillbox"), QStringLiteral("Vex"),
                      QStringLiteral("C:\\QUILLBOX\\PROGRAMAS\\VEX.EXE"), qb::settingsFilePath(world));

    qb::CommandRegistry registry;
    qb::registerAllCommands(registry);
    for (qb::Command c : {qb::Command::Delete, qb::Command::List, qb::Command::Print})
        EXPECT_TRUE(registry.has(c));
    qb::WinJob win(world, registry);

    // Each modal window that comes up is handled once: the welcome window is closed, the delete window
    // gets its members read and Aceptar clicked.
    QStringList members;
    QWidget* last = nullptr;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w == last)
            return;
        last = w;
        if (auto* d = qobject_cast<qb::fborrar*>(w)) {
            members = d->List2->items();
            d->btn[0]->click();
        } else if (auto* other = qobject_cast<QDialog*>(w)) {
            other->accept();
        }
    });
    poll.start();
    ASSERT_TRUE(win.load());
    win.setDirPath(QStringLiteral("C:\\DOCS"));
    const int archive = static_cast<int>(win.List1->items().indexOf(QStringLiteral("docs.vex")));
    ASSERT_GE(archive, 0);
    win.List1->setSelected(archive, true);
    win.runCommand(qb::Command::Delete);

    // The members in archive order; the first one is marked and goes.
    ASSERT_EQ(members.size(), 2);
    ASSERT_GE(messages.shown().size(), 2u);
    EXPECT_EQ(messages.shown().back().text, QStringLiteral("Exito en la acción realizada"));
    QProcess list;
    list.setWorkingDirectory(vex.workingDirectory());
    list.setProcessEnvironment(vex.processEnvironment());
    list.start(QString::fromStdString((qbtest::binDir() / "vex").string()),
               {QStringLiteral("l"), QStringLiteral("C:\\DOCS\\DOCS.VEX")});
    ASSERT_TRUE(list.waitForFinished(30000));
    const QString left = QString::fromLocal8Bit(list.readAllStandardOutput()).toLower();
    EXPECT_FALSE(left.contains(members[0].trimmed())) << left.toStdString();
    EXPECT_TRUE(left.contains(members[1].trimmed())) << left.toStdString();
}

} // namespace
