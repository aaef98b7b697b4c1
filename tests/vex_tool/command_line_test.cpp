/*
 * Checks how vextool::parseCommandLine turns a list of words into Options, without touching an
 * archive. A table pairs whole command lines with the field values expected from them, and split
 * first cuts each line into the words the parser takes. The result has two parts: options is set
 * on success, while a refusal leaves it empty and puts a text in error. An empty word list gives
 * neither, which marks a request for usage.
 */
#include "tools/vex/vex_tool.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Runs of blanks count as one separator and a leading blank adds no empty word, so " t C:\d.vex"
// gives "t" and "C:\d.vex". Quotes have no meaning here: a path with a blank in it would become
// two words.
std::vector<std::string> split(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

// The command lines the desktop program gives the archiver (program path left out), split at blanks as
// the batch interpreter does.
TEST(VexCommandLine, TheCallersCommandLines) {
    struct Case {
        const char* line;
        char command;
        const char* archive;
        std::vector<std::string> names, lists;
        const char* target;
        bool subdirs, paths, exe, overwrite, usePaths;
        char sort;
    };
    // What a plain word after the archive means depends on the command: m takes C:\DOCS\*.* as a
    // name, while e takes its first such word as the target, with or without a closing backslash,
    // and the next, carta.txt, as a name. Switches may also stand before the archive. With /sn
    // followed by /ns the sort key stays 0, where /st gives 't'.
    const Case cases[] = {
        {" a C:\\DOCS\\DOCS.vex /sec /p  @c:\\quillbox\\files.txt",
         'a',
         "C:\\DOCS\\DOCS.vex",
         {},
         {"c:\\quillbox\\files.txt"},
         "",
         false,
         true,
         false,
         false,
         false,
         0},
        {" m C:\\DOCS\\DOCS.vex /sec /p C:\\DOCS\\*.*",
         'm',
         "C:\\DOCS\\DOCS.vex",
         {"C:\\DOCS\\*.*"},
         {},
         "",
         false,
         true,
         false,
         false,
         false,
         0},
        {" a C:\\D.vex /sec /p  /exe  /I  /st  @L",
         'a',
         "C:\\D.vex",
         {},
         {"L"},
         "",
         true,
         true,
         true,
         false,
         false,
         't'},
        {" a C:\\D.vex /sec /p  /sn  /ns  @L",
         'a',
         "C:\\D.vex",
         {},
         {"L"},
         "",
         false,
         true,
         false,
         false,
         false,
         0},
        {" e C:\\DOCS\\d.vex   C:\\DEST\\",
         'e',
         "C:\\DOCS\\d.vex",
         {},
         {},
         "C:\\DEST\\",
         false,
         false,
         false,
         false,
         false,
         0},
        {" e /path C:\\d.vex /wa C:\\DEST\\ @c:\\quillbox\\files.txt",
         'e',
         "C:\\d.vex",
         {},
         {"c:\\quillbox\\files.txt"},
         "C:\\DEST\\",
         false,
         false,
         false,
         true,
         true,
         0},
        {" d C:\\d.vex @c:\\quillbox\\files.txt",
         'd',
         "C:\\d.vex",
         {},
         {"c:\\quillbox\\files.txt"},
         "",
         false,
         false,
         false,
         false,
         false,
         0},
        {" t C:\\d.vex", 't', "C:\\d.vex", {}, {}, "", false, false, false, false, false, 0},
        {" l C:\\d.vex", 'l', "C:\\d.vex", {}, {}, "", false, false, false, false, false, 0},
        {" p C:\\d.vex @c:\\quillbox\\files.txt",
         'p',
         "C:\\d.vex",
         {},
         {"c:\\quillbox\\files.txt"},
         "",
         false,
         false,
         false,
         false,
         false,
         0},
        {" e C:\\d.vex C:\\DEST carta.txt",
         'e',
         "C:\\d.vex",
         {"carta.txt"},
         {},
         "C:\\DEST",
         false,
         false,
         false,
         false,
         false,
         0},
        {" c /exe C:\\d.vex", 'c', "C:\\d.vex", {}, {}, "", false, false, true, false, false, 0},
    };
    for (const Case& c : cases) {
        const auto r = vextool::parseCommandLine(split(c.line));
        // A refused line ends the whole test here, because the dereference below needs options to
        // be set.
        ASSERT_TRUE(r.options) << c.line << ": " << r.error;
        const vextool::Options& o = *r.options;
        EXPECT_EQ(o.command, c.command) << c.line;
        EXPECT_EQ(o.archive, c.archive) << c.line;
        EXPECT_EQ(o.names, c.names) << c.line;
        EXPECT_EQ(o.listFiles, c.lists) << c.line;
        EXPECT_EQ(o.target, c.target) << c.line;
        EXPECT_EQ(o.subdirectories, c.subdirs) << c.line;
        EXPECT_EQ(o.storePaths, c.paths) << c.line;
        EXPECT_EQ(o.makeExe, c.exe) << c.line;
        EXPECT_EQ(o.overwrite, c.overwrite) << c.line;
        EXPECT_EQ(o.usePaths, c.usePaths) << c.line;
        EXPECT_EQ(o.sortKey, c.sort) << c.line;
        EXPECT_FALSE(o.password) << c.line;
    }
}

TEST(VexCommandLine, RefusalsAndUsage) {
    // The parser accepts /g= and records the password; refusing it is left to the run, as the
    // end-to-end password test expects.
    EXPECT_TRUE(vextool::parseCommandLine(split(" e C:\\d.vex /g=secreto C:\\DEST\\")).options->password);
    // In order: a command letter and a switch the parser does not take, a missing archive, and @
    // without a list file name.
    for (const char* bad : {" x C:\\d.vex", " a C:\\d.vex /q", " t", " a C:\\d.vex @"}) {
        const auto r = vextool::parseCommandLine(split(bad));
        EXPECT_FALSE(r.options) << bad;
        EXPECT_FALSE(r.error.empty()) << bad;
    }
    const auto help = vextool::parseCommandLine({});
    EXPECT_FALSE(help.options);
    EXPECT_TRUE(help.error.empty());
}

} // namespace
