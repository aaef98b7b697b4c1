// Extraction from the real main window with the Vex stand-in installed in the DOS world: a directory
// is compressed through the compress window, then marked members, no selection and the archiver's
// question in the DOS box are tried on the archive (the whole round trip is a row of the archivers'
// main-window test).
#include "frontend/app/app_setup.h"
#include "frontend/archive_ops/extract/extract_commands.h"
#include "frontend/archive_ops/extract/fdescomprimir.h"
#include "frontend/archive_ops/fcomprimir.h"
#include "frontend/core/messages.h"
#include "frontend/core/settings.h"
#include "frontend/mainwindow/win_job.h"
#include "frontend/ui/widgets/list_box.h"
#include "frontend/ui/widgets/mlistbox.h"
#include "platform/dos/dos_world.h"
#include "platform/task/dos_box.h"
#include "temp_home.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/modal_script.h"
#include "tests/support/qt_app.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>

namespace {

namespace fs = std::filesystem;

// Contents that exercise the archiver's methods: text that compresses well, bytes of every value
// that do not, and a member of a few bytes.
std::map<std::string, std::string> sampleFiles() {
    std::string text;
    for (int i = 0; i < 800; ++i)
        text += "Linea " + std::to_string(i % 37) + " del informe anual de la empresa.\r\n";
    std::string binary;
    unsigned x = 12345;
    for (int i = 0; i < 6000; ++i) {
        x = x * 1103515245u + 12345u;
        binary += char(i < 256 ? i : int((x >> 16) & 0xFF));
    }
    return {{"INFORME.TXT", text}, {"DATOS.BIN", binary}, {"HOLA.TXT", "hola\r\n"}};
}

class MainWindowExtract : public qbtest::MainWindowFixture {
protected:
    void SetUp() override {
        if (!fs::exists(qbtest::binDir() / "vex"))
            GTEST_SKIP() << "the Vex stand-in was not built";
        openWorld();
        for (const auto& [name, bytes] : files)
            qbtest::writeFile(home.driveC() / "DOCS" / name, bytes);
        fs::create_directories(home.driveC() / "ARCH");
        fs::create_directories(home.driveC() / "SALIDA");
        configure(QStringLiteral("Vex"), QStringLiteral("C:\\QUILLBOX\\PROGRAMAS\\VEX.EXE"));
        ASSERT_NO_FATAL_FAILURE(openMainWindow());
        compressDocs();
    }

    // Compress with no entry clicked: the whole directory goes into C:\ARCH\DATOS.VEX.
    void compressDocs() {
        win->setDirPath(QStringLiteral("C:\\DOCS"));
        script.then([](QWidget* w) {
            auto* d = qobject_cast<qb::fcomprimir*>(w);
            ASSERT_NE(d, nullptr);
            EXPECT_TRUE(d->wholeDirectory());
            d->txthacia->setText(QStringLiteral("c:\\arch\\datos.vex"));
            d->btn[0]->click();
        });
        win->runCommand(qb::Command::Compress);
        ASSERT_FALSE(messages.shown().empty());
        ASSERT_EQ(messages.shown().back().text, QStringLiteral("Exito en la acción realizada"));
        ASSERT_TRUE(fs::exists(home.driveC() / "ARCH" / "datos.vex"));
        messages.clear();
        win->setDirPath(QStringLiteral("C:\\ARCH"));
        ASSERT_EQ(win->List1->items(), QStringList{QStringLiteral("datos.vex")});
    }

    std::string extracted(const std::string& name) const {
        return qbtest::readFile(home.driveC() / "SALIDA" / name);
    }

    static void clickMember(qb::fdescomprimir& d, int row) {
        QTest::mouseClick(d.List2->viewport(), Qt::LeftButton, {},
                          d.List2->visualRect(d.List2->model()->index(row, 0)).center());
    }

    const std::map<std::string, std::string> files = sampleFiles();
};

TEST_F(MainWindowExtract, MarkedMembersOverwriteAnOlderCopy) {
    qbtest::writeFile(home.driveC() / "SALIDA" / "HOLA.TXT", "version vieja\r\n");
    win->List1->setSelected(0, true);
    QStringList chosen;
    script.then([&](QWidget* w) {
        auto* d = qobject_cast<qb::fdescomprimir*>(w);
        ASSERT_NE(d, nullptr);
        d->todos->click();
        for (int i = 0; i < d->List2->count(); ++i)
            if (d->List2->item(i).trimmed() != QStringLiteral("informe.txt")) {
                clickMember(*d, i);
                chosen << d->List2->item(i);
            }
        d->Sobre->click();
        d->txthacia->setText(QStringLiteral("c:\\salida\\"));
        d->btn[0]->click();
    });
    win->runCommand(qb::Command::Extract);

    EXPECT_TRUE(script.done());
    EXPECT_EQ(chosen.size(), 2);
    ASSERT_GE(messages.shown().size(), 2u);
    EXPECT_EQ(messages.shown()[messages.shown().size() - 2].text,
              QStringLiteral("C:\\QUILLBOX\\PROGRAMAS\\VEX.EXE e c:\\arch\\datos.vex /wa c:\\salida\\ "
                             "@c:\\quillbox\\files.txt"));
    EXPECT_EQ(messages.shown().back().text, QStringLiteral("Exito en la acción realizada"));
    EXPECT_TRUE(extracted("HOLA.TXT") == files.at("HOLA.TXT"));
    EXPECT_TRUE(extracted("DATOS.BIN") == files.at("DATOS.BIN"));
    EXPECT_FALSE(fs::exists(home.driveC() / "SALIDA" / "INFORME.TXT"));
    EXPECT_FALSE(fs::exists(home.driveC() / "QUILLBOX" / "files.txt"));
}

// With no file selected the command says so once, and opens no window and starts no job.
TEST_F(MainWindowExtract, WithNoFileSelectedOneMessageSaysSo) {
    win->deselectAllFiles();
    ASSERT_TRUE(win->list1SelectedRows().isEmpty());
    const int jobs = win->state().jobsStarted;
    const std::size_t windows = script.seen().size();
    win->runCommand(qb::Command::Extract);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown().front().text, qb::kNoArchiveSelected);
    EXPECT_EQ(win->state().jobsStarted, jobs);
    EXPECT_EQ(script.seen().size(), windows);
}

// The archiver asks before it overwrites a file: the DOS box opens over the extract window that
// started the job, modal and with the keyboard, and one typed key answers, once.
TEST_F(MainWindowExtract, TheArchiversQuestionIsAnsweredByOneKeyInTheDosBoxOverTheExtractWindow) {
    const qb::TaskConsoleFactory before = qb::installDosBox();
    qbtest::writeFile(home.driveC() / "SALIDA" / "HOLA.TXT", "version vieja\r\n");
    win->List1->setSelected(0, true);
    QPointer<qb::fdescomprimir> extractWindow;
    QString shown;
    bool onTop = false;
    bool modal = false;
    bool keyboard = false;
    // The listing job before the window shows its DOS box too; it closes by itself.
    script.then([](QWidget* w) { EXPECT_NE(qobject_cast<qb::DosBox*>(w), nullptr); });
    script.then([&](QWidget* w) {
        auto* d = qobject_cast<qb::fdescomprimir*>(w);
        ASSERT_NE(d, nullptr);
        extractWindow = d;
        ASSERT_FALSE(d->Sobre->isChecked());
        d->txthacia->setText(QStringLiteral("c:\\salida"));
        // Clicked once this action has returned, so the script sees the DOS box the job opens.
        QTimer::singleShot(0, d->btn[0], &QPushButton::click);
    });
    script.then([&](QWidget* w) {
        auto* box = qobject_cast<qb::DosBox*>(w);
        ASSERT_NE(box, nullptr);
        onTop = extractWindow && box->parentWidget() == extractWindow.data();
        modal = box->isModal() && QApplication::activeModalWidget() == box;
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return box->keptText().contains(QStringLiteral("[Y/N]")); }, 20000));
        keyboard = QApplication::focusWidget() && QApplication::focusWidget()->window() == box;
        // What the box shows when the task has ended; a box kept open after a failure is closed with
        // Enter, as its user would.
        QObject::connect(box, &qb::DosBox::closed, box, [&shown, box] { shown = box->keptText(); });
        QObject::connect(box, &qb::DosBox::waitingForUser, box, [] {
            QTimer::singleShot(0, [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); });
        });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_N);
    });
    win->runCommand(qb::Command::Extract);
    qb::setTaskConsoleFactory(before);

    EXPECT_TRUE(script.done());
    EXPECT_TRUE(onTop);
    EXPECT_TRUE(modal);
    EXPECT_TRUE(keyboard);
    EXPECT_TRUE(shown.contains(QStringLiteral("Overwrite it? [Y/N] n\n"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("nn"))) << shown.toStdString();
    EXPECT_EQ(extracted("HOLA.TXT"), "version vieja\r\n");
    EXPECT_TRUE(extracted("DATOS.BIN") == files.at("DATOS.BIN"));
    // The extract window's target box got none of the keys.
    if (extractWindow) {
        EXPECT_EQ(extractWindow->txthacia->text(), QStringLiteral("c:\\salida"));
    }
}

} // namespace
