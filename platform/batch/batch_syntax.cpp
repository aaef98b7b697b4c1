/*
 * Breaks batch text into ever smaller pieces without running anything. batchLines cuts a file into
 * lines, parseCommandLine cuts a line into pipeline segments, and commandName or internalCommand
 * splits a segment's command into a name and a rest that splitArgs or echoText can read. deviceOf
 * classifies redirection targets and labelOf finds labels. The functions share no state, only the
 * small helpers for blanks and letter case.
 */
#include "platform/batch/batch_syntax.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace batch {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

char lowerAscii(char c) {
    // std::tolower is undefined for negative values, which characters above 127 are where char is
    // signed.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

} // namespace

bool equalsNoCase(std::string_view a, std::string_view b) {
    // The size test must come first: std::equal reads as many characters from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

// One pass over the line, with i at the next unread character. The line type a.txt | find "x|y" >
// out.txt gives the commands 'type a.txt ' and ' find "x|y" ', the second with an Out redirection
// to out.txt; the quoted "|" stays text.
std::optional<std::vector<Segment>> parseCommandLine(std::string_view line) {
    // Starting with one segment keeps back() valid; an empty line yields a single empty command.
    std::vector<Segment> segments(1);
    bool quoted = false;
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == '"') {
            quoted = !quoted;
            segments.back().command += c;
            ++i;
            continue;
        }
        if (quoted || (c != '>' && c != '<' && c != '|')) {
            segments.back().command += c;
            ++i;
            continue;
        }
        if (c == '|') {
            segments.emplace_back();
            ++i;
            continue;
        }
        Redirection r;
        if (c == '<') {
            r.kind = Redirection::In;
            ++i;
        } else if (i + 1 < line.size() && line[i + 1] == '>') {
            // Both characters are consumed here. Read as a single ">", the second one would end
            // the target at once and make the line invalid.
            r.kind = Redirection::Append;
            i += 2;
        } else {
            r.kind = Redirection::Out;
            ++i;
        }
        while (i < line.size() && isBlank(line[i]))
            ++i;
        // Quotes in a target only protect its blanks and are dropped, while quotes in the command
        // text are kept. The target ends at an unquoted blank or operator, and what follows goes
        // back to the command: echo a>b c gives the command "echo a c" and the target "b".
        bool targetQuoted = false;
        while (i < line.size()) {
            const char t = line[i];
            if (t == '"') {
                targetQuoted = !targetQuoted;
                ++i;
                continue;
            }
            if (!targetQuoted && (isBlank(t) || t == '<' || t == '>' || t == '|'))
                break;
            r.target += t;
            ++i;
        }
        // Reached by "dir >" at the end of a line, by "dir > | more" and also by an empty pair of
        // quotes.
        if (r.target.empty())
            return std::nullopt;
        segments.back().redirections.push_back(std::move(r));
    }
    return segments;
}

// Strips the directory or drive, then a closing colon, then the extension, and compares what is
// left. "c:\dos\nul.txt" becomes "nul.txt", then "nul"; "LPT1:" becomes "LPT1" and counts as Prn.
Device deviceOf(std::string_view target) {
    std::string_view name = target;
    if (const auto cut = name.find_last_of("\\/"); cut != std::string_view::npos)
        name.remove_prefix(cut + 1);
    else if (name.size() > 2 && name[1] == ':')
        name.remove_prefix(2);
    if (!name.empty() && name.back() == ':')
        name.remove_suffix(1);
    if (const auto dot = name.find('.'); dot != std::string_view::npos)
        name = name.substr(0, dot);
    if (equalsNoCase(name, "NUL"))
        return Device::Nul;
    if (equalsNoCase(name, "CON"))
        return Device::Con;
    if (equalsNoCase(name, "PRN") || equalsNoCase(name, "LPT1"))
        return Device::Prn;
    return Device::None;
}

std::string commandName(std::string_view command, std::string* rest) {
    std::size_t i = 0;
    while (i < command.size() && isBlank(command[i]))
        ++i;
    std::string name;
    bool quoted = false;
    for (; i < command.size(); ++i) {
        const char c = command[i];
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        // The character that ends the name is not consumed, so it opens the rest: dir/w gives
        // "dir" and "/w". Inside quotes these characters belong to the name, as in "c:\my
        // dir\run.exe", whose quotes are dropped.
        if (!quoted && (isBlank(c) || c == '/' || c == ',' || c == ';' || c == '=' || c == '+'))
            break;
        name += c;
    }
    if (rest)
        *rest = std::string(command.substr(i));
    return name;
}

// The returned name has the table's lower-case spelling whatever the case typed: "CD.." returns
// "cd" with ".." as the rest. When nothing matches, rest is left untouched.
std::string internalCommand(std::string_view command, std::string* rest) {
    static constexpr std::array<std::string_view, 22> kInternal = {
        "echo", "rem",   "goto",  "if", "call",  "exit", "cd",  "chdir", "cls", "pause", "type",
        "del",  "erase", "mkdir", "md", "rmdir", "rd",   "ver", "dir",   "set", "copy",  "ren"};
    std::size_t start = 0;
    while (start < command.size() && isBlank(command[start]))
        ++start;
    const std::string_view s = command.substr(start);
    std::string best;
    for (const auto name : kInternal) {
        if (s.size() < name.size() || !equalsNoCase(s.substr(0, name.size()), name))
            continue;
        // A longer word that merely begins with a command name must not match: "echoes" is no
        // echo, but "echo." and "cd\docs" are commands because a separator follows.
        if (s.size() > name.size()) {
            static constexpr std::string_view kSeparators = " \t/=,;.:+[](\\\"";
            if (kSeparators.find(s[name.size()]) == std::string_view::npos)
                continue;
        }
        if (name.size() > best.size())
            best = std::string(name);
    }
    if (!best.empty() && rest)
        *rest = std::string(s.substr(best.size()));
    return best;
}

std::vector<std::string> splitArgs(std::string_view text) {
    std::vector<std::string> args;
    std::string current;
    bool inArg = false, quoted = false;
    for (const char c : text) {
        if (c == '"') {
            quoted = !quoted;
            // A quote starts an argument even when nothing stands inside, so "" yields an empty
            // argument instead of vanishing. An unclosed quote runs to the end of the text.
            inArg = true;
            continue;
        }
        if (!quoted && isBlank(c)) {
            if (inArg)
                args.push_back(std::move(current));
            // A moved-from string has no specified content, so it is cleared before it is used
            // again.
            current.clear();
            inArg = false;
            continue;
        }
        current += c;
        inArg = true;
    }
    if (inArg)
        args.push_back(std::move(current));
    return args;
}

std::optional<std::string> echoText(std::string_view afterEcho) {
    if (afterEcho.empty())
        return std::nullopt;
    const bool blankSeparator = isBlank(afterEcho.front());
    // The first character is dropped whatever it is, and only that one: two blanks before a word
    // print one blank.
    std::string_view text = afterEcho.substr(1);
    // "echo." and the like print an empty line; "echo" followed only by blanks reports the state.
    if (blankSeparator && trimBlanks(text).empty())
        return std::nullopt;
    // Only a blank makes "on" and "off" switches; "echo.on" prints "on".
    if (blankSeparator && echoSwitch(afterEcho))
        return std::nullopt;
    return std::string(text);
}

std::optional<bool> echoSwitch(std::string_view afterEcho) {
    // The whole remainder must be the word, so " on " is a switch and " on time" is text to print.
    const std::string_view word = trimBlanks(afterEcho);
    if (equalsNoCase(word, "on"))
        return true;
    if (equalsNoCase(word, "off"))
        return false;
    return std::nullopt;
}

std::vector<std::string> batchLines(std::string_view bytes) {
    if (const auto eof = bytes.find('\x1a'); eof != std::string_view::npos)
        bytes = bytes.substr(0, eof);
    std::vector<std::string> lines;
    std::string current;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(std::move(current));
            current.clear();
            // CR LF counts as one line end; without the skip each such end would add an empty
            // line. "a", CR LF, CR LF, "b" gives "a", an empty line and "b".
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            continue;
        }
        current += c;
    }
    // Keeps a last line that lacks a line end, while a file that does end with one gets no extra
    // empty line.
    if (!current.empty())
        lines.push_back(std::move(current));
    return lines;
}

std::optional<std::string> labelOf(std::string_view line) {
    line = trimBlanks(line);
    if (line.empty() || line.front() != ':')
        return std::nullopt;
    line.remove_prefix(1);
    line = trimBlanks(line);
    // Without a blank, end is npos and substr takes the whole line. A lone ":" gives an empty
    // label, which differs from the nothing returned for a line that defines none.
    const auto end = line.find_first_of(" \t");
    return std::string(line.substr(0, end));
}

} // namespace batch
