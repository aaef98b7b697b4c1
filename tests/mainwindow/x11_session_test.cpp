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
#include "tests/support/x_session.h"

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

using qbtest::XSession;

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
