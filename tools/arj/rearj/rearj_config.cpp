/*
 * Turns the configuration text into a Config, line by line. It starts from the struct's defaults,
 * so a key that is absent keeps its default, and a key given twice takes the later value. The
 * first line that is not understood ends the reading, and the caller gets no partial Config.
 */
#include "tools/arj/rearj/rearj_config.h"

#include <sstream>

namespace rearj {

namespace {

// "\r" is stripped as well because std::getline leaves it on lines with DOS endings.
std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return {};
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// An empty result means neither word, which the caller must keep apart from a plain no. Other
// spellings such as "yEs" are refused.
std::optional<bool> yesNo(const std::string& v) {
    if (v == "yes" || v == "YES" || v == "Yes")
        return true;
    if (v == "no" || v == "NO" || v == "No")
        return false;
    return std::nullopt;
}

} // namespace

std::optional<Config> parseConfig(const std::string& text, std::string& why) {
    Config c;
    std::istringstream in(text);
    std::string raw;
    int n = 0;
    while (std::getline(in, raw)) {
        // Blank and comment lines count too, so the number in why matches the line in the file.
        ++n;
        // The comment is cut off before "=" is looked for, so a value can never contain ";".
        const auto semi = raw.find(';');
        const std::string line = trim(semi == std::string::npos ? raw : raw.substr(0, semi));
        if (line.empty())
            continue;
        // Only the first "=" splits the line: "a=b=c" has the value "b=c".
        const auto eq = line.find('=');
        if (eq == std::string::npos) {
            why = "line " + std::to_string(n) + " is not key=value";
            return std::nullopt;
        }
        const std::string key = trim(line.substr(0, eq));
        const std::string value = trim(line.substr(eq + 1));
        if (key == "delete_source" || key == "overwrite_target") {
            const auto b = yesNo(value);
            if (!b) {
                why = "line " + std::to_string(n) + ": " + key + " takes yes or no";
                return std::nullopt;
            }
            (key == "delete_source" ? c.deleteSource : c.overwriteTarget) = *b;
        } else if (key == "arj_switches") {
            // The given list replaces the default -jm instead of adding to it; an empty value
            // leaves no switches at all.
            c.arjSwitches.clear();
            std::istringstream words(value);
            std::string w;
            while (words >> w) {
                if (w != "-jm" && w != "-js" && w != "-a" && w != "-jt") {
                    why = "line " + std::to_string(n) + ": the switch " + w + " is not one of -jm -js -a -jt";
                    return std::nullopt;
                }
                c.arjSwitches.push_back(w);
            }
        } else if (key == "code_page") {
            c.codePage = value;
        } else {
            why = "line " + std::to_string(n) + ": unknown key " + key;
            return std::nullopt;
        }
    }
    return c;
}

} // namespace rearj
