// The quillbox command line: argument reading, host files placed on the DOS world's drives, and the
// choice of where an extraction beside an archive ends up.
#include "frontend/app/command_line.h"
#include "frontend/app/extract_here.h"
#include "frontend/app/start_with_files.h"
#include "platform/dos/dos_world.h"
#include "temp_home.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using Mode = qb::CommandLineRequest::Mode;

TEST(CommandLine, ModesFilesAndErrors) {
    struct Case {
        QStringList args;
        Mode mode;
        QStringList files;
        bool quiet = false;
    };
    const Case cases[] = {
        {{}, Mode::Window, {}},
        {{"/home/ana/cartas.zip"}, Mode::OpenFile, {"/home/ana/cartas.zip"}},
        {{"--extract-here", "a.zip", "b.arj"}, Mode::ExtractHere, {"a.zip", "b.arj"}},
        {{"a.zip", "--extract-here", "--quiet", "b.arj"}, Mode::ExtractHere, {"a.zip", "b.arj"}, true},
        {{"--compress", "x.txt", "y.txt"}, Mode::Compress, {"x.txt", "y.txt"}},
        {{"--", "-raro.txt"}, Mode::OpenFile, {"-raro.txt"}},
        {{"--compress", "--", "--help"}, Mode::Compress, {"--help"}},
        {{"x", "--help"}, Mode::Help, {}},
        {{"--version"}, Mode::Version, {}},
        // Several files to open, as a file manager passes them.
        {{"a.zip", "b.zip"}, Mode::OpenFile, {"a.zip", "b.zip"}},
        // Errors: an unknown option, an action without files, two actions, "".
        {{"--extraer"}, Mode::Error, {}},
        {{"--extract-here"}, Mode::Error, {}},
        {{"--compress", "a", "--extract-here", "b"}, Mode::Error, {}},
        {{"--compress", ""}, Mode::Error, {}},
    };
    for (const Case& c : cases) {
        const qb::CommandLineRequest r = qb::parseCommandLine(c.args);
        const std::string label = c.args.join(' ').toStdString();
        EXPECT_EQ(r.mode, c.mode) << label;
        if (c.mode == Mode::Error) {
            EXPECT_FALSE(r.error.isEmpty()) << label;
            continue;
        }
        if (c.mode != Mode::Help && c.mode != Mode::Version) {
            EXPECT_EQ(r.files, c.files) << label;
        }
        EXPECT_EQ(r.quiet, c.quiet) << label;
    }
}

TEST(CommandLine, DisplayNamedByQtsOptionOrTheEnvironment) {
    struct Case {
        QStringList args;
        const char* variable; // set to a value, or nullptr for none
        bool named;
    };
    const Case cases[] = {
        {{}, nullptr, false},
        {{"a.zip"}, nullptr, false},
        {{"-platform", "offscreen"}, nullptr, true},
        {{"-platform=xcb"}, nullptr, true},
        {{"--", "-platform"}, nullptr, false}, // a file of that name
        {{}, "DISPLAY", true},
        {{}, "WAYLAND_DISPLAY", true},
        {{}, "QT_QPA_PLATFORM", true},
        {{}, "XDG_SESSION_TYPE", false},
    };
    for (const Case& c : cases) {
        QProcessEnvironment env;
        if (c.variable)
            env.insert(QLatin1String(c.variable), QStringLiteral(":1"));
        EXPECT_EQ(qb::displayNamed(c.args, env), c.named)
            << c.args.join(' ').toStdString() << " " << (c.variable ? c.variable : "-");
    }
    // Only a quiet extraction runs without a window.
    EXPECT_TRUE(qb::runsWithoutWindow(qb::parseCommandLine({"--extract-here", "--quiet", "a.zip"})));
    EXPECT_FALSE(qb::runsWithoutWindow(qb::parseCommandLine({"--extract-here", "a.zip"})));
    EXPECT_FALSE(qb::runsWithoutWindow(qb::parseCommandLine({"--quiet", "a.zip"})));
}

TEST(CommandLine, HelpNamesEveryOption) {
    const QString help = qb::commandLineHelpText();
    for (const char* option : {"--extract-here", "--compress", "--quiet", "--help", "--version"})
        EXPECT_TRUE(help.contains(QLatin1String(option))) << option;
    EXPECT_TRUE(qb::versionText().startsWith(QStringLiteral("Quillbox ")));
}

// The drive is the one whose host directory is the longest prefix of the file's path.
TEST(DosLocation, LongestDriveRootWins) {
    qbtest::TempHome home;
    const fs::path docs = home.root() / "docs";
    const fs::path deep = docs / "Proyectos";
    fs::create_directories(deep / "Sub");
    qbtest::writeFile(deep / "Sub" / "Cartas.ZIP", "x");
    qbtest::writeFile(docs / "nota.txt", "x");
    qbtest::writeFile(home.root() / "home" / "raiz.txt", "x");
    qbtest::writeFile(home.root() / "mal|nombre.zip", "x");

    dos::World::open(home.prefix()); // lays out the prefix
    dos::DriveMap map = dos::DriveMap::defaults(home.prefix());
    map.set('D', docs);
    map.set('P', deep);
    ASSERT_TRUE(map.save(home.prefix()));
    const dos::World world = dos::World::open(home.prefix());

    struct Case {
        fs::path file;
        std::optional<std::string> dir, name;
    };
    const Case cases[] = {
        {deep / "Sub" / "Cartas.ZIP", "P:\\Sub", "cartas.zip"},
        {docs / "nota.txt", "D:\\", "nota.txt"},
        // H: is HOME.
        {home.root() / "home" / "raiz.txt", "H:\\", "raiz.txt"},
        // Outside every drive but the root of the host: Z:.
        {"/etc/hostname", "Z:\\etc", "hostname"},
        // A name DOS cannot hold is not placed anywhere.
        {home.root() / "mal|nombre.zip", std::nullopt, std::nullopt},
        // A drive root names no file.
        {docs, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto loc = qb::dosLocationOf(world, c.file);
        if (!c.dir) {
            EXPECT_FALSE(loc) << c.file;
            continue;
        }
        ASSERT_TRUE(loc) << c.file;
        EXPECT_EQ(loc->dir, *c.dir) << c.file;
        EXPECT_EQ(loc->name, *c.name) << c.file;
    }

    // Without Z: ("Z=" takes it out of the map) a file outside the other drives has no place.
    qbtest::writeFile(home.prefix() / "drives.ini", "[drives]\nC=drive_c\nZ=\n");
    EXPECT_FALSE(qb::dosLocationOf(dos::World::open(home.prefix()), "/etc/hostname"));
}

TEST(ExtractHere, FolderNamesAndDecompressors) {
    EXPECT_EQ(qb::extractFolderName("cartas.zip"), "cartas");
    EXPECT_EQ(qb::extractFolderName("mi.copia.arj"), "mi.copia");
    EXPECT_EQ(qb::extractFolderName(".zip"), ".zip (contenido)");
    EXPECT_EQ(qb::extractFolderName("sinpunto"), "sinpunto (contenido)");

    EXPECT_EQ(qb::decompressorOfType("zip"), qb::Archiver::Pkunzip);
    EXPECT_EQ(qb::decompressorOfType("arj"), qb::Archiver::Arj);
    EXPECT_EQ(qb::decompressorOfType("lzh"), qb::Archiver::Lha);
    EXPECT_EQ(qb::decompressorOfType("vex"), qb::Archiver::Vex);
    EXPECT_EQ(qb::decompressorOfType("rar"), qb::Archiver::Rar);
    EXPECT_FALSE(qb::decompressorOfType("txt"));

    EXPECT_EQ(qb::soleTopFolder({{"fotos", true}}), QString("fotos"));
    EXPECT_FALSE(qb::soleTopFolder({{"leeme.txt", false}}));
    EXPECT_FALSE(qb::soleTopFolder({{"fotos", true}, {"leeme.txt", false}}));
    EXPECT_FALSE(qb::soleTopFolder({}));
}

TEST(ExtractHere, PlacementBesideTheArchive) {
    qbtest::TempHome home;
    const fs::path dir = home.root() / "arch";
    const fs::path archive = dir / "fotos.zip";
    qbtest::writeFile(archive, "x");

    // One top folder whose name is free: it goes straight beside the archive.
    const fs::path work1 = dir / "qbAAAAAA";
    qbtest::writeFile(work1 / "viaje" / "a.jpg", "x");
    qb::Placement p = qb::chooseExtractPlacement(work1, archive);
    EXPECT_EQ(p.from, work1 / "viaje");
    EXPECT_EQ(p.to, dir / "viaje");

    // The top folder's name is taken: the work folder becomes the archive's folder.
    fs::create_directories(dir / "viaje");
    p = qb::chooseExtractPlacement(work1, archive);
    EXPECT_EQ(p.from, work1);
    EXPECT_EQ(p.to, dir / "fotos");

    // Loose files, with the archive's folder name taken twice: the next free number.
    const fs::path work2 = dir / "qbBBBBBB";
    qbtest::writeFile(work2 / "a.txt", "x");
    qbtest::writeFile(work2 / "b.txt", "x");
    fs::create_directories(dir / "fotos");
    qbtest::writeFile(dir / "fotos (2)", "a file takes the name too");
    p = qb::chooseExtractPlacement(work2, archive);
    EXPECT_EQ(p.from, work2);
    EXPECT_EQ(p.to, dir / "fotos (3)");

    // A link whose target is gone still holds its name: neither the top folder nor the files go there.
    const fs::path other = home.root() / "otro";
    qbtest::writeFile(other / "lista.txt", "x");
    fs::create_directory_symlink(home.root() / "no-existe", other / "lista");
    fs::create_directory_symlink(home.root() / "no-existe", other / "viaje");
    const fs::path work3 = other / "qbCCCCCC";
    qbtest::writeFile(work3 / "viaje" / "a.jpg", "x");
    p = qb::chooseExtractPlacement(work3, other / "lista.zip");
    EXPECT_EQ(p.from, work3);
    EXPECT_EQ(p.to, other / "lista (2)");
}

TEST(StartWithFiles, RowsOfNames) {
    const QStringList items = {"a.txt", "cartas.zip", "b.txt", "nota.arj"};
    EXPECT_EQ(qb::rowsOfNames(items, {"nota.arj", "cartas.zip"}), (QList<int>{1, 3}));
    EXPECT_TRUE(qb::rowsOfNames(items, {"otra.zip"}).isEmpty());
}

} // namespace
