#pragma once
// Runs an action on each DOS box as soon as its job's wait has begun, so a test can look at the DOS
// world (or type into the box) while the task is still running; keeps what the last box showed when it
// closed. A box that stays open after its task (a failure, a direct execution) is closed as its user
// would close it, and counted. The DOS box is the console of batch tasks while the watch lives.
#include "platform/task/dos_box.h"

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariant>

#include <functional>

namespace qbtest {

class DosBoxWatch : public QObject {
public:
    explicit DosBoxWatch(std::function<void(qb::DosBox&)> action)
        : action_(std::move(action)), previousConsole_(qb::installDosBox()) {
        qApp->installEventFilter(this);
    }
    ~DosBoxWatch() override {
        qApp->removeEventFilter(this);
        qb::setTaskConsoleFactory(std::move(previousConsole_));
    }
    int boxes() const { return boxes_; }
    // Boxes that stayed open after their task until they were closed.
    int keptOpen() const { return keptOpen_; }
    const QString& lastText() const { return lastText_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Close)
            if (auto* box = qobject_cast<qb::DosBox*>(watched))
                lastText_ = box->keptText();
        if (e->type() == QEvent::Show)
            if (auto* box = qobject_cast<qb::DosBox*>(watched)) {
                ++boxes_;
                // The box is shown just before the wait starts; the action runs inside the wait.
                QPointer<qb::DosBox> guard(box);
                if (!box->property("qbtestWatched").toBool()) {
                    box->setProperty("qbtestWatched", true);
                    QObject::connect(box, &qb::DosBox::waitingForUser, this, [this, guard] {
                        ++keptOpen_;
                        QTimer::singleShot(0, this, [guard] {
                            if (guard)
                                guard->close();
                        });
                    });
                }
                QTimer::singleShot(0, this, [this, guard] {
                    if (guard)
                        action_(*guard);
                });
            }
        return false;
    }

private:
    std::function<void(qb::DosBox&)> action_;
    qb::TaskConsoleFactory previousConsole_;
    int boxes_ = 0;
    int keptOpen_ = 0;
    QString lastText_;
};

} // namespace qbtest
