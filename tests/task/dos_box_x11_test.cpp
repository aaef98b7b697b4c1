// The DOS box on a real X display with a window manager, used as a user uses it: keys typed with
// xdotool go wherever the X server's keyboard focus is. VEX251, PKZIP and a failing RCVT run in it;
// Ctrl+C typed there interrupts a job; "Ver la última salida" of the main window shows the last job's
// output again. With QB_SCREENSHOT_DIR set, each step leaves a picture of the screen there.
#include "frontend/app/app_setup.h"
#include "frontend/jobs/job_runner.h"
#include "frontend/mainwindow/win_job.h"
#include "job_world.h"
#include "platform/task/dos_box.h"
#include "platform/task/run_and_wait.h"
#include "tests/support/qt_app.h"
#include "tests/support/x_session.h"

#include <QDialog>
#include <QGuiApplication>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

namespace fs = std::filesystem;
using qbtest::XSession;

std::unique_ptr<XSession> gSession;
std::string gSkipReason;

const QString kPrograms = QStringLiteral("C:\\QUILLBOX\\PROGRAMAS\\");

// A picture of the whole screen once the window has painted what it holds.
void screenshot(const char* name, QWidget* window) {
    const QByteArray dir = qgetenv("QB_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    window->repaint();
    QCoreApplication::processEvents();
    QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(dir) + u'/' +
                                                         QString::fromLatin1(name) + QStringLiteral(".png"));
}

bool key(const char* keys) {
    return XSession::xdotool({QStringLiteral("key"), QString::fromLatin1(keys)});
}

class DosBoxOnX : public qbtest::JobWorld {
protected:
    static void SetUpTestSuite() {
        gSession = std::make_unique<XSession>();
        if (!gSession->start()) {
            gSkipReason = gSession->problem();
            gSession.reset();
            return;
        }
        qputenv("QT_QPA_PLATFORM", "xcb");
        qbtest::qtApp();
        qb::installDosBox();
    }
    static void TearDownTestSuite() { gSession.reset(); }

    void SetUp() override {
        if (!gSession)
            GTEST_SKIP() << "no X server for this test: " << gSkipReason;
        JobWorld::SetUp();
    }

    // Runs the command as a job whose DOS box stays open at the end; once the box holds the X keyboard
    // focus, atFocus runs (the box's task may still be working), and when the task has ended the
    // screen is pictured and Enter, typed at the focus, closes the box. Returns what the box showed.
    QString runInBox(const QString& command, const char* picture, qb::JobResult& result,
                     const std::function<void(qb::DosBox&)>& atFocus = {}) {
        QString shown;
        bool closedByEnter = false;
        qb::TaskOptions o;
        o.keepConsoleOpen = true;
        o.onDosBoxOpened = [&](qb::TaskConsole& console) {
            auto* box = &dynamic_cast<qb::DosBox&>(console);
            QTimer::singleShot(0, box, [&, box] {
                EXPECT_TRUE(QTest::qWaitForWindowActive(box, 10000));
                EXPECT_TRUE(
                    QTest::qWaitFor([&] { return box->isAncestorOf(QApplication::focusWidget()); }, 10000));
                if (atFocus)
                    atFocus(*box);
            });
            QObject::connect(box, &qb::DosBox::waitingForUser, box, [&, box] {
                QTimer::singleShot(0, box, [&, box] {
                    screenshot(picture, box);
                    shown = box->keptText();
                    EXPECT_TRUE(key("Return"));
                    closedByEnter = QTest::qWaitFor([&] { return !box->isVisible(); }, 10000);
                    if (!closedByEnter)
                        box->close();
                });
            });
        };
        env.runTask = [&](const QString& c, int m) { return qb::runAndWait(world, c, m, o); };
        result = qb::runJob(env, command, QStringLiteral("Error > ") + state.fileErrorErr,
                            QStringLiteral("Exito >") + state.fileErrorErr);
        env.runTask = {};
        EXPECT_TRUE(closedByEnter) << "Enter typed at the focus did not close the box";
        return shown;
    }

    void runHidden(const QString& command) {
        env.runTask = [&](const QString& c, int) { return qb::runAndWait(world, c, 2); };
        ASSERT_EQ(qb::runJob(env, command, QStringLiteral("Error > ") + state.fileErrorErr,
                             QStringLiteral("Exito >") + state.fileErrorErr),
                  qb::JobResult::Succeeded);
        env.runTask = {};
    }
};

// Every line of the box fits the console's 80 columns; the text reads the same with the breaks the
// wrap made taken out.
QString unwrapped(const QString& shown) {
    QString joined;
    for (const QString& line : shown.split(u'\n')) {
        EXPECT_LE(line.size(), 80) << line.toStdString();
        joined += line;
        if (line.size() < 80)
            joined += u'\n';
    }
    return joined;
}

TEST_F(DosBoxOnX, Vex251PkzipAndAFailingRcvtShowWhatADosConsoleShowed) {
    const fs::path docs = home.driveC() / "DOCS";
    // Big enough that its bar is seen half-way: lines that the dictionary methods shrink but must expand.
    std::string big;
    for (unsigned long long i = 0; big.size() < (24u << 20); ++i)
        big += "Linea " + std::to_string(i * 7919 % 100003) + " de la carta al señor\r\n";
    qbtest::writeFile(docs / "señor.txt", big);
    qbtest::writeFile(docs / "CARTA.TXT", "Estimado señor:\r\n");
    runHidden(kPrograms + QStringLiteral("VEX.EXE a C:\\DOCS\\DIST.VEX C:\\DOCS\\*.TXT /exe"));
    ASSERT_TRUE(fs::exists(docs / "DIST.EXE"));

    qb::JobResult result{};
    // While a member is expanded, its progress bar stands on the cursor's line: shade cells that
    // backspaces lead the full cells over.
    QString barLine;
    QString shown = runInBox(QStringLiteral("C:\\DOCS\\DIST.EXE C:\\SALIDA"), "dosbox-vex251", result,
                             [&](qb::DosBox& box) {
                                 QObject::connect(&box, &qb::DosBox::outputShown, &box, [&, b = &box] {
                                     const QString line = b->keptText().section(u'\n', -1);
                                     if (barLine.isEmpty() && line.contains(QStringLiteral("█░"))) {
                                         barLine = line;
                                         screenshot("dosbox-vex251-progress", b);
                                     }
                                 });
                             });
    EXPECT_EQ(result, qb::JobResult::Succeeded) << shown.toStdString();
    EXPECT_TRUE(barLine.contains(QStringLiteral("señor.txt"))) << barLine.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("█+░+$")).match(barLine).hasMatch())
        << barLine.toStdString();
    for (const QString& mojibake : {QStringLiteral("Û"), QStringLiteral("°"), QStringLiteral("Ã")})
        EXPECT_FALSE(shown.contains(mojibake)) << shown.toStdString();

    shown = runInBox(kPrograms + QStringLiteral("PKZIP.EXE -a C:\\DOCS\\CARTAS.ZIP C:\\DOCS\\*.TXT"),
                     "dosbox-pkzip", result);
    EXPECT_EQ(result, qb::JobResult::Succeeded) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("señor.txt"), Qt::CaseInsensitive)) << shown.toStdString();

    shown =
        runInBox(kPrograms + QStringLiteral("RCVT.EXE C:\\DOCS\\CARTAS.ZIP"), "dosbox-rcvt-fails", result);
    EXPECT_EQ(result, qb::JobResult::Failed);
    const QString text = unwrapped(shown);
    EXPECT_TRUE(text.contains(QStringLiteral("RAR program"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("*** Fin del trabajo (nivel de error 1). ***\n"
                                              "*** Pulse Intro o Esc para cerrar esta ventana. ***")))
        << shown.toStdString();
}

TEST_F(DosBoxOnX, CtrlCTypedAtTheFocusInterruptsTheProgram) {
    setenv("QB_FAKE_MODE", "hang", 1);
    qb::JobResult result{};
    const QString shown = runInBox(QStringLiteral("fakearc a x.arj"), "dosbox-ctrl-c", result,
                                   [](qb::DosBox&) { EXPECT_TRUE(key("ctrl+c")); });
    EXPECT_EQ(result, qb::JobResult::Failed);
    EXPECT_TRUE(shown.contains(QStringLiteral("^C"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("(interrumpido con Ctrl+C)"))) << shown.toStdString();
    unsetenv("QB_FAKE_MODE");
}

TEST_F(DosBoxOnX, VerLaUltimaSalidaShowsWhatTheLastQuietJobWrote) {
    qbtest::writeFile(home.root() / "salida.txt", "PKZIPFIX: 4 members kept, 1 lost\r\n");
    setenv("QB_FAKE_LISTING", (home.root() / "salida.txt").c_str(), 1);
    // A success: the box closes at once.
    env.runTask = [&](const QString& c, int m) { return qb::runAndWait(world, c, m); };
    ASSERT_EQ(qb::runJob(env, QStringLiteral("fakearc fix x.zip"),
                         QStringLiteral("Error > ") + state.fileErrorErr,
                         QStringLiteral("Exito >") + state.fileErrorErr),
              qb::JobResult::Succeeded);
    unsetenv("QB_FAKE_LISTING");

    qb::CommandRegistry registry;
    qb::registerAllCommands(registry);
    qb::WinJob win(world, registry);
    win.resize(1000, 700);
    win.show();
    qbtest::onNextModal([](QWidget* w) { // the welcome window
        if (auto* d = qobject_cast<QDialog*>(w))
            d->accept();
    });
    ASSERT_TRUE(win.load());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&win, 10000));

    QString shown, title;
    bool closedByEsc = false;
    // The box of "Ver la última salida" comes up as the modal window in front.
    qbtest::onNextModal([&](QWidget* w) {
        auto* box = qobject_cast<qb::DosBox*>(w);
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowActive(box, 10000));
        title = box->windowTitle();
        EXPECT_EQ(box->button()->text(), QStringLiteral("&Cerrar"));
        shown = box->keptText();
        screenshot("dosbox-last-output", box);
        EXPECT_TRUE(key("Escape"));
        closedByEsc = QTest::qWaitFor([&] { return !box->isVisible(); }, 10000);
        if (!closedByEsc)
            box->close();
    });
    // Alt+O opens the Opción menu, M its entry "Ver la últi&ma salida".
    ASSERT_TRUE(key("alt+o"));
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 10000));
    ASSERT_TRUE(key("m"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return closedByEsc; }, 20000));
    EXPECT_EQ(title, QStringLiteral("Quillbox - DOS - Última salida"));
    EXPECT_TRUE(shown.contains(QStringLiteral("PKZIPFIX: 4 members kept, 1 lost"))) << shown.toStdString();
}

} // namespace
