// The installed program, away from its build tree: "cmake --install" into a temporary prefix, that
// prefix moved elsewhere, and the moved quillbox started offscreen in a fresh DOS world. Where the host
// allows a private mount namespace the build tree is covered by an empty file system for the run, so
// nothing of it can be reached; either way every program link the world gets must point into the moved
// prefix. Two archives are extracted through the installed C:\COMMAND.COM, the Vex archiver among them.
#include "platform/batch/install_programs.h"
#include "temp_home.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string shq(const fs::path& p) {
    return "'" + p.string() + "'";
}

// Runs a shell command, its output into log; returns the exit status.
int sh(const std::string& command, const fs::path& log) {
    const int status = std::system(("(" + command + ") >" + shq(log) + " 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool inside(const fs::path& path, const fs::path& dir) {
    const std::string p = path.string(), d = dir.string() + "/";
    return p.rfind(d, 0) == 0;
}

class Installed : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root = home().root();
        const fs::path staging = root / "staging";
        ASSERT_EQ(sh(std::string(QB_CMAKE_COMMAND) + " --install " + shq(QB_BINARY_DIR) + " --prefix " +
                         shq(staging),
                     root / "install.log"),
                  0)
            << qbtest::readFile(root / "install.log");
        // The installation is moved as a whole: nothing may refer to where it was installed either.
        prefix = root / "moved" / "usr";
        fs::create_directories(prefix.parent_path());
        fs::rename(staging, prefix);
    }
    static qbtest::TempHome& home() {
        static qbtest::TempHome h;
        return h;
    }
    // A command line for the installed program with the build tree out of reach and a clean environment:
    // no display of any kind (DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM), as in a terminal on a server.
    static std::string isolated(const std::string& command, const fs::path& world) {
        const std::string env = "env -i PATH=/usr/bin:/bin HOME=" + shq(root / "user") +
                                " QUILLBOX_HOME=" + shq(world) + " " + command;
        if (sh("unshare -m --propagation private true", root / "probe.log") != 0)
            return env;
        return "unshare -m --propagation private sh -c " +
               shq("mount -t tmpfs none " + std::string(QB_BINARY_DIR) + " && exec " + env);
    }
    static inline fs::path root;
    static inline fs::path prefix;
};

TEST_F(Installed, LayoutOfThePrefix) {
    for (const char* file :
         {"bin/quillbox", "libexec/quillbox/command", "libexec/quillbox/qbedit", "libexec/quillbox/vex",
          "libexec/quillbox/vex251", "libexec/quillbox/vex251-stub", "libexec/quillbox/rearj.cfg",
          "share/quillbox/quillbox.hlp", "share/man/man1/vex251.1.gz", "share/doc/quillbox/copyright",
          "share/applications/io.github.quillbox.Quillbox.desktop",
          "share/metainfo/io.github.quillbox.Quillbox.metainfo.xml",
          "share/icons/hicolor/scalable/apps/quillbox.svg"})
        EXPECT_TRUE(fs::exists(prefix / file)) << file;
    // bin/vex and bin/vex251 are relative links into the program directory, so they survive the move.
    for (const char* link : {"bin/vex", "bin/vex251"}) {
        EXPECT_TRUE(fs::is_symlink(prefix / link)) << link;
        EXPECT_TRUE(fs::read_symlink(prefix / link).is_relative()) << link;
        EXPECT_EQ(sh(shq(prefix / link) + " --version", root / "version.log"), 0) << link;
    }
    EXPECT_EQ(batch::programDir(prefix / "bin"), fs::canonical(prefix / "libexec" / "quillbox"));

    // Every installed program answers --help and --version (the stubs carry no archive yet and the
    // configuration files are no programs).
    int programs = 0;
    for (const auto& e : fs::directory_iterator(prefix / "libexec" / "quillbox")) {
        const std::string name = e.path().filename().string();
        if (name.ends_with(".cfg") || name.ends_with("-stub") || name.ends_with("-sfx"))
            continue;
        for (const char* option : {"--help", "--version"}) {
            const fs::path out = root / ("answer-" + name + option);
            EXPECT_EQ(sh("env -u DISPLAY " + shq(e.path()) + " " + option, out), 0) << name << " " << option;
            EXPECT_FALSE(qbtest::readFile(out).empty()) << name << " " << option;
        }
        ++programs;
    }
    EXPECT_GE(programs, 4);
    EXPECT_EQ(
        sh("env -u DISPLAY " + shq(prefix / "bin" / "quillbox") + " --help", root / "quillbox-help.log"), 0);
    EXPECT_NE(qbtest::readFile(root / "quillbox-help.log").find("--extract-here"), std::string::npos);
}

TEST_F(Installed, FreshWorldResolvesIntoThePrefixAndRunsJobs) {
    const fs::path user = root / "user";
    const fs::path world = root / "world";
    const fs::path src = user / "src";
    qbtest::writeFile(src / "carta.txt", "carta\r\n");
    qbtest::writeFile(src / "nota.txt", "nota\r\n");
    qbtest::writeFile(src / "fotos" / "a.txt", "a\r\n");
    // The archives are made with the installed Vex archiver and Debian's zip.
    ASSERT_EQ(
        sh("cd " + shq(src) + " && " + shq(prefix / "bin" / "vex") + " a ../cartas.vex carta.txt nota.txt",
           root / "vex.log"),
        0)
        << qbtest::readFile(root / "vex.log");
    if (sh("command -v zip", root / "zip.log") == 0) {
        ASSERT_EQ(sh("cd " + shq(src) + " && zip -qr ../fotos.zip fotos", root / "zip.log"), 0);
    }

    const fs::path log = root / "run.log";
    std::string archives = shq(user / "cartas.vex");
    if (fs::exists(user / "fotos.zip"))
        archives += " " + shq(user / "fotos.zip");
    // --quiet needs no display: the outcome is printed, one line for each archive.
    const int status =
        sh(isolated(shq(prefix / "bin" / "quillbox") + " --extract-here --quiet " + archives, world), log);
    EXPECT_EQ(status, 0) << qbtest::readFile(log);
    EXPECT_NE(qbtest::readFile(log).find("cartas.vex: descomprimido en la carpeta cartas"), std::string::npos)
        << qbtest::readFile(log);

    // Each archive into its own folder: the Vex archive's loose files into "cartas", the zip's one top
    // folder straight beside it.
    EXPECT_EQ(qbtest::readFile(user / "cartas" / "carta.txt"), "carta\r\n") << qbtest::readFile(log);
    EXPECT_EQ(qbtest::readFile(user / "cartas" / "nota.txt"), "nota\r\n");
    if (fs::exists(user / "fotos.zip")) {
        EXPECT_EQ(qbtest::readFile(user / "fotos" / "a.txt"), "a\r\n");
    }

    // Every program of the world is a link into the moved prefix, none into the build tree.
    const fs::path driveC = world / "drive_c";
    int links = 0;
    for (const batch::InstalledProgram& p : batch::installedPrograms()) {
        std::string rel = p.dosPath.substr(3);
        for (char& c : rel)
            if (c == '\\')
                c = '/';
        const fs::path link = driveC / rel;
        // A program this build tree did not make (a stub needs a static zlib, say) is not installed.
        if (!fs::exists(fs::path(QB_BINARY_DIR) / "bin" / p.hostName)) {
            std::cout << p.hostName << " was not built: " << p.dosPath << " not checked\n";
            ++links;
            continue;
        }
        ASSERT_TRUE(fs::is_symlink(link)) << p.dosPath;
        const fs::path target = fs::canonical(link);
        EXPECT_TRUE(inside(target, fs::canonical(prefix))) << p.dosPath << " -> " << target;
        EXPECT_FALSE(inside(target, fs::canonical(QB_BINARY_DIR))) << p.dosPath << " -> " << target;
        ++links;
    }
    EXPECT_EQ(links, int(batch::installedPrograms().size()));
    EXPECT_TRUE(fs::is_regular_file(driveC / "QUILLBOX" / "QUILLBOX.HLP"));
}

TEST_F(Installed, AUsersOwnFileAtAProgramsDosPathIsLeftAsItIs) {
    // The user has put an editor of their own at C:\DOS\EDIT.COM, where Quillbox puts its editor.
    const fs::path world = root / "world-own-editor";
    const fs::path edit = world / "drive_c" / "DOS" / "EDIT.COM";
    const std::string own = "MZ mi propio editor\r\n";
    qbtest::writeFile(edit, own);
    fs::permissions(edit, fs::perms::owner_all);
    const fs::path user = root / "user";
    qbtest::writeFile(user / "src-own" / "carta.txt", "carta\r\n");
    const fs::path log = root / "own-editor.log";
    ASSERT_EQ(sh("cd " + shq(user / "src-own") + " && " + shq(prefix / "bin" / "vex") +
                     " a ../propio.vex carta.txt",
                 log),
              0)
        << qbtest::readFile(log);

    // Quillbox starts on that world (and puts its programs into it) to extract an archive.
    EXPECT_EQ(
        sh(isolated(shq(prefix / "bin" / "quillbox") + " --extract-here --quiet " + shq(user / "propio.vex"),
                    world),
           log),
        0)
        << qbtest::readFile(log);
    EXPECT_EQ(qbtest::readFile(user / "propio" / "carta.txt"), "carta\r\n");
    EXPECT_FALSE(fs::is_symlink(edit));
    EXPECT_TRUE(qbtest::readFile(edit) == own) << "C:\\DOS\\EDIT.COM was overwritten";
    EXPECT_EQ(fs::status(edit).permissions() & fs::perms::all, fs::perms::owner_all);
    // The other editor name is Quillbox's own.
    EXPECT_TRUE(fs::is_symlink(world / "drive_c" / "WINDOWS" / "NOTEPAD.EXE"));
}

TEST_F(Installed, CommandsThatNeedAWindowSaySoWithoutADisplay) {
    const fs::path world = root / "world-no-display";
    const fs::path user = root / "user";
    qbtest::writeFile(user / "nota.txt", "nota\r\n");
    const std::string quillbox = shq(prefix / "bin" / "quillbox");
    const std::string line = "quillbox: this command needs a window, and no display can be opened "
                             "(only --extract-here --quiet runs without one)\n";
    for (const std::string& args :
         {std::string(), shq(user / "nota.txt"), "--compress " + shq(user / "nota.txt"),
          "--extract-here " + shq(user / "nota.txt")}) {
        const fs::path log = root / "no-display.log";
        EXPECT_EQ(sh(isolated(quillbox + " " + args, world), log), 1) << args;
        EXPECT_EQ(qbtest::readFile(log), line) << args;
    }
    // A display that is named but cannot be opened: the same line, not Qt's abort.
    const fs::path log = root / "dead-display.log";
    EXPECT_EQ(sh(isolated("DISPLAY=:4711 " + quillbox, world), log), 1);
    EXPECT_EQ(qbtest::readFile(log), line);
}

TEST_F(Installed, DesktopFilesValidate) {
    const fs::path log = root / "validate.log";
    bool ran = false;
    if (sh("command -v desktop-file-validate", log) == 0) {
        ran = true;
        EXPECT_EQ(sh("desktop-file-validate " +
                         shq(prefix / "share/applications/io.github.quillbox.Quillbox.desktop"),
                     log),
                  0)
            << qbtest::readFile(log);
    } else {
        std::cout << "desktop-file-validate is not installed: the desktop entry is not validated\n";
    }
    if (sh("command -v appstreamcli", log) == 0) {
        ran = true;
        EXPECT_EQ(sh("appstreamcli validate --no-net " +
                         shq(prefix / "share/metainfo/io.github.quillbox.Quillbox.metainfo.xml"),
                     log),
                  0)
            << qbtest::readFile(log);
    } else {
        std::cout << "appstreamcli is not installed: the metadata is not validated\n";
    }
    if (!ran)
        GTEST_SKIP() << "no validator installed";
}

} // namespace
