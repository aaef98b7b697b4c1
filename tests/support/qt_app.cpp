#include "qt_app.h"

#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

#include <vector>

namespace qbtest {

namespace {

// Actions still waiting for a modal window belong to the test that queued them: when that test ends
// they are dropped, so they can never fire in a later test with captures that no longer exist.
std::vector<QPointer<QTimer>>& pendingModalActions() {
    static std::vector<QPointer<QTimer>> timers;
    return timers;
}

class DropPendingModalActions : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override {
        for (const QPointer<QTimer>& timer : pendingModalActions())
            delete timer.data();
        pendingModalActions().clear();
    }
};

void dropPendingActionsAtTestEnd() {
    static const bool installed = [] {
        ::testing::UnitTest::GetInstance()->listeners().Append(new DropPendingModalActions);
        return true;
    }();
    (void)installed;
}

} // namespace

QApplication& qtApp() {
    static int argc = 1;
    static char name[] = "quillbox-test";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

void onNextModal(std::function<void(QWidget*)> action) {
    dropPendingActionsAtTestEnd();
    // A zero timer fires once the event loop of the modal dialog runs; until the dialog is up, it
    // fires again behind the events that will show it (a bounded number of times).
    auto* timer = new QTimer(&qtApp());
    timer->setInterval(0);
    int left = 1000;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action = std::move(action), left]() mutable {
        QWidget* w = QApplication::activeModalWidget();
        if (w || --left <= 0) {
            timer->stop();
            timer->deleteLater();
        }
        if (w)
            action(w);
    });
    pendingModalActions().emplace_back(timer);
    timer->start();
}

} // namespace qbtest
