// From the real main window with the zip programs installed in the DOS world: a directory with a
// subdirectory is compressed with Pkzip through the compress and options windows, the archive is
// extracted elsewhere with Pkunzip through the extract window, and the files are compared byte for byte.
#include "frontend/app/app_setup.h"
#include "frontend/archive_ops/extract/fdescomprimir.h"
#include "frontend/archive_ops/fcomprimir.h"
#include "frontend/archive_ops/fopciones.h"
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

// The keys are paths relative to the packed directory, with forward slashes. tree() returns the
// same form, so the two maps can be compared directly.
std::map<std::string, std::string> sampleFiles() {
    std::string text;
    for (int i = 0; i < 800; ++i)
        text += "Linea " + std::to_string(i % 37) + " del informe anual de la empresa.\r\n";
    std::string binary;
    unsigned x = 12345;
    for (int i = 0; i < 6000; ++i) {
        x = x * 1103515245u + 12345u;
        // The first 256 bytes run through every value from 0 to 255, so zero, CR, LF and 0x1A must
        // all survive the round trip. The other 5,744 are bits 16 to 23 of x, whose unsigned
        // arithmetic wraps, so every run gets the same bytes.
        binary += char(i < 256 ? i : int((x >> 16) & 0xFF));
    }
    return {{"INFORME.TXT", text},
            {"DATOS.BIN", binary},
            {"Carta de marzo.txt", "hola\r\n"},
            {"SUB/DENTRO.TXT", text.substr(0, 3000)}};
}

// Only regular files get an entry, so an empty directory leaves no trace in the result. Names keep
// their case: SUB/DENTRO.TXT and sub/dentro.txt are different keys.
std::map<std::string, std::string> tree(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file())
            out[fs::relative(e.path(), dir).generic_string()] = qbtest::readFile(e.path());
    return out;
}

class ZipMainWindow : public qbtest::MainWindowFixture {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp and the test body does not run, so a build without one of
        // these programs reports a skip, not a failure.
        for (const char* p : {"pkzip", "pkunzip", "command"})
            if (!fs::exists(qbtest::binDir() / p))
                GTEST_SKIP() << p << " was not built";
        openWorld();
        for (const auto& [name, bytes] : files)
            qbtest::writeFile(home.driveC() / "DOCS" / name, bytes);
        fs::create_directories(home.driveC() / "ARCH");
        fs::create_directories(home.driveC() / "SALIDA");
        configure(QStringLiteral("Pkzip"), QStringLiteral("C:\\QUILLBOX\\PROGRAMAS\\PKZIP.EXE"));
        configure(QStringLiteral("Pkunzip"), QStringLiteral("C:\\QUILLBOX\\PROGRAMAS\\PKUNZIP.EXE"));
        // A fatal failure inside openMainWindow() returns only from that function. The macro ends
        // SetUp too, which keeps the body from running without a window.
        ASSERT_NO_FATAL_FAILURE(openMainWindow());
    }

    const std::map<std::string, std::string> files = sampleFiles();
};

TEST_F(ZipMainWindow, CompressADirectoryWithPkzipAndExtractItElsewhereByteForByte) {
    // Compress with no entry clicked: the whole directory, and its subdirectory through the options.
    win->selectUsarEntry(qb::Archiver::Pkzip);
    ASSERT_EQ(win->usarCurrent(), qb::Archiver::Pkzip);
    win->setDirPath(QStringLiteral("C:\\DOCS"));
    // Queued before runCommand(), because the window it acts on appears during that call. A failed
    // ASSERT_NE leaves only this lambda, not the test.
    script.then([&](QWidget* w) {
        auto* d = qobject_cast<qb::fcomprimir*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Comprimir -[Pkzip]"));
        EXPECT_TRUE(d->wholeDirectory());
        // This has to be in place before btn[2] is clicked. It builds the options window itself,
        // so the clicks reach it without a second queued step.
        d->showOptions = [&](qb::fcomprimir& c) {
            qb::fopciones o(*win, c.txthacia->text(), &c);
            o.activate();
            o.General[4]->click(); // "Incluir subdirectorios"
            o.btn[0]->click();
        };
        d->btn[2]->click();
        d->txthacia->setText(QStringLiteral("c:\\arch\\docs.zip"));
        d->btn[0]->click();
    });
    win->runCommand(qb::Command::Compress);
    ASSERT_GE(messages.shown().size(), 2u);
    // The last message is the outcome and the one before it the command line; the size check above
    // keeps the unsigned index from wrapping. With no entry selected the command ends in *.*, and
    // the subdirectory option shows as -rp.
    EXPECT_EQ(messages.shown()[messages.shown().size() - 2].text.toStdString(),
              "C:\\QUILLBOX\\PROGRAMAS\\PKZIP.EXE -a c:\\arch\\docs.zip -ex  -rp  -ex  "
              "-x@c:\\quillbox\\files.exc c:\\docs\\*.*");
    ASSERT_EQ(messages.shown().back().text, QStringLiteral("Exito en la acción realizada"));
    ASSERT_TRUE(fs::exists(home.driveC() / "ARCH" / "docs.zip"));
    // Without this, the two messages from compressing could satisfy the size check after the
    // extraction.
    messages.clear();

    // Extract it with its directories (Mantener) into C:\SALIDA.
    win->setDirPath(QStringLiteral("C:\\ARCH"));
    ASSERT_EQ(win->List1->items(), QStringList{QStringLiteral("docs.zip")});
    win->List1->setSelected(0, true);
    // Declared outside the lambda because the names are read while the extract window is open and
    // compared after it has closed.
    QStringList members;
    script.then([&](QWidget* w) {
        auto* d = qobject_cast<qb::fdescomprimir*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Descomprimir -[Pkunzip]"));
        members = d->List2->items();
        d->Mantener->click();
        d->txthacia->setText(QStringLiteral("c:\\salida"));
        d->btn[0]->click();
    });
    win->runCommand(qb::Command::Extract);

    // The expectations inside the lambdas count only if both windows really appeared.
    EXPECT_TRUE(script.done());
    members.sort();
    EXPECT_EQ(members, (QStringList{QStringLiteral("carta de marzo.txt"), QStringLiteral("datos.bin"),
                                    QStringLiteral("informe.txt"), QStringLiteral("sub\\dentro.txt")}));
    ASSERT_GE(messages.shown().size(), 2u);
    // The directory was typed without a final backslash; the command must carry one.
    EXPECT_EQ(messages.shown()[messages.shown().size() - 2].text.toStdString(),
              "C:\\QUILLBOX\\PROGRAMAS\\PKUNZIP.EXE -d c:\\arch\\docs.zip  c:\\salida\\");
    EXPECT_EQ(messages.shown().back().text, QStringLiteral("Exito en la acción realizada"));
    // Equality covers names, their case, contents and the absence of extra files, although the
    // window lists the members in lower case. EXPECT_TRUE keeps a failure from printing the binary
    // data.
    EXPECT_TRUE(tree(home.driveC() / "SALIDA") == files) << "the extracted tree differs from the sources";
    for (const char* f : {"files.txt", "files.exc", "archivos.lst", "quibat.bat", "error.err"})
        EXPECT_FALSE(fs::exists(home.driveC() / "QUILLBOX" / f)) << f;
}

} // namespace
