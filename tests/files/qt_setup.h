#pragma once
// The one QApplication of a test program, and a way to act on a modal window from inside its exec()
// (onNextModal, from the shared test application).
#include "tests/mainwindow/qt_app.h"

namespace qbtest {

// Creates the application on first use (the windows are real widgets on the offscreen platform).
void ensureQtApp();

} // namespace qbtest
