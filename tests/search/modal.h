#pragma once
// Driving modal dialogs from a test: act on a dialog once it is the modal window, and let events run
// until a condition holds.
#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <functional>

namespace qbtest {

// Runs action once a dialog of type T is the modal window (its load step may show other windows
// first). Deleting the returned timer stops waiting.
template <class T> QTimer* onModal(std::function<void(T&)> action) {
    auto* poll = new QTimer(qApp);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, action] {
        if (auto* d = qobject_cast<T*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            action(*d);
        }
    });
    poll->start();
    return poll;
}

// Lets events run until done() holds or 20 s have passed; returns done().
inline bool waitFor(const std::function<bool()>& done) {
    QDeadlineTimer deadline(20000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    return done();
}

} // namespace qbtest
