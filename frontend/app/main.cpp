// quillbox: the desktop manager of the DOS archive programs.
#include "frontend/app/app_setup.h"
#include "frontend/app/command_line.h"
#include "frontend/app/start_with_files.h"
#include "frontend/mainwindow/single_instance.h"
#include "frontend/mainwindow/win_job.h"
#include "frontend/resources/icons.h"
#include "frontend/ui/widgets/message_box.h"
#include "platform/task/dos_box.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstring>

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

} // namespace

int main(int argc, char** argv) {
    int status = 0;
    if (answeredWithoutWindow(argc, argv, status))
        return status;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillbox"));
    QApplication::setWindowIcon(qb::programIcon());

    using Mode = qb::CommandLineRequest::Mode;
    const qb::CommandLineRequest request = qb::parseCommandLine(QApplication::arguments().mid(1));
    if (request.mode == Mode::Error) {
        std::fprintf(stderr, "quillbox: %s\nTry 'quillbox --help'.\n", request.error.toUtf8().constData());
        return 2;
    }
    // Quiet runs show no window at all: messages go to standard error, tasks run without the DOS box.
    if (request.quiet) {
        qb::setMessageHandler([](const qb::MessageRequest& r) {
            std::fprintf(
                stderr, "%s\n",
                QString(r.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).toUtf8().constData());
            return r.buttons == qb::MsgButtons::YesNo || r.buttons == qb::MsgButtons::YesNoCancel
                       ? qb::MsgResult::Yes
                       : qb::MsgResult::Ok;
        });
    } else {
        qb::installMessageBoxHandler();
        qb::installDosBox();
    }

    std::optional<dos::World> world = qb::openWorldOrExplain();
    if (!world)
        return 1;

    // Only one copy runs on a DOS world (the work files are shared); the lock is taken before anything
    // is put into the prefix.
    std::unique_ptr<qb::InstanceLock> lock = qb::checkSingleInstance(world->prefix());
    if (!lock)
        return request.mode == Mode::ExtractHere ? 1 : 0;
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
    if (request.mode == Mode::Compress && shown)
        QTimer::singleShot(0, &window, [&window] { qb::compressShownFiles(window); });
    return app.exec();
}
