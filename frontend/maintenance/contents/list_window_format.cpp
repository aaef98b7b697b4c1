#include "frontend/maintenance/contents/list_window_format.h"

#include "frontend/core/archivers/list_window_table.h"

#include <algorithm>

namespace qb {

namespace {

// How many characters a piece takes in a displayed line; a piece that runs to the end of the line
// counts its padded width, which is what a DOS name (12 characters at most) takes.
int widthOf(const ListPiece& p) {
    if (p.blanks)
        return static_cast<int>(qstrlen(p.blanks));
    if (p.to == kToEnd)
        return p.padTo;
    return std::max(p.to - p.from + 1, p.padTo);
}

const DisplayLayout* layoutOf(std::optional<Archiver> a) {
    return a ? displayLayout(*a) : nullptr;
}

QString cut(const QString& line, const ListPiece& p) {
    QString field = p.to == kToEnd ? line.mid(p.from - 1) : line.mid(p.from - 1, p.to - p.from + 1);
    if (field.size() < p.padTo)
        field = field.leftJustified(p.padTo, u' ');
    return field;
}

QString format(const DisplayLayout& l, const QString& rawLine) {
    const QString line = rawLine.toLower();
    QString shown;
    for (const ListPiece& p : l.pieces) {
        if (p.blanks)
            shown += QLatin1String(p.blanks);
        else if (p.from > 0)
            shown += cut(line, p);
    }
    return shown;
}

} // namespace

QStringList listWindowHeadings() {
    return {QStringLiteral("Nombre del archivo  "), QStringLiteral("Original"), QStringLiteral("Comprimido"),
            QStringLiteral("Radio"), QStringLiteral("Fecha/Hora")};
}

QList<int> listWindowHeadingColumns(std::optional<Archiver> a) {
    const QStringList texts = listWindowHeadings();
    QList<int> columns(kListHeadingCount, -1);
    const DisplayLayout* l = layoutOf(a);
    int at = 0, placed = 0;
    if (l) {
        for (const ListPiece& p : l->pieces) {
            if (p.heading >= 0) {
                columns[p.heading] = at;
                ++placed;
            }
            at += widthOf(p);
        }
    }
    // The archiver's own lines (one piece): its columns are not known here, so the headings stand side
    // by side, one blank apart.
    if (placed <= 1) {
        at = 0;
        for (int i = 0; i < kListHeadingCount; ++i) {
            columns[i] = at;
            at += static_cast<int>(texts[i].size()) + 1;
        }
    }
    return columns;
}

std::optional<ListingRange> listWindowRange(std::optional<Archiver> a) {
    const DisplayLayout* l = layoutOf(a);
    if (!l)
        return std::nullopt;
    return l->range;
}

std::optional<QString> listWindowLine(std::optional<Archiver> a, const QString& rawLine) {
    const DisplayLayout* l = layoutOf(a);
    if (!l)
        return std::nullopt;
    return format(*l, rawLine);
}

QStringList listWindowLines(std::optional<Archiver> a, const QStringList& rawLines) {
    QStringList shown;
    const DisplayLayout* l = layoutOf(a);
    if (!l)
        return shown;
    const qsizetype last = rawLines.size() - l->range.endOffset;
    for (qsizetype i = l->range.first; i <= last && i < rawLines.size(); ++i)
        shown << format(*l, rawLines[i]);
    return shown;
}

} // namespace qb
