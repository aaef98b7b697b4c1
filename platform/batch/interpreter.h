#pragma once
// The batch interpreter that stands where the DOS command interpreter stood: it runs job files and
// typed command lines with DOS semantics for echo, labels and goto, "if [not] errorlevel", redirection
// to files and devices, and the start of DOS programs (host files of the prefix).
#include "platform/batch/batch_syntax.h"
#include "platform/batch/program_lookup.h"
#include "platform/dos/dos_world.h"

#include <string>
#include <string_view>
#include <vector>

namespace batch {

// What "ver" and "command --version" print.
inline constexpr std::string_view kVersionLine = "Quillbox DOS command interpreter 1.0";

// The environment of a started program: the interpreter's own with QUILLBOX_IN_DOS=1.
std::vector<std::string> programEnvironment();

class Interpreter {
public:
    explicit Interpreter(dos::World& world, std::string dosPath = defaultDosPath());

    // Runs a batch file to its end (or to EXIT). Returns the error level.
    int runBatch(const ProgramFile& file, const std::vector<std::string>& args);
    // Runs one typed command line (UTF-8), as at the DOS prompt.
    void executeLine(std::string_view line);
    // Reads command lines from standard input until EOF or EXIT, with a prompt before each.
    int interactive();

    int errorlevel() const { return errorlevel_; }
    bool exited() const { return exited_; }

private:
    struct Io {
        int in = 0;
        int out = 1;
    };
    struct Frame {
        std::vector<std::string> lines;
        std::size_t next = 0;
        bool stop = false;
        std::optional<ProgramFile> chainTo;
        std::vector<std::string> chainArgs;
    };
    struct Output;

    void executeBatchLine(std::string_view line);
    void runCommandText(std::string_view text);
    bool evaluateIf(std::string_view text, std::string* command);
    void runSegment(const std::string& command, Io io);
    void runProgram(const std::string& command, Io io);
    int spawn(const ProgramFile& file, const std::vector<std::string>& args, Io io);
    bool openOutput(const Redirection& r, Output& out);
    void finishOutput(Output& out);
    void printToPrinter(int fd);
    void say(int fd, std::string_view utf8Text);
    void fail(int fd, std::string_view message);
    std::string prompt() const;

    // Internal commands.
    void cmdEcho(const std::string& rest, Io io);
    void cmdGoto(const std::string& rest);
    void cmdCd(const std::string& rest, Io io);
    void cmdType(const std::string& rest, Io io);
    void cmdDel(const std::string& rest, Io io);
    void cmdMkdir(const std::string& rest, Io io);
    void cmdRmdir(const std::string& rest, Io io);
    void cmdDir(const std::string& rest, Io io);
    void cmdSet(const std::string& rest, Io io);
    void cmdCopy(const std::string& rest, Io io);
    void cmdRen(const std::string& rest, Io io);
    void cmdPause(Io io);

    dos::World& world_;
    std::string dosPath_;
    int errorlevel_ = 0;
    bool echoOn_ = true;
    bool exited_ = false;
    bool calling_ = false;
    Frame* frame_ = nullptr;
};

} // namespace batch
