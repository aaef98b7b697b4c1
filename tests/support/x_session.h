#pragma once
// Test support: an X server (Xvfb) and a window manager (openbox) of the test's own, on a display number
// no other test uses, and xdotool to type and click as a user does (the keys go wherever the X server's
// keyboard focus is). Where they cannot be started the test says why and skips.
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace qbtest {

// An X server and a window manager of the test's own, on a display number no other test uses.
class XSession {
public:
    // Empty when it could not be started; why is in problem().
    bool start() {
        for (const char* tool : {"Xvfb", "openbox", "xdotool"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
                problem_ = std::string(tool) + " is not installed";
                return false;
            }
        const int number = 200 + static_cast<int>(::getpid() % 500);
        display_ = QStringLiteral(":%1").arg(number);
        const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
        server_.start(QStringLiteral("Xvfb"),
                      {display_, QStringLiteral("-screen"), QStringLiteral("0"),
                       QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        // The server is ready once its socket exists; it may also refuse to start.
        if (!server_.waitForStarted(5000) ||
            !QTest::qWaitFor(
                [&] {
                    return std::filesystem::exists(socket.toStdString()) ||
                           server_.state() == QProcess::NotRunning;
                },
                10000) ||
            server_.state() == QProcess::NotRunning) {
            problem_ = "Xvfb could not be started on " + display_.toStdString();
            return false;
        }
        qputenv("DISPLAY", display_.toLatin1());
        // openbox runs its start-up command once it manages the screen; windows shown before that would
        // be taken over half-way.
        const QString ready =
            QString::fromStdString((std::filesystem::temp_directory_path() / "qb-openbox-ready-").string()) +
            QString::number(::getpid());
        std::filesystem::remove(ready.toStdString());
        manager_.start(QStringLiteral("openbox"),
                       {QStringLiteral("--startup"), QStringLiteral("touch ") + ready});
        if (!manager_.waitForStarted(5000) ||
            !QTest::qWaitFor([&] { return std::filesystem::exists(ready.toStdString()); }, 10000)) {
            problem_ = "openbox could not be started";
            return false;
        }
        std::filesystem::remove(ready.toStdString());
        return true;
    }
    ~XSession() {
        for (QProcess* p : {&manager_, &server_})
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                p->waitForFinished(5000);
            }
    }
    const std::string& problem() const { return problem_; }

    // Runs xdotool with the arguments and waits for it.
    static bool xdotool(const QStringList& args) {
        QProcess p;
        p.start(QStringLiteral("xdotool"), args);
        return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

private:
    QString display_;
    QProcess server_;
    QProcess manager_;
    std::string problem_;
};

} // namespace qbtest
