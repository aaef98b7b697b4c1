// The main window started on files of the command line: it shows the first file's directory with the
// files selected, files of several directories go into the multiple-selection list, and --compress
// opens the compress window over them.
#include "frontend/app/app_setup.h"
#include "frontend/app/start_with_files.h"
#include "frontend/archive_ops/fcomprimir.h"
#include "frontend/core/messages.h"
#include "frontend/core/settings.h"
#include "frontend/mainwindow/win_job.h"
#include "frontend/ui/widgets/dir_list_box.h"
#include "frontend/ui/widgets/drive_list_box.h"
#include "frontend/ui/widgets/list_box.h"
#include "frontend/ui/widgets/mlistbox.h"
#include "platform/dos/dos_world.h"
#include "temp_home.h"
#include "tests/support/qt_app.h"

#include <QDialog>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

class StartOnFiles : public ::testing::Test {
protected:
    void SetUp() override {
        qbtest::qtApp();
        docs = home.root() / "home" / "Documentos";
        qbtest::writeFile(docs / "Cartas.ZIP", "x");
        qbtest::writeFile(docs / "nota.txt", "x");
        qbtest::writeFile(docs / "otra.txt", "x");
        qbtest::writeFile(home.root() / "home" / "suelto.txt", "x");
        world.emplace(dos::World::open(home.prefix()));
        qb::installIntoPrefix(*world);
        qb::writeIniValue(QStringLiteral("Quillbox"), QStringLiteral("Vex"),
                          QStringLiteral("C:\\QUILLBOX\\PROGRAMAS\\VEX.EXE"), qb::settingsFilePath(*world));
        qb::registerAllCommands(registry);
        win = std::make_unique<qb::WinJob>(*world, registry);
        qbtest::onNextModal([](QWidget* w) {
            if (auto* d = qobject_cast<QDialog*>(w))
                d->accept();
        });
        ASSERT_TRUE(win->load());
    }
    std::vector<qb::DosLocation> locate(const QStringList& files) { return qb::locateFiles(*world, files); }
    QString host(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

    qbtest::TempHome home;
    qb::MessageRecorder messages;
    std::optional<dos::World> world;
    qb::CommandRegistry registry;
    std::unique_ptr<qb::WinJob> win;
    std::filesystem::path docs;
};

TEST_F(StartOnFiles, FileShownInItsDirectoryAndSelected) {
    const auto files = locate({host(docs / "Cartas.ZIP")});
    ASSERT_EQ(files.size(), 1u);
    ASSERT_TRUE(qb::showFilesInWindow(*win, files));
    EXPECT_EQ(win->Drive1->driveLetter(), "h:");
    EXPECT_EQ(win->dirPath().toLower(), "h:\\documentos");
    ASSERT_EQ(win->list1SelectedRows().size(), 1);
    EXPECT_EQ(win->list1Items().at(win->list1SelectedRows().front()), "cartas.zip");
    EXPECT_EQ(win->list1CurrentIndex(), win->list1SelectedRows().front());
}

TEST_F(StartOnFiles, FileNoDriveHoldsIsReported) {
    // With Z: out of the map a file outside H: and C: has no DOS path.
    world->drives().remove('Z');
    EXPECT_TRUE(locate({QStringLiteral("/etc/hostname")}).empty());
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_TRUE(messages.shown()[0].text.contains(QStringLiteral("/etc/hostname")));
}

TEST_F(StartOnFiles, CompressOpensTheCompressWindowOnTheFiles) {
    // Files of two directories: the multiple-selection list holds them all, and the compress window
    // lists every one.
    const auto files =
        locate({host(docs / "nota.txt"), host(docs / "otra.txt"), host(home.root() / "home" / "suelto.txt")});
    ASSERT_EQ(files.size(), 3u);
    ASSERT_TRUE(qb::showFilesInWindow(*win, files));
    EXPECT_EQ(win->list3Items().size(), 3);
    QStringList listed;
    qbtest::onNextModal([&listed](QWidget* w) {
        if (auto* d = qobject_cast<qb::fcomprimir*>(w))
            listed = d->List1->items();
        if (auto* d = qobject_cast<QDialog*>(w))
            d->reject();
    });
    qb::compressShownFiles(*win);
    ASSERT_EQ(listed.size(), 3) << listed.join(' ').toStdString();
    EXPECT_TRUE(listed.join(' ').contains(QStringLiteral("suelto.txt")));
}

} // namespace
