#pragma once
// The Vex archiver: command-line parsing and the commands (add, move, delete, extract, test, list, print,
// make self-extracting), working on DOS paths through the DOS world.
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
    std::string error;    // when options is empty: the reason, or "" for a request of the usage text
    bool version = false; // "--version" was asked for
};

// Parses the arguments behind the program name. The command comes first; switches ("/..." or "-...")
// and list files ("@...") may stand anywhere after it; the first other word is the archive. inDos: the
// words are DOS paths, so every "/" word is a switch; at a host shell a "/" word that is not one of the
// switches, or that names an existing path, is a path.
ParseResult parseCommandLine(const std::vector<std::string>& args, bool inDos);
// The same for DOS words.
ParseResult parseCommandLine(const std::vector<std::string>& args);

// The usage text, one line per element, and the version line.
std::vector<std::string> usageText();
inline constexpr const char* kVersionLine = "Vex archiver 2.51";

struct Session;
// Runs one command; returns the exit code (0 success, 1 failure).
int runCommand(const Options& options, Session& session);

} // namespace vextool
