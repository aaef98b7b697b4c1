#pragma once
// Plays the user in front of the modal windows a command opens: each window that comes up gets the
// next scripted action; a window beyond the script is recorded and rejected (once the script has had a first
// action), so a test never hangs on a window it did not expect. The script stops polling when it is
// destroyed.
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>
#include <vector>

namespace qbtest {

class ModalScript {
public:
    using Action = std::function<void(QWidget*)>;

    ModalScript() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
    }

    // Queues the action for the next window; polling starts with the first action (the application
    // object exists by then).
    void then(Action a) {
        actions_.push_back(std::move(a));
        if (!timer_.isActive())
            timer_.start();
    }

    // The captions of the windows seen, in order.
    const std::vector<QString>& seen() const { return seen_; }
    bool done() const { return actions_.empty(); }

private:
    void poll() {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w == last_.data())
            return;
        last_ = w;
        seen_.push_back(w->windowTitle());
        if (actions_.empty()) {
            if (auto* d = qobject_cast<QDialog*>(w))
                d->reject();
            return;
        }
        Action a = std::move(actions_.front());
        actions_.pop_front();
        a(w);
    }

    QTimer timer_;
    std::deque<Action> actions_;
    std::vector<QString> seen_;
    QPointer<QWidget> last_;
};

} // namespace qbtest
