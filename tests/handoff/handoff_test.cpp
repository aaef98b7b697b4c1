// Extraer aquí and Comprimir con Quillbox from the file manager while Quillbox is open: the second
// start hands its request to the running copy, which runs it when it is free, and ends without the
// "already running" refusal.
#include "frontend/app/app_setup.h"
#include "frontend/app/instance_handoff.h"
#include "frontend/archive_ops/fcomprimir.h"
#include "frontend/core/messages.h"
#include "frontend/core/settings.h"
#include "frontend/mainwindow/single_instance.h"
#include "frontend/mainwindow/win_job.h"
#include "frontend/ui/widgets/list_box.h"
#include "platform/dos/dos_world.h"
#include "temp_home.h"
#include "tests/support/qt_app.h"

#include <QDialog>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

namespace {

namespace fs = std::filesystem;

class Handoff : public ::testing::Test {
protected:
    void SetUp() override {
        qbtest::qtApp();
        world.emplace(dos::World::open(home.prefix()));
        qb::installIntoPrefix(*world);
        for (const char* a : {"Pkzip", "Pkunzip"})
            qb::writeIniValue(QStringLiteral("Quillbox"), QString::fromLatin1(a),
                              QStringLiteral("C:\\QUILLBOX\\PROGRAMAS\\") + QString::fromLatin1(a).toUpper() +
                                  QStringLiteral(".EXE"),
                              qb::settingsFilePath(*world));
        for (const char* name : {"a.txt", "b.txt", "c.txt"})
            qbtest::writeFile(docs / name, std::string("texto de ") + name + "\r\n");
        // An archive made by PKZIP from the host shell (host paths).
        QProcess zip;
        zip.start(QString::fromStdString((qbtest::binDir() / "pkzip").string()),
                  {QStringLiteral("-a"), QString::fromStdString((docs / "cartas.zip").string()),
                   QString::fromStdString((docs / "a.txt").string())});
        ASSERT_TRUE(zip.waitForFinished(30000));
        ASSERT_TRUE(fs::exists(docs / "cartas.zip"));

        auto lock = std::make_unique<qb::InstanceLock>(home.prefix());
        ASSERT_TRUE(lock->acquired());
        qb::registerAllCommands(registry);
        win = std::make_unique<qb::WinJob>(*world, registry);
        win->setInstanceLock(std::move(lock)); // this copy runs on the world
        win->resize(900, 700);
        win->show();
        qbtest::onNextModal([](QWidget* w) { // the welcome window
            if (auto* d = qobject_cast<QDialog*>(w))
                d->accept();
        });
        ASSERT_TRUE(win->load());
        queue = std::make_unique<qb::HandoffQueue>(
            home.prefix(), [this] { return qb::windowIsFree(*win); },
            [this](const qb::CommandLineRequest& r) { qb::runHandedRequest(*win, *world, r); });
        ASSERT_TRUE(queue->listen());
    }

    // Starts "quillbox <args>" as the file manager would; returns once it has ended.
    std::pair<int, QString> secondStart(const QStringList& args) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QString::fromStdString((qbtest::binDir() / "quillbox").string()), args);
        EXPECT_TRUE(p.waitForStarted(10000));
        // The running copy (this process) answers from its event loop.
        EXPECT_TRUE(QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 30000));
        return {p.exitCode(), QString::fromUtf8(p.readAll())};
    }

    qbtest::TempHome home;
    fs::path docs = home.driveC() / "DOCS";
    qb::MessageRecorder messages;
    std::optional<dos::World> world;
    qb::CommandRegistry registry;
    std::unique_ptr<qb::WinJob> win;
    std::unique_ptr<qb::HandoffQueue> queue;
};

TEST_F(Handoff, ExtractHereAndCompressOfASecondStartRunInTheRunningCopy) {
    // Comprimir con Quillbox on two files: the compress window opens here on exactly those two; while
    // it is open, an Extraer aquí waits in the queue.
    QStringList selectedWhenOpen;
    int pendingWhileOpen = -1;
    qbtest::onNextModal([&](QWidget* w) {
        ASSERT_NE(qobject_cast<qb::fcomprimir*>(w), nullptr) << w->windowTitle().toStdString();
        selectedWhenOpen = win->List1->selectedItems();
        const auto [code, said] = secondStart(
            {QStringLiteral("--extract-here"), QString::fromStdString((docs / "cartas.zip").string())});
        EXPECT_EQ(code, 0) << said.toStdString();
        pendingWhileOpen = queue->pending();
        EXPECT_FALSE(fs::exists(docs / "cartas")) << "ran while the compress window was open";
        qobject_cast<QDialog*>(w)->reject();
    });
    const auto [code, said] =
        secondStart({QStringLiteral("--compress"), QString::fromStdString((docs / "b.txt").string()),
                     QString::fromStdString((docs / "c.txt").string())});
    EXPECT_EQ(code, 0) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("ya se está ejecutando"))) << said.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !selectedWhenOpen.isEmpty(); }, 20000));
    EXPECT_EQ(selectedWhenOpen, (QStringList{QStringLiteral("b.txt"), QStringLiteral("c.txt")}));
    EXPECT_EQ(pendingWhileOpen, 1);

    // Once the window is free the queued extraction runs: the archive's folder beside it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(docs / "cartas" / "a.txt"); }, 20000));
    EXPECT_EQ(qbtest::readFile(docs / "cartas" / "a.txt"), "texto de a.txt\r\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return queue->pending() == 0 && !messages.shown().empty(); }, 20000));
    EXPECT_EQ(messages.shown().back().icon, qb::MsgIcon::Exclamation)
        << messages.shown().back().text.toStdString();
}

TEST_F(Handoff, ASecondMainWindowIsStillRefused) {
    // Only the file manager's two actions are handed over: a plain second start is not taken.
    qb::CommandLineRequest plain;
    plain.mode = qb::CommandLineRequest::Mode::Window;
    EXPECT_FALSE(qb::handToRunningCopy(home.prefix(), plain));
    EXPECT_EQ(queue->pending(), 0);
    EXPECT_FALSE(qb::InstanceLock(home.prefix()).acquired());
}

} // namespace
