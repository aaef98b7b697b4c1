// The configuration dialog and the directory list on real widgets, offscreen.
#include "../dispatch/fake_main_window.h"
#include "frontend/core/compressor_chooser.h"
#include "frontend/core/settings.h"
#include "frontend/jobs/work_files.h"
#include "frontend/maintenance/search/directory_list.h"
#include "frontend/maintenance/search/flistadir.h"
#include "frontend/maintenance/search/fsetup.h"
#include "frontend/maintenance/search/search_commands.h"
#include "frontend/ui/command_registry.h"
#include "frontend/ui/widgets/mlistbox.h"
#include "modal.h"
#include "search_world.h"
#include "tests/support/qt_app.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

namespace fs = std::filesystem;

// The main window as the search commands see it, recording what they ask of it.
class SearchWindow : public qbtest::FakeMainWindow {
public:
    using FakeMainWindow::FakeMainWindow;
    // Counts the request and still runs the real refresh on the state, so a test can check both
    // that it was asked for and what the state holds afterwards.
    void refreshCompressorChooser() override {
        ++chooserRefreshes;
        qb::refreshCompressorChooser(state());
    }

    int chooserRefreshes = 0;
};

class Dialogs : public qbtest::SearchWorld {
protected:
    static void SetUpTestSuite() {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        qbtest::qtApp();
    }

    void SetUp() override {
        SearchWorld::SetUp();
        qb::initGlobals(win.state(), QStringLiteral("C:\\QUILLBOX"));
    }

    fs::path settingsFile() const { return qb::settingsFilePath(world); }
    // Reads the list through the host path behind its DOS name, so the tests compare the exact
    // bytes, line ends included.
    std::string dirsTxt() { return qbtest::readFile(*qb::workFileHostPath(world, win.state().fileDirsTxt)); }
    // Joins the entries as the saved file holds them: each one, the last included, ends in CR LF,
    // and an empty list gives an empty string.
    static std::string lines(const QStringList& l) {
        std::string out;
        for (const QString& s : l)
            out += s.toStdString() + "\r\n";
        return out;
    }
    SearchWindow win{world};
};

TEST_F(Dialogs, SetupShowsThePathsAndSearchesOnlyWhenTheTimerFires) {
    qb::QuillboxState& s = win.state();
    // Set before the dialog is built, because its boxes are expected to show these values from the
    // start.
    s.pathArj = QStringLiteral("c:\\viejo\\arj.exe");
    s.pathRearj = QStringLiteral("c:\\herram\\rearj.exe");
    s.pathRcvtCfg = QStringLiteral("c:\\herram\\rcvt.cfg");
    file("progs/arj.exe");
    // The mixed case is deliberate: the box must show the found name in lower case.
    file("otros/Pkunzip.exe");

    qb::fsetup dlg(win, win);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Configuración"));
    EXPECT_EQ(dlg.txt[0]->text(), s.pathArj);
    EXPECT_EQ(dlg.txt[2]->text(), s.pathRearj);
    EXPECT_EQ(dlg.txt[12]->text(), s.pathRcvtCfg);
    dlg.show();

    dlg.btn[1]->click();
    EXPECT_TRUE(dlg.Timer1->isActive());
    EXPECT_EQ(dlg.txt[0]->text(), s.pathArj); // the click itself does not search
    // Waits for both conditions, since a stopped timer alone does not mean that the search it
    // started has finished.
    ASSERT_TRUE(qbtest::waitFor([&] { return !dlg.Timer1->isActive() && !dlg.searching(); }));

    EXPECT_EQ(dlg.txt[0]->text(), QStringLiteral("c:\\progs\\arj.exe"));
    EXPECT_EQ(dlg.txt[7]->text(), QStringLiteral("c:\\otros\\pkunzip.exe"));
    EXPECT_EQ(dlg.txt[2]->text(), s.pathRearj); // not found: left as it was
    // The buttons must be usable again once the search ends.
    for (QPushButton* b : dlg.btn)
        EXPECT_TRUE(b->isEnabled());
    EXPECT_FALSE(dlg.Buscando->isVisible());
    EXPECT_FALSE(dlg.DirInSearch->isVisible());
    EXPECT_TRUE(dlg.isVisible());
    // Nothing is saved until Aceptar.
    EXPECT_EQ(s.pathArj, QStringLiteral("c:\\viejo\\arj.exe"));
    // The found paths stand in the boxes alone; neither the state nor the settings file has
    // changed.
    EXPECT_FALSE(fs::exists(settingsFile()));
}

TEST_F(Dialogs, SetupRefusesAnEmptyProgramFileWithTheMessageAndTheFocusOnItsBox) {
    file("progs/arj.exe");
    // The file exists but has no contents, which is enough for it to be refused.
    file("progs/vex.exe", "");
    qb::fsetup dlg(win, win);
    dlg.show();
    dlg.txt[0]->setText(QStringLiteral("c:\\progs\\arj.exe"));
    dlg.txt[5]->setText(QStringLiteral("c:\\progs\\vex.exe"));
    // Also wrong, as no such file exists, but in a later box than vex.exe. Exactly one message is
    // expected and it names vex.exe, so checking stops at the first bad box.
    dlg.txt[9]->setText(QStringLiteral("c:\\falta\\zip2exe.exe"));
    dlg.btn[0]->click();

    ASSERT_EQ(messages.shown().size(), 1u);
    const qb::MessageRequest& m = messages.shown()[0];
    EXPECT_EQ(m.title, QStringLiteral("Quillbox"));
    EXPECT_EQ(m.icon, qb::MsgIcon::Exclamation);
    EXPECT_EQ(m.text,
              QStringLiteral("Error de path o nombre en el archivo:\r\nc:\\progs\\vex.exe\r\n\r\n"
                             "El path o el nombre del archivo \r\nescrito esta incorrecto.\r\n"
                             "Digite el path o el nombre del archivo\r\nsegún las normas del DOS.\r\n"
                             "Si no sabe donde se encuentran sus\r\narchivos haga clic en el botón\r\n"
                             "\"Buscar\".\r\n"));
    // focusWidget() gives the dialog's own focus child, which does not depend on the window being
    // active on an offscreen platform.
    EXPECT_EQ(dlg.focusWidget(), dlg.txt[5]);
    EXPECT_TRUE(dlg.isVisible());
    // Box 0 held a valid path, yet it was not stored: one refused box keeps all of them from being
    // saved.
    EXPECT_TRUE(win.state().pathArj.isEmpty());
    EXPECT_EQ(win.chooserRefreshes, 0);
    EXPECT_FALSE(fs::exists(settingsFile()));
}

TEST_F(Dialogs, SetupSavesEveryBoxAndAnEmptyBoxAsAnEmptyValue) {
    file("progs/vex.exe");
    win.state().pathArj = QStringLiteral("c:\\viejo\\arj.exe");
    qb::fsetup dlg(win, win);
    dlg.show();
    // An empty box is accepted without a message, unlike a path to a missing or empty file, and it
    // replaces the old value.
    dlg.txt[0]->clear();
    dlg.txt[5]->setText(QStringLiteral("c:\\progs\\vex.exe"));
    dlg.btn[0]->click();

    EXPECT_TRUE(messages.shown().empty());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(win.state().pathArj.isEmpty());
    EXPECT_EQ(win.state().pathVex, QStringLiteral("c:\\progs\\vex.exe"));
    EXPECT_EQ(win.chooserRefreshes, 1);
    EXPECT_TRUE(win.state().anyCompressorConfigured);
    const std::string ini = qbtest::readFile(settingsFile());
    // The line end straight after the equals sign shows that the key is written with an empty
    // value and not dropped.
    EXPECT_NE(ini.find("Arj=\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Vex=c:\\progs\\vex.exe\r\n"), std::string::npos) << ini;

    // Every box empty: saved, and the program counts as not configured.
    qb::fsetup again(win, win);
    again.show();
    // The second dialog starts from the state just saved, where Vex was the path that had been
    // filled in.
    again.txt[5]->clear();
    again.btn[0]->click();
    EXPECT_EQ(again.result(), QDialog::Accepted);
    // With the last path gone the flag must fall back to false, so it is worked out again on
    // saving and not only ever raised.
    EXPECT_FALSE(win.state().anyCompressorConfigured);
    EXPECT_NE(qbtest::readFile(settingsFile()).find("Vex=\r\n"), std::string::npos);
}

TEST_F(Dialogs, SetupCancelarChangesNothing) {
    win.state().pathLha = QStringLiteral("c:\\viejo\\lha.exe");
    qb::fsetup dlg(win, win);
    dlg.show();
    // The typed path must stay in the dialog and reach neither the state nor the file.
    dlg.txt[4]->setText(QStringLiteral("c:\\otro\\lha.exe"));
    dlg.btn[2]->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(win.state().pathLha, QStringLiteral("c:\\viejo\\lha.exe"));
    EXPECT_FALSE(fs::exists(settingsFile()));
    EXPECT_EQ(win.chooserRefreshes, 0);
}

TEST_F(Dialogs, DirectoryListAceptarSavesTheListWithBackslashesAndTurnsTheMarkOn) {
    dir("docs/cartas");
    dir("juegos");
    qb::CommandRegistry registry;
    qb::registerSearchCommands(registry);
    // The command works as a switch: the dialog opens only when the mark is off.
    win.state().dirListSetting = qb::kDirListOff;
    const QStringList expected = qb::collectDirectories(world, "c:\\", qb::DirSuffix::Backslash);

    QString title;
    QStringList shown;
    // Installed before the command runs, because a modal dialog holds up run() until it closes.
    // Title and items are copied here, while the dialog still exists.
    qbtest::onModal<qb::flistadir>([&](qb::flistadir& d) {
        title = d.windowTitle();
        shown = d.List1->items();
        d.btn[0]->click();
    });
    registry.run(qb::Command::DirectoryList, win);

    EXPECT_EQ(title, QStringLiteral("Lista de directorios"));
    EXPECT_EQ(shown, expected);
    EXPECT_TRUE(shown.contains(QStringLiteral("c:\\docs\\cartas\\")));
    EXPECT_EQ(dirsTxt(), lines(expected));
    EXPECT_EQ(win.state().dirListSetting, qb::kDirListOn);
}

TEST_F(Dialogs, DirectoryListTurnedOffOrCancelledLeavesTheSavedListAlone) {
    // A list with one recognisable entry, which has to survive all three runs below.
    qb::writeDirList(win.state(), world, {QStringLiteral("c:\\antes\\")});
    win.list1 = {QStringLiteral("a.txt")};
    bool opened = false;

    // Mark on: it goes off without a dialog.
    win.state().dirListSetting = qb::kDirListOn;
    // No dialog should appear here. If one does, the handler records it and presses a button, so
    // the test fails instead of hanging.
    QTimer* guard = qbtest::onModal<qb::flistadir>([&](qb::flistadir& d) {
        opened = true;
        d.btn[0]->click();
    });
    qb::runDirectoryList(win);
    // The handler was never used up, so it is removed before it can catch one of the dialogs
    // opened further down.
    delete guard;
    EXPECT_FALSE(opened);
    EXPECT_EQ(win.state().dirListSetting, qb::kDirListOff);

    // Mark off: the dialog opens; Cancelar, and closing the window, leave the mark off.
    const std::function<void(qb::flistadir&)> ways[] = {[](qb::flistadir& d) { d.btn[1]->click(); },
                                                        [](qb::flistadir& d) { d.close(); }};
    for (const auto& close : ways) {
        // Cleared for each round, otherwise the first dialog's opening would also count for the
        // second.
        opened = false;
        qbtest::onModal<qb::flistadir>([&](qb::flistadir& d) {
            opened = true;
            close(d);
        });
        qb::runDirectoryList(win);
        EXPECT_TRUE(opened);
        EXPECT_EQ(win.state().dirListSetting, qb::kDirListOff);
    }
    EXPECT_EQ(dirsTxt(), "c:\\antes\\\r\n");
}

TEST_F(Dialogs, StartupRebuildWritesTheDirectoriesWithoutTrailingBackslash) {
    dir("docs/cartas");
    // Neither the dot directory nor the one inside it may turn up in the saved list.
    dir(".oculto/x");
    qb::CommandRegistry registry;
    qb::registerSearchCommands(registry);
    EXPECT_TRUE(registry.has(qb::Command::Configuration));
    // The mark is on and must stay on: the rebuild writes the list without switching anything and
    // without a dialog to answer.
    win.state().dirListSetting = qb::kDirListOn;
    registry.run(qb::Command::RebuildDirectoryList, win);

    const QStringList expected = qb::collectDirectories(world, "c:\\", qb::DirSuffix::None);
    EXPECT_TRUE(expected.contains(QStringLiteral("c:\\docs\\cartas")));
    EXPECT_EQ(dirsTxt(), lines(expected));
    // Looks for a backslash directly before a line end, which would be an entry written with the
    // other suffix.
    EXPECT_EQ(dirsTxt().find("\\\r\n"), std::string::npos);
    EXPECT_EQ(dirsTxt().find("oculto"), std::string::npos);
    EXPECT_EQ(win.state().dirListSetting, qb::kDirListOn);
}

TEST_F(Dialogs, AyudaOpensEachDialogsTopic) {
    std::vector<int> topics;
    // The recorder takes the place of the installed help handler and refers to the local topics
    // vector.
    const qb::HelpHandler previous =
        qb::setHelpHandler([&](QWidget*, int topic) { topics.push_back(topic); });
    qb::fsetup setup(win, win);
    setup.btn[3]->click();
    qb::flistadir list(win);
    list.btn[2]->click();
    // Put back before the test ends, since the recorder must not outlive the vector it writes to.
    qb::setHelpHandler(previous);
    // The order matters: the configuration dialog's button is pressed first, then the directory
    // list's.
    EXPECT_EQ(topics, (std::vector<int>{3010, 6}));
    EXPECT_EQ(setup.btn[1]->text(), QStringLiteral("&Buscar"));
}

} // namespace
