#pragma once
// How the list window shows an archive: which lines of the archiver's listing are member lines, and
// how each member line (converted to lower case) is cut into the window's columns: name, original
// size, compressed size, ratio, date and time. One row per archiver (list_window_format.cpp).
#include "frontend/jobs/member_names.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qb {

// The headings above the columns, left to right.
QStringList listWindowHeadings();

// The character column (from 0) of each heading in the archiver's displayed lines, in the order of
// listWindowHeadings; -1 for a heading whose column the archiver's lines do not have.
QList<int> listWindowHeadingColumns(std::optional<Archiver> a);

// The member lines of the listing for the list window: items first .. (count - endOffset).
std::optional<ListingRange> listWindowRange(std::optional<Archiver> a);

// One member line as the list window shows it; nothing for no archiver or one without a layout. Columns
// count from 1; a field beyond the end of the line is shorter or empty.
std::optional<QString> listWindowLine(std::optional<Archiver> a, const QString& rawLine);

// The displayed lines of a whole listing (member lines only, in order); empty for no archiver or one without
// a layout.
QStringList listWindowLines(std::optional<Archiver> a, const QStringList& rawLines);

} // namespace qb
