#include "tools/standin/command_line.h"

#include <gtest/gtest.h>

namespace {

using standin::SwitchArg;

// A switch table chosen for its overlaps: "v" takes a glued value while "va" and "vv" are switches
// of their own, and "z" may find its value in the next word. The last flag of "vv" makes the
// parser accept it and put it among the ignored switches.
standin::ParseSpec arjLike() {
    standin::ParseSpec spec;
    spec.listMarkers = "!@";
    spec.switches = {{"jm"}, {"js"}, {"va"}, {"v", SwitchArg::Glued},       {"g", SwitchArg::Glued},
                     {"y"},  {"jt"}, {"e"},  {"z", SwitchArg::GluedOrNext}, {"vv", SwitchArg::None, true}};
    return spec;
}

std::vector<std::string> splitAtBlanks(const std::string& line) {
    std::vector<std::string> out;
    std::string w;
    // The blank added at the end pushes out the last word, so no extra step is needed after the
    // loop.
    for (char c : line + " ") {
        if (c == ' ') {
            // Two blanks in a row, as after "-va" in the test below, give no empty argument.
            if (!w.empty())
                out.push_back(w);
            w.clear();
        } else {
            w.push_back(c);
        }
    }
    return out;
}

// The -x switch is not in the spec, so the parser handles exclusions by itself. In
// "-x!c:\q\files.exc" the marker after -x makes the rest the name of a list of exclusions, while
// "!c:\q\files.txt" alone names a list of files.
TEST(StandinCommandLine, QuillboxsGluedPiecesSplitIntoWordsSwitchesAndLists) {
    // A compress line as the desktop program glues it, split at blanks as the batch interpreter does.
    const auto parsed = standin::parseCommandLine(
        splitAtBlanks(
            "a C:\\DOCS\\CARTAS.ARJ -jm -js -va  -x!c:\\q\\files.exc -gSecreto -v1457 !c:\\q\\files.txt "
            "C:\\DESTINO\\"),
        arjLike());
    ASSERT_TRUE(parsed.line) << parsed.error;
    const standin::CommandLine& l = *parsed.line;
    EXPECT_EQ(l.words, (std::vector<std::string>{"a", "C:\\DOCS\\CARTAS.ARJ", "C:\\DESTINO\\"}));
    EXPECT_EQ(l.exclusionFiles, std::vector<std::string>{"c:\\q\\files.exc"});
    EXPECT_EQ(l.listFiles, std::vector<std::string>{"c:\\q\\files.txt"});
    EXPECT_TRUE(l.has("jm"));
    // Typed as -js and asked for as "JS": the lookup ignores case.
    EXPECT_TRUE(l.has("JS"));
    EXPECT_TRUE(l.has("va")) << "a whole-word switch wins over a glued one it starts with";
    EXPECT_EQ(l.value("g"), "Secreto");
    EXPECT_EQ(l.value("v"), "1457");
    EXPECT_FALSE(l.has("y"));
    EXPECT_TRUE(standin::looksLikeDirectory(l.words.back()));
}

// The rows rely on the order of the fields: arguments, words, lists, exclusion files, exclusion
// names, ignored switches, then the two flags and the switch names. Fields left out at the end
// mean false or empty.
TEST(StandinCommandLine, WordsOfEachKind) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> words, lists, exclusionFiles, exclusionNames, ignored;
        bool help = false, version = false;
        // Names without the dash, so "/jm" gives "jm". An ignored switch keeps its dash and does
        // not appear here: "-vv" is found only in ignored, and not as "v" with the value "v".
        std::vector<std::string> switchNames = {};
    };
    const std::vector<Case> cases = {
        {{"/jm", "@LISTA.TXT"}, {}, {"LISTA.TXT"}, {}, {}, {}, false, false, {"jm"}},
        {{"-x@c:\\q\\files.exc", "/x!x.exc", "-x*.bak"},
         {},
         {},
         {"c:\\q\\files.exc", "x.exc"},
         {"*.bak"},
         {}},
        {{"-vv", "e", "A.ARJ"}, {"e", "A.ARJ"}, {}, {}, {}, {"-vv"}},
        {{"--help"}, {}, {}, {}, {}, {}, true, false},
        {{"/?"}, {}, {}, {}, {}, {}, true, false},
        {{"l", "--version"}, {"l"}, {}, {}, {}, {}, false, true},
        {{"-", "X.ARJ"}, {"-", "X.ARJ"}, {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        const auto parsed = standin::parseCommandLine(c.args, arjLike());
        ASSERT_TRUE(parsed.line) << c.args.front() << ": " << parsed.error;
        EXPECT_EQ(parsed.line->words, c.words) << c.args.front();
        EXPECT_EQ(parsed.line->listFiles, c.lists) << c.args.front();
        EXPECT_EQ(parsed.line->exclusionFiles, c.exclusionFiles) << c.args.front();
        EXPECT_EQ(parsed.line->exclusionNames, c.exclusionNames) << c.args.front();
        EXPECT_EQ(parsed.line->ignoredSwitches, c.ignored) << c.args.front();
        std::vector<std::string> switchNames;
        for (const standin::Switch& sw : parsed.line->switches)
            switchNames.push_back(sw.name);
        EXPECT_EQ(switchNames, c.switchNames) << c.args.front();
        EXPECT_EQ(parsed.line->help, c.help) << c.args.front();
        EXPECT_EQ(parsed.line->version, c.version) << c.args.front();
    }
}

// "-jmx" is refused because jm takes no value, so the x left over cannot belong to it. The message
// quotes the argument as typed.
TEST(StandinCommandLine, RefusesUnknownSwitchesAndMarkersWithoutAFile) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    const std::vector<Case> cases = {
        {{"a", "X.ARJ", "-q"}, "unknown switch -q"},
        {{"a", "X.ARJ", "-jmx"}, "unknown switch -jmx"},
        {{"a", "X.ARJ", "!"}, "the list-file marker \"!\" is not followed by a file name"},
        {{"a", "X.ARJ", "-x@"}, "the switch -x@ is not followed by the name of a list file"},
        {{"a", "X.ARJ", "-x"}, "the switch -x is not followed by a name to exclude"},
    };
    for (const Case& c : cases) {
        const auto parsed = standin::parseCommandLine(c.args, arjLike());
        EXPECT_FALSE(parsed.line) << c.args.back();
        EXPECT_EQ(parsed.error, c.error);
    }
}

// The word after a bare -z is taken as its value and must not show up again in words, while
// "@L.TXT" behind it is still read as a list. With -z as the last argument there is nothing to
// take, and the line is refused.
TEST(StandinCommandLine, ASwitchValueMayStandInTheNextWord) {
    const auto spaced = standin::parseCommandLine({"a", "X.RAR", "-z", "C:\\NOTA.TXT", "@L.TXT"}, arjLike());
    ASSERT_TRUE(spaced.line) << spaced.error;
    EXPECT_EQ(spaced.line->value("z"), "C:\\NOTA.TXT");
    EXPECT_EQ(spaced.line->words, (std::vector<std::string>{"a", "X.RAR"}));
    const auto glued = standin::parseCommandLine({"a", "-zC:\\NOTA.TXT", "X.RAR"}, arjLike());
    ASSERT_TRUE(glued.line);
    EXPECT_EQ(glued.line->value("z"), "C:\\NOTA.TXT");
    EXPECT_EQ(glued.line->words, (std::vector<std::string>{"a", "X.RAR"}));
    const auto missing = standin::parseCommandLine({"a", "X.RAR", "-z"}, arjLike());
    EXPECT_FALSE(missing.line);
    EXPECT_EQ(missing.error, "the switch -z is not followed by its value");
}

TEST(StandinCommandLine, SlashIsAPathWhenTheProgramSaysSo) {
    standin::ParseSpec spec = arjLike();
    // Without this setting a slash starts a switch, as "/jm" and "/?" do above, and "/tmp/a.arj"
    // would not be read as a path.
    spec.slashStartsSwitch = false;
    const auto parsed = standin::parseCommandLine({"l", "/tmp/a.arj"}, spec);
    ASSERT_TRUE(parsed.line);
    EXPECT_EQ(parsed.line->words, (std::vector<std::string>{"l", "/tmp/a.arj"}));
}

TEST(StandinCommandLine, DirectoryForms) {
    // A slash or backslash at the end is enough, and so is a drive letter with its colon. "1:"
    // fails because a digit is no drive letter.
    for (const char* yes : {"C:\\DESTINO\\", "d:", "out/", "\\"})
        EXPECT_TRUE(standin::looksLikeDirectory(yes)) << yes;
    for (const char* no : {"C:\\DESTINO", "", "1:", "CARTA.TXT"})
        EXPECT_FALSE(standin::looksLikeDirectory(no)) << no;
}

} // namespace
