#pragma once
// Running a real DOS executable (a user's original PKZIP.EXE, say) in DOSBox, Debian's DOS emulator,
// as if the batch interpreter had started it: the drives of the DOS world mounted at their own
// letters, the job's current drive and directories, the command tail, standard input and output
// bound to the redirections of the batch line, and the program's errorlevel carried back out.
//
// DOSBox's own exit status says nothing about the program, and it never writes the DOS screen to its
// standard output. So each run gets a private directory, mounted at a free letter, holding a
// generated dosbox.conf, a batch file that runs the program with its output redirected into a file
// there and then writes the errorlevel into another, and the input file. The interpreter copies the
// output to its own standard output as it grows (dosbox_output.h) and reads the errorlevel when DOSBox has
// ended. The directory is removed afterwards; the user's own dosbox.conf is never read or written.
#include "platform/dos/dos_world.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace batch {

// What a program file is, by its contents: a DOS executable (an "MZ" header, or a .COM file that is
// neither an ELF file nor a script), a damaged DOS executable (an "MZ" header whose sizes do not fit
// the file), or anything else (started as a host program).
enum class ProgramKind { Host, Dos, BadDos };
ProgramKind programKind(const std::filesystem::path& hostPath);

// One drive as the emulator mounts it.
struct EmulatorDrive {
    char letter = 'C';
    std::filesystem::path hostRoot;
    std::string currentDir; // the drive's current directory as DOSBox spells it ("\DOCUME~1")
};

// Everything a run needs, worked out from the world before DOSBox starts.
struct EmulatorJob {
    std::vector<EmulatorDrive> drives;
    char currentDrive = 'C';
    std::string program;        // the program's path inside the emulator
    std::string tail;           // its command tail, exactly as the program receives it
    std::string path;           // PATH inside the emulator ("" keeps DOSBox's own, Z:\)
    bool inputFromFile = false; // standard input from the private input file
    bool outputToFile = true;   // standard output into the private output file
    char privateLetter = 'Y';   // where the private directory is mounted
};

// The names of the files in the private directory.
inline constexpr std::string_view kRunBatch = "QBRUN.BAT";
inline constexpr std::string_view kOutputFile = "QBOUT.TXT";
inline constexpr std::string_view kInputFile = "QBIN.TXT";
inline constexpr std::string_view kLevelFile = "QBLEVEL.TXT";
inline constexpr std::string_view kPresetFile = "QBPRESET.COM";
inline constexpr std::string_view kNoDirFile = "QBNODIR.TXT"; // a current directory could not be set
// A five-byte DOS program (mov ax,4CFFh / int 21h) that ends with errorlevel 255. It runs just before
// the real program: DOSBox leaves the errorlevel alone when it cannot load a program, so a program
// that never ran reads as a failure instead of as the 0 of a fresh emulator.
inline constexpr unsigned char kPresetProgram[] = {0xB8, 0xFF, 0x4C, 0xCD, 0x21};

// The emulator's batch file for a job (CR LF lines): mounts, current directories, the program, and
// the errorlevel written as a decimal number into the level file.
std::string emulatorBatch(const EmulatorJob& job);
// The private dosbox.conf: no sound, no mouse capture, fast cycles, a window (never full screen);
// its autoexec mounts the private directory and starts the batch file.
std::string emulatorConfig(const std::filesystem::path& privateDir, char privateLetter);
// The errorlevel in the level file's text, or nothing when it holds no number from 0 to 255.
std::optional<int> levelFromText(std::string_view text);
// A letter for the private directory: the last letter from Y down to D that the drive map leaves
// free (Z: is DOSBox's own), or 0 when there is none.
char privateLetterFor(const std::vector<char>& mapped);

// How the emulator runs.
struct EmulatorSettings {
    std::filesystem::path dosbox; // the emulator's executable
    bool visible = false;         // a DOSBox window the user can type into; else headless
    int timeoutSeconds = 300;     // headless runs only; 0: no limit
};

// The settings from the environment: the executable from $QUILLBOX_DOSBOX or "dosbox" on PATH (empty
// when neither exists); visible only with a display ($DISPLAY or $WAYLAND_DISPLAY, Qt not offscreen)
// and show mode 1 ($QUILLBOX_SHOW_MODE, or, when that is not set, a standard input other than the
// null device); the time limit from $QUILLBOX_DOS_TIMEOUT (seconds).
EmulatorSettings emulatorSettingsFromEnvironment();

struct EmulatorResult {
    int errorlevel = 1;
    std::string message; // for the console when the run failed on the emulator's side; empty otherwise
};

// Runs a DOS program. `program` is its DOS path, `tail` the command tail as written in the batch
// line; `inFd` is read to its end for the program's standard input unless it is 0 (the console),
// and the program's output goes to `outFd` (in a visible run with outFd 1 it stays in the window).
// `dosPath` is the interpreter's search path: inside the emulator it follows DOSBox's Z:\, so a
// program that starts another (a converter starting an archiver) finds it as the job would.
EmulatorResult runInEmulator(const dos::World& world, const std::string& program, std::string_view tail,
                             std::string_view dosPath, int inFd, int outFd, const EmulatorSettings& settings);

} // namespace batch
