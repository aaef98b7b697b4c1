#include "platform/task/run_and_wait.h"

#include "platform/batch/batch_syntax.h"
#include "platform/batch/program_lookup.h"
#include "platform/dos/dos_world.h"

#include <QEventLoop>
#include <QProcess>
#include <QProcessEnvironment>

#include <memory>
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

} // namespace

TaskConsoleFactory setTaskConsoleFactory(TaskConsoleFactory factory) {
    return std::exchange(consoleFactory(), std::move(factory));
}

const TaskConsoleFactory& taskConsoleFactory() {
    return consoleFactory();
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
    if (file->isBatch && showMode == 1 && consoleFactory())
        box = consoleFactory()(options.parent);
    // The output connection lives no longer than the console (declared after it, destroyed before it).
    QObject outputReceiver;
    if (box) {
        process.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&process, &QProcess::readyReadStandardOutput, &outputReceiver,
                         [&process, b = box.get()] { b->appendOutput(process.readAllStandardOutput()); });
        box->forwardInput([&process](const QByteArray& bytes) {
            if (process.state() != QProcess::NotRunning)
                process.write(bytes);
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
    if (!failedToStart && box) {
        box->setTaskRunning(true);
        box->openConsole();
        if (options.onDosBoxOpened)
            options.onDosBoxOpened(*box);
    }
    if (!failedToStart && process.state() != QProcess::NotRunning)
        loop.exec();
    if (box) {
        box->appendOutput(process.readAllStandardOutput());
        box->flush();
        box->setTaskRunning(false);
        if (options.onDosBoxClosing)
            options.onDosBoxClosing(*box);
        box->closeConsole();
    }
    return !failedToStart;
}

} // namespace qb
