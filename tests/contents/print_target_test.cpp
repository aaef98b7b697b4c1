// The output-file test of the print window and its messages.
#include "frontend/maintenance/contents/print_target.h"

#include "platform/dos/dos_world.h"
#include "temp_home.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using dos::Err;

// Opens a DOS world on a temporary home for each test, with one archive in C:\DOCS and a drive A:
// that has no disk. The world is held in an optional because it is opened in SetUp, from the
// prefix of a home that must already exist. home is declared before world, so the world is
// destroyed first.
class PrintTarget : public ::testing::Test {
protected:
    void SetUp() override {
        world.emplace(dos::World::open(home.prefix()));
        fs::create_directories(home.driveC() / "DOCS");
        qbtest::writeFile(home.driveC() / "DOCS" / "cartas.vex", "ARCHIVE-BYTES");
        world->drives().set('A', home.root() / "no-disk"); // mapped, not ready
    }
    // A call that succeeds changes the disk, since the file is created or emptied. Tests that make
    // several calls therefore see what the earlier ones left.
    Err test(const char* name) {
        return qb::testPrintTarget(*world, QString::fromLatin1(name), protectedFiles);
    }
    qbtest::TempHome home;
    std::optional<dos::World> world;
    // Both entries are in lower case while the tests type C:\DOCS\CARTAS.VEX and
    // c:\quillbox\FILES.TXT, so they match only if case is ignored.
    QStringList protectedFiles{QStringLiteral("c:\\docs\\cartas.vex"),
                               QStringLiteral("c:\\quillbox\\files.txt")};
};

TEST_F(PrintTarget, NewFileIsCreatedEmptyAndAnOldOneIsEmptied) {
    EXPECT_EQ(test("C:\\DOCS\\SALIDA.TXT"), Err::None);
    ASSERT_TRUE(fs::exists(home.driveC() / "DOCS" / "SALIDA.TXT"));
    EXPECT_EQ(fs::file_size(home.driveC() / "DOCS" / "SALIDA.TXT"), 0u);

    // The file has a lower-case name on the host and is typed as VIEJO.TXT. If the check created a
    // second file beside it, viejo.txt would keep its 9 bytes.
    qbtest::writeFile(home.driveC() / "DOCS" / "viejo.txt", "old print");
    EXPECT_EQ(test("c:\\docs\\VIEJO.TXT"), Err::None);
    EXPECT_EQ(fs::file_size(home.driveC() / "DOCS" / "viejo.txt"), 0u);
}

TEST_F(PrintTarget, FailuresMapToTheirErrorNumbersAndTouchNothing) {
    const std::pair<const char*, Err> cases[] = {
        {"", Err::BadFileName},
        {"C:\\DOCS\\MI SALIDA.TXT", Err::BadFileName},    // would split the command line
        {"C:\\DOCS\\A.TXT >C:\\X.TXT", Err::BadFileName}, // a second redirection
        {"C:\\DOCS\\A|B.TXT", Err::BadFileName},
        {"C:\\DOCS\\A?.TXT", Err::BadFileName},        // DOS cannot hold it
        {"C:\\DOCS\\CARTAS.VEX", Err::BadFileName},    // the archive being printed
        {"c:\\quillbox\\FILES.TXT", Err::BadFileName}, // the job's list file
        {"C:\\NOSUCH\\SALIDA.TXT", Err::PathNotFound},
        {"A:\\SALIDA.TXT", Err::DiskNotReady},
        {"C:\\DOCS", Err::PathFileAccess}, // a directory
        {"Z:\\DEV\\FULL", Err::DiskFull},  // writes fail with "no space"
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(test(name), expected) << name;
    // An accepted name gets its file emptied, so the unchanged bytes show that the archive was
    // refused before it was opened for writing.
    EXPECT_EQ(qbtest::readFile(home.driveC() / "DOCS" / "cartas.vex"), "ARCHIVE-BYTES");
    EXPECT_FALSE(fs::exists(home.driveC() / "QUILLBOX" / "files.txt"));
    EXPECT_FALSE(fs::exists(home.driveC() / "DOCS" / "MI SALIDA.TXT"));
}

TEST_F(PrintTarget, ReadOnlyDirectoryIsPermissionDenied) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only directories";
    fs::create_directories(home.driveC() / "RO");
    // The execute bit stays so that the directory can still be entered. The failure then comes
    // from creating the file, not from reaching the path.
    fs::permissions(home.driveC() / "RO", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(test("C:\\RO\\SALIDA.TXT"), Err::PermissionDenied);
    // EXPECT_EQ does not leave the test when it fails, so the mode is given back in either case.
    fs::permissions(home.driveC() / "RO", fs::perms::owner_all);
}

TEST_F(PrintTarget, DevicesPassUntouched) {
    // A device name counts in either case, and also with a directory and an extension, as in
    // c:\docs\nul.txt.
    for (const char* name : {"LPT1", "prn", "NUL", "c:\\docs\\nul.txt"})
        EXPECT_EQ(test(name), Err::None) << name;
    // DOCS exists, so a check that took the name for an ordinary file would have created it here.
    EXPECT_FALSE(fs::exists(home.driveC() / "DOCS" / "nul.txt"));
}

TEST(PrintTargetMessages, DiskFullNamesTheDriveAndTheOthersAskForADosName) {
    // The drive in the text is taken from the path as typed: a:\salida.txt gives "unidad a:", in
    // lower case.
    EXPECT_EQ(qb::printTargetErrorMessage(Err::DiskFull, QStringLiteral("a:\\salida.txt")),
              QStringLiteral("No hay espacio para imprimir en la \r\nunidad a:\r\n\r\n"
                             "Inserte un disco con espacio y vuelva\r\na intentar.\r\n"));
    const QString badName = QStringLiteral(
        "El nombre del archivo es incorrecto.\r\n\r\nDigite el nombre del archivo, según la normas\r\n"
        "del DOS.\r\nSi es hacia una unidad de disco flexible\r\nasegurese que este desprotegida, que "
        "exista\r\nun disquette en ella y que la unidad este disponible.");
    for (Err e : {Err::BadFileName, Err::DeviceUnavailable, Err::PermissionDenied, Err::DiskNotReady,
                  Err::PathFileAccess, Err::PathNotFound})
        EXPECT_EQ(qb::printTargetErrorMessage(e, QStringLiteral("a:\\salida.txt")), badName)
            << static_cast<int>(e);
    EXPECT_TRUE(qb::printTargetErrorMessage(Err::None, QStringLiteral("a:\\x")).isEmpty());
}

} // namespace
