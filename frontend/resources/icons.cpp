/*
 * Paints the toolbar pictures and the program icon with QPainter at run time instead of loading
 * images. The pictures start as a transparent pixmap and are built up in layers, so the order of
 * the calls decides which shape covers which. The helpers for box, page, folder, arrow and check
 * mark leave their last pen and brush set on the painter, so code that draws after them sets its
 * own colours first.
 */
#include "frontend/resources/icons.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace qb {

namespace {

// The sixteen colours.
const QColor kBlack(0, 0, 0), kNavy(0, 0, 128), kGreen(0, 128, 0), kTeal(0, 128, 128), kMaroon(128, 0, 0),
    kOlive(128, 128, 0), kSilver(192, 192, 192), kGray(128, 128, 128), kBlue(0, 0, 255), kLime(0, 255, 0),
    kRed(255, 0, 0), kYellow(255, 255, 0), kWhite(255, 255, 255);

// The fill is needed because a new QPixmap has undefined content. QPixmap also needs a running
// QGuiApplication, so no picture can be made before that exists.
QPixmap canvas(int w, int h) {
    QPixmap p(w, h);
    p.fill(Qt::transparent);
    return p;
}

// A closed archive: a box with a band around it.
void drawBox(QPainter& p, const QRect& r) {
    p.setPen(kBlack);
    p.setBrush(kOlive);
    p.drawRect(r);
    p.setBrush(kYellow);
    // The band sits just above the middle: a box with top 10 and height 10 gets it at 10 + 5 - 1 =
    // 14.
    p.drawRect(QRect(r.left(), r.top() + r.height() / 2 - 1, r.width(), 2));
}

void drawArrow(QPainter& p, QPoint from, QPoint to, const QColor& c) {
    p.setPen(QPen(c, 2));
    p.drawLine(from, to);
    // Unit vector along the shaft. The lower bound of 1.0 prevents a division by zero when both
    // points are equal. From (8,14) to (11,16) the length is about 3.61, so d is about (0.83,
    // 0.55).
    const QPointF d =
        QPointF(to - from) / std::max(1.0, std::hypot(double(to.x() - from.x()), double(to.y() - from.y())));
    const QPointF n(-d.y(), d.x());
    QPolygonF head;
    // The tip lies 1.5 pixels past the end point and the base 3 pixels behind it, 3 pixels to
    // either side along the normal n.
    head << QPointF(to) + d * 1.5 << QPointF(to) - d * 3 + n * 3 << QPointF(to) - d * 3 - n * 3;
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(head);
}

void drawPage(QPainter& p, const QRect& r) {
    p.setPen(kBlack);
    p.setBrush(kWhite);
    p.drawRect(r);
    p.setPen(kGray);
    // The text lines stop short of the lower edge: a page with top 2 and height 10 has bottom 11,
    // so lines fall at 5 and 8.
    for (int y = r.top() + 3; y < r.bottom() - 1; y += 3)
        p.drawLine(r.left() + 2, y, r.right() - 2, y);
}

void drawFolder(QPainter& p, const QRect& r, const QColor& c) {
    p.setPen(kBlack);
    p.setBrush(c);
    p.drawRect(QRect(r.left(), r.top(), r.width() / 2, 3));
    // The body starts 2 pixels down and is painted second, which hides the lower edge of the tab.
    p.drawRect(QRect(r.left(), r.top() + 2, r.width(), r.height() - 2));
}

void drawCheck(QPainter& p, QPoint at, const QColor& c) {
    p.setPen(QPen(c, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawPolyline(QPolygon({at + QPoint(0, 4), at + QPoint(3, 7), at + QPoint(9, 0)}));
}

} // namespace

QPixmap toolbar1Bitmap(int index) {
    // The range 0 to 10 matches the eleven toolbar1_ actions of WinJob; other values give a null
    // pixmap.
    if (index < 0 || index > 10)
        return {};
    QPixmap pm = canvas(kToolbarBitmapWidth, kToolbarBitmapHeight);
    QPainter p(&pm);
    switch (index) {
    case 0: // compress: files go into the archive
        drawPage(p, QRect(2, 2, 8, 10));
        drawBox(p, QRect(10, 10, 12, 10));
        drawArrow(p, QPoint(8, 14), QPoint(11, 16), kNavy);
        break;
    case 1: // extract: a file comes out of the archive
        drawBox(p, QRect(2, 10, 12, 10));
        drawPage(p, QRect(14, 2, 8, 10));
        drawArrow(p, QPoint(10, 10), QPoint(14, 7), kNavy);
        break;
    case 2: // self-extracting program: a window with the archive in it
        p.setPen(kBlack);
        p.setBrush(kWhite);
        p.drawRect(2, 2, 20, 17);
        p.setBrush(kNavy);
        p.drawRect(2, 2, 20, 4);
        drawBox(p, QRect(7, 9, 10, 8));
        break;
    case 3: // test
        drawBox(p, QRect(2, 8, 13, 11));
        drawCheck(p, QPoint(11, 4), kGreen);
        break;
    case 4: // delete members
        drawBox(p, QRect(2, 8, 13, 11));
        p.setPen(QPen(kRed, 3));
        p.drawLine(13, 3, 21, 11);
        p.drawLine(21, 3, 13, 11);
        break;
    case 5: // edit: a page and a pencil
        drawPage(p, QRect(3, 2, 12, 17));
        p.setPen(QPen(kMaroon, 3));
        p.drawLine(20, 4, 10, 16);
        p.setPen(QPen(kBlack, 1));
        p.drawLine(10, 16, 8, 19);
        break;
    case 6: // print
        drawPage(p, QRect(7, 1, 10, 8));
        p.setPen(kBlack);
        p.setBrush(kSilver);
        p.drawRect(2, 8, 20, 8);
        p.setBrush(kGray);
        p.drawRect(5, 15, 14, 5);
        p.setBrush(kLime);
        p.drawRect(18, 10, 2, 2);
        break;
    case 7: // select all
        drawPage(p, QRect(2, 2, 10, 13));
        // Painted second and shifted by (4, 3), so it hides part of the first page and the two
        // look stacked.
        drawPage(p, QRect(6, 5, 10, 13));
        drawCheck(p, QPoint(12, 12), kGreen);
        break;
    case 8: // deselect all
        drawPage(p, QRect(2, 2, 10, 13));
        drawPage(p, QRect(6, 5, 10, 13));
        p.setPen(QPen(kRed, 3));
        p.drawLine(13, 17, 21, 17);
        break;
    case 9: // files from several directories
        drawFolder(p, QRect(1, 3, 12, 9), kYellow);
        drawFolder(p, QRect(10, 11, 12, 9), kYellow);
        drawCheck(p, QPoint(3, 13), kGreen);
        break;
    case 10: { // help
        // Smoothing is switched on just for the round shape and the letter; the other pictures in
        // this switch keep hard pixel edges.
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(kBlack);
        p.setBrush(kYellow);
        p.drawEllipse(QRect(2, 1, 20, 20));
        QFont f = p.font();
        f.setBold(true);
        // A size in pixels keeps the sign inside the 20 pixel circle whatever the screen
        // resolution.
        f.setPixelSize(15);
        p.setFont(f);
        p.setPen(kNavy);
        p.drawText(QRect(2, 1, 20, 20), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    }
    return pm;
}

QPixmap toolbar2Bitmap(int index) {
    if (index < 0 || index > 1)
        return {};
    QPixmap pm = canvas(kToolbarBitmapWidth, kToolbarBitmapHeight);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (index == 0) { // re-read the drive: a diskette and a turning arrow
        p.setPen(kBlack);
        p.setBrush(kNavy);
        p.drawRect(2, 5, 14, 15);
        p.setBrush(kSilver);
        p.drawRect(5, 5, 8, 5);
        p.setBrush(kWhite);
        p.drawRect(4, 13, 10, 7);
        p.setPen(QPen(kGreen, 2));
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. This
        // one starts at twelve o'clock and sweeps 270 degrees, leaving the upper right quarter
        // open.
        p.drawArc(QRect(11, 1, 11, 11), 90 * 16, 270 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(kGreen);
        // The head sits at the twelve o'clock end of the arc and points right, into the open
        // quarter.
        p.drawPolygon(QPolygon({QPoint(15, 0), QPoint(19, 2), QPoint(15, 5)}));
    } else { // reset the quick search: a magnifier over "*.*"
        QFont f = p.font();
        f.setBold(true);
        f.setPixelSize(10);
        p.setFont(f);
        p.setPen(kBlack);
        p.drawText(QRect(0, 12, 14, 10), Qt::AlignCenter, QStringLiteral("*.*"));
        p.setPen(QPen(kNavy, 2));
        p.setBrush(kTeal.lighter(180));
        p.drawEllipse(QRect(8, 1, 10, 10));
        p.setPen(QPen(kMaroon, 3));
        p.drawLine(17, 10, 22, 16);
    }
    return pm;
}

QPixmap programPixmap() {
    QPixmap pm = canvas(32, 32);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // An archive box with a quill standing in it.
    p.setPen(QPen(kBlack, 1));
    p.setBrush(kOlive);
    p.drawRect(3, 14, 22, 15);
    p.setBrush(kYellow);
    p.drawRect(3, 20, 22, 3);
    p.setBrush(kMaroon);
    p.drawRect(12, 14, 4, 15);
    QPainterPath feather;
    feather.moveTo(14, 24);
    // Two curves form the closed feather: one from the foot at (14,24) up to the tip at (30,1),
    // the other back down to the foot.
    feather.cubicTo(18, 14, 24, 6, 30, 1);
    feather.cubicTo(28, 9, 22, 16, 14, 24);
    p.setBrush(kWhite);
    p.setPen(QPen(kNavy, 1));
    p.drawPath(feather);
    p.setPen(QPen(kBlue, 1));
    p.drawLine(14, 24, 28, 4);
    return pm;
}

QIcon programIcon() {
    QIcon icon;
    const QPixmap big = programPixmap();
    icon.addPixmap(big);
    // The small size is scaled from the same drawing, so a change to programPixmap reaches both
    // sizes.
    icon.addPixmap(big.scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return icon;
}

} // namespace qb
