#pragma once
// DOS-style command lines of the archiver stand-ins.
//
// Quillbox writes a command line as plain pieces glued together (" a ", " -jm -js -va ", " @", a path), and
// the batch interpreter splits it at blanks, so each argument is one word. A word is:
//   - a switch: "-" or "/" followed by a switch name of the program's table, glued to its value when the
//     switch takes one ("-p" + password, "-v1457", "/g=secret");
//   - an exclusion list: "-x@FILE" or "-x!FILE" (also with "/"); "-xPATTERN" excludes a pattern directly;
//   - a list file: one of the program's list markers ("@" or "!") glued to a path;
//   - a positional word: the command, the archive, file or member names, the target directory.
// "--help" and "--version" (anywhere) ask for the usage text and the version line.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace standin {

// How a switch is written.
enum class SwitchArg {
    None,  // the name alone: "-jm"
    Glued, // the name and a value glued to it, possibly empty: "-p" + "secreto", "-v1457", "-m5"
    // A value glued to it, or when nothing is glued the next word ("-z" + " " + "C:\NOTA.TXT"); an error
    // when there is no next word.
    GluedOrNext,
};

struct SwitchSpec {
    std::string name; // without the leading "-" or "/"; matched without regard to case
    SwitchArg arg = SwitchArg::None;
    // Accepted and ignored: the switch means nothing on this system (floppy spanning, say). The program's
    // usage text says so.
    bool meaningless = false;
};

struct ParseSpec {
    std::vector<SwitchSpec> switches;
    std::string listMarkers = "@"; // characters that mark a list file ("@", "!" or both)
    bool exclusionSwitch = true;   // "-x" takes exclusions ("-x@FILE", "-x!FILE", "-xPATTERN")
    bool slashStartsSwitch = true; // "/" starts a switch as "-" does
};

struct Switch {
    std::string name;  // as the table spells it
    std::string value; // what followed the name (Glued switches), as written
};

struct CommandLine {
    std::vector<std::string> words;           // positional words, in order
    std::vector<Switch> switches;             // switches that mean something, in order
    std::vector<std::string> listFiles;       // paths behind a list marker, in order
    std::vector<std::string> exclusionFiles;  // paths behind "-x@" / "-x!"
    std::vector<std::string> exclusionNames;  // patterns behind "-x"
    std::vector<std::string> ignoredSwitches; // meaningless switches that were given, as written
    bool help = false;                        // "--help" (or "/?", "-?")
    bool version = false;                     // "--version"

    // True when the switch (by table name, any case) was given.
    bool has(std::string_view name) const;
    // The value of the last occurrence of the switch, or nothing when it was not given.
    std::optional<std::string> value(std::string_view name) const;
};

struct ParseOutcome {
    std::optional<CommandLine> line;
    std::string error; // when line is empty: one plain sentence naming the word that was refused
};

// Classifies every argument. A switch word is matched against the table by the longest name it starts with;
// a None switch must match whole. An unknown switch, or a list marker or "-x@" without a path, is an error.
ParseOutcome parseCommandLine(const std::vector<std::string>& args, const ParseSpec& spec);

// True when a positional word names a directory by its form: it ends in "\" or "/", or it is a bare drive
// ("D:"). Archivers take such a last word as the target directory.
bool looksLikeDirectory(std::string_view word);

} // namespace standin
