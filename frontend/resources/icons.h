#pragma once
// The pictures of Quillbox, drawn in code in the sixteen colours of the classic palette: the toolbar
// bitmaps (24 x 22) and the program icon (32 x 32).
#include <QIcon>
#include <QPixmap>

namespace qb {

inline constexpr int kToolbarBitmapWidth = 24;
inline constexpr int kToolbarBitmapHeight = 22;

// Bitmap of a button of the first toolbar (0..10) and of the second (0..1); an empty pixmap for an
// index without a button.
QPixmap toolbar1Bitmap(int index);
QPixmap toolbar2Bitmap(int index);
// The program icon at 32 x 32.
QPixmap programPixmap();
QIcon programIcon();

} // namespace qb
