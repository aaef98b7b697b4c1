#pragma once
// Enter in a text box or a list (either Enter key) as a command of its window: the Aceptar of the
// compress and extract windows, the quick search of the main window, and the like.
#include <functional>

class QWidget;

namespace qb {

// From now on Enter in box runs action; the key goes no further when action returns true (otherwise
// the box and its window handle it as usual). The filter lives as long as box.
void onEnterKey(QWidget* box, std::function<bool()> action);

} // namespace qb
