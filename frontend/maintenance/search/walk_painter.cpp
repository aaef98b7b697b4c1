/*
 * Keeps the windows alive during a long walk on the user-interface thread by running pending
 * events at intervals, and ties the wait cursor to an object's lifetime.
 */
#include "frontend/maintenance/search/walk_painter.h"

#include <QApplication>
#include <QCursor>

namespace qb {

namespace {
constexpr qint64 kPaintIntervalMs = 30;
}

WalkPainter::WalkPainter(std::function<void(const std::string&)> show) : show_(std::move(show)) {
    sincePaint_.start();
}

void WalkPainter::operator()(const std::string& directory) {
    if (sincePaint_.elapsed() < kPaintIntervalMs)
        return;
    if (show_)
        show_(directory);
    QCoreApplication::processEvents();
    // Restarting after the events means the time spent handling them does not count towards the
    // next 30 ms.
    sincePaint_.restart();
}

HourglassCursor::HourglassCursor() {
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

HourglassCursor::~HourglassCursor() {
    QApplication::restoreOverrideCursor();
}

} // namespace qb
