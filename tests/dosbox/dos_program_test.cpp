// Real DOS programs run by C:\COMMAND.COM in DOSBox, in a temporary DOS world. The programs are the
// small .COM and .EXE files assembled from the sources beside this file.
#include "frontend/jobs/job_batch.h"
#include "job_world.h"
#include "platform/batch/dosbox_names.h"
#include "platform/batch/dosbox_output.h"
#include "platform/batch/dosbox_run.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using qbtest::readFile;
using qbtest::writeFile;

struct RunResult {
    int exitCode = -1;
    std::string out, err;
};

const fs::path kPrograms = QB_DOS_PROGRAMS_DIR;

// Why the emulator tests cannot run here, or empty when they can.
std::string missingTools() {
    if (!fs::exists(kPrograms / "WRITEF.COM"))
        return "nasm is not installed: the DOS test programs were not assembled";
    if (std::system("command -v dosbox > /dev/null 2>&1") != 0)
        return "dosbox is not installed (Debian package dosbox)";
    return {};
}

#define REQUIRE_EMULATOR()                                                                                   \
    do {                                                                                                     \
        if (const std::string why = missingTools(); !why.empty())                                            \
            GTEST_SKIP() << why;                                                                             \
    } while (0)

class DosPrograms : public qbtest::JobWorld {
protected:
    fs::path tmp = home.root() / "tmp";

    void SetUp() override {
        JobWorld::SetUp();
        // Headless and hermetic: no display, the private directories of the runs under the test's own
        // temporary directory, the emulator found on PATH.
        for (const char* v :
             {"DISPLAY", "WAYLAND_DISPLAY", "QUILLBOX_DOSBOX", "QUILLBOX_DOS_TIMEOUT", "QUILLBOX_SHOW_MODE"})
            unsetenv(v);
        fs::create_directories(tmp);
        setenv("TMPDIR", tmp.c_str(), 1);
    }
    void TearDown() override {
        for (const char* v : {"TMPDIR", "QUILLBOX_DOSBOX", "QUILLBOX_DOS_TIMEOUT"})
            unsetenv(v);
    }

    void install(const std::string& program, const std::string& dosPath) {
        fs::create_directories(host(dosPath).parent_path());
        fs::copy_file(kPrograms / program, host(dosPath), fs::copy_options::overwrite_existing);
    }

    RunResult command(const QStringList& args, const std::string& dosDir = "C:\\") {
        QProcess p;
        p.setProgram(QString::fromStdString(host("C:\\COMMAND.COM").string()));
        p.setArguments(args);
        p.setWorkingDirectory(QString::fromStdString(host(dosDir).string()));
        p.start();
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitCode(), p.readAllStandardOutput().toStdString(),
                p.readAllStandardError().toStdString()};
    }
    RunResult batchFile(const std::string& bytes, const std::string& dosDir = "C:\\") {
        writeFile(host("C:\\QUILLBOX\\T.BAT"), bytes);
        return command({"/C", "C:\\QUILLBOX\\T.BAT"}, dosDir);
    }
    // A job as the desktop program writes it: the command, then the outcome line by the errorlevel.
    RunResult job(const QString& cmd, const std::string& dosDir = "C:\\") {
        EXPECT_TRUE(qb::writeJobBatch(state, world, cmd,
                                      QStringLiteral("Error en la compresión > ") + state.fileErrorErr,
                                      QStringLiteral("Exito en la compresión >") + state.fileErrorErr));
        return command({"/C", state.fileBatch}, dosDir);
    }
    bool privateDirsLeft() const { return !fs::is_empty(tmp); }
};

TEST(DosProgramKind, TellsDosExecutablesByTheirContents) {
    qbtest::TempHome home;
    const fs::path d = home.root();
    std::string mz(64, '\0');
    mz[0] = 'M', mz[1] = 'Z', mz[2] = 64, mz[4] = 1, mz[8] = 2; // 64 bytes in one page, 32-byte header
    std::string truncated = mz;
    truncated[4] = 9; // nine pages claimed, 64 bytes there
    const struct {
        const char* name;
        std::string bytes;
        batch::ProgramKind kind;
    } cases[] = {
        {"A.EXE", mz, batch::ProgramKind::Dos},
        {"A.COM", mz, batch::ProgramKind::Dos}, // the header wins over the extension, as in DOS
        {"B.EXE", truncated, batch::ProgramKind::BadDos},
        {"C.EXE", "MZ", batch::ProgramKind::BadDos},
        {"D.COM", "\xb8\x03\x4c\xcd\x21", batch::ProgramKind::Dos},
        {"E.COM",
         "\x7f"
         "ELF\x02\x01\x01",
         batch::ProgramKind::Host},
        {"F.COM", "#!/bin/sh\nexit 0\n", batch::ProgramKind::Host},
        {"G.EXE", "just text", batch::ProgramKind::Host}, // neither: not started (Bad command)
        {"H.COM", "", batch::ProgramKind::Host},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(d / c.name, c.bytes);
        EXPECT_EQ(batch::programKind(d / c.name), c.kind);
    }
    // The interpreter and the stand-ins installed in the prefix are host programs.
    EXPECT_EQ(batch::programKind(qbtest::binDir() / "command"), batch::ProgramKind::Host);
}

TEST(DosboxNames, AliasesAreTheOnesDosboxGives) {
    // Names in the order a directory read returns them and the aliases DOSBox 0.74 gives them (the
    // rule was checked against DOSBox by opening such files under their aliases): numbers follow that
    // order within a family, ~10 and up keep one letter less, an alias never repeats a plain name.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Carpetalargc", "CARPET~1"},
        {"zeta largo nombre", "ZETALA~1"},
        {"Carpetalarga", "CARPET~2"},
        {"a b", "AB~1"},
        {"ab~1", "AB~1~2"},
        {"a.b.c", "A.B.C"},
        {"nombre.largo.txt", "NOMBRE~1.TXT"},
        {"muy.largo.nombre.extension", "MUY~1.EXT"},
        {"x+y", "X+Y"},
        {"corto.textos", "CORTO~1.TEX"},
        {"corto.texto2", "CORTO~2.TEX"},
        {"minus", "MINUS"},
        {"UPPER.TXT", "UPPER.TXT"},
        {"12345678.1234", "123456~1.123"},
        {"1234567.123", "1234567.123"},
        {"datos-2024_final", "DATOS-~1"},
        {".oculto", "OCULTO~1"},
        {"..dots", "DOTS~1"},
        {"zeta archivo.doc", "ZETAAR~1.DOC"},
        {"ZETA ARCHIVO.DOC2", "ZETAAR~2.DOC"},
        {"sp ace", "SPACE~1"},
    };
    std::vector<std::string> names;
    for (const auto& [name, alias] : expected)
        names.push_back(name);
    for (int i = 1; i <= 11; ++i)
        names.push_back("documento" + std::to_string(i) + ".txt");
    const auto aliases = batch::dosboxShortNames(names);
    for (const auto& [name, alias] : expected)
        EXPECT_EQ(aliases.at(name), alias) << name;
    EXPECT_EQ(aliases.at("documento1.txt"), "DOCUME~1.TXT");
    EXPECT_EQ(aliases.at("documento9.txt"), "DOCUME~9.TXT");
    EXPECT_EQ(aliases.at("documento10.txt"), "DOCUM~10.TXT");
}

TEST(DosboxRunParts, LevelFileAndPrivateLetter) {
    EXPECT_EQ(batch::levelFromText("0\r\n"), 0);
    EXPECT_EQ(batch::levelFromText("255 \r\n"), 255);
    for (const char* bad : {"", "\r\n", "256\r\n", "3a", "-1"})
        EXPECT_EQ(batch::levelFromText(bad), std::nullopt) << bad;
    EXPECT_EQ(batch::privateLetterFor({'C', 'H', 'Z'}), 'Y');
    EXPECT_EQ(batch::privateLetterFor({'C', 'X', 'Y', 'Z'}), 'W');
    std::vector<char> all;
    for (char c = 'A'; c <= 'Z'; ++c)
        all.push_back(c);
    EXPECT_EQ(batch::privateLetterFor(all), 0);
}

TEST(DosboxOutputCopy, EveryByteOnceAsTheFileEndsUp) {
    // Steps on the program's output file as DOSBox writes it (a buffered stream), each pump followed by
    // everything copied so far.
    enum class Op { Buffer, Flush, TruncateAtStream, Pump, PumpEnded };
    struct Step {
        Op op;
        std::string bytes; // Buffer: the bytes; Pump, PumpEnded: the whole copy expected after it
    };
    const std::string nul(1, '\0');
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        // An empty command tail written after "hola:": DOSBox's zero-byte write sets the file's size
        // while "hola:" is still in the buffer, so the file holds five NUL bytes for a while.
        {"zero-byte write between buffered writes",
         {{Op::Buffer, "hola:"},
          {Op::TruncateAtStream, ""},
          {Op::Pump, ""},
          {Op::Buffer, "\r\n"},
          {Op::Flush, ""},
          {Op::Pump, "hola:\r\n"},
          {Op::PumpEnded, "hola:\r\n"}}},
        {"output in steps",
         {{Op::Buffer, "uno\r\n"},
          {Op::Flush, ""},
          {Op::Pump, "uno\r\n"},
          {Op::Pump, "uno\r\n"},
          {Op::Buffer, "dos\r\n"},
          {Op::Flush, ""},
          {Op::Pump, "uno\r\ndos\r\n"},
          {Op::PumpEnded, "uno\r\ndos\r\n"}}},
        // NUL bytes the program writes itself: inside the output at once, at its end when it has ended.
        {"program's own NUL bytes",
         {{Op::Buffer, "a" + nul + nul + "b" + nul},
          {Op::Flush, ""},
          {Op::Pump, "a" + nul + nul + "b"},
          {Op::Buffer, nul},
          {Op::Flush, ""},
          {Op::Pump, "a" + nul + nul + "b"},
          {Op::PumpEnded, "a" + nul + nul + "b" + nul + nul}}},
        {"the size set and never written over",
         {{Op::Buffer, "xyz"}, {Op::TruncateAtStream, ""}, {Op::Pump, ""}, {Op::PumpEnded, nul + nul + nul}}},
        {"nothing written", {{Op::Pump, ""}, {Op::PumpEnded, ""}}},
    };
    qbtest::TempHome home;
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = home.root() / ("out" + std::to_string(n)),
                       copy = home.root() / ("copy" + std::to_string(n));
        ++n;
        std::FILE* stream = std::fopen(file.c_str(), "wb+");
        ASSERT_NE(stream, nullptr);
        const int copyFd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(copyFd, 0);
        {
            batch::OutputFollower follower(file, copyFd);
            for (const Step& step : c.steps) {
                switch (step.op) {
                case Op::Buffer:
                    ASSERT_EQ(std::fwrite(step.bytes.data(), 1, step.bytes.size(), stream),
                              step.bytes.size());
                    break;
                case Op::Flush:
                    ASSERT_EQ(std::fflush(stream), 0);
                    break;
                case Op::TruncateAtStream:
                    ASSERT_EQ(::ftruncate(::fileno(stream), std::ftell(stream)), 0);
                    break;
                case Op::Pump:
                case Op::PumpEnded:
                    follower.pump(step.op == Op::PumpEnded);
                    EXPECT_EQ(readFile(copy), step.bytes);
                    break;
                }
            }
        }
        std::fclose(stream);
        ::close(copyFd);
    }
}

TEST(DosboxRunParts, WindowOnlyWithADisplayAndShowModeOneAndATimeLimitFromTheEnvironment) {
    struct Case {
        const char* display;
        const char* wayland;
        const char* qpa;
        const char* showMode;
        bool visible;
    };
    const Case cases[] = {
        {":1", nullptr, nullptr, "1", true},      {nullptr, "wayland-0", nullptr, "1", true},
        {":1", nullptr, nullptr, "0", false},     {nullptr, nullptr, nullptr, "1", false},
        {":1", nullptr, "offscreen", "1", false}, {":1", nullptr, "xcb", "1", true},
    };
    auto set = [](const char* name, const char* value) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    };
    const std::string qpa = std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "";
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.display ? c.display : "-") + " " + (c.qpa ? c.qpa : "-") + " " +
                     c.showMode);
        set("DISPLAY", c.display);
        set("WAYLAND_DISPLAY", c.wayland);
        set("QT_QPA_PLATFORM", c.qpa);
        set("QUILLBOX_SHOW_MODE", c.showMode);
        EXPECT_EQ(batch::emulatorSettingsFromEnvironment().visible, c.visible);
    }
    for (const auto& [value, seconds] :
         std::vector<std::pair<const char*, int>>{{"5", 5}, {"0", 0}, {"x", 300}}) {
        setenv("QUILLBOX_DOS_TIMEOUT", value, 1);
        EXPECT_EQ(batch::emulatorSettingsFromEnvironment().timeoutSeconds, seconds) << value;
    }
    setenv("QUILLBOX_DOSBOX", "/nonexistent/dosbox", 1);
    EXPECT_TRUE(batch::emulatorSettingsFromEnvironment().dosbox.empty());
    for (const char* v :
         {"DISPLAY", "WAYLAND_DISPLAY", "QUILLBOX_SHOW_MODE", "QUILLBOX_DOS_TIMEOUT", "QUILLBOX_DOSBOX"})
        unsetenv(v);
    setenv("QT_QPA_PLATFORM", qpa.c_str(), 1);
}

TEST_F(DosPrograms, JobOutcomeFollowsTheProgramsErrorlevel) {
    REQUIRE_EMULATOR();
    install("WRITEF.COM", "C:\\DOSPROG\\WRITEF.COM");
    install("EXIT3.COM", "C:\\DOSPROG\\EXIT3.COM");
    fs::create_directories(host("C:\\DOCS"));

    // The file lands in the job's current directory, the output reaches the console.
    RunResult r = job(QStringLiteral("c:\\dosprog\\writef.com uno  dos"), "C:\\DOCS");
    EXPECT_EQ(file("C:\\QUILLBOX\\ERROR.ERR"), "Exito en la compresi\xf3n \r\n") << r.err;
    EXPECT_EQ(readFile(host("C:\\DOCS") / "SALIDA.TXT"), "escrito\r\n");
    EXPECT_EQ(r.out, "hola: uno  dos\r\n");

    r = job(QStringLiteral("c:\\dosprog\\exit3"));
    EXPECT_EQ(file("C:\\QUILLBOX\\ERROR.ERR"), "Error en la compresi\xf3n \r\n") << r.err;

    // The exact level, not only "failed".
    r = batchFile("@echo off\r\nc:\\dosprog\\exit3\r\nif errorlevel 4 echo cuatro\r\n"
                  "if errorlevel 3 echo tres\r\nif not errorlevel 3 echo menos\r\n");
    EXPECT_EQ(r.out, "tres\r\n") << r.err;
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_FALSE(privateDirsLeft());
}

TEST_F(DosPrograms, RedirectionsOfTheBatchLineApply) {
    REQUIRE_EMULATOR();
    install("WRITEF.COM", "C:\\DOSPROG\\WRITEF.COM");
    install("COPYIN.COM", "C:\\DOSPROG\\COPYIN.COM");
    install("HELLO.EXE", "C:\\DOSPROG\\HELLO.EXE");
    writeFile(host("C:\\QUILLBOX\\SALIDA.LST"), std::string(3000, 'x')); // longer than the new text
    writeFile(host("C:\\QUILLBOX\\COMMENT"), "Cartas de 1994\r\n");
    const RunResult r =
        batchFile("@echo off\r\n"
                  "c:\\dosprog\\writef a > c:\\quillbox\\salida.lst\r\n"
                  "c:\\dosprog\\copyin < c:\\quillbox\\comment >> c:\\quillbox\\salida.lst\r\n"
                  "c:\\dosprog\\hello.exe > nul\r\n"
                  "if errorlevel 5 echo cinco\r\n"
                  "c:\\dosprog\\hello.exe\r\n",
                  "C:\\QUILLBOX");
    EXPECT_EQ(file("C:\\QUILLBOX\\SALIDA.LST"), "hola: a\r\nCartas de 1994\r\n") << r.err;
    EXPECT_EQ(r.out, "cinco\r\nhola exe\r\n");
    EXPECT_EQ(r.exitCode, 5); // an "MZ" program, started as one
}

TEST_F(DosPrograms, SecondDriveAndLongNamesAreSeenUnderTheirDosNames) {
    REQUIRE_EMULATOR();
    const fs::path d = home.root() / "disco d";
    fs::create_directories(d / "Trabajo largo");
    world.drives().set('D', d);
    ASSERT_TRUE(world.drives().save(world.prefix()));
    world = dos::World::open(home.prefix());
    install("WRITEF.COM", "D:\\BIN\\WRITEF.COM");
    writeFile(d / "Documentos" / "Presupuesto2024.txt", "x");

    // The job runs in D:\Trabajo largo (the DOS current directory of the world that starts it).
    const RunResult typed =
        command({"/C", "d:\\bin\\writef d:\\documentos\\presupuesto2024.txt c:\\quillbox\\files.txt"},
                "D:\\Trabajo largo");
    EXPECT_EQ(typed.exitCode, 0) << typed.err;
    EXPECT_EQ(readFile(d / "Trabajo largo" / "SALIDA.TXT"), "escrito\r\n");
    // Paths in the arguments reach the program under the names DOSBox shows for them (a file that does
    // not exist yet keeps its name, in upper case).
    EXPECT_EQ(typed.out, "hola: D:\\DOCUME~1\\PRESUP~1.TXT C:\\QUILLBOX\\FILES.TXT\r\n");
}

TEST_F(DosPrograms, CurrentDirectoryAmongLongNamesOfOneFamily) {
    REQUIRE_EMULATOR();
    install("WRITEF.COM", "C:\\DOSPROG\\WRITEF.COM");
    // Twelve directories that all become DOCUME~N (DOCUM~10 and up); DOSBox numbers them in the order
    // the host's directory read returns them, which the creation order does not decide.
    for (const int i : {7, 2, 11, 5, 1, 12, 9, 3, 10, 6, 4, 8})
        fs::create_directories(host("C:\\DOCS") / ("documentos " + std::to_string(i)));
    for (const int i : {1, 6, 11}) {
        SCOPED_TRACE(i);
        const std::string dir = "C:\\DOCS\\documentos " + std::to_string(i);
        const RunResult r = command({"/C", "c:\\dosprog\\writef"}, dir);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(readFile(host(dir) / "SALIDA.TXT"), "escrito\r\n");
    }
    int written = 0;
    for (const auto& e : fs::directory_iterator(host("C:\\DOCS")))
        written += fs::exists(e.path() / "SALIDA.TXT");
    EXPECT_EQ(written, 3); // and nowhere else
}

TEST_F(DosPrograms, HostPathsCannotAddCommandsToTheEmulatorsBatchFile) {
    REQUIRE_EMULATOR();
    install("WRITEF.COM", "C:\\DOSPROG\\WRITEF.COM");
    // H: is the home directory; a home whose name holds line ends is left unmounted
    // instead of ending the mount command early and having the rest of its name run.
    const fs::path oddHome = home.root() / "casa\necho inyectado > C:\\INY.TXT\nrem ";
    fs::create_directories(oddHome);
    const std::string savedHome = std::getenv("HOME");
    setenv("HOME", oddHome.c_str(), 1);
    const RunResult r = command({"/C", "c:\\dosprog\\writef"});
    setenv("HOME", savedHome.c_str(), 1);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "hola:\r\n");
    EXPECT_FALSE(fs::exists(host("C:\\") / "INY.TXT"));
}

TEST_F(DosPrograms, ProgramThatNeverEndsIsStoppedWithAMessage) {
    REQUIRE_EMULATOR();
    install("WAITKEY.COM", "C:\\DOSPROG\\WAITKEY.COM");
    setenv("QUILLBOX_DOS_TIMEOUT", "2", 1);
    const auto start = std::chrono::steady_clock::now();
    const RunResult r = job(QStringLiteral("c:\\dosprog\\waitkey"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    EXPECT_EQ(file("C:\\QUILLBOX\\ERROR.ERR"), "Error en la compresi\xf3n \r\n");
    EXPECT_NE(r.err.find("C:\\DOSPROG\\WAITKEY.COM was stopped: it had not ended after 2 seconds"),
              std::string::npos)
        << r.err;
    // What it printed before it hung (the question it waits on) is not lost with it.
    EXPECT_EQ(r.out, "Pulse una tecla\r\n");
    EXPECT_FALSE(privateDirsLeft());
}

// Starts an X server of its own (Xvfb) and gives the environment of a job shown in the DOS box (show
// mode 1) on that display. The server does not reset when its last client leaves (as a desktop's server
// with its session never does): a second DOSBox could not connect during that reset.
QProcessEnvironment startDisplay(QProcess& xvfb) {
    xvfb.start(QStringLiteral("Xvfb"),
               {"-displayfd", "1", "-screen", "0", "800x600x24", "-nolisten", "tcp", "-noreset"});
    EXPECT_TRUE(xvfb.waitForReadyRead(20000));
    const QString display = QLatin1Char(':') + QString::fromLatin1(xvfb.readLine()).trimmed();
    QProcessEnvironment xenv = QProcessEnvironment::systemEnvironment();
    xenv.remove(QStringLiteral("QT_QPA_PLATFORM"));
    xenv.insert(QStringLiteral("DISPLAY"), display);
    xenv.insert(QStringLiteral("QUILLBOX_SHOW_MODE"), QStringLiteral("1"));
    return xenv;
}

#define REQUIRE_XVFB()                                                                                       \
    do {                                                                                                     \
        if (std::system("command -v Xvfb > /dev/null 2>&1 && command -v xdotool > /dev/null 2>&1") != 0)     \
            GTEST_SKIP() << "Xvfb or xdotool is not installed (Debian packages xvfb, xdotool)";              \
    } while (0)

TEST_F(DosPrograms, WithADisplayTheUserAnswersInTheEmulatorsWindow) {
    REQUIRE_EMULATOR();
    REQUIRE_XVFB();
    install("WAITKEY.COM", "C:\\DOSPROG\\WAITKEY.COM");
    QProcess xvfb;
    QProcessEnvironment xenv = startDisplay(xvfb);
    // A time limit far shorter than finding the window takes: a visible run has none.
    xenv.insert(QStringLiteral("QUILLBOX_DOS_TIMEOUT"), QStringLiteral("1"));
    QProcess job;
    job.setProcessEnvironment(xenv);
    job.setProgram(QString::fromStdString(host("C:\\COMMAND.COM").string()));
    job.setArguments({"/C", "c:\\dosprog\\waitkey"});
    job.setWorkingDirectory(QString::fromStdString(host("C:\\").string()));
    job.start();

    // The user (xdotool) finds the emulator's window showing the program and presses a key in it. The
    // emulator may replace its first window when it sets its video mode, so a window found just before
    // that is gone when the key is sent (BadWindow): as a user would, the key is pressed again in the
    // window that is there, until the program has ended.
    std::string userErrors;
    bool ended = false;
    for (int attempt = 0; attempt < 5 && !ended; ++attempt) {
        QProcess user;
        user.setProcessEnvironment(xenv);
        user.start(QStringLiteral("xdotool"),
                   {"search", "--sync", "--name", "WAITKEY", "windowfocus", "--sync", "key", "space"});
        EXPECT_TRUE(user.waitForFinished(30000));
        userErrors += user.readAllStandardError().toStdString();
        ended = job.waitForFinished(user.exitCode() == 0 ? 10000 : 0);
    }
    if (!ended)
        ended = job.waitForFinished(30000);
    EXPECT_TRUE(ended) << userErrors;
    if (!ended)
        job.kill();
    xvfb.terminate();
    xvfb.waitForFinished(5000);
    ASSERT_TRUE(ended);
    const std::string err = job.readAllStandardError().toStdString();
    EXPECT_EQ(job.exitCode(), 0) << err;
    EXPECT_EQ(err, "C:\\DOSPROG\\WAITKEY.COM runs in the DOSBox window\r\n");
    EXPECT_EQ(job.readAllStandardOutput().toStdString(), ""); // the question was in the window
}

TEST_F(DosPrograms, WithADisplayOutputRedirectedToAFileReachesTheFile) {
    REQUIRE_EMULATOR();
    REQUIRE_XVFB();
    install("WRITEF.COM", "C:\\DOSPROG\\WRITEF.COM");
    writeFile(host("C:\\QUILLBOX\\T.BAT"), "@echo off\r\nc:\\dosprog\\writef a > c:\\quillbox\\salida.lst\r\n"
                                           "c:\\dosprog\\writef b >> c:\\quillbox\\salida.lst\r\n");
    QProcess xvfb;
    const QProcessEnvironment xenv = startDisplay(xvfb);
    QProcess job;
    job.setProcessEnvironment(xenv);
    job.setProgram(QString::fromStdString(host("C:\\COMMAND.COM").string()));
    job.setArguments({"/C", "C:\\QUILLBOX\\T.BAT"});
    job.setWorkingDirectory(QString::fromStdString(host("C:\\").string()));
    job.start();
    const bool ended = job.waitForFinished(60000);
    if (!ended)
        job.kill();
    xvfb.terminate();
    xvfb.waitForFinished(5000);
    ASSERT_TRUE(ended);
    const std::string err = job.readAllStandardError().toStdString();
    EXPECT_EQ(job.exitCode(), 0) << err;
    // The programs ran in the DOSBox window, and what they wrote to standard output is in the file.
    EXPECT_NE(err.find("C:\\DOSPROG\\WRITEF.COM runs in the DOSBox window"), std::string::npos) << err;
    EXPECT_EQ(file("C:\\QUILLBOX\\SALIDA.LST"), "hola: a\r\nhola: b\r\n") << err;
    EXPECT_EQ(job.readAllStandardOutput().toStdString(), "");
}

TEST_F(DosPrograms, EmulatorFailuresAndDamagedProgramsFailWithAMessage) {
    // None of these needs DOSBox: it is missing, or stood in for by scripts that fail as an emulator
    // can, or the program is refused before any emulator starts.
    writeFile(host("C:\\DOSPROG\\RAW.COM"), std::string("\xb8\x00\x4c\xcd\x21", 5));
    setenv("QUILLBOX_DOSBOX", (home.root() / "no-dosbox").c_str(), 1);
    RunResult r = command({"/C", "c:\\dosprog\\raw.com"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("Bad command or file name - C:\\DOSPROG\\RAW.COM is a DOS program, and running it "
                         "needs DOSBox (Debian package dosbox)"),
              std::string::npos)
        << r.err;

    const struct {
        const char* script;
        const char* message;
    } emulators[] = {
        {"#!/bin/sh\nkill -SEGV $$\n",
         "DOSBox stopped unexpectedly (signal 11) while running C:\\DOSPROG\\RAW.COM"},
        {"#!/bin/sh\nexit 0\n", "DOSBox ended before C:\\DOSPROG\\RAW.COM finished"},
        {"#!/bin/sh\necho 'CONFIG: cannot open display' >&2\nexit 1\n",
         "DOSBox ended before C:\\DOSPROG\\RAW.COM finished (exit status 1): CONFIG: cannot open display"},
    };
    for (const auto& e : emulators) {
        SCOPED_TRACE(e.script);
        const fs::path fake = home.root() / "fake-dosbox";
        writeFile(fake, e.script);
        fs::permissions(fake, fs::perms::owner_all);
        setenv("QUILLBOX_DOSBOX", fake.c_str(), 1);
        r = job(QStringLiteral("c:\\dosprog\\raw.com"));
        EXPECT_NE(r.err.find(e.message), std::string::npos) << r.err;
        EXPECT_EQ(file("C:\\QUILLBOX\\ERROR.ERR"), "Error en la compresi\xf3n \r\n");
        EXPECT_FALSE(privateDirsLeft());
    }

    unsetenv("QUILLBOX_DOSBOX");
    writeFile(host("C:\\DOSPROG\\ROTO.EXE"), std::string("MZ\x10\x00\x20\x00", 6) + std::string(40, 'x'));
    r = job(QStringLiteral("c:\\dosprog\\roto.exe"));
    EXPECT_NE(r.err.find("C:\\DOSPROG\\ROTO.EXE is not a valid DOS program"), std::string::npos) << r.err;
    EXPECT_EQ(file("C:\\QUILLBOX\\ERROR.ERR"), "Error en la compresi\xf3n \r\n");
}

} // namespace
