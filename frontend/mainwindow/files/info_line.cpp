/*
 * Looks up named files in a directory and formats each one found as a fixed-width line. infoLines
 * finds the entry, attributeCode and infoDateTime render its parts, and infoLine joins them. The
 * width constants serve both infoLine and infoLineColumns, which keeps text and headings aligned.
 */
#include "frontend/mainwindow/files/info_line.h"

#include "platform/dos/dos_world.h"

#include <array>

namespace qb {

namespace {

// The index is the sum of the attribute bits: 5 = 1 + 4 gives "LS". Each code is padded to
// kCodeWidth here, because infoLine appends it as it is.
const std::array<const char*, 8> kCodes = {"N     ", "L     ", "O     ", "LO    ",
                                           "S     ", "LS    ", "OS    ", "LOS   "};

QString padRight(const QString& s, int width) {
    return s.size() >= width ? s : s + QString(width - s.size(), ' ');
}

} // namespace

QString attributeCode(int attributes, const QString& previous) {
    int value = attributes;
    if (value > 7)
        value -= dos::AttrArchive;
    if (value < 0 || value >= int(kCodes.size()))
        return previous;
    return QString::fromLatin1(kCodes[value]);
}

QString infoDateTime(const QDateTime& t) {
    const int hour = t.time().hour();
    // Hour 0 becomes 12 AM, 12 stays 12 PM and 15 becomes 3 PM.
    const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    return t.toString(QStringLiteral("dd-MM-yy ")) + QString::number(hour12) + ':' +
           QStringLiteral("%1").arg(t.time().minute(), 2, 10, QChar('0')) +
           (hour < 12 ? QStringLiteral(" AM") : QStringLiteral(" PM"));
}

constexpr int kNameWidth = 12;
constexpr int kDirectoryWidth = 26;
constexpr int kCodeWidth = 6;
constexpr int kSizeWidth = 12;

// With the present widths the columns are 0, 13, 39, 45 and 57.
QList<int> infoLineColumns() {
    const int directory = kNameWidth + 1;
    const int code = directory + kDirectoryWidth;
    const int size = code + kCodeWidth;
    return {0, directory, code, size, size + kSizeWidth};
}

QString infoLine(const QString& name, const QString& directory, const QString& code, std::uint64_t size,
                 const QDateTime& modified) {
    const QString namePart = name.size() <= kNameWidth ? padRight(name, kNameWidth) : name;
    // Keeping 23 of 26 characters leaves at least three blanks before the code.
    const QString dirPart = padRight(directory.right(23), kDirectoryWidth);
    const QString digits = QString::number(size);
    const QString sizePart = digits.size() <= 9 ? padRight(digits, kSizeWidth) : digits;
    return namePart + ' ' + dirPart + code + sizePart + infoDateTime(modified);
}

QStringList infoLines(const dos::World& world, const QString& directory, const QStringList& names) {
    QStringList lines;
    // Lives across the loop so that a file without a code of its own repeats the one before it.
    QString code;
    for (const QString& name : names) {
        // Hidden and system files are described too when they are named.
        const auto found = world.find((directory + name).toStdString(), dos::AttrHidden | dos::AttrSystem);
        if (!found)
            continue;
        const dos::DirEntry* entry = nullptr;
        for (const dos::DirEntry& e : found.value())
            if (!(e.attributes & dos::AttrDirectory) && dos::equalsNoCase(e.name, name.toStdString())) {
                entry = &e;
                break;
            }
        if (!entry)
            continue;
        code = attributeCode(entry->attributes, code);
        lines.append(infoLine(name, directory, code, entry->size,
                              QDateTime::fromSecsSinceEpoch(qint64(entry->modified))));
    }
    return lines;
}

} // namespace qb
