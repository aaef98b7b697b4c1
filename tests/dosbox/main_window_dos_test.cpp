// A real DOS program typed into "Ejecución directa" of the real main window (offscreen): the job runs
// it in DOSBox, the DOS box shows what it printed, and the outcome message follows its errorlevel.
#include "frontend/app/app_setup.h"
#include "frontend/core/messages.h"
#include "frontend/maintenance/tools/fejedir.h"
#include "frontend/mainwindow/win_job.h"
#include "platform/dos/dos_world.h"
#include "temp_home.h"
#include "tests/maint_tools/dos_box_watch.h"
#include "tests/support/qt_app.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

namespace fs = std::filesystem;

const fs::path kPrograms = QB_DOS_PROGRAMS_DIR;

class MainWindowDos : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kPrograms / "WRITEF.COM"))
            GTEST_SKIP() << "nasm is not installed: the DOS test programs were not assembled";
        if (std::system("command -v dosbox > /dev/null 2>&1") != 0)
            GTEST_SKIP() << "dosbox is not installed (Debian package dosbox)";
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        qbtest::qtApp();
        world.emplace(dos::World::open(home.prefix()));
        qb::installIntoPrefix(*world);
        for (const char* program : {"WRITEF.COM", "EXIT3.COM"}) {
            fs::create_directories(home.driveC() / "DOSPROG");
            fs::copy_file(kPrograms / program, home.driveC() / "DOSPROG" / program);
        }
        fs::create_directories(home.driveC() / "DOCS");
        qb::registerAllCommands(registry);
        win = std::make_unique<qb::WinJob>(*world, registry);
        qbtest::onNextModal([](QWidget* w) { // the welcome window
            if (auto* d = qobject_cast<QDialog*>(w))
                d->accept();
        });
        ASSERT_TRUE(win->load());
        win->setDirPath(QStringLiteral("C:\\DOCS"));
    }

    // Types a command into the direct execution window and accepts it; returns what the DOS box showed.
    QString typeCommand(const QString& command) {
        qbtest::DosBoxWatch watch([](qb::DosBox&) {});
        qbtest::onNextModal([command](QWidget* w) {
            auto* d = qobject_cast<qb::fejedir*>(w);
            ASSERT_NE(d, nullptr);
            d->txteje->setText(command);
            d->btn[0]->click();
        });
        win->runCommand(qb::Command::DirectRun);
        EXPECT_EQ(watch.boxes(), 1);
        return watch.lastText();
    }
    QString lastMessage() const {
        return messages.shown().empty() ? QString() : messages.shown().back().text;
    }

    qbtest::TempHome home;
    qb::MessageRecorder messages;
    std::optional<dos::World> world;
    qb::CommandRegistry registry;
    std::unique_ptr<qb::WinJob> win;
};

TEST_F(MainWindowDos, DirectRunOfADosProgramShowsItsOutputAndOutcome) {
    const QString shown = typeCommand(QStringLiteral("c:\\dosprog\\writef.com desde Quillbox"));
    EXPECT_TRUE(shown.contains(QStringLiteral("hola: desde Quillbox"))) << shown.toStdString();
    EXPECT_EQ(lastMessage(), QStringLiteral("Exito en la acción realizada"));
    // The job ran in the directory the main window shows.
    EXPECT_EQ(qbtest::readFile(home.driveC() / "DOCS" / "SALIDA.TXT"), "escrito\r\n");

    typeCommand(QStringLiteral("c:\\dosprog\\exit3.com"));
    EXPECT_EQ(lastMessage(), QStringLiteral("Ha ocurrido un error en la acción realizada"));
}

} // namespace
