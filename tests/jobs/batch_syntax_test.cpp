// How the interpreter reads a line: redirections, the echo text, devices, arguments, batch lines.
#include "platform/batch/batch_syntax.h"

#include <gtest/gtest.h>

namespace {

using batch::Redirection;

TEST(BatchSyntax, RedirectionsAreTakenOutAndBlanksBeforeThemStay) {
    struct Case {
        const char* line;
        const char* command;
        Redirection::Kind kind;
        const char* target;
    };
    // The operator, the blanks after it and its target leave the command, and the text on both
    // sides is joined: "echo a>f b" loses ">f" and becomes "echo a b". The blank before the
    // operator has to stay because echo prints it.
    const Case cases[] = {
        {"echo Error en la compresión > c:\\quillbox\\error.err", "echo Error en la compresión ",
         Redirection::Out, "c:\\quillbox\\error.err"},
        {"echo Exito en la compresión >c:\\quillbox\\error.err", "echo Exito en la compresión ",
         Redirection::Out, "c:\\quillbox\\error.err"},
        {"echo  1 > c:\\quillbox\\error.err", "echo  1 ", Redirection::Out, "c:\\quillbox\\error.err"},
        {"arj l x.arj >> out.txt", "arj l x.arj ", Redirection::Append, "out.txt"},
        {"sort < in.txt", "sort ", Redirection::In, "in.txt"},
        {"c:\\pk\\pkzip.exe -a x.zip -z < c:\\quillbox\\comment", "c:\\pk\\pkzip.exe -a x.zip -z ",
         Redirection::In, "c:\\quillbox\\comment"},
        {"echo a>f b", "echo a b", Redirection::Out, "f"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto segs = batch::parseCommandLine(c.line);
        ASSERT_TRUE(segs);
        ASSERT_EQ(segs->size(), 1u);
        EXPECT_EQ((*segs)[0].command, c.command);
        ASSERT_EQ((*segs)[0].redirections.size(), 1u);
        EXPECT_EQ((*segs)[0].redirections[0].kind, c.kind);
        EXPECT_EQ((*segs)[0].redirections[0].target, c.target);
    }
}

TEST(BatchSyntax, QuotesProtectOperatorsPipesSplitAndMissingTargetIsInvalid) {
    // Inside quotes both > and | are plain text, so the line stays one segment without a
    // redirection.
    const auto quoted = batch::parseCommandLine("arj a -g\"a>b|c\" x.arj");
    ASSERT_TRUE(quoted);
    ASSERT_EQ(quoted->size(), 1u);
    EXPECT_TRUE((*quoted)[0].redirections.empty());

    const auto piped = batch::parseCommandLine("type a.txt | sort > b.txt");
    ASSERT_TRUE(piped);
    ASSERT_EQ(piped->size(), 2u);
    // A redirection belongs to the segment it stands in, here the second. at() throws when there
    // is none, which fails the test instead of reading past the end.
    EXPECT_EQ((*piped)[1].redirections.at(0).target, "b.txt");

    // An operator with nothing or only blanks after it spoils the whole line: the result is empty,
    // not a segment without a target.
    EXPECT_FALSE(batch::parseCommandLine("echo x >"));
    EXPECT_FALSE(batch::parseCommandLine("echo x >   "));
}

TEST(BatchSyntax, EchoPrintsTextAfterTheFirstSeparatorWithTrailingBlanks) {
    struct Case {
        const char* after; // the text after the word "echo"
        // nullopt means there is no text to print. It differs from the empty string that "."
        // gives, which stands for an empty line.
        std::optional<std::string> printed;
    };
    // One separator character is dropped and the rest kept: "  1 " loses its first blank and
    // prints " 1 ". "off" is a switch only as a whole word, so "offline" is printed.
    const Case cases[] = {
        {" Error en la compresión ", "Error en la compresión "},
        {"  1 ", " 1 "},
        {" hola", "hola"},
        {".", ""},
        {"", std::nullopt},    // reports the state
        {"   ", std::nullopt}, // blanks only: reports the state
        {" off", std::nullopt},
        {" ON ", std::nullopt},
        {" offline", "offline"},
    };
    for (const auto& c : cases) {
        // The brackets make leading and trailing blanks visible in a failure message.
        SCOPED_TRACE(std::string("[") + c.after + "]");
        EXPECT_EQ(batch::echoText(c.after), c.printed);
    }
    EXPECT_EQ(batch::echoSwitch(" OFF"), false);
    EXPECT_EQ(batch::echoSwitch(" on"), true);
}

TEST(BatchSyntax, DevicesAreKnownInAnyDirectoryWithAnyExtension) {
    using batch::Device;
    // Drive, directory, extension, a closing colon and the case of letters are ignored, but what
    // remains must match the whole device name: "null" and "prn2" are ordinary files.
    const std::pair<const char*, Device> cases[] = {
        {"NUL", Device::Nul},
        {"nul.txt", Device::Nul},
        {"C:\\DOS\\NUL", Device::Nul},
        {"con", Device::Con},
        {"PRN", Device::Prn},
        {"lpt1", Device::Prn},
        {"LPT1:", Device::Prn},
        {"c:lpt1", Device::Prn},
        {"null", Device::None},
        {"prn2", Device::None},
        {"c:\\docs\\a.txt", Device::None},
    };
    for (const auto& [target, device] : cases) {
        SCOPED_TRACE(target);
        EXPECT_EQ(batch::deviceOf(target), device);
    }
}

TEST(BatchSyntax, CommandNamesArgumentsAndInternalCommands) {
    std::string rest;
    // The name ends at a blank or a slash, and rest starts with that very character, so joining
    // the two gives the line back.
    EXPECT_EQ(batch::commandName("c:\\arj\\arj.exe a -va x.arj", &rest), "c:\\arj\\arj.exe");
    EXPECT_EQ(rest, " a -va x.arj");
    EXPECT_EQ(batch::commandName("pkzip/?", &rest), "pkzip");
    EXPECT_EQ(rest, "/?");

    EXPECT_EQ(batch::splitArgs("  a  -jm \"dos palabras\" @c:\\f.txt "),
              (std::vector<std::string>{"a", "-jm", "dos palabras", "@c:\\f.txt"}));

    // A dot or slash may end an internal name, as in "ECHO." and "cd..", but a name with a
    // program's extension or a path is left to the program search. The name comes back in lower
    // case.
    EXPECT_EQ(batch::internalCommand("ECHO. ", &rest), "echo");
    EXPECT_EQ(rest, ". ");
    EXPECT_EQ(batch::internalCommand("cd..", &rest), "cd");
    EXPECT_EQ(batch::internalCommand("dir/w", &rest), "dir");
    EXPECT_EQ(batch::internalCommand("echoes", &rest), "");
    EXPECT_EQ(batch::internalCommand("rename.exe", &rest), "");
    EXPECT_EQ(batch::internalCommand("c:\\echo.exe", &rest), "");
}

TEST(BatchSyntax, BatchLinesAndLabels) {
    // Both CR LF and a bare LF end a line, an empty line is kept, and the byte 0x1A ends the text,
    // so the garbage after it adds no fifth line.
    EXPECT_EQ(batch::batchLines("@echo off\r\nx\n\r\n:end\r\n\x1a garbage"),
              (std::vector<std::string>{"@echo off", "x", "", ":end"}));
    EXPECT_EQ(batch::labelOf(":exito"), "exito");
    // Blanks before the colon are skipped and the label is the first word only.
    EXPECT_EQ(batch::labelOf("  :end  rest"), "end");
    EXPECT_FALSE(batch::labelOf("goto end"));
}

} // namespace
