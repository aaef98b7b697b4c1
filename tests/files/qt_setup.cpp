#include "qt_setup.h"

#include <QApplication>
#include <QTimer>

namespace qbtest {

void ensureQtApp() {
    static int argc = 1;
    static char name[] = "files_test";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qApp)
        new QApplication(argc, argv);
}

void onNextModal(std::function<void(QWidget*)> action) {
    // A zero timer fires once the modal window's own event loop runs; until the window is up it
    // fires again behind the events that show it, a bounded number of times.
    auto* timer = new QTimer(qApp);
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, timer,
                     [timer, action = std::move(action), left = 1000]() mutable {
                         QWidget* w = QApplication::activeModalWidget();
                         if (w || --left <= 0) {
                             timer->stop();
                             timer->deleteLater();
                         }
                         if (w)
                             action(w);
                     });
    timer->start();
}

} // namespace qbtest
