/*
 * Runs a callback when Enter is pressed in a widget, by way of an event filter whose result tells
 * Qt whether the key is used up.
 */
#include "frontend/ui/widgets/enter_key.h"

#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>

namespace qb {

namespace {

class EnterKeyFilter : public QObject {
public:
    // The box is the filter's QObject parent, so it deletes the filter and the action stored in
    // it.
    EnterKeyFilter(QWidget* box, std::function<bool()> action) : QObject(box), action_(std::move(action)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                return action_();
        }
        return QObject::eventFilter(watched, e);
    }

private:
    std::function<bool()> action_;
};

} // namespace

void onEnterKey(QWidget* box, std::function<bool()> action) {
    box->installEventFilter(new EnterKeyFilter(box, std::move(action)));
}

} // namespace qb
