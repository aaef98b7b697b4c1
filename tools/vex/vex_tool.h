#pragma once
// The Vex archiver: command-line parsing and the commands (add, move, delete, extract, test, list, print,
// make self-extracting), working on DOS paths through the DOS world.
#include "platform/dos/dos_world.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace vextool {

struct Options {
    char command = 0;                   // 'a', 'm', 'd', 'e', 't', 'l', 'p' or 'c'
    std::string archive;                // DOS path of the archive
    std::vector<std::string> names;     // file arguments (a, m) or member names (d, e, p, t, l)
    std::vector<std::string> listFiles; // DOS paths named behind "@"
    std::string target;                 // extraction target directory ("" = current directory)
    bool subdirectories = false;        // /I
    bool storePaths = false;            // /p
    bool makeExe = false;               // /exe
    bool overwrite = false;             // /wa
    bool usePaths = false;              // /path
    char sortKey = 0;                   // 'n', 'e', 't', 's' (/sn /se /st /ss); 0 = keep the order (/ns)
    std::optional<std::string> comment; // /z=FILE: DOS path of the comment file ("" removes the comment)
    int method = 0;                     // /m=2, /m=10, /m=11: force a method; 0 = the smallest that verifies
    bool password = false;              // /g=... was given
};

struct ParseResult {
    std::optional<Options> options;
    std::string error; // when options is empty: the reason, or "" for a request of the usage text
};

// Parses the arguments behind the program name. The command comes first; switches ("/...") and list
// files ("@...") may stand anywhere after it; the first other word is the archive.
ParseResult parseCommandLine(const std::vector<std::string>& args);

// The usage text, one line per element.
std::vector<std::string> usageText();

struct Console {
    std::ostream& out; // listings, printed members, progress
    std::ostream& err; // error messages and warnings
    std::istream& in;  // answers to questions
};

// Runs one command; returns the exit code (0 success, 1 failure).
int runCommand(const Options& options, dos::World& world, Console& console);

} // namespace vextool
