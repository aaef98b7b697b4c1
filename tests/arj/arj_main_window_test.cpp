// Arj from the real main window with ARJ.EXE installed in the DOS world: a directory is compressed
// through the compress window, the archive is extracted elsewhere through the extract window, and the
// extracted files are compared byte for byte with the originals.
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

std::map<std::string, std::string> sampleFiles() {
    std::string text;
    for (int i = 0; i < 800; ++i)
        text += "Linea " + std::to_string(i % 37) + " del informe anual de la empresa.\r\n";
    std::string binary;
    unsigned x = 12345;
    for (int i = 0; i < 6000; ++i) {
        x = x * 1103515245u + 12345u;
        // The first 256 bytes run through every value from 0 to 255, so NUL, CR, LF and 0x1A are
        // all covered. The rest come from bits 16 to 23 of the generator, whose unsigned
        // arithmetic wraps and gives the same bytes on every run.
        binary += char(i < 256 ? i : int((x >> 16) & 0xFF));
    }
    return {{"INFORME.TXT", text}, {"DATOS.BIN", binary}, {"HOLA.TXT", "hola\r\n"}, {"VIEJO.ZIP", "PK"}};
}

class ArjMainWindow : public qbtest::MainWindowFixture {
protected:
    void SetUp() override {
        // The skip returns from SetUp before any world or window exists, and the test body is then
        // not run.
        if (!fs::exists(qbtest::binDir() / "qb-arj"))
            GTEST_SKIP() << "ARJ.EXE was not built";
        openWorld();
        for (const auto& [name, bytes] : files)
            qbtest::writeFile(home.driveC() / "DOCS" / name, bytes);
        fs::create_directories(home.driveC() / "ARCH");
        fs::create_directories(home.driveC() / "SALIDA");
        configure(QStringLiteral("Arj"), QStringLiteral("C:\\QUILLBOX\\PROGRAMAS\\ARJ.EXE"));
        // A fatal failure inside openMainWindow returns only from that function; the wrapper makes
        // SetUp stop as well.
        ASSERT_NO_FATAL_FAILURE(openMainWindow());
    }

    const std::map<std::string, std::string> files = sampleFiles();
};

TEST_F(ArjMainWindow, CompressADirectoryAndExtractItElsewhereByteForByte) {
    // Compress with no entry clicked: the whole directory, archives left out, into C:\ARCH\DATOS.ARJ.
    win->setDirPath(QStringLiteral("C:\\DOCS"));
    // The handler has to be queued before the command runs, because it is what fills in and
    // accepts the window that the command opens.
    script.then([](QWidget* w) {
        auto* d = qobject_cast<qb::fcomprimir*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->wholeDirectory());
        d->txthacia->setText(QStringLiteral("c:\\arch\\datos.arj"));
        d->btn[0]->click();
    });
    win->runCommand(qb::Command::Compress);
    ASSERT_FALSE(messages.shown().empty());
    ASSERT_EQ(messages.shown().back().text, QStringLiteral("Exito en la acción realizada"));
    ASSERT_TRUE(fs::exists(home.driveC() / "ARCH" / "datos.arj"));
    // Emptied so that the message checks after the extraction cannot be met by those of the
    // compression.
    messages.clear();

    // Extract it by a double click on the archive, every member, into C:\SALIDA.
    win->setDirPath(QStringLiteral("C:\\ARCH"));
    ASSERT_EQ(win->List1->items(), QStringList{QStringLiteral("datos.arj")});
    QStringList members;
    script.then([&](QWidget* w) {
        auto* d = qobject_cast<qb::fdescomprimir*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Descomprimir -[Arj]"));
        // Copied while the window is open; the comparison is made after it has closed.
        members = d->List2->items();
        d->txthacia->setText(QStringLiteral("c:\\salida"));
        d->btn[0]->click();
    });
    win->List1->doItemsLayout();
    const QRect row = win->List1->visualRect(win->List1->model()->index(0, 0));
    QTest::mouseClick(win->List1->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(win->List1->viewport(), Qt::LeftButton, {}, row.center());

    // Had the double click opened no window, the handler would still be waiting and members would
    // be empty.
    EXPECT_TRUE(script.done());
    QStringList trimmed;
    // The listing pads short names with blanks, as in "hola.txt    ", and the order of the members
    // does not matter here.
    for (const QString& m : members)
        trimmed << m.trimmed();
    trimmed.sort();
    // The extract window lists the members cut from the " l " listing; the .zip was left out.
    EXPECT_EQ(trimmed, (QStringList{QStringLiteral("datos.bin"), QStringLiteral("hola.txt"),
                                    QStringLiteral("informe.txt")}));
    // Guards the index size() - 2 below: the command line is shown just before the closing
    // message.
    ASSERT_GE(messages.shown().size(), 2u);
    EXPECT_EQ(messages.shown()[messages.shown().size() - 2].text,
              QStringLiteral("C:\\QUILLBOX\\PROGRAMAS\\ARJ.EXE e -v c:\\arch\\datos.arj  c:\\salida\\"));
    EXPECT_EQ(messages.shown().back().text, QStringLiteral("Exito en la acción realizada"));
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        if (name == "VIEJO.ZIP")
            EXPECT_FALSE(fs::exists(home.driveC() / "SALIDA" / name));
        else
            EXPECT_TRUE(qbtest::readFile(home.driveC() / "SALIDA" / name) == bytes);
    }
    for (const char* f : {"files.txt", "files.exc", "archivos.lst", "quibat.bat", "error.err"})
        EXPECT_FALSE(fs::exists(home.driveC() / "QUILLBOX" / f)) << f;
}

} // namespace
