// The batch interpreter, installed in the prefix as C:\COMMAND.COM.
//   command /C FILE.BAT     runs a batch file
//   command /C <command>    runs one typed command line
//   command                 reads command lines from standard input
// The exit status is the error level at the end.
//
// Environment: QUILLBOX_HOME names the DOS world (as for every program of ours); QUILLBOX_DOSPATH the
// DOS search path for bare program names (default C:\DOS;C:\WINDOWS;C:\QUILLBOX\PROGRAMAS);
// QUILLBOX_LP the host printer command for PRN and LPT1 (default "lp"; empty: none, the output is
// appended to C:\QUILLBOX\LPT1.PRN, as it is when the printer command fails).
#include "platform/batch/interpreter.h"
#include "platform/dos/dos_world.h"

#include <cstdio>
#include <string>

namespace {

constexpr const char* kUsage =
    "Starts the Quillbox DOS command interpreter.\n"
    "\n"
    "COMMAND [/C string]\n"
    "\n"
    "  /C string   Carries out the command specified by string (a command line or a\n"
    "              batch file), then stops.\n"
    "\n"
    "Without /C, command lines are read from standard input until EXIT or the end\n"
    "of the input. The exit status is the error level at the end.\n"
    "\n"
    "DOS executables (an MZ header, or a .COM file that is not a host program) run\n"
    "in DOSBox: headless unless there is a display and the job is shown, stopped\n"
    "after QUILLBOX_DOS_TIMEOUT seconds (default 300) when headless.\n";

} // namespace

int main(int argc, char** argv) {
    // Only the first argument asks for help: "/C PKZIP /?" hands the "/?" to PKZIP.
    if (argc >= 2) {
        const std::string first = argv[1];
        if (first == "--help" || first == "/?" || first == "-?") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (first == "--version") {
            std::printf("%s\n", std::string(batch::kVersionLine).c_str());
            return 0;
        }
    }
    try {
        dos::World world = dos::World::open();
        world.adoptHostCwd();
        batch::Interpreter interpreter(world);
        if (argc >= 2 && (std::string(argv[1]) == "/C" || std::string(argv[1]) == "/c")) {
            std::string line;
            for (int i = 2; i < argc; ++i) {
                if (i > 2)
                    line += ' ';
                line += argv[i];
            }
            interpreter.executeLine(line);
            return interpreter.errorlevel();
        }
        return interpreter.interactive();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 255;
    }
}
