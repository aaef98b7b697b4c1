#pragma once
// The state of the three lock keys (Num Lock, Caps Lock, Scroll Lock) as the keyboard shows them.
#include <optional>

namespace qb {

struct LockKeys {
    bool num = false;
    bool caps = false;
    bool scroll = false;
    bool operator==(const LockKeys&) const = default;
};

// The lock-key state of the keyboard, or nothing when the display system does not report it (then
// the window follows the lock-key presses it sees).
std::optional<LockKeys> queryLockKeys();

} // namespace qb
