/*
 * Forwards to the shared test application and drops its return value.
 */
#include "qt_setup.h"

#include "tests/mainwindow/qt_app.h"

namespace qbtest {

void ensureQtApp() {
    qtApp();
}

} // namespace qbtest
