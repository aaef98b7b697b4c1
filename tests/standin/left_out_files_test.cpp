/*
 * Checks the report of files that an argument matches but that cannot be taken, each with its
 * reason. One tree with dead links, pipes and a name containing a colon is asked about through DOS
 * paths and through host paths, with and without recursion.
 */
#include "tools/standin/left_out_files.h"

#include "temp_home.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// Drops the directory, so entries from sub appear below by their bare names.
std::vector<std::string> names(const std::vector<standin::LeftOutFile>& v) {
    std::vector<std::string> out;
    for (const auto& f : v)
        out.push_back(f.host.filename().string() + ": " + f.reason);
    return out;
}

TEST(StandinLeftOutFiles, LinksToNothingPipesAndNamesDosCannotHoldAreNamed) {
    qbtest::TempHome home;
    const fs::path docs = home.driveC() / "Docs";
    qbtest::writeFile(docs / "carta.txt", "1");
    qbtest::writeFile(docs / "sub" / "nota.txt", "2");
    fs::create_symlink(docs / "missing.txt", docs / "roto.txt");
    fs::create_symlink(docs / "carta.txt", docs / "enlace.txt"); // a link to a file is that file
    ASSERT_EQ(::mkfifo((docs / "tubo.txt").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((docs / "sub" / "otro.txt").c_str(), 0600), 0);
    qbtest::writeFile(docs / "sub" / "mal:nombre.txt", "3");

    const auto dosPaths = standin::Paths::dosWorld(dos::World::open());
    EXPECT_EQ(
        names(standin::leftOutFiles(dosPaths, "C:\\DOCS\\*.*", false)),
        (std::vector<std::string>{"roto.txt: a symbolic link that leads nowhere", "tubo.txt: a named pipe"}));
    // The order follows the path, not the bare name: roto.txt, sub/mal:nombre.txt, sub/otro.txt,
    // tubo.txt. The two in the middle come from recursion and are absent from the call above.
    EXPECT_EQ(names(standin::leftOutFiles(dosPaths, "C:\\DOCS", true)),
              (std::vector<std::string>{"roto.txt: a symbolic link that leads nowhere",
                                        "mal:nombre.txt: a name DOS cannot hold", "otro.txt: a named pipe",
                                        "tubo.txt: a named pipe"}));
    // Only what the pattern matches, and at a host shell every name counts.
    EXPECT_TRUE(standin::leftOutFiles(dosPaths, "C:\\DOCS\\*.bmp", true).empty());
    // The same directory holds mal:nombre.txt, which is not reported because a colon is an
    // ordinary character on the host.
    EXPECT_EQ(names(standin::leftOutFiles(standin::Paths::host(), (docs / "sub").string(), false)),
              (std::vector<std::string>{"otro.txt: a named pipe"}));
}

} // namespace
