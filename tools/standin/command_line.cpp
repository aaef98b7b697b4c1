/*
 * Sorts the words of a command line into switches, list files, exclusions and positional words,
 * guided by the calling program's ParseSpec. parseCommandLine tests each word in a fixed order:
 * help and version, list markers, switches, and whatever is left is positional. The first word it
 * refuses ends the parse with an error and no line. Callers then query the result with has and
 * value.
 */
#include "tools/standin/command_line.h"

#include "platform/dos/dos_world.h"

namespace standin {

namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && dos::equalsNoCase(text.substr(0, prefix.size()), prefix);
}

// The table entry a switch body (the word without its "-" or "/") names: the longest name it starts
// with, or for a None switch the name it equals.
const SwitchSpec* findSwitch(const ParseSpec& spec, std::string_view body) {
    // With the names "s" and "sfx" both taking values, "sfx1" picks "sfx". A None switch "y" does
    // not match "yes". Between equal lengths the earlier entry stays.
    const SwitchSpec* best = nullptr;
    for (const SwitchSpec& s : spec.switches) {
        const bool match =
            s.arg == SwitchArg::None ? dos::equalsNoCase(body, s.name) : startsWithNoCase(body, s.name);
        if (match && (!best || s.name.size() > best->name.size()))
            best = &s;
    }
    return best;
}

} // namespace

bool CommandLine::has(std::string_view name) const {
    for (const Switch& s : switches)
        if (dos::equalsNoCase(s.name, name))
            return true;
    return false;
}

std::optional<std::string> CommandLine::value(std::string_view name) const {
    std::optional<std::string> v;
    // Later matches overwrite earlier ones: "-pone -ptwo" gives "two". A None switch that was
    // given yields an empty string, not nothing.
    for (const Switch& s : switches)
        if (dos::equalsNoCase(s.name, name))
            v = s.value;
    return v;
}

ParseOutcome parseCommandLine(const std::vector<std::string>& args, const ParseSpec& spec) {
    CommandLine line;
    for (std::size_t at = 0; at < args.size(); ++at) {
        const std::string& word = args[at];
        // Skipping empty words makes word[0] below valid.
        if (word.empty())
            continue;
        // Tested before the switches, so "/?" asks for help even where "/" starts no switch.
        // Parsing goes on, and a bad word further along is still an error.
        if (word == "--help" || word == "/?" || word == "-?") {
            line.help = true;
            continue;
        }
        if (word == "--version") {
            line.version = true;
            continue;
        }
        const char lead = word[0];
        if (spec.listMarkers.find(lead) != std::string::npos) {
            if (word.size() == 1)
                return {std::nullopt, "the list-file marker \"" + word + "\" is not followed by a file name"};
            line.listFiles.push_back(word.substr(1));
            continue;
        }
        const bool isSwitch = lead == '-' || (lead == '/' && spec.slashStartsSwitch);
        // A lone "-" or "/" is positional, so body below has at least one character.
        if (!isSwitch || word.size() == 1) {
            line.words.push_back(word);
            continue;
        }
        const std::string_view body = std::string_view(word).substr(1);
        const SwitchSpec* known = findSwitch(spec, body);
        // A table entry that starts with "x" (say "x!" of a program of its own) wins over the exclusions.
        if (spec.exclusionSwitch && !known && (body[0] == 'x' || body[0] == 'X')) {
            const std::string_view rest = body.substr(1);
            if (!rest.empty() && (rest[0] == '@' || rest[0] == '!')) {
                if (rest.size() == 1)
                    return {std::nullopt,
                            "the switch " + word + " is not followed by the name of a list file"};
                line.exclusionFiles.emplace_back(rest.substr(1));
            } else if (!rest.empty()) {
                line.exclusionNames.emplace_back(rest);
            } else {
                return {std::nullopt, "the switch " + word + " is not followed by a name to exclude"};
            }
            continue;
        }
        if (!known)
            return {std::nullopt, "unknown switch " + word};
        if (known->meaningless) {
            line.ignoredSwitches.push_back(word);
            continue;
        }
        // Takes the table's spelling, so "-V1457" under the name "v" is stored as "v" with the
        // value "1457".
        Switch s{known->name, {}};
        if (known->arg != SwitchArg::None)
            s.value = std::string(body.substr(known->name.size()));
        if (known->arg == SwitchArg::GluedOrNext && s.value.empty()) {
            if (at + 1 == args.size())
                return {std::nullopt, "the switch " + word + " is not followed by its value"};
            // Moving at forward consumes the next word, which would otherwise be classified again.
            // It is taken as it stands, even if it starts with "-".
            s.value = args[++at];
        }
        line.switches.push_back(std::move(s));
    }
    return {std::move(line), {}};
}

bool looksLikeDirectory(std::string_view word) {
    if (word.empty())
        return false;
    if (word.back() == '\\' || word.back() == '/')
        return true;
    // "D:" passes, but "D:GAMES" does not, since it may name a file.
    return word.size() == 2 && word[1] == ':' &&
           ((word[0] >= 'A' && word[0] <= 'Z') || (word[0] >= 'a' && word[0] <= 'z'));
}

} // namespace standin
