#include "tools/standin/console.h"

#include "platform/dos/cp1252.h"
#include "tools/standin/dos_paths.h"

#include "tools/standin/names.h"

#include <cerrno>
#include <iostream>
#include <ostream>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace standin {

ConsoleText consoleTextFromEnvironment() {
    return startedInDos() ? ConsoleText::Dos : ConsoleText::Host;
}

namespace {

// In the DOS world, standard output or error that reaches the console (the DOS box: not a file)
// speaks the console's code page 850; one redirected into a file (a listing Quillbox reads) is
// Windows-1252, as all of Quillbox's files are.
bool reachesDosConsole(const std::ostream& stream, const std::ostream& standard, int fd) {
    if (&stream != &standard)
        return false;
    struct stat st {};
    return ::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode);
}

} // namespace

Console::Console(std::string program, std::ostream& out, std::ostream& err, ConsoleText text)
    : program_(std::move(program)), out_(out), err_(err), text_(text),
      outToConsole_(text == ConsoleText::Dos && reachesDosConsole(out, std::cout, 1)),
      errToConsole_(text == ConsoleText::Dos && reachesDosConsole(err, std::cerr, 2)) {}

std::string Console::encoded(std::string_view utf8, bool toConsole) const {
    // Names from archives we did not make reach every kind of line: none of them may move the cursor,
    // ring, or send the terminal an escape sequence.
    const std::string shown = shownOnConsole(utf8);
    if (text_ != ConsoleText::Dos)
        return shown;
    return toConsole ? encodeForDosConsole(shown) : dos::utf8ToCp1252Lossy(shown);
}

void Console::line(std::string_view text) {
    out_ << encoded(text, outToConsole_) << lineEnd() << std::flush;
}

void Console::lines(const std::vector<std::string>& texts) {
    for (const std::string& t : texts)
        out_ << encoded(t, outToConsole_) << lineEnd();
    out_ << std::flush;
}

void Console::part(std::string_view text) {
    out_ << encoded(text, outToConsole_) << std::flush;
}

void Console::error(std::string_view text) {
    // Standard output first, so a progress line and its error appear in the order they happened.
    out_ << std::flush;
    err_ << program_ << ": " << encoded(text, errToConsole_) << lineEnd() << std::flush;
}

void Console::note(std::string_view text) {
    out_ << std::flush;
    err_ << encoded(text, errToConsole_) << lineEnd() << std::flush;
}

void Console::bytes(std::string_view data) {
    out_.write(data.data(), static_cast<std::streamsize>(data.size()));
    out_ << std::flush;
}

bool Console::askYesNo(std::string_view question, int keyFd) {
    part(std::string(question) + " [Y/N] ");
    for (;;) {
        const int key = readKey(keyFd);
        if (key < 0) {
            out_ << lineEnd() << std::flush;
            return false;
        }
        if (key == 'y' || key == 'Y' || key == 'n' || key == 'N') {
            out_ << static_cast<char>(key) << lineEnd() << std::flush;
            return key == 'y' || key == 'Y';
        }
    }
}

int readKey(int fd) {
    unsigned char c = 0;
    ssize_t n = 0;
    if (::isatty(fd)) {
        termios old{};
        if (::tcgetattr(fd, &old) == 0) {
            termios raw = old;
            raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
            raw.c_cc[VMIN] = 1;
            raw.c_cc[VTIME] = 0;
            ::tcsetattr(fd, TCSANOW, &raw);
            do
                n = ::read(fd, &c, 1);
            while (n < 0 && errno == EINTR);
            ::tcsetattr(fd, TCSANOW, &old);
            return n == 1 ? c : -1;
        }
    }
    do
        n = ::read(fd, &c, 1);
    while (n < 0 && errno == EINTR);
    return n == 1 ? c : -1;
}

bool answerHelpOrVersion(const CommandLine& line, const std::vector<std::string>& usage,
                         std::string_view versionLine, Console& console) {
    if (line.help) {
        console.lines(usage);
        return true;
    }
    if (line.version) {
        console.line(versionLine);
        return true;
    }
    return false;
}

int refuseCommandLine(const std::string& reason, const std::vector<std::string>& usage, Console& console) {
    console.error(reason);
    for (const std::string& u : usage)
        console.note(u);
    return kExitUsage;
}

} // namespace standin
