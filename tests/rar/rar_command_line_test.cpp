// Quillbox's Rar command lines, split at blanks as the batch interpreter splits them.
#include "tools/rar/rar_tool.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// The extraction operator skips runs of blanks, so the leading blank and the double blanks of the
// lines below yield no empty words: " l C:\X.RAR" becomes "l" and "C:\X.RAR". Quotes get no
// special treatment, so a path in these tests must not hold a blank.
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

TEST(RarCommandLine, TheDesktopProgramsLinesParse) {
    using rartool::Overwrite;
    // Holds only what differs between the lines; the archive is the same in each and is compared
    // with a constant.
    struct Case {
        std::string line;
        char command;
        std::vector<std::string> names, lists;
        std::string target;
        Overwrite overwrite;
    };
    // What the rows fix: -y and o+ both give All, o- gives Never, and a line with none of them
    // gives Ask. A word ending in a backslash, or a bare drive such as D:, becomes the target,
    // while carta.txt before it stays a member name.
    const std::vector<Case> cases = {
        {" l C:\\DOCS\\cartas.rar", 'l', {}, {}, "", Overwrite::Ask},
        {" e -v C:\\DOCS\\cartas.rar  C:\\DESTINO\\", 'e', {}, {}, "C:\\DESTINO\\", Overwrite::Ask},
        {" x -v -y C:\\DOCS\\cartas.rar o+  C:\\DESTINO\\", 'x', {}, {}, "C:\\DESTINO\\", Overwrite::All},
        {" e -v C:\\DOCS\\cartas.rar o+  -pclave C:\\DESTINO\\ @C:\\QUILLBOX\\files.txt",
         'e',
         {},
         {"C:\\QUILLBOX\\files.txt"},
         "C:\\DESTINO\\",
         Overwrite::All},
        {" t C:\\DOCS\\cartas.rar", 't', {}, {}, "", Overwrite::Ask},
        {" p C:\\DOCS\\cartas.rar @C:\\QUILLBOX\\files.txt",
         'p',
         {},
         {"C:\\QUILLBOX\\files.txt"},
         "",
         Overwrite::Ask},
        {" d C:\\DOCS\\cartas.rar @C:\\QUILLBOX\\files.txt",
         'd',
         {},
         {"C:\\QUILLBOX\\files.txt"},
         "",
         Overwrite::Ask},
        {" s C:\\DOCS\\cartas.rar", 's', {}, {}, "", Overwrite::Ask},
        {" r C:\\DOCS\\cartas.rar", 'r', {}, {}, "", Overwrite::Ask},
        {" e C:\\DOCS\\cartas.rar carta.txt o- D:", 'e', {"carta.txt"}, {}, "D:", Overwrite::Never},
    };
    for (const Case& c : cases) {
        const rartool::ParseResult r = rartool::parseCommandLine(words(c.line));
        // A refused line leaves options empty, so the test stops here with the parser's message
        // before the checks below dereference it.
        ASSERT_TRUE(r.options) << c.line << ": " << r.error;
        EXPECT_EQ(r.options->command, c.command) << c.line;
        EXPECT_EQ(r.options->archive, "C:\\DOCS\\cartas.rar") << c.line;
        EXPECT_EQ(r.options->names, c.names) << c.line;
        EXPECT_EQ(r.options->listFiles, c.lists) << c.line;
        EXPECT_EQ(r.options->target, c.target) << c.line;
        EXPECT_EQ(r.options->overwrite, c.overwrite) << c.line;
    }
}

TEST(RarCommandLine, TheCompressLineWithEveryOption) {
    // The built-in switches, every option of the options window, the volume size and the exclusion list.
    const rartool::ParseResult r = rartool::parseCommandLine(
        words(" a C:\\DOCS\\cartas.rar -s -m5 -ehs   -sfx  -z C:\\DOCS\\nota.txt -pclave -r  -ep1  -va    "
              "-v1457  -x@C:\\QUILLBOX\\files.exc @C:\\QUILLBOX\\files.txt"));
    ASSERT_TRUE(r.options) << r.error;
    const rartool::Options& o = *r.options;
    EXPECT_EQ(o.command, 'a');
    EXPECT_TRUE(o.solid);
    EXPECT_EQ(o.method, "5");
    EXPECT_EQ(o.excludeAttributes, "hs");
    EXPECT_TRUE(o.sfx);
    // The value of -z is the word after it, unlike -p and -m, whose values are glued on.
    EXPECT_EQ(o.comment, "C:\\DOCS\\nota.txt");
    EXPECT_EQ(o.password, "clave");
    EXPECT_TRUE(o.recurse);
    EXPECT_TRUE(o.omitPath);
    // These two switches are accepted and set aside in the order they came, so they raise no
    // unknown-switch error.
    EXPECT_EQ(o.ignored, (std::vector<std::string>{"-va", "-v1457"}));
    EXPECT_EQ(o.exclusionFiles, std::vector<std::string>{"C:\\QUILLBOX\\files.exc"});
    EXPECT_EQ(o.listFiles, std::vector<std::string>{"C:\\QUILLBOX\\files.txt"});
    // Empty shows that the word after -z was used up as its value and not read again as a member
    // name.
    EXPECT_TRUE(o.names.empty());
}

TEST(RarCommandLine, RefusedLines) {
    struct Case {
        std::string line, error;
    };
    // Each error is compared whole, so a change of wording in the parser has to be made here too.
    const std::vector<Case> cases = {
        {" q C:\\X.RAR", "unknown command q"},
        {" l", "no archive named"},
        {" l C:\\X.RAR -k", "unknown switch -k"},
        {" a C:\\X.RAR -m7 X", "the switch -m7 names no method (-m0 to -m5)"},
        {" l C:\\X.RAR -cpnada", "unknown code page -cpnada"},
        {" a C:\\X.RAR -z", "the switch -z is not followed by its value"},
    };
    for (const Case& c : cases) {
        const rartool::ParseResult r = rartool::parseCommandLine(words(c.line));
        EXPECT_FALSE(r.options) << c.line;
        EXPECT_EQ(r.error, c.error);
    }
    // No words at all count as a request for help, not as the "no archive named" error.
    EXPECT_TRUE(rartool::parseCommandLine({}).help);
    EXPECT_TRUE(rartool::parseCommandLine({"--help"}).help);
    EXPECT_TRUE(rartool::parseCommandLine({"--version"}).version);
    // At a host shell "/" begins a path.
    const auto host = rartool::parseCommandLine({"l", "/tmp/x.rar"}, false);
    ASSERT_TRUE(host.options);
    EXPECT_EQ(host.options->archive, "/tmp/x.rar");
}

} // namespace
