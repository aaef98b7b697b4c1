// quillbox: the desktop manager of the DOS archive programs.
#include "frontend/app/app_setup.h"
#include "frontend/app/command_line.h"
#include "frontend/app/instance_handoff.h"
#include "frontend/app/start_with_files.h"
#include "frontend/mainwindow/single_instance.h"
#include "frontend/mainwindow/win_job.h"
#include "frontend/resources/icons.h"
#include "frontend/ui/widgets/message_box.h"
#include "platform/task/dos_box.h"

#include <QApplication>
#include <QCoreApplication>
#include <QProcessEnvironment>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// --help and --version are answered before Qt starts, so they work without a display.
bool answeredWithoutWindow(int argc, char** argv, int& status) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            break;
        const bool help = std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0;
        if (help || std::strcmp(argv[i], "--version") == 0) {
            const QString text = help ? qb::commandLineHelpText() : qb::versionText();
            std::fputs(text.toUtf8().constData(), stdout);
            status = 0;
            return true;
        }
    }
    return false;
}

// While QApplication starts, Qt's messages are held back: when no platform plugin can start (a display
// that is named but cannot be opened) Qt ends the program with a fatal message, and the user is then
// told in one line instead; otherwise the held messages are passed on once the application stands.
struct HeldMessage {
    QtMsgType type;
    std::string category;
    QString text;
};
std::vector<HeldMessage> heldMessages;

void holdStartupMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qb::needsDisplayLine().toUtf8().constData());
        std::fflush(stderr);
        std::_Exit(1);
    }
    heldMessages.push_back({type, context.category ? context.category : "", text});
}

void passOnHeldMessages() {
    for (const HeldMessage& m : heldMessages) {
        const QMessageLogContext context(nullptr, 0, nullptr, m.category.c_str());
        qt_message_output(m.type, context, m.text);
    }
    heldMessages.clear();
}

// Messages of a run without a window go to standard error; a question is answered yes.
void answerOnStandardError() {
    qb::setMessageHandler([](const qb::MessageRequest& r) {
        std::fprintf(
            stderr, "%s\n",
            QString(r.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).toUtf8().constData());
        return r.buttons == qb::MsgButtons::YesNo || r.buttons == qb::MsgButtons::YesNoCancel
                   ? qb::MsgResult::Yes
                   : qb::MsgResult::Ok;
    });
}

// The world, the single-instance lock and the programs of the prefix, then the request. A request that
// runs without a window ends here; otherwise the main window is loaded and shown.
int runRequest(const qb::CommandLineRequest& request) {
    using Mode = qb::CommandLineRequest::Mode;
    std::optional<dos::World> world = qb::openWorldOrExplain();
    if (!world)
        return 1;

    // Only one copy runs on a DOS world (the work files are shared); the lock is taken before anything
    // is put into the prefix.
    std::unique_ptr<qb::InstanceLock> lock = std::make_unique<qb::InstanceLock>(world->prefix());
    if (!lock->acquired()) {
        // The file manager's actions go to the copy that runs; anything else is refused as before.
        if (qb::handToRunningCopy(world->prefix(), request))
            return 0;
        lock = qb::checkSingleInstance(world->prefix());
        if (!lock)
            return request.mode == Mode::ExtractHere ? 1 : 0;
    }
    qb::installIntoPrefix(*world);

    if (request.mode == Mode::ExtractHere)
        return qb::runExtractHereCommand(*world, request.files, request.quiet);

    // The files are placed in the world before the window loads: a file no drive holds is reported then.
    const std::vector<qb::DosLocation> files = qb::locateFiles(*world, request.files);

    qb::CommandRegistry registry;
    qb::registerAllCommands(registry);

    qb::WinJob window(*world, registry);
    window.setInstanceLock(std::move(lock));
    // The window loads (start-up sequence, welcome window included) before it is shown, maximized.
    if (!window.load())
        return 0;
    const bool shown = qb::showFilesInWindow(window, files);
    window.showMaximized();
    // Requests that later starts hand over (Extraer aquí, Comprimir con Quillbox) are run here.
    qb::HandoffQueue handoff(
        world->prefix(), [&window] { return qb::windowIsFree(window); },
        [&window, &world](const qb::CommandLineRequest& r) { qb::runHandedRequest(window, *world, r); });
    handoff.listen();
    if (request.mode == Mode::Compress && shown)
        QTimer::singleShot(0, &window, [&window] { qb::compressShownFiles(window); });
    return QApplication::exec();
}

int reportCommandLineError(const qb::CommandLineRequest& request) {
    std::fprintf(stderr, "quillbox: %s\nTry 'quillbox --help'.\n", request.error.toUtf8().constData());
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    int status = 0;
    if (answeredWithoutWindow(argc, argv, status))
        return status;

    // --extract-here --quiet runs on a core application: no window and no display (a terminal, a script,
    // a machine without a desktop).
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    const qb::CommandLineRequest early = qb::parseCommandLine(args);
    if (qb::runsWithoutWindow(early)) {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Quillbox"));
        answerOnStandardError();
        return runRequest(early);
    }
    if (!qb::displayNamed(args, QProcessEnvironment::systemEnvironment())) {
        if (early.mode == qb::CommandLineRequest::Mode::Error)
            return reportCommandLineError(early);
        std::fprintf(stderr, "%s\n", qb::needsDisplayLine().toUtf8().constData());
        return 1;
    }

    const QtMessageHandler qtHandler = qInstallMessageHandler(holdStartupMessage);
    QApplication app(argc, argv);
    qInstallMessageHandler(qtHandler);
    passOnHeldMessages();
    QApplication::setApplicationName(QStringLiteral("Quillbox"));
    QApplication::setWindowIcon(qb::programIcon());

    // Read again after QApplication took out its own options (-platform, ...).
    const qb::CommandLineRequest request = qb::parseCommandLine(QApplication::arguments().mid(1));
    if (request.mode == qb::CommandLineRequest::Mode::Error)
        return reportCommandLineError(request);
    // Quiet runs show no window at all: messages go to standard error, tasks run without the DOS box.
    if (request.quiet) {
        answerOnStandardError();
    } else {
        qb::installMessageBoxHandler();
        qb::installDosBox();
    }
    return runRequest(request);
}
