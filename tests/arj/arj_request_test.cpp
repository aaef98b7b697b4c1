// Quillbox's Arj command lines taken apart, and the switches Debian's arj gets for them.
#include "platform/dos/dos_world.h"
#include "temp_home.h"
#include "tools/arj/adapter/arj_commands.h"
#include "tools/arj/adapter/arj_request.h"
#include "tools/standin/dos_paths.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using arj::parseRequest;
using arj::Verb;

// The words the batch interpreter makes of a command line: split at blanks.
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    std::string w;
    while (in >> w)
        out.push_back(w);
    return out;
}

TEST(ArjRequest, TheCommandLinesOfTheDesktopProgram) {
    struct Case {
        std::string line;
        Verb verb;
        std::vector<std::string> arjSwitches;
        std::string target;
        std::vector<std::string> listFiles;
    };
    const std::vector<Case> cases = {
        {"a C:\\DOCS\\CARTAS.arj -jm -js -va  -x!c:\\prog\\files.exc !c:\\prog\\files.txt",
         Verb::Add,
         {"-jm", "-js", "-va"},
         "",
         {"c:\\prog\\files.txt"}},
        {"m C:\\D\\X.arj -jm -js -va  -a  -je  -r  -e1  -v1220  -jt  C:\\D\\*.*",
         Verb::Move,
         {"-jm", "-js", "-va", "-a", "-v1200", "-jt"},
         "",
         {}},
        {"a C:\\D\\X.arj -jm -js -va  -v360   -v720   -v1440 C:\\D\\*.*",
         Verb::Add,
         {"-jm", "-js", "-va", "-v360", "-v720", "-v1440"},
         "",
         {}},
        {"e -v C:\\DOCS\\cartas.arj  C:\\DESTINO\\", Verb::Extract, {"-v"}, "C:\\DESTINO\\", {}},
        {"x -v -y C:\\DOCS\\cartas.arj -jo  -gclave -!@ C:\\D\\ @c:\\q\\files.txt",
         Verb::ExtractWithPaths,
         {"-v"},
         "C:\\D\\",
         {"c:\\q\\files.txt"}},
        {"d C:\\D\\X.arj !c:\\q\\files.txt", Verb::Delete, {}, "", {"c:\\q\\files.txt"}},
        {"t -jr c:\\d\\x.arj", Verb::Test, {"-jr"}, "", {}},
        {"p c:\\d\\x.arj -v -!@ @c:\\q\\files.txt", Verb::Print, {"-v"}, "", {"c:\\q\\files.txt"}},
        {"y - je1 c:\\d\\x.arj", Verb::MakeSfx, {}, "", {}},
        {"l c:\\d\\x.arj", Verb::List, {}, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto r = parseRequest(words(c.line));
        ASSERT_TRUE(r.request) << r.error;
        EXPECT_EQ(r.request->verb, c.verb);
        EXPECT_EQ(r.request->arjSwitches, c.arjSwitches);
        EXPECT_EQ(r.request->target, c.target);
        EXPECT_EQ(r.request->listFiles, c.listFiles);
    }
}

TEST(ArjRequest, OptionsThatTheAdapterCarriesOutItself) {
    const auto add =
        parseRequest(words("a C:\\D\\X.arj -jm -js -va  -zC:\\D\\NOTA.TXT -gsecreto  -r  -e1  -je "
                           " -x!c:\\q\\files.exc !c:\\q\\files.txt"));
    ASSERT_TRUE(add.request) << add.error;
    EXPECT_EQ(add.request->commentFile, "C:\\D\\NOTA.TXT");
    EXPECT_EQ(add.request->password, "secreto");
    EXPECT_TRUE(add.request->recurse);
    EXPECT_TRUE(add.request->omitBaseDir);
    EXPECT_TRUE(add.request->selfExtracting);
    EXPECT_EQ(add.request->exclusionFiles, std::vector<std::string>{"c:\\q\\files.exc"});

    // No comment file chosen, no password typed: the bare switches mean nothing.
    const auto bare = parseRequest(words("a C:\\D\\X.arj -jm -js -va  -z -g C:\\D\\*.*"));
    ASSERT_TRUE(bare.request) << bare.error;
    EXPECT_FALSE(bare.request->commentFile);
    EXPECT_FALSE(bare.request->password);

    const auto over = parseRequest(words("e -v C:\\D\\X.arj -jo  C:\\T\\"));
    ASSERT_TRUE(over.request);
    EXPECT_TRUE(over.request->overwrite);
    const auto keep = parseRequest(words("e -v C:\\D\\X.arj  C:\\T\\"));
    ASSERT_TRUE(keep.request);
    EXPECT_FALSE(keep.request->overwrite);
    // In " e " the "@" is a member name, not a list file, unless -!@ makes it one.
    const auto at = parseRequest(words("e -v C:\\D\\X.arj C:\\T\\ @c:\\q\\files.txt"));
    ASSERT_TRUE(at.request);
    EXPECT_TRUE(at.request->listFiles.empty());
}

TEST(ArjRequest, RefusedCommandLines) {
    for (const char* line : {
             "",                                        // no command
             "z c:\\x.arj",                             // unknown command
             "a",                                       // no archive
             "a c:\\x.arj -jm",                         // nothing to add
             "a c:\\x.arj -qq c:\\d\\*.*",              // unknown switch
             "a c:\\x.arj -v999 c:\\d\\*.*",            // unknown volume size
             "e c:\\x.arj -jm c:\\t\\",                 // a switch of another command
             "y c:\\x.arj",                             // y without - je1
             "l c:\\x.arj extra.txt",                   // list takes the archive only
             "d c:\\x.arj",                             // nothing to delete
             "e c:\\x.arj -x!c:\\q\\files.exc c:\\t\\", // exclusions on extraction
         }) {
        SCOPED_TRACE(line);
        const auto r = parseRequest(words(line));
        EXPECT_FALSE(r.request);
        EXPECT_FALSE(r.error.empty());
    }
}

} // namespace

namespace {

// An error about the work directory names the folder by its DOS path, never by the host's.
TEST(ArjMessages, AWorkDirectoryFailureNamesTheDosPath) {
    qbtest::TempHome home;
    ASSERT_EQ(dos::ensureLayout(home.prefix()), "");
    const standin::Paths paths = standin::Paths::dosWorld(dos::World::open());
    const std::filesystem::path dir = home.driveC() / "DOCS";
    const std::string why = dir.string() + ": no work directory can be made (Read-only file system)";
    const std::string text = arj::workDirectoryFailure(dir, why, paths);
    EXPECT_EQ(text.find(home.root().string()), std::string::npos) << text;
    EXPECT_NE(text.find("C:\\DOCS"), std::string::npos) << text;
    EXPECT_NE(text.find("Read-only file system"), std::string::npos) << text;
}

} // namespace
