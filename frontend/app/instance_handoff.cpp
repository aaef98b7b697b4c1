/*
 * Carries a request from a second start to the copy that is already running, and runs it there.
 * handToRunningCopy is the sending side: it writes protocol number, mode and file list as one
 * message and waits for a one-byte answer. HandoffQueue is the receiving side: takeConnection
 * decodes and queues, and runWhenFree empties the queue from the event loop through the two
 * callbacks it was given. In main these lead to windowIsFree and runHandedRequest. Both sides must
 * agree on the server name and the order of the streamed fields.
 */
#include "frontend/app/instance_handoff.h"

#include "frontend/app/app_setup.h"
#include "frontend/app/extract_here.h"
#include "frontend/app/start_with_files.h"
#include "frontend/core/messages.h"
#include "frontend/jobs/job_runner.h"
#include "frontend/mainwindow/win_job.h"
#include "platform/dos/dos_world.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDataStream>
#include <QFileInfo>
#include <QLocalSocket>

namespace qb {

namespace {

// The mode travels as a number, so reordering the Mode enumerators changes the message as much as
// a new field does.
constexpr quint32 kProtocol = 1;
// Applies to each wait separately: connecting, writing and every wait for the answer.
constexpr int kAnswerWaitMs = 5000;

} // namespace

QString handoffServerName(const std::filesystem::path& prefix) {
    const QString path = QString::fromStdString((prefix / "quillbox.socket").string());
    // A socket's path has room for about a hundred bytes; a longer prefix gets a name of its own.
    if (path.toLocal8Bit().size() < 100)
        return path;
    const QByteArray hash =
        QCryptographicHash::hash(QByteArray::fromStdString(prefix.string()), QCryptographicHash::Sha256)
            .toHex();
    // The result is 33 characters long whatever the prefix. It depends on nothing but the prefix,
    // so both copies arrive at the same name.
    return QStringLiteral("quillbox-") + QString::fromLatin1(hash.left(24));
}

bool handToRunningCopy(const std::filesystem::path& prefix, const CommandLineRequest& request) {
    using Mode = CommandLineRequest::Mode;
    if (request.mode != Mode::ExtractHere && request.mode != Mode::Compress)
        return false;
    QLocalSocket socket;
    socket.connectToServer(handoffServerName(prefix));
    if (!socket.waitForConnected(kAnswerWaitMs))
        return false;
    QStringList files;
    // The running copy has its own current directory, where a relative name would point elsewhere.
    for (const QString& f : request.files)
        files << QFileInfo(f).absoluteFilePath();
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    out << kProtocol << static_cast<qint32>(request.mode) << files;
    socket.write(message);
    if (!socket.waitForBytesWritten(kAnswerWaitMs))
        return false;
    // The running copy answers once the request is queued.
    while (socket.bytesAvailable() < 1)
        if (!socket.waitForReadyRead(kAnswerWaitMs))
            return false;
    return socket.read(1) == "k";
}

HandoffQueue::HandoffQueue(const std::filesystem::path& prefix, CanRun canRunNow, Run run, QObject* parent)
    : QObject(parent), prefix_(prefix), canRunNow_(std::move(canRunNow)), run_(std::move(run)) {
    retry_.setInterval(500);
    connect(&retry_, &QTimer::timeout, this, &HandoffQueue::runWhenFree);
    connect(&server_, &QLocalServer::newConnection, this, &HandoffQueue::takeConnection);
}

bool HandoffQueue::listen() {
    const QString name = handoffServerName(prefix_);
    // This copy holds the prefix's instance lock: a socket left there is a dead copy's.
    QLocalServer::removeServer(name);
    // Restricts the socket to the same user; it has to be set before listen to take effect.
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    return server_.listen(name);
}

void HandoffQueue::takeConnection() {
    // One newConnection signal may stand for several waiting connections, so all are taken.
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto read = [this, socket] {
            QDataStream in(socket);
            // A message may arrive in pieces. An incomplete read is rolled back, and the next
            // readyRead starts again from the first byte.
            in.startTransaction();
            quint32 protocol = 0;
            qint32 mode = 0;
            QStringList files;
            in >> protocol >> mode >> files;
            if (!in.commitTransaction())
                return; // the rest is still on its way
            using Mode = CommandLineRequest::Mode;
            const auto m = static_cast<Mode>(mode);
            if (protocol != kProtocol || (m != Mode::ExtractHere && m != Mode::Compress)) {
                // Closing without an answer ends the sender's wait, and handToRunningCopy returns
                // false there.
                socket->disconnectFromServer();
                return;
            }
            CommandLineRequest request;
            request.mode = m;
            request.files = files;
            // Queued before the answer is written, so a sender that reads "k" knows the request is
            // held here.
            queue_.push_back(request);
            socket->write("k");
            socket->flush();
            emit received();
            // Run it once the sender has its answer, from the event loop.
            QTimer::singleShot(0, this, &HandoffQueue::runWhenFree);
        };
        connect(socket, &QLocalSocket::readyRead, this, read);
        // Data may have arrived before readyRead was connected, and no further signal would
        // announce it.
        read();
    }
}

void HandoffQueue::runWhenFree() {
    // run_ may open a message and with it an inner event loop, where the timer or a new request
    // calls this again. Returning here keeps requests from nesting; the outer loop picks up
    // whatever was queued meanwhile.
    if (running_)
        return;
    while (!queue_.empty()) {
        if (!canRunNow_()) {
            // The request stays at the front of the queue, so the order holds until a later tick
            // finds the program free.
            retry_.start();
            return;
        }
        // Copied, because pop_front destroys the element before run_ uses it.
        const CommandLineRequest request = queue_.front();
        queue_.pop_front();
        running_ = true;
        run_(request);
        running_ = false;
    }
    retry_.stop();
}

bool windowIsFree(WinJob& window) {
    return !jobInProgress(window.state()) && !QApplication::activeModalWidget() &&
           !QApplication::activePopupWidget();
}

void runHandedRequest(WinJob& window, dos::World& world, const CommandLineRequest& request) {
    window.raise();
    window.activateWindow();
    if (request.mode == CommandLineRequest::Mode::ExtractHere) {
        std::vector<ExtractHereOutcome> outcomes;
        bool allOk = true;
        for (const QString& a : request.files) {
            outcomes.push_back(extractHere(window.state(), world, a.toStdString()));
            // A failure does not stop the run: each archive is tried, and one failure is enough
            // for the Stop icon.
            allOk = allOk && outcomes.back().succeeded;
        }
        showMessage(kMessageTitle, extractHereSummary(outcomes),
                    allOk ? MsgIcon::Exclamation : MsgIcon::Stop);
        window.refreshFileList();
        return;
    }
    const std::vector<DosLocation> files = locateFiles(world, request.files);
    // The compress window opens only if showFilesInWindow reports success.
    if (showFilesInWindow(window, files))
        compressShownFiles(window);
}

} // namespace qb
