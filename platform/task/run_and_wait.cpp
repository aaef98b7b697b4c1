#include "platform/task/run_and_wait.h"

#include "platform/batch/batch_syntax.h"
#include "platform/batch/program_lookup.h"
#include "platform/dos/dos_world.h"

#include <QEventLoop>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <signal.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace qb {

namespace {

QString fromPath(const std::filesystem::path& p) {
    return QString::fromStdString(p.string());
}

TaskConsoleFactory& consoleFactory() {
    static TaskConsoleFactory factory;
    return factory;
}

QString& lastOutput() {
    static QString text;
    return text;
}

// The keyboard of a DOS box: a pseudo-terminal whose slave side is the task's standard input. Through a
// terminal the programs see typed keys as at a console: one key in raw mode, a line with editing and
// echo otherwise. The terminal is nobody's controlling terminal and generates no signals, so Ctrl-Z
// and Ctrl-C are plain keys (Ctrl-Z ends a typed text on DOS). Echo comes back on the master side.
class Keyboard {
public:
    static std::optional<Keyboard> open() {
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master < 0)
            return std::nullopt;
        Keyboard k;
        k.master_ = master;
        const char* name = (::grantpt(master) == 0 && ::unlockpt(master) == 0) ? ::ptsname(master) : nullptr;
        if (name)
            k.slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (k.slave_ < 0)
            return std::nullopt;
        termios t{};
        if (::tcgetattr(k.slave_, &t) == 0) {
            t.c_lflag &= static_cast<tcflag_t>(~ISIG);
            t.c_iflag &= static_cast<tcflag_t>(~(IXON | IXOFF));
            ::tcsetattr(k.slave_, TCSANOW, &t);
        }
        return k;
    }
    Keyboard() = default;
    Keyboard(Keyboard&& o) noexcept
        : master_(std::exchange(o.master_, -1)), slave_(std::exchange(o.slave_, -1)) {}
    Keyboard& operator=(Keyboard&&) = delete;
    ~Keyboard() {
        closeSlave();
        if (master_ >= 0)
            ::close(master_);
    }
    int master() const { return master_; }
    int slave() const { return slave_; }
    // The parent's copy of the slave side: closed once the task holds its own.
    void closeSlave() {
        if (slave_ >= 0)
            ::close(std::exchange(slave_, -1));
    }
    void write(const QByteArray& bytes) const {
        const char* p = bytes.constData();
        qsizetype left = bytes.size();
        while (left > 0) {
            const ssize_t n = ::write(master_, p, static_cast<size_t>(left));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return; // the task has gone: its keys are dropped
            p += n;
            left -= n;
        }
    }
    QByteArray readAvailable() const {
        char buf[4096];
        const ssize_t n = ::read(master_, buf, sizeof buf);
        return n > 0 ? QByteArray(buf, static_cast<qsizetype>(n)) : QByteArray();
    }

private:
    int master_ = -1;
    int slave_ = -1;
};

} // namespace

QString taskEndLine(bool crashed, int errorlevel, bool interrupted) {
    const QString how = interrupted ? QStringLiteral("interrumpido con Ctrl+C")
                        : crashed   ? QStringLiteral("el programa se interrumpió")
                                    : QStringLiteral("nivel de error %1").arg(errorlevel);
    // Two lines, each within the console's 80 columns.
    return QStringLiteral(
               "*** Fin del trabajo (%1). ***\n*** Pulse Intro o Esc para cerrar esta ventana. ***")
        .arg(how);
}

TaskConsoleFactory setTaskConsoleFactory(TaskConsoleFactory factory) {
    return std::exchange(consoleFactory(), std::move(factory));
}

const TaskConsoleFactory& taskConsoleFactory() {
    return consoleFactory();
}

const QString& lastTaskOutput() {
    return lastOutput();
}

bool runAndWait(const dos::World& world, const QString& commandLine, int showMode,
                const TaskOptions& options) {
    const std::string line = commandLine.toStdString();
    std::string tail;
    const std::string name = batch::commandName(line, &tail);
    const auto file = batch::findProgram(world, name, batch::defaultDosPath());
    if (!file)
        return false;

    QString program;
    QStringList arguments;
    if (file->isBatch) {
        const auto interpreter = batch::findProgram(world, "C:\\COMMAND.COM", {});
        if (!interpreter)
            return false;
        program = fromPath(interpreter->hostPath);
        arguments << QStringLiteral("/C") << QString::fromStdString(file->dosPath);
        for (const auto& a : batch::splitArgs(tail))
            arguments << QString::fromStdString(a);
    } else {
        program = fromPath(file->hostPath);
        for (const auto& a : batch::splitArgs(tail))
            arguments << QString::fromStdString(a);
    }

    const char drive = world.currentDrive();
    const auto cwd = world.toHostExisting(std::string(1, drive) + ":" + world.currentDir(drive));
    if (!cwd)
        return false;

    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(fromPath(*cwd));
    // The task resolves DOS paths in the same world as the program that started it.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUILLBOX_HOME"), fromPath(world.prefix()));
    process.setProcessEnvironment(env);

    std::unique_ptr<TaskConsole> box;
    std::optional<Keyboard> keyboard;
    bool interrupted = false;
    if (file->isBatch && showMode == 1 && consoleFactory()) {
        if (auto k = Keyboard::open())
            keyboard.emplace(std::move(*k));
        if (keyboard)
            box = consoleFactory()(options.parent);
    }
    // The output connections live no longer than the console (declared after it, destroyed before it).
    QObject outputReceiver;
    std::unique_ptr<QSocketNotifier> echo;
    if (box) {
        process.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&process, &QProcess::readyReadStandardOutput, &outputReceiver,
                         [&process, b = box.get()] { b->appendOutput(process.readAllStandardOutput()); });
        const int slave = keyboard->slave();
        // A process group of its own, so an interrupt reaches every process of the task and no other.
        process.setChildProcessModifier([slave] {
            ::setpgid(0, 0);
            ::dup2(slave, 0);
        });
        echo = std::make_unique<QSocketNotifier>(keyboard->master(), QSocketNotifier::Read);
        QObject::connect(echo.get(), &QSocketNotifier::activated, &outputReceiver,
                         [&keyboard, &echo, b = box.get()] {
                             const QByteArray bytes = keyboard->readAvailable();
                             if (bytes.isEmpty())
                                 echo->setEnabled(false); // the task closed its side
                             else
                                 b->appendOutput(bytes);
                         });
        box->forwardInput([&process, &keyboard](const QByteArray& bytes) {
            if (process.state() != QProcess::NotRunning)
                keyboard->write(bytes);
        });
        box->forwardInterrupt([&process, &interrupted] {
            const qint64 pid = process.processId();
            if (process.state() != QProcess::NotRunning && pid > 0) {
                interrupted = true;
                ::kill(-static_cast<pid_t>(pid), SIGINT);
            }
        });
    } else if (file->isBatch) {
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        process.setStandardInputFile(QProcess::nullDevice());
    } else {
        // A program with a window of its own (the editor): its console output goes where ours goes.
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.setStandardInputFile(QProcess::nullDevice());
    }

    // The wait: a local event loop that the process's own signals end, so the windows stay usable and
    // no processor time is spent while the task runs.
    QEventLoop loop;
    bool failedToStart = false;
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) {
            failedToStart = true;
            loop.quit();
        }
    });
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    process.start();
    // The group is made on both sides of the fork, so it exists as soon as start() returns (the
    // child's own call may not have run yet; once it has exec'd, ours fails harmlessly).
    if (box && process.processId() > 0)
        ::setpgid(static_cast<pid_t>(process.processId()), static_cast<pid_t>(process.processId()));
    if (keyboard)
        keyboard->closeSlave();
    if (!failedToStart && box) {
        box->setTaskRunning(true);
        box->openConsole();
        if (options.onDosBoxOpened)
            options.onDosBoxOpened(*box);
    }
    if (!failedToStart && process.state() != QProcess::NotRunning)
        loop.exec();
    if (box) {
        echo.reset();
        box->appendOutput(process.readAllStandardOutput());
        box->flush();
        box->setTaskRunning(false);
        const bool crashed = failedToStart || process.exitStatus() != QProcess::NormalExit;
        const int errorlevel = crashed ? -1 : process.exitCode();
        const bool keepOpen = crashed || interrupted || errorlevel != 0 || options.keepConsoleOpen;
        if (keepOpen)
            box->showEnd(taskEndLine(crashed, errorlevel, interrupted));
        lastOutput() = box->shownText();
        if (options.onDosBoxClosing)
            options.onDosBoxClosing(*box);
        if (keepOpen)
            box->waitUntilClosed();
        else
            box->closeConsole();
    }
    return !failedToStart;
}

} // namespace qb
