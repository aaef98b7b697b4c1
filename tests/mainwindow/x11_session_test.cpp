// The main window on a real X display with a window manager, driven by xdotool as a user drives it:
// the keys go wherever the X server's keyboard focus is, not to a widget the test picked. The test
// starts its own Xvfb and openbox; where they (or xdotool) cannot be started it is skipped.
#include "frontend/app/app_setup.h"
#include "frontend/core/messages.h"
#include "frontend/mainwindow/win_job.h"
#include "frontend/ui/widgets/list_box.h"
#include "platform/dos/dos_world.h"
#include "temp_home.h"
#include "tests/support/qt_app.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// An X server and a window manager of the test's own, on a display number no other test uses.
class XSession {
public:
    // Empty when it could not be started; why is in problem().
    bool start() {
        for (const char* tool : {"Xvfb", "openbox", "xdotool"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
                problem_ = std::string(tool) + " is not installed";
                return false;
            }
        const int number = 200 + static_cast<int>(::getpid() % 500);
        display_ = QStringLiteral(":%1").arg(number);
        const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
        server_.start(QStringLiteral("Xvfb"),
                      {display_, QStringLiteral("-screen"), QStringLiteral("0"),
                       QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        // The server is ready once its socket exists; it may also refuse to start.
        if (!server_.waitForStarted(5000) ||
            !QTest::qWaitFor(
                [&] { return fs::exists(socket.toStdString()) || server_.state() == QProcess::NotRunning; },
                10000) ||
            server_.state() == QProcess::NotRunning) {
            problem_ = "Xvfb could not be started on " + display_.toStdString();
            return false;
        }
        qputenv("DISPLAY", display_.toLatin1());
        // openbox runs its start-up command once it manages the screen; windows shown before that would
        // be taken over half-way.
        const QString ready =
            QString::fromStdString((fs::temp_directory_path() / "qb-openbox-ready-").string()) +
            QString::number(::getpid());
        fs::remove(ready.toStdString());
        manager_.start(QStringLiteral("openbox"),
                       {QStringLiteral("--startup"), QStringLiteral("touch ") + ready});
        if (!manager_.waitForStarted(5000) ||
            !QTest::qWaitFor([&] { return fs::exists(ready.toStdString()); }, 10000)) {
            problem_ = "openbox could not be started";
            return false;
        }
        fs::remove(ready.toStdString());
        return true;
    }
    ~XSession() {
        for (QProcess* p : {&manager_, &server_})
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                p->waitForFinished(5000);
            }
    }
    const std::string& problem() const { return problem_; }

    // Runs xdotool with the arguments and waits for it.
    static bool xdotool(const QStringList& args) {
        QProcess p;
        p.start(QStringLiteral("xdotool"), args);
        return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

private:
    QString display_;
    QProcess server_;
    QProcess manager_;
    std::string problem_;
};

std::unique_ptr<XSession> gSession;
std::string gSkipReason;

class MainWindowOnX : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Before the application object exists: it must connect to this display, not draw offscreen.
        gSession = std::make_unique<XSession>();
        if (!gSession->start()) {
            gSkipReason = gSession->problem();
            gSession.reset();
            return;
        }
        qputenv("QT_QPA_PLATFORM", "xcb");
        qbtest::qtApp();
    }
    static void TearDownTestSuite() { gSession.reset(); }

    void SetUp() override {
        if (!gSession)
            GTEST_SKIP() << "no X server for this test: " << gSkipReason;
        world.emplace(dos::World::open(home.prefix()));
        qb::installIntoPrefix(*world);
        qb::registerAllCommands(registry);
        win = std::make_unique<qb::WinJob>(*world, registry);
        win->resize(1000, 700);
        win->show();
        qbtest::onNextModal([](QWidget* w) { // the welcome window
            if (auto* d = qobject_cast<QDialog*>(w))
                d->accept();
        });
        ASSERT_TRUE(win->load());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(win.get()));
    }

    // A click with the X pointer on the middle of a widget.
    static bool clickOn(QWidget* w) {
        const QPoint p = w->mapToGlobal(w->rect().center());
        return XSession::xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()),
                                  QStringLiteral("click"), QStringLiteral("1")});
    }

    qbtest::TempHome home;
    qb::MessageRecorder messages;
    std::optional<dos::World> world;
    qb::CommandRegistry registry;
    std::unique_ptr<qb::WinJob> win;
};

TEST_F(MainWindowOnX, QuickSearchByTypingAPatternAndEnter) {
    for (const char* name : {"A.ZIP", "B.ZIP", "LEEME.TXT"})
        qbtest::writeFile(home.driveC() / "PRUEBA" / name, "x");
    win->setDirPath(QStringLiteral("C:\\PRUEBA"));
    ASSERT_EQ(win->List1->count(), 3);

    ASSERT_TRUE(clickOn(win->txtsearch->lineEdit()));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return win->txtsearch->hasFocus() || win->txtsearch->lineEdit()->hasFocus(); }, 5000));
    ASSERT_TRUE(XSession::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")}));
    ASSERT_TRUE(XSession::xdotool({QStringLiteral("type"), QStringLiteral("*.zip")}));
    ASSERT_TRUE(XSession::xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return win->list1Items().size() == 2; }, 5000));
    EXPECT_EQ(win->list1Items(), (QStringList{QStringLiteral("a.zip"), QStringLiteral("b.zip")}));
    EXPECT_EQ(win->windowTitle(), QStringLiteral("Quillbox -[C:\\PRUEBA\\*.ZIP]"));

    // The keypad Enter runs it too.
    ASSERT_TRUE(XSession::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")}));
    ASSERT_TRUE(XSession::xdotool({QStringLiteral("type"), QStringLiteral("*.txt")}));
    ASSERT_TRUE(XSession::xdotool({QStringLiteral("key"), QStringLiteral("KP_Enter")}));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return win->list1Items() == QStringList{QStringLiteral("leeme.txt")}; }, 5000))
        << win->list1Items().join(u' ').toStdString();
}

} // namespace
