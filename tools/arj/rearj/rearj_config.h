#pragma once
// REARJ.CFG: the few choices of the converter (see the shipped rearj.cfg for their meaning).
#include <optional>
#include <string>
#include <vector>

namespace rearj {

struct Config {
    bool deleteSource = false;
    bool overwriteTarget = false;
    std::vector<std::string> arjSwitches{"-jm"};
    std::string codePage = "850";
};

// Reads the configuration text; nothing with why (naming the line) when a line is not understood.
std::optional<Config> parseConfig(const std::string& text, std::string& why);

} // namespace rearj
