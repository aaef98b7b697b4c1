#pragma once
// The four zip programs as plain functions over their arguments, the DOS or host paths they resolve, the
// console and the keyboard/standard input: PKZIP (add, move, delete, list), PKUNZIP (extract, test, print,
// list, member-name file), PKZIPFIX (repair into PKFIXED.ZIP) and ZIP2EXE (self-extracting program).
// Each returns the program's exit code: 0 only when everything asked was done.
#include "tools/standin/console.h"
#include "tools/standin/dos_paths.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace ziptool {

// Standard input: the comment of " -z " (fed by a "<" redirection), and the keys that answer questions.
struct Input {
    std::istream& text; // the comment text
    int keyFd = 0;      // the answers to overwrite questions
    // The comment is typed (standard input is not a file): it is asked for and ends at an empty line.
    bool typed = false;
};

int runPkzip(const std::vector<std::string>& args, const standin::Paths& paths, standin::Console& console,
             Input input);
int runPkunzip(const std::vector<std::string>& args, const standin::Paths& paths, standin::Console& console,
               Input input);
int runPkzipfix(const std::vector<std::string>& args, const standin::Paths& paths, standin::Console& console);
int runZip2exe(const std::vector<std::string>& args, const standin::Paths& paths, standin::Console& console);

// The usage texts (English, as the DOS programs printed them).
std::vector<std::string> pkzipUsage();
std::vector<std::string> pkunzipUsage();
std::vector<std::string> pkzipfixUsage();
std::vector<std::string> zip2exeUsage();

// The compression level of a " -e? " switch body ("e0", "es", "ef", "en", "ex"); -1 for any other.
int levelOfSwitch(std::string_view name);

} // namespace ziptool
