#pragma once
// How the batch interpreter reads one command line: pipes, redirections, the echo text, arguments.
// Plain functions over strings, so every rule can be checked without starting a program.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace batch {

struct Redirection {
    enum Kind { Out, Append, In } kind = Out;
    std::string target; // as written (a DOS path or a device name)
};

// One command of a pipeline with its redirections taken out. The blanks in front of a ">" stay in the
// command text; the operator, the blanks after it and the target are removed.
struct Segment {
    std::string command;
    std::vector<Redirection> redirections;
};

// Splits a line at "|" and takes out "<", ">" and ">>" with their targets. Characters inside double
// quotes are never operators. A redirection without a target makes the line invalid (nothing).
std::optional<std::vector<Segment>> parseCommandLine(std::string_view line);

// The devices a redirection may name, in any directory, with or without an extension or a colon.
enum class Device { None, Nul, Con, Prn };
Device deviceOf(std::string_view target);

// The first word of a command: the program or internal command name. It ends at a blank, a tab or one
// of / , ; = + (outside double quotes); `rest` receives everything after it, unchanged.
std::string commandName(std::string_view command, std::string* rest);

// Internal command recognised at the start of a command (case-insensitive), followed by the end or a
// separator; `rest` receives the text after the name. Empty when the command is not an internal one.
std::string internalCommand(std::string_view command, std::string* rest);

// Arguments split at blanks and tabs; double quotes group blanks into an argument and are removed.
std::vector<std::string> splitArgs(std::string_view text);

// What "echo" prints for the text after the word "echo": the text after the first separator, trailing
// blanks kept. Nothing when the text is empty or only blanks (echo then reports its state), and for
// "on" / "off" (see echoSwitch).
std::optional<std::string> echoText(std::string_view afterEcho);
// "on" or "off" after echo (any case, surrounding blanks ignored) as true / false.
std::optional<bool> echoSwitch(std::string_view afterEcho);

// Lines of a batch file: split at CR LF, LF or CR; a Ctrl-Z ends the file.
std::vector<std::string> batchLines(std::string_view bytes);

// The label a line defines (":exito" -> "exito", the first word after the colon), or nothing.
std::optional<std::string> labelOf(std::string_view line);

// Case-insensitive ASCII comparison.
bool equalsNoCase(std::string_view a, std::string_view b);

} // namespace batch
