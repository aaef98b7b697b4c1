#pragma once
// RAR.EXE: the command line of the RAR archiver as Quillbox writes it, and its commands. Reading (list,
// extract, test, print) works on libarchive; writing (add, move, delete, self-extracting, repair) is handed
// to a program named rar on the host's PATH, or refused with one clear line when there is none.
#include "tools/standin/console.h"
#include "tools/standin/dos_paths.h"

#include <optional>
#include <string>
#include <vector>

namespace rartool {

enum class Overwrite { Ask, All, Never };

struct Options {
    char command = 0;                        // l e x t p (read), a m d s r (write)
    std::string archive;                     // the archive path as given
    std::vector<std::string> names;          // member names (read, d) or file arguments (a, m)
    std::vector<std::string> listFiles;      // behind "@"
    std::vector<std::string> exclusionFiles; // behind "-x@"
    std::vector<std::string> exclusionNames; // behind "-x"
    std::string target;                      // e, x: target directory ("" = current directory)
    Overwrite overwrite = Overwrite::Ask;    // "o+" / "-o+", "o-" / "-o-"
    bool yes = false;                        // -y: yes to every question
    std::optional<std::string> password;     // -p<password>
    std::string codePage = "850";            // -cp<code page> of names stored without Unicode (RAR 4)
    // Writing.
    bool solid = false;                 // -s
    std::optional<std::string> method;  // -m0 .. -m5
    std::string excludeAttributes;      // -e<attributes>: "h" leaves hidden files out
    bool sfx = false;                   // -sfx
    std::optional<std::string> comment; // -z<file> or -z <file>
    bool recurse = false;               // -r
    bool omitPath = false;              // -ep1 (also -ep)
    std::vector<std::string> ignored;   // switches that mean nothing here (-v, -va, -v1457)
};

struct ParseResult {
    std::optional<Options> options;
    std::string error;    // the reason when options is empty and this is not a help request
    bool help = false;    // --help, /?, or no arguments
    bool version = false; // --version
};

// args: the words after the program name. slashSwitches: "/" starts a switch (DOS paths), else it is a
// host path.
ParseResult parseCommandLine(const std::vector<std::string>& args, bool slashSwitches = true);

std::vector<std::string> usageText();
std::string versionLine();

// Where the writing commands find the user's RAR program.
struct Environment {
    std::string hostPath; // the host's PATH
    int keyFd = 0;        // where answers to questions come from
};

// Runs one command; the exit code (0 only when everything asked was done).
int runCommand(const Options& options, const standin::Paths& paths, standin::Console& console,
               const Environment& env);

} // namespace rartool
