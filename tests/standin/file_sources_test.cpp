/*
 * Checks how the names, list files and exclusions of a command become one list of source files. A
 * SourceChoice carries the request, and gatherSources returns the files, the arguments they came
 * from, the problems met and whether the set is complete. Problems with single files are collected
 * and the rest still goes through, while an unreadable list file gives no result at all. Most
 * requests use host paths; one uses a DOS pattern on the same tree.
 */
#include "tools/standin/file_sources.h"

#include "platform/dos/cp1252.h"
#include "platform/dos/dos_world.h"
#include "temp_home.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Pairs each file with the text of the argument that brought it in. The argument member is an
// index into arguments, so a wrong index shows up here as a wrong pair.
std::vector<std::string> relatives(const standin::GatheredSources& g) {
    std::vector<std::string> out;
    for (const auto& f : g.files)
        out.push_back(f.relative + "@" + g.arguments[f.argument]);
    return out;
}

class StandinFileSources : public ::testing::Test {
protected:
    qbtest::TempHome home;
    fs::path docs;
    standin::Paths paths = standin::Paths::host();

    void SetUp() override {
        // An empty string means the layout was made; otherwise its text is shown and the test
        // stops before writing files.
        ASSERT_EQ(dos::ensureLayout(home.prefix()), "");
        docs = home.driveC() / "DOCS";
        qbtest::writeFile(docs / "carta.txt", "1");
        qbtest::writeFile(docs / "Bravo.txt", "2");
        qbtest::writeFile(docs / "alfa.doc", "3");
        qbtest::writeFile(docs / ".oculto.txt", "4");
        qbtest::writeFile(docs / "SUB" / "nota.txt", "5");
        qbtest::writeFile(docs / ".priv" / "clave.txt", "6");
        qbtest::writeFile(docs / "docs.zip", "the archive");
        // Two names for data already in the tree: the hard link shares the file itself with
        // carta.txt, the symbolic link resolves to alfa.doc. Neither may add a second entry.
        fs::create_hard_link(docs / "carta.txt", docs / "copia.txt");
        fs::create_symlink(docs / "alfa.doc", docs / "enlace.doc");
    }
    std::string at(const std::string& name) const { return (docs / name).string(); }
};

TEST_F(StandinFileSources, EachFileOnceInTheOrderNamedWithExclusionsAndWithoutTheArchive) {
    ASSERT_TRUE(
        dos::writeTextLines(home.root() / "files.lst", {"  " + at("*.doc") + "   ", "", at("carta.txt")}));
    ASSERT_TRUE(dos::writeTextLines(home.root() / "files.exc", {"*.zip"}));
    standin::SourceChoice choice;
    choice.names = {at("carta.txt"), at("*.txt")};
    choice.listFiles = {(home.root() / "files.lst").string()};
    choice.exclusionNames = {"bravo.*"};
    choice.exclusionFiles = {(home.root() / "files.exc").string()};
    // A path that does not exist is accepted here and must not make the call fail.
    choice.never = {docs / "docs.zip", docs / "missing.exe"};
    std::string why;
    auto g = standin::gatherSources(paths, choice, why);
    ASSERT_TRUE(g) << why;
    // Arguments keep their repeats: first the names, then the list file's lines without outer
    // blanks or the empty line. The files lose theirs, so carta.txt appears once although three
    // arguments reach it.
    EXPECT_EQ(g->arguments,
              (std::vector<std::string>{at("carta.txt"), at("*.txt"), at("*.doc"), at("carta.txt")}));
    // copia.txt is carta.txt by another name (a hard link) and enlace.doc alfa.doc (a symbolic link);
    // the hidden file joins only when named exactly; "Bravo.txt" is excluded without regard to case.
    EXPECT_EQ(relatives(*g),
              (std::vector<std::string>{"carta.txt@" + at("carta.txt"), "alfa.doc@" + at("*.doc")}));
    // Exclusions and repeats do not count as missing files.
    EXPECT_TRUE(g->complete);
    EXPECT_TRUE(g->problems.empty());

    // The archive itself never joins, whatever names it.
    choice = {};
    choice.names = {docs.string()};
    // The reset above also dropped the *.zip exclusion, so this entry alone keeps docs.zip out of
    // its own directory's files.
    choice.never = {docs / "docs.zip"};
    g = standin::gatherSources(paths, choice, why);
    ASSERT_TRUE(g);
    for (const auto& f : g->files)
        EXPECT_NE(f.relative, "docs.zip");
}

TEST_F(StandinFileSources, RecursionHiddenFilesAndDosOrder) {
    struct Case {
        bool recurse;
        bool hidden;
        bool dosOrder;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {false, false, false, {"Bravo.txt", "carta.txt"}},
        {false, false, true, {"Bravo.txt", "carta.txt"}},
        {true, false, false, {"Bravo.txt", "SUB/nota.txt", "carta.txt"}},
        {true, false, true, {"Bravo.txt", "carta.txt", "SUB/nota.txt"}},
        {true, true, false, {".oculto.txt", ".priv/clave.txt", "Bravo.txt", "SUB/nota.txt", "carta.txt"}},
    };
    for (const Case& c : cases) {
        standin::SourceChoice choice;
        choice.names = {at("*.txt")};
        choice.recurse = c.recurse;
        choice.includeHidden = c.hidden;
        choice.dosOrder = c.dosOrder;
        std::string why;
        auto g = standin::gatherSources(paths, choice, why);
        ASSERT_TRUE(g) << why;
        std::vector<std::string> got;
        for (const auto& f : g->files)
            got.push_back(f.relative);
        EXPECT_EQ(got, c.expected) << c.recurse << c.hidden << c.dosOrder;
    }
}

TEST_F(StandinFileSources, WhatCannotBeTakenIsNamedAndListsThatCannotBeReadStopEverything) {
    fs::create_symlink(docs / "gone.txt", docs / "roto.txt");
    // Opening a pipe for reading can block until a writer comes, so it has to be recognized by its
    // type, not by trying to read it.
    ASSERT_EQ(::mkfifo((docs / "tubo.txt").c_str(), 0600), 0);
    standin::SourceChoice choice;
    choice.names = {at("*.txt"), at("*.bmp")};
    std::string why;
    auto g = standin::gatherSources(paths, choice, why);
    ASSERT_TRUE(g) << why;
    EXPECT_EQ(g->files.size(), 2u); // Bravo.txt, carta.txt
    // A pattern that matches nothing is one more problem here, not a failed call, because the
    // other argument still gave files.
    EXPECT_EQ(g->problems,
              (std::vector<std::string>{
                  at("roto.txt") + " is a symbolic link that leads nowhere, file left out",
                  at("tubo.txt") + " is a named pipe, file left out", "no file matches " + at("*.bmp")}));
    EXPECT_FALSE(g->complete);

    // In the DOS world a name DOS cannot hold is said, but the files DOS sees are all there.
    fs::remove(docs / "roto.txt");
    fs::remove(docs / "tubo.txt");
    qbtest::writeFile(docs / "mal:nombre.txt", "x");
    choice.names = {"C:\\DOCS\\*.TXT"};
    g = standin::gatherSources(standin::Paths::dosWorld(dos::World::open()), choice, why);
    ASSERT_TRUE(g) << why;
    EXPECT_EQ(g->problems,
              (std::vector<std::string>{at("mal:nombre.txt") + " is a name DOS cannot hold, file left out"}));
    EXPECT_TRUE(g->complete);

    // Runs the same missing file in both roles. The valid name carta.txt does not rescue the call,
    // and the message must say "exclusion" in that role only.
    for (bool exclusion : {false, true}) {
        choice = {};
        choice.names = {at("carta.txt")};
        (exclusion ? choice.exclusionFiles : choice.listFiles) = {(home.root() / "missing.lst").string()};
        EXPECT_FALSE(standin::gatherSources(paths, choice, why));
        EXPECT_EQ(why.starts_with("exclusion list file "), exclusion) << why;
    }
}

} // namespace
