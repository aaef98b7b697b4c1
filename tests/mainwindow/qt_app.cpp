#include "qt_app.h"

#include <QTimer>

namespace qbtest {

QApplication& qtApp() {
    static int argc = 1;
    static char name[] = "quillbox-test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

void onNextModal(std::function<void(QWidget*)> action) {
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
    timer->start();
}

} // namespace qbtest
