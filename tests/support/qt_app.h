#pragma once
// The one QApplication of a test program, created on first use (tests run offscreen).
#include <QApplication>

#include <functional>

namespace qbtest {

QApplication& qtApp();

// Runs action on the modal dialog as soon as one is shown (within the event loop of its exec()).
// The dialog is passed as a QWidget; action usually checks it and closes it.
void onNextModal(std::function<void(QWidget*)> action);

} // namespace qbtest
