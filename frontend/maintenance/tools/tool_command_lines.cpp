/*
 * Builds the command lines, status texts and outcome texts of the tools as plain strings; nothing
 * is run or shown here. An archive operation goes from the archive's last three characters to an
 * archiver, then to a table row whose member pointer picks the program path out of QuillboxState.
 * Converters, sort keys and outcomes work from the local tables in the same spirit. Parts are
 * joined without quotes, so an archive path with a blank would reach the program as several words.
 */
#include "frontend/maintenance/tools/tool_command_lines.h"

#include "frontend/core/path_checks.h"

namespace qb {

namespace {

using S = QuillboxState;

// clang-format off
constexpr std::array<ConverterRow, 2> kConverters{{
    // id              name     program        configuration     vex    status text
    {Converter::Rcvt,  "Rcvt",  &S::pathRcvt,  &S::pathRcvtCfg,  false, "Quillbox convertira el siguiente archivo a formato RAR : "},
    {Converter::Rearj, "Rearj", &S::pathRearj, &S::pathRearjCfg, true,  "Quillbox convertira el siguiente archivo a formato ARJ : "},
}};

// The position of a row is the number kept in the state's sortKey and passed to sortCommand, so
// moving rows changes what an index already held there selects. New rows need kSortKeyCount
// raised, because the range checks use it.
constexpr std::array<SortKeyRow, kSortKeyCount> kSortKeys{{
    {"A&tributos",            " /a "},
    {"C&rc",                  " /c "},
    {"Hora/&fecha",           " /d "},
    {"E&xtensión",            " /e "},
    {"&Nombre de archivo",    " /f "},
    {"Ra&dio de compresión",  " /o "},
    {"Pat&h",                 " /p "},
    {"Ta&maño",               " /s "},
    {"&Hora",                 " /t "},
    {"Re&versa",              " /r "},
}};

// Both texts end in ">" so that the file name appended by outcomeTexts becomes the target of a
// redirection.
struct OutcomeRow {
    ToolAction action;
    const char* failure; // followed by the outcome file
    const char* success;
};
constexpr std::array<OutcomeRow, 6> kOutcomes{{
    {ToolAction::CreateExe,  "Error al crear archivo EXE > ",   "Exito al crear archivo EXE >"},
    {ToolAction::Conversion, "Error en la conversión > ",       "Exito en la conversión >"},
    {ToolAction::Test,       "Error al verificar archivo > ",   "Exito al verificar archivo >"},
    {ToolAction::Repair,     "Error al reparar archivo > ",     "Exito al reparar archivo >"},
    {ToolAction::Sort,       "Error al ordenar archivos > ",    "Exito al ordenar archivos >"},
    {ToolAction::DirectRun,  "Error en la ejecución > ",        "Exito en la  ejecución >"},
}};
// clang-format on

const QString kWait = QStringLiteral(". Espere un momento por favor. ");

// The archiver of an archive's type, its last three characters compared as they are.
std::optional<Archiver> typeOf(const QString& archive) {
    return archiverOfType(archiveType(archive, false));
}

// Gives nothing in two cases: the type is unknown, or the type is known but has no row for this
// operation. An unset program path is not one of them; the line would then start directly with the
// row's piece.
std::optional<QString> archiveCommand(ToolOp op, const QuillboxState& s, const QString& archive) {
    const auto type = typeOf(archive);
    const ArchiveCommandRow* row = type ? toolCommandRow(op, *type) : nullptr;
    if (!row)
        return std::nullopt;
    // No blank is added here, so the piece from the table has to bring the ones that separate it
    // from program and archive.
    return s.*(row->program) + QString::fromUtf8(row->piece) + archive;
}

} // namespace

std::optional<QString> createExeCommand(const QuillboxState& s, const QString& archive) {
    return archiveCommand(ToolOp::CreateExe, s, archive);
}
std::optional<QString> testCommand(const QuillboxState& s, const QString& archive) {
    return archiveCommand(ToolOp::Test, s, archive);
}
std::optional<QString> repairCommand(const QuillboxState& s, const QString& archive) {
    return archiveCommand(ToolOp::Repair, s, archive);
}

// A value can still be an empty string, when the type has an unpacker whose path is not
// configured. Callers have to tell that apart from nothing, which means no unpacker for the type.
std::optional<QString> unpackerFor(const QuillboxState& s, const QString& archive) {
    const auto type = typeOf(archive);
    const PathField* program = type ? unpackerOf(*type) : nullptr;
    if (!program)
        return std::nullopt;
    return s.*(*program);
}

const ConverterRow& converterRow(Converter c) {
    for (const ConverterRow& row : kConverters)
        if (row.id == c)
            return row;
    // Reached only for a value outside the table. The first row keeps the returned reference
    // valid, and it refers to static data, so callers may hold it.
    return kConverters.front();
}

bool converterConfigured(const QuillboxState& s, Converter c) {
    const ConverterRow& row = converterRow(c);
    return !(s.*(row.program)).isEmpty() && !(s.*(row.configuration)).isEmpty();
}

// Does not test the configuration: with an unset path the line would start with the blank.
// converterConfigured is the test to make first.
QString convertCommand(const QuillboxState& s, Converter c, const QString& archive) {
    return s.*(converterRow(c).program) + QStringLiteral(" ") + archive;
}

QString converterDir(const QuillboxState& s, Converter c) {
    return dirPart(s.*(converterRow(c).program));
}

QString conversionStatusText(Converter c, const QString& archive) {
    return QString::fromUtf8(converterRow(c).statusText) + archive + kWait;
}

const std::array<SortKeyRow, kSortKeyCount>& sortKeyTable() {
    return kSortKeys;
}

int sortKeyIndex(const QuillboxState& s) {
    bool ok = false;
    const int i = s.sortKey.toInt(&ok);
    // Text that is no number leaves ok false, and a number outside the table fails the range test;
    // both give 0. So "7" gives 7, while "", "x" and "10" give 0.
    return ok && i >= 0 && i < kSortKeyCount ? i : 0;
}

void setSortKeyIndex(QuillboxState& s, int index) {
    s.sortKey = QString::number(index >= 0 && index < kSortKeyCount ? index : 0);
}

QString sortCommand(const QuillboxState& s, const QString& archive, int keyIndex) {
    // An index out of range becomes 0, not the nearest end. For index 7 and archive C:\A.ARJ the
    // line is the Arjsort path followed by " C:\A.ARJ  /s ", the last blank coming from the key.
    const int i = keyIndex >= 0 && keyIndex < kSortKeyCount ? keyIndex : 0;
    return s.pathArjsort + QStringLiteral(" ") + archive + QStringLiteral(" ") +
           QString::fromUtf8(kSortKeys[static_cast<std::size_t>(i)].key);
}

// Programs without a path are skipped, so a position in this list is not a position in the table.
// That is why directProgramPath looks a program up by name.
QStringList directProgramNames(const QuillboxState& s) {
    QStringList names;
    for (const DirectProgramRow& row : directProgramTable())
        if (!archiverPath(s, row.archiver).isEmpty())
            names << QString::fromLatin1(row.name);
    return names;
}

std::array<QString, kDirectProgramCount> directProgramPaths(const QuillboxState& s) {
    std::array<QString, kDirectProgramCount> paths;
    const auto rows = directProgramTable();
    // The paths keep the table's positions, with empty strings left in place for unset programs;
    // directProgramPath relies on this when it uses a row's index.
    for (std::size_t i = 0; i < rows.size(); ++i)
        paths[i] = archiverPath(s, rows[i].archiver);
    return paths;
}

// programPaths must come from directProgramPaths, since the row index found by name is used on it
// directly. The comparison is case-sensitive.
QString directProgramPath(const std::array<QString, kDirectProgramCount>& programPaths, const QString& name) {
    const auto rows = directProgramTable();
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (name == QLatin1String(rows[i].name))
            return programPaths[i];
    return QString();
}

OutcomeTexts outcomeTexts(ToolAction a, const QString& fileErrorErr) {
    for (const OutcomeRow& row : kOutcomes)
        if (row.action == a)
            return {QString::fromUtf8(row.failure) + fileErrorErr,
                    QString::fromUtf8(row.success) + fileErrorErr};
    return {};
}

// The outcome file name is copied into both texts at this moment, so fileErrorErr has to be set
// before the call; a later change to it does not reach them.
void setOutcomeTexts(QuillboxState& s, ToolAction a) {
    const OutcomeTexts t = outcomeTexts(a, s.fileErrorErr);
    s.failureText = t.failure;
    s.successText = t.success;
}

QString createExeStatusText(const QString& archive) {
    return QStringLiteral("Quillbox procederá a crear el archivo ejecutable ") + archive;
}

QString testStatusText(const QString& archive) {
    return QStringLiteral("Quillbox verificará el siguiente archivo : ") + archive + kWait;
}

QString repairStatusText(const QString& archive) {
    return QStringLiteral("Quillbox reparara el siguiente archivo : ") + archive + kWait;
}

} // namespace qb
