#include "frontend/maintenance/contents/list_window_format.h"

#include "frontend/core/catalogue.h"

#include <algorithm>
#include <array>

namespace qb {

namespace {

// One piece of a displayed line: literal blanks, or the characters from..to (1-based, inclusive; to = 0
// runs to the end of the line) padded with blanks to padTo characters when shorter.
struct Piece {
    const char* blanks = nullptr;
    int from = 0;
    int to = 0;
    int padTo = 0;
    int heading = -1; // the heading that stands over this piece, by its index in listWindowHeadings
};

constexpr int kToEnd = 0;

enum Heading { Name = 0, Original = 1, Compressed = 2, Ratio = 3, DateTime = 4, HeadingCount = 5 };

constexpr Piece col(Heading heading, int from, int to, int padTo = 0) {
    return Piece{nullptr, from, to, padTo, heading};
}

constexpr Piece lit(const char* blanks) {
    return Piece{blanks, 0, 0, 0, -1};
}

// How many characters a piece takes in a displayed line; a piece that runs to the end of the line
// counts its padded width, which is what a DOS name (12 characters at most) takes.
int widthOf(const Piece& p) {
    if (p.blanks)
        return static_cast<int>(qstrlen(p.blanks));
    if (p.to == kToEnd)
        return p.padTo;
    return std::max(p.to - p.from + 1, p.padTo);
}

struct DisplayLayout {
    Archiver archiver;
    ListingRange range;
    std::array<Piece, 9> pieces; // unused trailing pieces are empty
};

// clang-format off
const std::array<DisplayLayout, 5> kDisplay{{
    // archiver       first,k  name                    original                   compressed              ratio                   date/time
    {Archiver::Arj,   {8, 3},  {col(Name, 1, 58)}},
    {Archiver::Lha,   {5, 3},  {col(Name, 2, 60)}},
    {Archiver::Vex,   {7, 3},  {col(Name, 1, 22),             lit("    "), col(Original, 59, 66),  lit(" "),  col(Ratio, 53, 56), lit("  "), col(DateTime, 25, 32)}},
    {Archiver::Pkzip, {14, 3}, {col(Name, 48, kToEnd, 12),    lit("    "), col(Original, 1, 7),    lit("    "), col(Compressed, 17, 23), lit(" "), col(Ratio, 25, 28), lit("  "), col(DateTime, 31, 46)}},
    {Archiver::Rar,   {8, 4},  {col(Name, 2, 13, 12),         lit("    "), col(Original, 16, 22),  lit("    "), col(Compressed, 25, 31), lit("  "), col(Ratio, 34, 37), lit(" "), col(DateTime, 40, 53)}},
}};
// clang-format on

const DisplayLayout* layoutOf(const QString& name) {
    const auto a = archiverByName(name);
    for (const DisplayLayout& l : kDisplay)
        if (l.archiver == a)
            return &l;
    return nullptr;
}

QString cut(const QString& line, const Piece& p) {
    QString field = p.to == kToEnd ? line.mid(p.from - 1) : line.mid(p.from - 1, p.to - p.from + 1);
    if (field.size() < p.padTo)
        field = field.leftJustified(p.padTo, u' ');
    return field;
}

QString format(const DisplayLayout& l, const QString& rawLine) {
    const QString line = rawLine.toLower();
    QString shown;
    for (const Piece& p : l.pieces) {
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

QList<int> listWindowHeadingColumns(const QString& compressorName) {
    const QStringList texts = listWindowHeadings();
    QList<int> columns(HeadingCount, -1);
    const DisplayLayout* l = layoutOf(compressorName);
    int at = 0, placed = 0;
    if (l) {
        for (const Piece& p : l->pieces) {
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
        for (int i = 0; i < HeadingCount; ++i) {
            columns[i] = at;
            at += static_cast<int>(texts[i].size()) + 1;
        }
    }
    return columns;
}

std::optional<ListingRange> listWindowRange(const QString& compressorName) {
    const DisplayLayout* l = layoutOf(compressorName);
    if (!l)
        return std::nullopt;
    return l->range;
}

std::optional<QString> listWindowLine(const QString& compressorName, const QString& rawLine) {
    const DisplayLayout* l = layoutOf(compressorName);
    if (!l)
        return std::nullopt;
    return format(*l, rawLine);
}

QStringList listWindowLines(const QString& compressorName, const QStringList& rawLines) {
    QStringList shown;
    const DisplayLayout* l = layoutOf(compressorName);
    if (!l)
        return shown;
    const qsizetype last = rawLines.size() - l->range.endOffset;
    for (qsizetype i = l->range.first; i <= last && i < rawLines.size(); ++i)
        shown << format(*l, rawLines[i]);
    return shown;
}

} // namespace qb
