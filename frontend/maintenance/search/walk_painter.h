#pragma once
// The directory walks run on the user-interface thread. These helpers keep the windows painted while
// a walk runs and show the hourglass for its duration.
#include <QElapsedTimer>

#include <functional>
#include <string>

namespace qb {

// Called between directories: every few milliseconds it hands the directory reached to `show` and
// lets pending events (painting first of all) run. Running them after every directory would cost
// more than the walk itself on a large disk; the screen cannot show more anyway.
class WalkPainter {
public:
    explicit WalkPainter(std::function<void(const std::string&)> show = {});
    void operator()(const std::string& directory);

private:
    std::function<void(const std::string&)> show_;
    QElapsedTimer sincePaint_;
};

// The hourglass cursor while it lives.
class HourglassCursor {
public:
    HourglassCursor();
    ~HourglassCursor();
    HourglassCursor(const HourglassCursor&) = delete;
    HourglassCursor& operator=(const HourglassCursor&) = delete;
};

} // namespace qb
