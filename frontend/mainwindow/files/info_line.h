#pragma once
// The lines of the file-information window: one fixed-width line per file with its name, directory,
// attribute code, size in bytes, date and time. Pure functions over explicit inputs; the window only
// shows what they return.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace dos {
class World;
}

namespace qb {

// The six-character code of a DOS attribute value: L read-only (1), O hidden (2), S system (4), "N"
// for none. A value above 7 loses the archive bit (32) first; a value that still has no code gives
// `previous` (the code of the file before).
QString attributeCode(int attributes, const QString& previous);

// "dd-mm-yy h:mm AM/PM": the hour on the 12-hour clock without a leading zero, the minutes with two
// digits.
QString infoDateTime(const QDateTime& t);

// One line: the name padded with blanks to 12 characters (a longer name stays whole), a blank, the
// last 23 characters of the directory padded to 26, the attribute code, the size padded to 12 when it
// has 9 digits or fewer, the date and time.
// The character column (from 0) where each field of an info line starts: name, directory, attribute
// code, size, date and time (for a name of at most 12 characters and a size of at most 9 digits).
QList<int> infoLineColumns();

QString infoLine(const QString& name, const QString& directory, const QString& code, std::uint64_t size,
                 const QDateTime& modified);

// The lines for the files `names` of the DOS directory `directory` (with "\" at its end), read from
// the world. A file that cannot be found any more (deleted since the list was filled) gets no line.
QStringList infoLines(const dos::World& world, const QString& directory, const QStringList& names);

} // namespace qb
