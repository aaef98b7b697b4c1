#pragma once
// The command lines Quillbox gives ARJ.EXE, taken apart into one request, and the switches Debian's arj
// gets for it.
//
//   a|m <archive> [switches] (!<list> | <dir>\<pattern>)...  add or move files
//   l <archive>                                              list (in the layout Quillbox cuts)
//   e|x <archive> [switches] [-!@] <target>\ [@<list>]       extract (x keeps the stored paths)
//   d <archive> !<list>                                      delete members
//   t <archive> [-jr]                                        test
//   p <archive> [-v] [-!@] @<list>                           print members to standard output
//   y - je1 <archive>                                        make <archive>.exe, a self-extracting program
//
// Switches with their meaning here: -jm maximum compression, -js store archives by suffix, -va / -v360 /
// -v720 / -v1220 / -v1440 volumes (auto-detected size or that many kilobytes), -a any file attribute,
// -je self-extracting archive, -z<file> archive comment from a file, -g<password>, -r recurse, -e1 omit
// the source directory from the stored names, -jt test the new archive, -x!<list> exclusions, -v
// multiple volumes on extraction, -y no questions (overwrite), -jo overwrite existing files, -jr test on
// past damaged headers, -!@ list files marked by "@" instead of "!".
#include <optional>
#include <string>
#include <vector>

namespace arj {

enum class Verb { Add, Move, List, Extract, ExtractWithPaths, Delete, Test, Print, MakeSfx };

struct Request {
    Verb verb = Verb::List;
    std::string archive;
    std::vector<std::string> files;          // file specs (add, move) or member names (extract, print)
    std::vector<std::string> listFiles;      // list files of file specs or member names
    std::vector<std::string> exclusionFiles; // lists of patterns to leave out (add, move)
    std::vector<std::string> exclusionNames; // patterns given directly
    std::string target;                      // extraction target directory, "" = the current directory
    std::vector<std::string> arjSwitches;    // switches handed to Debian's arj as they are
    std::optional<std::string> password;
    std::optional<std::string> commentFile;
    bool recurse = false;
    bool omitBaseDir = false;
    bool selfExtracting = false; // -je on add or move
    bool overwrite = false;      // -jo on extraction
    // -y: no questions. An existing file is kept unless -jo says overwrite: Quillbox's "keep structure"
    // line always holds -y, and adds -jo only when the user chose to overwrite.
    bool noQuestions = false;
};

struct RequestParse {
    std::optional<Request> request;
    std::string error;
    bool help = false;
    bool version = false;
};

RequestParse parseRequest(const std::vector<std::string>& args);

// The usage text (--help and refused command lines).
const std::vector<std::string>& usageLines();

} // namespace arj
