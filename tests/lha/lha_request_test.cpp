// The command lines the desktop program writes for Lha, as LHA.EXE reads them (split at blanks as the
// batch interpreter splits them).
#include "tools/lha/lha_tool.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Checks how one command line turns into a parsed request. Each line is cut into words, handed to
// parseRequest, and the result is compared with a table row, a list of extensions or a fragment of
// the error text. A parsed result holds either a request or an error, with separate flags for help
// and version, so the tests check that a request exists before they read its fields. No archive is
// opened by the test code itself; the paths are plain text to compare.
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    // Extraction with >> skips runs of blanks, so the double blanks before -a1 or -r2x1 give no
    // empty words. A path with a blank in it would be cut in two.
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

// One command line and the request expected from it. An empty target means that the line names no
// destination, and lists holds the list files without their leading @. Rows are filled by
// position, so the four flags must stay in the order overwrite, recurse, storePaths,
// allAttributes; a swapped pair would still compile.
struct Case {
    const char* line;
    char command;
    const char* archive;
    const char* target;
    std::vector<std::string> names;
    std::vector<std::string> lists;
    bool overwrite, recurse, storePaths, allAttributes;
};

TEST(LhaRequest, EveryDesktopCommandLineParses) {
    // The lines write this path as @c:\quillbox\files.txt; the parser has to strip the @ before it
    // reaches listFiles.
    const char* L = "c:\\quillbox\\files.txt";
    // Rows that differ in one detail pin down what it does. With -r2x1 alone both recurse and
    // storePaths are set; when -x0 follows, recurse stays and storePaths goes back to false. The
    // word after the archive is a member name for a (C:\DOCS\*.*) but the target for e and x
    // (C:\DESTINO\, A:). In the last row the dot belongs to the directory docs.old, so cartas
    // still counts as having no extension and gets .LZH.
    const std::vector<Case> cases = {
        // compress with list file, options row appended, whole directory, move, create-exe verb
        {"a C:\\DOCS\\docs.lzh -z2 @c:\\quillbox\\files.txt",
         'a',
         "C:\\DOCS\\docs.lzh",
         "",
         {},
         {L},
         false,
         false,
         false,
         false},
        {"a C:\\DOCS\\docs.lzh -z2  -a1  -r2x1  -x0 @c:\\quillbox\\files.txt",
         'a',
         "C:\\DOCS\\docs.lzh",
         "",
         {},
         {L},
         false,
         true,
         false,
         true},
        {"a C:\\DOCS\\docs.lzh -z2  -r2x1 C:\\DOCS\\*.*",
         'a',
         "C:\\DOCS\\docs.lzh",
         "",
         {"C:\\DOCS\\*.*"},
         {},
         false,
         true,
         true,
         false},
        {"m C:\\DOCS\\docs.lzh -z2 @c:\\quillbox\\files.txt",
         'm',
         "C:\\DOCS\\docs.lzh",
         "",
         {},
         {L},
         false,
         false,
         false,
         false},
        {"s C:\\DOCS\\docs.lzh -z2 -zarj -zrar @c:\\quillbox\\files.txt",
         's',
         "C:\\DOCS\\docs.lzh",
         "",
         {},
         {L},
         false,
         false,
         false,
         false},
        // extract: every member, overwrite, marked members
        {"e C:\\DOCS\\docs.lzh C:\\DESTINO\\",
         'e',
         "C:\\DOCS\\docs.lzh",
         "C:\\DESTINO\\",
         {},
         {},
         false,
         false,
         false,
         false},
        {"e C:\\DOCS\\docs.lzh -c1 C:\\DESTINO\\",
         'e',
         "C:\\DOCS\\docs.lzh",
         "C:\\DESTINO\\",
         {},
         {},
         true,
         false,
         false,
         false},
        {"e C:\\DOCS\\docs.lzh -c1 C:\\DESTINO\\ @c:\\quillbox\\files.txt",
         'e',
         "C:\\DOCS\\docs.lzh",
         "C:\\DESTINO\\",
         {},
         {L},
         true,
         false,
         false,
         false},
        {"x C:\\DOCS\\docs.lzh A:", 'x', "C:\\DOCS\\docs.lzh", "A:", {}, {}, false, false, false, false},
        // listing, delete, print, test, self-extracting file
        {"l c:\\docs\\cartas.lzh", 'l', "c:\\docs\\cartas.lzh", "", {}, {}, false, false, false, false},
        {"d c:\\docs\\cartas.lzh @c:\\quillbox\\files.txt",
         'd',
         "c:\\docs\\cartas.lzh",
         "",
         {},
         {L},
         false,
         false,
         false,
         false},
        {"p c:\\docs\\cartas.lzh @c:\\quillbox\\files.txt",
         'p',
         "c:\\docs\\cartas.lzh",
         "",
         {},
         {L},
         false,
         false,
         false,
         false},
        {"t c:\\docs\\cartas.lzh", 't', "c:\\docs\\cartas.lzh", "", {}, {}, false, false, false, false},
        {"s c:\\docs\\t.lzh", 's', "c:\\docs\\t.lzh", "", {}, {}, false, false, false, false},
        {"l c:\\docs.old\\cartas", 'l', "c:\\docs.old\\cartas.LZH", "", {}, {}, false, false, false, false},
    };
    for (const Case& c : cases) {
        // Puts the command line into each failure message, since the checks below are shared by
        // all rows.
        SCOPED_TRACE(c.line);
        const lha::ParsedRequest p = lha::parseRequest(words(c.line), true);
        // Must stay fatal: the next line dereferences the request. It ends the whole test, so the
        // rows after a refused line go unchecked.
        ASSERT_TRUE(p.request) << p.error;
        const lha::Request& r = *p.request;
        EXPECT_EQ(r.command, c.command);
        EXPECT_EQ(r.archive, c.archive);
        EXPECT_EQ(r.target, c.target);
        EXPECT_EQ(r.names, c.names);
        EXPECT_EQ(r.listFiles, c.lists);
        EXPECT_EQ(r.overwrite, c.overwrite);
        EXPECT_EQ(r.recurse, c.recurse);
        EXPECT_EQ(r.storePaths, c.storePaths);
        EXPECT_EQ(r.allAttributes, c.allAttributes);
    }
}

// Only ARJ and DOC are named by the switches here, yet LZH, ZIP and RAR must be in the list too.
// The lower-case -zdoc has to arrive as DOC, and TXT must be absent, so the list cannot simply
// take in everything.
TEST(LhaRequest, StoreSwitchesNameTheTypesKeptUncompressed) {
    const lha::ParsedRequest p = lha::parseRequest(words("a X.LZH -z2 -zarj -zdoc @L"), true);
    ASSERT_TRUE(p.request);
    // A reference into p, which therefore has to outlive the checks.
    const auto& ext = p.request->storeExtensions;
    for (const char* e : {"LZH", "ZIP", "ARJ", "RAR", "DOC"})
        EXPECT_NE(std::find(ext.begin(), ext.end(), e), ext.end()) << e;
    EXPECT_EQ(std::find(ext.begin(), ext.end(), "TXT"), ext.end());
}

// Each pair holds a line and a fragment its error must contain, so the wording around the fragment
// may change freely. The empty line yields no words at all, and "a" yields a command with nothing
// after it.
TEST(LhaRequest, RefusedLinesSayWhy) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "no command"},   {"q X.LZH", "unknown command"},   {"a", "no archive"},
        {"a X.LZH -q", "-q"}, {"l X.LZH -cp9999", "code page"},
    };
    for (const auto& [line, why] : cases) {
        const lha::ParsedRequest p = lha::parseRequest(words(line), true);
        EXPECT_FALSE(p.request) << line;
        // The find result is compared with npos because a match at position 0 is also a success.
        EXPECT_NE(p.error.find(why), std::string::npos) << line << ": " << p.error;
    }
    // These two words set flags of their own; whether a request comes with them is not checked.
    EXPECT_TRUE(lha::parseRequest(words("--help"), true).help);
    EXPECT_TRUE(lha::parseRequest(words("--version"), true).version);
}

} // namespace
