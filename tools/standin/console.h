#pragma once
// The console of a stand-in: progress lines flushed as they happen (the DOS box shows live work), errors
// in plain words on standard error, a yes/no question that reads one key, the exit code, --help/--version.
#include "tools/standin/command_line.h"

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace standin {

// Exit codes: 0 only when the whole operation did what was asked.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1; // something asked for was not done (a member, a file, a password)
inline constexpr int kExitUsage = 2;   // the command line was refused; nothing was done

// The worst outcome of an operation's steps.
struct ExitStatus {
    int code = kExitOk;
    void fail(int c = kExitFailure) {
        if (c > code)
            code = c;
    }
    bool ok() const { return code == kExitOk; }
};

// How console text leaves the program: CR LF in the DOS world, code page 850 where it reaches the DOS
// console and Windows-1252 where standard output is redirected into a file (the listings Quillbox
// reads); UTF-8 with LF at a host terminal.
enum class ConsoleText { Dos, Host };

// ConsoleText::Dos when startedInDos(), else ConsoleText::Host.
ConsoleText consoleTextFromEnvironment();

class Console {
public:
    // program: the name that starts every error line ("rar: ...").
    Console(std::string program, std::ostream& out, std::ostream& err, ConsoleText text);

    // One line (UTF-8) on standard output, flushed.
    void line(std::string_view text);
    void lines(const std::vector<std::string>& texts);
    // Text without a line end, flushed (the start of a progress line finished later by line()).
    void part(std::string_view text);
    // "<program>: " + text on standard error, flushed.
    void error(std::string_view text);
    // A plain line on standard error, flushed (the usage text after a refused command line).
    void note(std::string_view text);
    // Raw bytes on standard output (a printed member).
    void bytes(std::string_view data);

    // Asks question + " [Y/N] " and reads keys until one of Y, y, N, n, which is echoed with a line end.
    // The end of input (or a read error) is a no. Keys come from keyFd: one key in raw mode when it is a
    // terminal, else one byte at a time.
    bool askYesNo(std::string_view question, int keyFd = 0);

    std::ostream& out() { return out_; }
    ConsoleText text() const { return text_; }

private:
    std::string encoded(std::string_view utf8, bool toConsole) const;
    const char* lineEnd() const { return text_ == ConsoleText::Dos ? "\r\n" : "\n"; }

    std::string program_;
    std::ostream& out_;
    std::ostream& err_;
    ConsoleText text_;
    bool outToConsole_; // standard output in the DOS world, not redirected into a file
    bool errToConsole_;
};

// One key from a file descriptor: in raw mode (no line editing, no terminal echo) when it is a terminal,
// else one byte. -1 at the end of input.
int readKey(int fd);

// Answers "--help" (the usage lines on standard output) and "--version" (the version line). True when it
// answered one of them: the program then ends with kExitOk.
bool answerHelpOrVersion(const CommandLine& line, const std::vector<std::string>& usage,
                         std::string_view versionLine, Console& console);

// Reports a refused command line: the reason as an error line, then the usage lines on standard error.
// Returns kExitUsage.
int refuseCommandLine(const std::string& reason, const std::vector<std::string>& usage, Console& console);

} // namespace standin
