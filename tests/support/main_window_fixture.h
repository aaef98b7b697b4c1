#pragma once
// The real main window on a fresh DOS world with the built programs installed, for the tests that drive
// a command from the window to the archiver and back. A test derives from it, puts its files into the
// world and configures its archivers in SetUp, then calls openMainWindow().
#include "frontend/app/app_setup.h"
#include "frontend/core/messages.h"
#include "frontend/core/settings.h"
#include "frontend/mainwindow/win_job.h"
#include "platform/dos/dos_world.h"
#include "temp_home.h"
#include "tests/support/modal_script.h"
#include "tests/support/qt_app.h"

#include <QDialog>
#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace qbtest {

class MainWindowFixture : public ::testing::Test {
protected:
    // Opens the test's DOS world and installs the built programs into it.
    void openWorld() {
        qtApp();
        world.emplace(dos::World::open(home.prefix()));
        qb::installIntoPrefix(*world);
    }

    // Names the program of one archiver in the settings file, as the configuration window would.
    void configure(const QString& archiver, const QString& dosPath) {
        qb::writeIniValue(QStringLiteral("Quillbox"), archiver, dosPath, qb::settingsFilePath(*world));
    }

    // Registers every command, shows the window and loads it; the welcome window is accepted.
    void openMainWindow() {
        qb::registerAllCommands(registry);
        win = std::make_unique<qb::WinJob>(*world, registry);
        win->resize(900, 700);
        win->show();
        script.then([](QWidget* w) {
            if (auto* d = qobject_cast<QDialog*>(w))
                d->accept();
        });
        ASSERT_TRUE(win->load());
    }

    TempHome home;
    qb::MessageRecorder messages;
    std::optional<dos::World> world;
    qb::CommandRegistry registry;
    std::unique_ptr<qb::WinJob> win;
    ModalScript script;
};

} // namespace qbtest
