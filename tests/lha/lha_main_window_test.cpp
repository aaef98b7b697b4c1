// Lha from the real main window with LHA.EXE installed in the DOS world: a directory compressed through
// the compress window, the archive extracted elsewhere through the extract window, the files compared
// byte for byte with the originals.
#include "frontend/app/app_setup.h"
#include "frontend/archive_ops/extract/fdescomprimir.h"
#include "frontend/archive_ops/fcomprimir.h"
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
#include <map>
#include <optional>

namespace {

namespace fs = std::filesystem;

// Drives one round trip through the windows. The sample files are built once per fixture object,
// written into C:\DOCS by SetUp, and kept in the same map so that the extracted bytes can be held
// against them at the end. For each command the test first queues a handler for the window that
// will open, then runs the command, and then reads the recorded messages. The extract half depends
// on the archive left by the compress half, so the two cannot be swapped.
std::map<std::string, std::string> sampleFiles() {
    std::string text;
    for (int i = 0; i < 800; ++i)
        text += "Linea " + std::to_string(i % 37) + " del informe anual de la empresa.\r\n";
    std::string binary;
    unsigned x = 12345;
    for (int i = 0; i < 6000; ++i) {
        // Unsigned arithmetic wraps without undefined behaviour, and the fixed seed yields the
        // same bytes on each run.
        x = x * 1103515245U + 12345U;
        // The first 256 bytes run through the values 0 to 255, NUL, CR and LF among them, so a
        // text conversion on the way would change the file. The rest come from bits 16 to 23 of x.
        binary += static_cast<char>(i < 256 ? i : static_cast<int>((x >> 16) & 0xFF));
    }
    return {{"INFORME.TXT", text},
            {"DATOS.BIN", binary},
            {"HOLA.TXT", "hola\r\n"},
            {"Informe de ventas.txt", text + text}};
}

class LhaMainWindow : public qbtest::MainWindowFixture {
protected:
    void SetUp() override {
        // A skip raised in SetUp also keeps the test body from running.
        if (!fs::exists(qbtest::binDir() / "qb-lha"))
            GTEST_SKIP() << "LHA.EXE was not built";
        openWorld();
        for (const auto& [name, bytes] : files)
            qbtest::writeFile(home.driveC() / "DOCS" / name, bytes);
        fs::create_directories(home.driveC() / "ARCH");
        fs::create_directories(home.driveC() / "SALIDA");
        configure(QStringLiteral("Lha"), QStringLiteral("C:\\QUILLBOX\\PROGRAMAS\\LHA.EXE"));
        // A fatal assertion inside openMainWindow leaves just that function; the wrapper makes
        // SetUp stop as well.
        ASSERT_NO_FATAL_FAILURE(openMainWindow());
    }

    const std::map<std::string, std::string> files = sampleFiles();
};

TEST_F(LhaMainWindow, CompressADirectoryAndExtractItElsewhereByteForByte) {
    // Compress with no entry clicked: the whole directory goes into C:\ARCH\DATOS.LZH.
    win->setDirPath(QStringLiteral("C:\\DOCS"));
    // Queued before runCommand, because the window is answered while the command runs. An ASSERT
    // in here leaves the lambda, not the test.
    script.then([](QWidget* w) {
        auto* d = qobject_cast<qb::fcomprimir*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Comprimir -[Lha]"));
        EXPECT_TRUE(d->wholeDirectory());
        d->txthacia->setText(QStringLiteral("c:\\arch\\datos.lzh"));
        d->btn[0]->click();
    });
    win->runCommand(qb::Command::Compress);
    // The index size() - 2 below is unsigned and would wrap with fewer than two messages. The last
    // two are the command line and then its result.
    ASSERT_GE(messages.shown().size(), 2U);
    EXPECT_EQ(messages.shown()[messages.shown().size() - 2].text.toStdString(),
              "C:\\QUILLBOX\\PROGRAMAS\\LHA.EXE a c:\\arch\\datos.lzh -z2 c:\\docs\\*.*");
    ASSERT_EQ(messages.shown().back().text, QStringLiteral("Exito en la acción realizada"));
    ASSERT_TRUE(fs::exists(home.driveC() / "ARCH" / "datos.lzh"));
    // Emptied so that the size check after extraction counts no message from the compression.
    messages.clear();

    // Extract every member into C:\SALIDA.
    win->setDirPath(QStringLiteral("C:\\ARCH"));
    ASSERT_EQ(win->List1->items(), QStringList{QStringLiteral("datos.lzh")});
    win->List1->setSelected(0, true);
    QStringList members;
    script.then([&](QWidget* w) {
        auto* d = qobject_cast<qb::fdescomprimir*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Descomprimir -[Lha]"));
        members = d->List2->items();
        d->txthacia->setText(QStringLiteral("c:\\salida\\"));
        d->btn[0]->click();
    });
    win->runCommand(qb::Command::Extract);
    // Had the handler not run, members would still be empty and the checks below would mislead.
    EXPECT_TRUE(script.done());
    QStringList trimmed;
    for (const QString& m : members)
        trimmed << m.trimmed();
    // Sorting makes the check independent of the archive's order; '~' sorts after 'e', so
    // inform~1.txt comes last.
    trimmed.sort();
    EXPECT_EQ(trimmed, (QStringList{QStringLiteral("datos.bin"), QStringLiteral("hola.txt"),
                                    QStringLiteral("informe.txt"), QStringLiteral("inform~1.txt")}));
    ASSERT_GE(messages.shown().size(), 2U);
    EXPECT_EQ(messages.shown()[messages.shown().size() - 2].text.toStdString(),
              "C:\\QUILLBOX\\PROGRAMAS\\LHA.EXE e c:\\arch\\datos.lzh c:\\salida\\");
    EXPECT_EQ(messages.shown().back().text, QStringLiteral("Exito en la acción realizada"));
    // Looked up by the original names: the long name must come back although the window listed it
    // as inform~1.txt.
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(qbtest::readFile(home.driveC() / "SALIDA" / name) == bytes);
    }
}

} // namespace
