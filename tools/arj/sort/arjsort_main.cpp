// ARJSORT.COM: rewrites an ARJ archive with its members in another order.
//   arjsort <archive> [/a | /c | /d | /e | /f | /o | /p | /s | /t] [/r]
#include "tools/arj/arj_sort.h"
#include "tools/standin/command_line.h"
#include "tools/standin/console.h"
#include "tools/standin/dos_paths.h"

#include <iostream>

namespace {

const std::vector<std::string> kUsage = {
    "Usage: ARJSORT <archive> [/a|/c|/d|/e|/f|/o|/p|/s|/t] [/r]",
    "  Sorts the files of an ARJ archive. The archive is rewritten with the same headers and data.",
    "  /a attributes  /c CRC  /d date and time  /e extension  /f file name  /o compression ratio",
    "  /p path  /s size  /t time of day  /r reverse order (alone: turn the present order round)",
};

} // namespace

int main(int argc, char** argv) {
    standin::Console console("ARJSORT", std::cout, std::cerr, standin::consoleTextFromEnvironment());
    // The keys are one letter behind "/" or "-"; any longer word beginning with "/" is a host path.
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Only a two-character argument becomes a switch: "/s" turns into "-s", while "/tmp/a.arj"
        // keeps its slash and stays a path.
        if (a.size() == 2 && a[0] == '/')
            a[0] = '-';
        args.push_back(a);
    }
    standin::ParseSpec spec;
    // The loop above has already rewritten the real switches, so the parser must leave a leading
    // slash alone, or an absolute host path could be taken for a switch.
    spec.slashStartsSwitch = false;
    for (const char* k : {"a", "c", "d", "e", "f", "o", "p", "s", "t", "r"})
        spec.switches.push_back({k});
    spec.listMarkers = "";
    spec.exclusionSwitch = false;
    const auto parsed = standin::parseCommandLine(args, spec);
    if (!parsed.line)
        return standin::refuseCommandLine(parsed.error, kUsage, console);
    const standin::CommandLine& cl = *parsed.line;
    if (standin::answerHelpOrVersion(cl, kUsage, "ARJSORT 1.0 (Quillbox), ARJ archives", console))
        return standin::kExitOk;
    if (cl.words.size() != 1)
        return standin::refuseCommandLine(
            cl.words.empty() ? "no archive named" : "more than one archive named", kUsage, console);

    arj::SortKey key = arj::SortKey::None;
    bool reverse = false;
    // A later key letter replaces an earlier one, so "/s /d" sorts by the key of "d", while "r" is
    // held apart and combines with whichever key is left. The dereference relies on
    // sortKeyFromLetter knowing each letter of the switch list above except "r", so a letter added
    // there needs a key as well.
    for (const auto& s : cl.switches) {
        if (s.name == "r")
            reverse = true;
        else
            key = *arj::sortKeyFromLetter(s.name[0]);
    }
    // With "r" alone the key stays None and the run goes on; only a command line with neither is
    // refused.
    if (key == arj::SortKey::None && !reverse)
        return standin::refuseCommandLine("no sort key given", kUsage, console);

    std::string why;
    std::optional<std::filesystem::path> path;
    // An exception during the lookup ends in the same place as an ordinary miss: path stays empty
    // and why holds the text for the message below.
    try {
        const standin::Paths paths = standin::Paths::fromEnvironment();
        path = paths.existing(cl.words[0], why);
    } catch (const std::exception& e) {
        why = e.what();
    }
    if (!path) {
        console.error(why + "; nothing sorted");
        return standin::kExitFailure;
    }
    arj::FileSource src(path->string());
    if (!src.ok()) {
        console.error(cl.words[0] + ": cannot be read; nothing sorted");
        return standin::kExitFailure;
    }
    const arj::ArchiveRead read = arj::readArchive(src);
    if (!read.archive) {
        console.error(cl.words[0] + " " + read.error + "; the archive was left unchanged");
        return standin::kExitFailure;
    }
    // One flagged member is enough to refuse the whole archive, and the scan ends before any
    // sorting or writing starts.
    for (const auto& e : read.archive->members) {
        if (e.header.flags & (arj::kFlagVolume | arj::kFlagExtFile)) {
            console.error(cl.words[0] +
                          " is one volume of a multiple-volume archive, whose members cannot be "
                          "reordered; the archive was left unchanged");
            return standin::kExitFailure;
        }
    }
    console.line("Sorting archive " + cl.words[0]);
    const auto order = arj::sortOrder(read.archive->members, key, reverse);
    // The write goes back to src together with the parsed members, so both must stay alive and
    // unchanged until it returns.
    if (!arj::writeReordered(src, *read.archive, order, *path, why)) {
        console.error(cl.words[0] + ": " + why + "; the archive was left unchanged");
        return standin::kExitFailure;
    }
    console.line(std::to_string(order.size()) + " file(s) sorted");
    return standin::kExitOk;
}
