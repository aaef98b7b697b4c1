// Extraction of marked members of a .rar archive from the real main window with RAR.EXE installed in
// the DOS world (the whole archive's round trip is a row of the archivers' main-window test).
#include "frontend/app/app_setup.h"
#include "frontend/archive_ops/extract/fdescomprimir.h"
#include "frontend/core/messages.h"
#include "frontend/core/settings.h"
#include "frontend/mainwindow/win_job.h"
#include "frontend/ui/widgets/list_box.h"
#include "frontend/ui/widgets/mlistbox.h"
#include "platform/dos/dos_world.h"
#include "temp_home.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/modal_script.h"
#include "tests/support/qt_app.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace {

namespace fs = std::filesystem;

// Drives the real main window to extract two marked members over an older copy, then checks the
// reported command line and the files left on drive C. SetUp must lay out the directories, the
// archive and the program path before it opens the window and points it at C:\ARCH. The test
// queues its handler for the extraction dialog first and then runs the Extract command, which
// brings that dialog up.
const fs::path kFixtures = QB_RAR_FIXTURES;

class RarMainWindow : public qbtest::MainWindowFixture {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running.
        if (!fs::exists(qbtest::binDir() / "qb-rar"))
            GTEST_SKIP() << "RAR.EXE was not built";
        openWorld();
        fs::create_directories(home.driveC() / "ARCH");
        fs::create_directories(home.driveC() / "SALIDA");
        // The copy is named cartas.rar, the name that both the window's list and the expected
        // command line must show.
        fs::copy_file(kFixtures / "solido.rar", home.driveC() / "ARCH" / "cartas.rar");
        configure(QStringLiteral("Rar"), QStringLiteral("C:\\QUILLBOX\\PROGRAMAS\\RAR.EXE"));
        // A fatal failure inside a helper only leaves that helper; the macro ends SetUp as well,
        // so win is not used after a failed opening.
        ASSERT_NO_FATAL_FAILURE(openMainWindow());
        win->setDirPath(QStringLiteral("C:\\ARCH"));
        ASSERT_EQ(win->List1->items(), QStringList{QStringLiteral("cartas.rar")});
    }

    std::string extracted(const std::string& name) const {
        return qbtest::readFile(home.driveC() / "SALIDA" / name);
    }
    std::string original(const std::string& name) const {
        return qbtest::readFile(kFixtures / "contents" / name);
    }
    // Sends a mouse click to the middle of the row through the viewport, where an item view takes
    // its mouse events, so the marking runs through the widget's own handling.
    static void clickMember(qb::fdescomprimir& d, int row) {
        QTest::mouseClick(d.List2->viewport(), Qt::LeftButton, {},
                          d.List2->visualRect(d.List2->model()->index(row, 0)).center());
    }
    // The texts of the message boxes shown since the last clear, in order.
    QStringList messageTexts() const {
        QStringList out;
        for (const auto& m : messages.shown())
            out << m.text;
        return out;
    }
};

TEST_F(RarMainWindow, MarkedMembersOverwriteAnOlderCopy) {
    // The old text differs from the member's, so the comparison at the end holds only if the file
    // was really replaced.
    qbtest::writeFile(home.driveC() / "SALIDA" / "LEEME.TXT", "version vieja\r\n");
    win->List1->setSelected(0, true);
    script.then([&](QWidget* w) {
        auto* d = qobject_cast<qb::fdescomprimir*>(w);
        ASSERT_NE(d, nullptr);
        d->todos->click();
        for (int i = 0; i < d->List2->count(); ++i) {
            // The dialog lists the names in lower case, while the files on disk are LEEME.TXT and
            // NOTA.TXT.
            const QString name = d->List2->item(i).trimmed();
            if (name == QStringLiteral("leeme.txt") || name == QStringLiteral("nota.txt"))
                clickMember(*d, i);
        }
        d->Sobre->click();
        d->txthacia->setText(QStringLiteral("c:\\salida\\"));
        d->btn[0]->click();
    });
    win->runCommand(qb::Command::Extract);

    // Without this check a dialog that never came up would leave the handler's own assertions
    // silently unrun.
    EXPECT_TRUE(script.done());
    EXPECT_TRUE(
        messageTexts().contains(QStringLiteral("C:\\QUILLBOX\\PROGRAMAS\\RAR.EXE e -v c:\\arch\\cartas.rar "
                                               "o+ c:\\salida\\ @c:\\quillbox\\files.txt")))
        << messageTexts().join(" | ").toStdString();
    // back() below needs at least one message.
    ASSERT_FALSE(messages.shown().empty());
    EXPECT_EQ(messages.shown().back().text, QStringLiteral("Exito en la acción realizada"));
    EXPECT_TRUE(extracted("LEEME.TXT") == original("LEEME.TXT"));
    // The member is stored under SUB, but the e command extracts without directories, so it lands
    // directly in SALIDA.
    EXPECT_TRUE(extracted("NOTA.TXT") == original("SUB/NOTA.TXT"));
    EXPECT_FALSE(fs::exists(home.driveC() / "SALIDA" / "TABLA.DAT"));
    // The list file named after @ on the command line must be gone once the job ends.
    EXPECT_FALSE(fs::exists(home.driveC() / "QUILLBOX" / "files.txt"));
}

} // namespace
