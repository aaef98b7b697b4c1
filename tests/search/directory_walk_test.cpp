// The walk shared by the program search and the directory list, on generated trees.
#include "frontend/maintenance/search/directory_list.h"
#include "frontend/maintenance/search/program_search.h"
#include "search_world.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

namespace {

namespace fs = std::filesystem;
using qb::DirSuffix;

// The expected walk, written independently of the code under test: depth first, children in the order
// the host lists them, dot names left out. Only for trees without links.
void expectedWalk(const fs::path& host, const std::string& dos, QStringList& out) {
    for (const auto& e : fs::directory_iterator(host)) {
        const std::string name = e.path().filename().string();
        if (!e.is_directory() || name[0] == '.')
            continue;
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char ch) { return std::tolower(ch); });
        out << QString::fromStdString(dos + lower);
        expectedWalk(e.path(), dos + lower + "\\", out);
    }
}

// In a child process of a test: hands the temporary tree to an ordinary user and becomes that user,
// so that permissions count (a root process reads and writes every directory).
void becomeOrdinaryUser(const fs::path& root) {
    if (geteuid() != 0)
        return;
    const uid_t nobody = 65534;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it)
        if (::lchown(it->path().c_str(), nobody, nobody) != 0)
            _exit(3);
    if (::chown(root.c_str(), nobody, nobody) != 0 || ::setresgid(nobody, nobody, nobody) != 0 ||
        ::setresuid(nobody, nobody, nobody) != 0)
        _exit(3);
}

class Walk : public qbtest::SearchWorld {
protected:
    QStringList collect(DirSuffix suffix = DirSuffix::None) const {
        return qb::collectDirectories(world, "c:\\", suffix);
    }
    qb::ProgramBoxes search(qb::ProgramBoxes boxes = {}) const {
        qb::searchDisk(world, "c:\\", boxes);
        return boxes;
    }
    static constexpr std::size_t kArj = 0, kRearjCfg = 3, kVex = 5, kRcvtCfg = 12;
};

TEST_F(Walk, ListsEveryDirectoryDepthFirstInHostOrderWithTheChosenEnding) {
    for (const char* d : {"Docs/Cartas/2024", "Docs/Cartas/2025", "Docs/Facturas", "Juegos",
                          "Mis Programas/Util", "z", "a/b/c/d/e"})
        dir(d);
    QStringList expected;
    expectedWalk(home.driveC(), "c:\\", expected);
    ASSERT_GT(expected.size(), 14);

    EXPECT_EQ(collect(DirSuffix::None), expected);
    QStringList withBackslash;
    for (const QString& d : expected)
        withBackslash << d + '\\';
    EXPECT_EQ(collect(DirSuffix::Backslash), withBackslash);
    EXPECT_TRUE(expected.contains(QStringLiteral("c:\\mis programas\\util")));
}

TEST_F(Walk, HiddenDirectoriesAndEverythingBelowThemAreLeftOutOfBothWalks) {
    dir("visible/sub");
    file(".oculto/arj.exe");
    file(".oculto/sub/vex.exe");
    file("visible/.tambien/rar.exe");
    dir(".oculto/sub/mas");

    const QStringList dirs = collect();
    for (const QString& d : dirs)
        EXPECT_FALSE(d.contains(u'.')) << d.toStdString();
    EXPECT_TRUE(dirs.contains(QStringLiteral("c:\\visible\\sub")));
    EXPECT_EQ(search(), qb::ProgramBoxes{});
}

TEST_F(Walk, FindsProgramsBelowTheRootInLowerCaseButNotInTheRootItself) {
    file("ARJ.EXE");            // root: not searched
    file("Herram/Rcvt.Cfg");    // any case on the host
    file("Herram/rearj.cfg/x"); // a directory of that name is no file
    file("Herram/notas.txt");
    file("Herram/Sub/VEX.EXE", ""); // an empty file is still found; Aceptar refuses it later

    qb::ProgramBoxes before{};
    before[kArj] = QStringLiteral("c:\\viejo\\arj.exe"); // not found: the box keeps its text
    const qb::ProgramBoxes boxes = search(before);
    EXPECT_EQ(boxes[kArj], QStringLiteral("c:\\viejo\\arj.exe"));
    EXPECT_EQ(boxes[kRcvtCfg], QStringLiteral("c:\\herram\\rcvt.cfg"));
    EXPECT_EQ(boxes[kVex], QStringLiteral("c:\\herram\\sub\\vex.exe"));
    EXPECT_EQ(boxes[kRearjCfg], QString());
}

TEST_F(Walk, ALaterFindOverwritesAnEarlierOne) {
    // Several copies, so that whatever order the host lists them in, one comes later than the others.
    for (const char* d : {"a", "b", "c/d", "e"})
        file(std::string(d) + "/arj.exe");
    const QStringList order = collect();
    QString last;
    for (const QString& d : order)
        if (fs::exists(c(QString(d.mid(3) + QStringLiteral("\\arj.exe")).replace(u'\\', u'/').toStdString())))
            last = d;
    ASSERT_FALSE(last.isEmpty());
    EXPECT_EQ(search()[kArj], last + QStringLiteral("\\arj.exe"));
}

TEST_F(Walk, ADirectoryReachedAgainThroughALinkIsWalkedOnce) {
    dir("a/sub");
    dir("b");
    fs::create_directory_symlink(c("a"), c("a/sub/vuelta")); // loop back to an ancestor
    fs::create_directory_symlink(c("b"), c("a/haciab"));     // a second way to b
    fs::create_directory_symlink(c("nada"), c("a/rota"));    // dangling: not a directory
    file("b/pkzip.exe");

    const QStringList dirs = collect();
    // a, a\sub, one name for b, and the four directories of the first-start layout.
    EXPECT_EQ(dirs.size(), 3 + 4) << dirs.join(u' ').toStdString();
    EXPECT_EQ(dirs.filter(QStringLiteral("vuelta")), QStringList{});
    EXPECT_EQ(dirs.filter(QStringLiteral("rota")), QStringList{});
    const bool viaLink = dirs.contains(QStringLiteral("c:\\a\\haciab"));
    EXPECT_NE(viaLink, dirs.contains(QStringLiteral("c:\\b")));
    EXPECT_EQ(search()[6],
              viaLink ? QStringLiteral("c:\\a\\haciab\\pkzip.exe") : QStringLiteral("c:\\b\\pkzip.exe"));
}

TEST_F(Walk, AVeryDeepTreeIsWalkedToTheBottom) {
    std::string rel = "d";
    fs::create_directory(c(rel));
    for (int i = 1; i < 1500; ++i) {
        rel += "/d";
        fs::create_directory(c(rel));
    }
    file(rel + "/lha.exe");
    const QStringList dirs = collect();
    ASSERT_EQ(dirs.size(), 1500 + 4);
    std::string deepest = "c:\\" + rel;
    std::replace(deepest.begin(), deepest.end(), '/', '\\');
    EXPECT_TRUE(dirs.contains(QString::fromStdString(deepest)));
    EXPECT_EQ(search()[4], QString::fromStdString(deepest + "\\lha.exe"));
}

TEST_F(Walk, UnreadableDirectoriesYieldNoEntriesAndTheWalkGoesOn) {
    dir("cerrado/dentro");
    dir("despues");
    file("despues/rar.exe");
    // The walk runs in a child process as an ordinary user: a root process reads every directory.
    EXPECT_EXIT(
        {
            becomeOrdinaryUser(home.root());
            ::chmod(c("cerrado").c_str(), 0300); // writable and enterable, but its names cannot be read
            const QStringList dirs = collect();
            qb::ProgramBoxes boxes{};
            qb::searchDisk(world, "c:\\", boxes);
            const bool ok = dirs.contains(QStringLiteral("c:\\cerrado")) &&
                            !dirs.contains(QStringLiteral("c:\\cerrado\\dentro")) &&
                            dirs.contains(QStringLiteral("c:\\despues")) &&
                            boxes[10] == QStringLiteral("c:\\despues\\rar.exe");
            fprintf(stderr, "%s\n", dirs.join(u' ').toStdString().c_str());
            _exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(Walk, DirectoriesThatAreReadOnlyForDosAreLeftOut) {
    dir("escribible/sub");
    dir("solo-lectura/sub");
    file("solo-lectura/sub/arj.exe");
    EXPECT_EXIT(
        {
            becomeOrdinaryUser(home.root());
            ::chmod(c("solo-lectura").c_str(), 0555);
            const QStringList dirs = collect();
            qb::ProgramBoxes boxes{};
            qb::searchDisk(world, "c:\\", boxes);
            const bool ok = dirs.contains(QStringLiteral("c:\\escribible\\sub")) &&
                            dirs.filter(QStringLiteral("solo-lectura")).isEmpty() && boxes[0].isEmpty();
            fprintf(stderr, "%s\n", dirs.join(u' ').toStdString().c_str());
            _exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(Walk, ARootThatCannotBeResolvedGivesNothing) {
    EXPECT_EQ(qb::collectDirectories(world, "q:\\", DirSuffix::None), QStringList{});
    fs::remove_all(home.driveC());
    EXPECT_EQ(collect(), QStringList{});
}

} // namespace
