/*
 * Checks how DOS-style names become host files, for single paths, wildcard arguments, list files
 * and member patterns. Each fixture test builds a small tree on drive C of a temporary home and
 * asks a Paths object for host paths or sorted file lists. A failed call gives an empty result and
 * leaves its message in why. The member patterns are plain string work and need no tree.
 */
#include "tools/standin/dos_paths.h"

#include "temp_home.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

namespace fs = std::filesystem;

class StandinDosPaths : public ::testing::Test {
protected:
    qbtest::TempHome home;
    // Must stay below home: members are initialized in declaration order, and the DOS world is to
    // open on the temporary home.
    standin::Paths paths = standin::Paths::dosWorld(dos::World::open());

    fs::path docs() const { return home.driveC() / "Docs"; }
    void SetUp() override {
        qbtest::writeFile(docs() / "carta.txt", "1");
        qbtest::writeFile(docs() / "CARTA2.TXT", "2");
        qbtest::writeFile(docs() / "foto.bmp", "3");
        qbtest::writeFile(docs() / ".oculto.txt", "4");
        qbtest::writeFile(docs() / "sub" / "nota.txt", "5");
        // Legal on the host, but a colon ends a drive in DOS, so no expansion below may return it,
        // not even the one that includes hidden files.
        qbtest::writeFile(docs() / "sub" / "mal:nombre.txt", "6");
        qbtest::writeFile(docs() / ".config" / "ajuste.txt", "7");
    }
};

std::vector<std::string> relatives(const std::vector<standin::FoundFile>& files) {
    std::vector<std::string> out;
    for (const auto& f : files)
        out.push_back(f.relative);
    return out;
}

TEST_F(StandinDosPaths, PathsResolveThroughTheDriveMapWithoutRegardToCase) {
    std::string why;
    EXPECT_EQ(paths.existing("C:\\DOCS\\CARTA.TXT", why), docs() / "carta.txt");
    // The directory takes its spelling from disk (Docs), the new last part keeps what was typed.
    EXPECT_EQ(paths.forCreate("c:\\docs\\NUEVO.RAR", why), docs() / "NUEVO.RAR");
    EXPECT_FALSE(paths.existing("C:\\DOCS\\NADA.TXT", why));
    EXPECT_EQ(why, "C:\\DOCS\\NADA.TXT: Path not found");
    EXPECT_FALSE(paths.forCreate("C:\\NODIR\\X.RAR", why));
    EXPECT_EQ(why, "C:\\NODIR\\X.RAR: Path not found");
    EXPECT_FALSE(paths.forCreate("C:\\DOCS\\A|B", why)) << "a name that could change a command line";
    EXPECT_EQ(paths.shown(docs() / "carta.txt"), "C:\\Docs\\carta.txt");
}

TEST_F(StandinDosPaths, FileArgumentsExpandLikeDos) {
    struct Case {
        std::string arg;
        bool recurse;
        std::vector<std::string> files;
    };
    // Results are in byte order, so CARTA2.TXT precedes carta.txt (C is 0x43, c is 0x63). CARTA?.*
    // skips carta.txt because the ? needs a character after the five letters. A dot file appears
    // only when named exactly.
    const std::vector<Case> cases = {
        {"C:\\DOCS\\CARTA.TXT", false, {"carta.txt"}},
        {"C:\\DOCS\\*.TXT", false, {"CARTA2.TXT", "carta.txt"}},
        {"C:\\DOCS\\CARTA?.*", false, {"CARTA2.TXT"}},
        {"C:\\DOCS", false, {"CARTA2.TXT", "carta.txt", "foto.bmp"}},
        {"C:\\DOCS\\", false, {"CARTA2.TXT", "carta.txt", "foto.bmp"}},
        {"C:\\DOCS\\*.TXT", true, {"CARTA2.TXT", "carta.txt", "sub/nota.txt"}},
        {"C:\\DOCS\\.OCULTO.TXT", false, {".oculto.txt"}},
    };
    for (const Case& c : cases) {
        std::string why;
        auto found = paths.expand(c.arg, c.recurse, why);
        ASSERT_TRUE(found) << c.arg << ": " << why;
        EXPECT_EQ(relatives(*found), c.files) << c.arg;
    }
    std::string why;
    auto withHidden = paths.expand("C:\\DOCS\\*.TXT", true, why, true);
    ASSERT_TRUE(withHidden) << why;
    EXPECT_EQ(relatives(*withHidden), (std::vector<std::string>{".config/ajuste.txt", ".oculto.txt",
                                                                "CARTA2.TXT", "carta.txt", "sub/nota.txt"}));
    EXPECT_FALSE(paths.expand("C:\\DOCS\\*.ZIP", false, why));
    EXPECT_EQ(why, "no file matches C:\\DOCS\\*.ZIP");
    EXPECT_FALSE(paths.expand("C:\\NADA\\*.*", false, why));
}

TEST_F(StandinDosPaths, TheDosCurrentDirectoryComesFromTheHostWorkingDirectory) {
    const fs::path before = fs::current_path();
    fs::current_path(docs());
    ::setenv("QUILLBOX_IN_DOS", "1", 1);
    // The variable and the working directory are put back before the first lookup, so the object
    // has to take in both here.
    standin::Paths fromEnv = standin::Paths::fromEnvironment();
    ::unsetenv("QUILLBOX_IN_DOS");
    fs::current_path(before);
    ASSERT_TRUE(fromEnv.inDos());
    std::string why;
    EXPECT_EQ(fromEnv.existing("CARTA.TXT", why), docs() / "carta.txt") << why;
    EXPECT_EQ(fromEnv.existing("SUB\\NOTA.TXT", why), docs() / "sub" / "nota.txt") << why;
    // Without a backslash after the colon the pattern is relative to the current directory of C:,
    // here Docs, not to the root.
    auto inCurrent = fromEnv.expand("C:*.TXT", false, why);
    ASSERT_TRUE(inCurrent) << why;
    EXPECT_EQ(relatives(*inCurrent), (std::vector<std::string>{"CARTA2.TXT", "carta.txt"}));
    EXPECT_FALSE(standin::Paths::fromEnvironment().inDos());
}

TEST_F(StandinDosPaths, ListFilesAreWindows1252LinesWithoutTrailingBlanks) {
    // Byte 0xD1 is Ñ in Windows-1252. Lines holding nothing but blanks give no name, the blank
    // inside "mi carta.txt" stays, and the last line counts without a line end.
    qbtest::writeFile(home.driveC() / "QUILLBOX" / "files.txt",
                      "c:\\docs\\carta.txt   \r\nA\xD1O.TXT\t\r\n\r\n  \r\nmi carta.txt\r\nultimo");
    std::string why;
    auto names = standin::readListFile(paths, "C:\\QUILLBOX\\FILES.TXT", why);
    ASSERT_TRUE(names) << why;
    EXPECT_EQ(*names, (std::vector<std::string>{"c:\\docs\\carta.txt", "AÑO.TXT", "mi carta.txt", "ultimo"}));
    EXPECT_FALSE(standin::readListFiles(paths, {"C:\\QUILLBOX\\FILES.TXT", "C:\\QUILLBOX\\NADA.TXT"}, why));
    EXPECT_EQ(why, "list file C:\\QUILLBOX\\NADA.TXT: Path not found");
}

TEST(StandinMemberMatch, WildcardsAsDosMatchesThem) {
    struct Case {
        std::string pattern, member;
        bool match;
    };
    // A pattern without a directory is held against the last component, so *.TXT takes
    // dir/carta.txt. With one, the whole path must fit, so dir\*.txt refuses x/dir/a.txt.
    const std::vector<Case> cases = {
        {"*.*", "dir/README", true}, {"*.TXT", "dir/carta.txt", true},  {"CARTA", "carta.txt", false},
        {"CARTA.*", "CARTA", true},  {"dir\\*.txt", "dir/a.txt", true}, {"dir\\*.txt", "x/dir/a.txt", false},
        {"?.TXT", "ab.txt", false},  {"a?.txt", "ab.txt", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(standin::memberMatches(c.pattern, c.member), c.match) << c.pattern << " " << c.member;
}

} // namespace
