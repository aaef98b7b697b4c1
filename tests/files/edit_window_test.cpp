// The edit window: its choices, the commands it starts and the file-name message.
#include "frontend/mainwindow/files/editor_commands.h"
#include "frontend/mainwindow/files/feditar.h"
#include "platform/batch/program_lookup.h"
#include "tests/dispatch/fake_main_window.h"
#include "tests/jobs/job_world.h"
#include "tests/support/qt_app.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

namespace fs = std::filesystem;

// Gives each test a main window whose file to edit exists in the DOS world. Tests that take their
// dialog from window() only record commands; one that builds feditar itself starts real tasks.
class EditWindow : public qbtest::JobWorld {
protected:
    // Qt widgets need the application object before the first of them is built.
    static void SetUpTestSuite() { qbtest::qtApp(); }

    void SetUp() override {
        JobWorld::SetUp();
        qbtest::writeFile(host("C:\\DOCS\\CARTA.TXT"), "hola\r\n");
        state.fileToEdit = QStringLiteral("c:\\docs\\carta.txt");
        win.emplace(world, state);
        // The directory exists by now, because CARTA.TXT was written into it above.
        world.changeDir("C:\\DOCS");
    }

    // The window with the task runner recording instead of starting anything.
    std::unique_ptr<qb::feditar> window() {
        auto dlg = std::make_unique<qb::feditar>(*win);
        // Returning true reports a started task, on which the dialog closes as accepted. The
        // lambda holds the fixture's this pointer, so the dialog must not outlive the test.
        dlg->runTask = [this](const QString& command, int mode) {
            started.emplace_back(command, mode);
            return true;
        };
        return dlg;
    }

    // Optional, so that it is built in SetUp() after the base class has prepared world and state.
    std::optional<qbtest::FakeMainWindow> win;
    std::vector<std::pair<QString, int>> started;
};

// A fresh window has btn[0] enabled although nothing is chosen, so the missing choice is caught at
// the click, with a message and no task.
TEST_F(EditWindow, AceptarWithNoEditorChosenShowsTheFileNameMessage) {
    auto dlg = window();
    EXPECT_EQ(dlg->txtnombre->text(), state.fileToEdit);
    EXPECT_FALSE(dlg->txtnombre->isEnabled());
    ASSERT_TRUE(dlg->btn[0]->isEnabled());
    dlg->btn[0]->click();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, qb::fileNameErrorText());
    EXPECT_EQ(messages.shown()[0].title, QStringLiteral("Quillbox"));
    EXPECT_EQ(messages.shown()[0].icon, qb::MsgIcon::Exclamation);
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(dlg->result(), 0); // the window stays open
}

TEST_F(EditWindow, ChoicesSwitchAceptarAndTheOtherEditorBox) {
    auto dlg = window();
    dlg->show();
    EXPECT_FALSE(dlg->txteditor->isEnabled());
    dlg->Block->click();
    EXPECT_TRUE(dlg->btn[0]->isEnabled());
    dlg->Editor->click();
    EXPECT_TRUE(dlg->btn[0]->isEnabled());
    EXPECT_FALSE(dlg->Block->isChecked());

    // Marking "&Otro editor" clears and disables both options and opens the path box.
    dlg->Otro->click();
    // Marking Otro leaves btn[0] enabled; from here the path box decides, on with c:\ed.exe and
    // off once the text is cleared.
    EXPECT_TRUE(dlg->btn[0]->isEnabled());
    EXPECT_FALSE(dlg->Block->isChecked());
    EXPECT_FALSE(dlg->Editor->isChecked());
    EXPECT_FALSE(dlg->Block->isEnabled());
    EXPECT_FALSE(dlg->Editor->isEnabled());
    EXPECT_TRUE(dlg->txteditor->isEnabled());
    dlg->txteditor->setText(QStringLiteral("c:\\ed.exe"));
    EXPECT_TRUE(dlg->btn[0]->isEnabled());
    dlg->txteditor->clear();
    EXPECT_FALSE(dlg->btn[0]->isEnabled());

    // Unmarking frees both options but does not switch btn[0] back on, unlike a fresh window,
    // where it starts enabled.
    dlg->Otro->click();
    EXPECT_TRUE(dlg->Block->isEnabled());
    EXPECT_TRUE(dlg->Editor->isEnabled());
    EXPECT_FALSE(dlg->txteditor->isEnabled());
    EXPECT_FALSE(dlg->btn[0]->isEnabled());
    dlg->close();
}

TEST_F(EditWindow, NotepadAndDosEditorStartWithShowModeOneAndCloseTheWindow) {
    state.appDir = QStringLiteral("d:\\quillbox\\");
    {
        // An accepted click ends the dialog, so each choice gets its own window; started collects
        // both commands in click order.
        auto dlg = window();
        dlg->Block->click();
        dlg->btn[0]->click();
        EXPECT_EQ(dlg->result(), int(QDialog::Accepted));
    }
    {
        auto dlg = window();
        dlg->Editor->click();
        dlg->btn[0]->click();
        EXPECT_EQ(dlg->result(), int(QDialog::Accepted));
    }
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0], std::make_pair(QStringLiteral("C:\\WINDOWS\\notepad.exe c:\\docs\\carta.txt"), 1));
    EXPECT_EQ(started[1], std::make_pair(QStringLiteral("d:\\dos\\edit.com c:\\docs\\carta.txt"), 1));
    EXPECT_TRUE(messages.shown().empty());
}

// The programs the two commands name are the editor built with Quillbox, installed in the world.
TEST_F(EditWindow, NotepadAndDosEditorCommandsNameTheInstalledEditor) {
    // Canonical paths on both sides let links in the world compare equal to the built program they
    // point to.
    const fs::path editor = fs::canonical(qbtest::binDir() / "qbedit");
    for (const QString& command : {qb::notepadCommand(qb::windowsDirectory(), state.fileToEdit),
                                   qb::dosEditorCommand(state.appDir, state.fileToEdit)}) {
        // Takes the text before the first space, such as C:\WINDOWS\notepad.exe, which works
        // because neither program path contains a space.
        const std::string program = command.section(' ', 0, 0).toStdString();
        const auto found = batch::findProgram(world, program, {});
        ASSERT_TRUE(found) << program;
        EXPECT_EQ(fs::canonical(found->hostPath), editor) << program;
    }
}

// Enter in the path box starts the other editor as a real task; Quillbox waits until it ends.
TEST_F(EditWindow, EnterInThePathBoxRunsTheOtherEditor) {
    fs::create_directories(host("C:\\ED"));
    fs::create_symlink(qbtest::binDir() / "qb_fake_archiver", host("C:\\ED\\MIEDIT.EXE"));
    // Built directly instead of through window(), so runTask is not replaced and the command
    // really starts.
    qb::feditar dlg(*win);
    dlg.show();
    dlg.Otro->click();
    dlg.txteditor->setText(QStringLiteral("c:\\ed\\miedit.exe"));
    QTest::keyClick(dlg.txteditor, Qt::Key_Return);
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    EXPECT_NE(qbtest::readFile(log).find("arg c:\\docs\\carta.txt\n"), std::string::npos)
        << qbtest::readFile(log);
    EXPECT_TRUE(messages.shown().empty());
}

// The path is refused before runTask is called: nothing is recorded, no message appears, the
// window is not accepted and the missing C:\ED is not created.
TEST_F(EditWindow, AnOtherEditorThatDoesNotExistStartsAndCreatesNothing) {
    auto dlg = window();
    dlg->show();
    dlg->Otro->click();
    dlg->txteditor->setText(QStringLiteral("c:\\ed\\falta.exe"));
    dlg->btn[0]->click();
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_FALSE(fs::exists(host("C:\\ED")));
    EXPECT_EQ(dlg->result(), 0);
    dlg->close();
}

TEST_F(EditWindow, EditCommandTakesTheFirstSelectedFileAndDoesNothingOnAnEmptyList) {
    // A marker value that no file in the list has, so any assignment by the first call would show.
    state.fileToEdit = QStringLiteral("sin cambio");
    qb::openEditWindow(*win); // empty list: no window, nothing changes
    EXPECT_EQ(state.fileToEdit, QStringLiteral("sin cambio"));

    win->list1 = {QStringLiteral("a.txt"), QStringLiteral("carta.txt"), QStringLiteral("otra.txt")};
    win->selected = {1, 2};
    QString shown;
    // Must be set up before openEditWindow(), which does not return until the modal window closes.
    // The handler reads the name while the window still exists, then closes it through btn[1].
    qbtest::onNextModal([&shown](QWidget* w) {
        auto* dlg = qobject_cast<qb::feditar*>(w);
        ASSERT_NE(dlg, nullptr);
        shown = dlg->txtnombre->text();
        dlg->btn[1]->click();
    });
    qb::openEditWindow(*win);
    EXPECT_EQ(shown, QStringLiteral("c:\\docs\\carta.txt"));
}

} // namespace
