#pragma once
// The one QApplication of a test program, and a way to act on a modal window from inside its exec().
#include <QWidget>

#include <functional>

namespace qbtest {

// Creates the application on first use (the windows are real widgets on the offscreen platform).
void ensureQtApp();

// Runs action on the next modal window as soon as it is shown. The action usually drives the
// window and closes it.
void onNextModal(std::function<void(QWidget*)> action);

} // namespace qbtest
