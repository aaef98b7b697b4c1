#pragma once
// The command lines of the maintenance tools: make a self-extracting program, test, repair, convert,
// sort and the programs offered by the direct execution window. The per-archiver rows are in
// frontend/core/archivers/tool_table.h; one function per operation reads its table. Plain functions over the
// state's program paths, so every line can be checked without a window.
#include "frontend/core/archivers/tool_table.h"
#include "frontend/core/quillbox_state.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <span>

namespace qb {

// The command of each operation for an archive, or nothing when the archive's type has no row.
std::optional<QString> createExeCommand(const QuillboxState& s, const QString& archive);
std::optional<QString> testCommand(const QuillboxState& s, const QString& archive);
std::optional<QString> repairCommand(const QuillboxState& s, const QString& archive);

// --- Conversion ---------------------------------------------------------------------------------------

// The unpacker's program path for the archive, or nothing when the type has no row.
std::optional<QString> unpackerFor(const QuillboxState& s, const QString& archive);

enum class Converter { Rcvt, Rearj };

struct ConverterRow {
    Converter id;
    const char* name;        // the program's name ("Rcvt")
    PathField program;       // its path
    PathField configuration; // its configuration file, only tested for being set
    bool convertsVex;        // whether it takes .vex archives
    const char* statusText;  // put before the archive in the status bar
};
const ConverterRow& converterRow(Converter c);

// True when the converter and its configuration file are both configured.
bool converterConfigured(const QuillboxState& s, Converter c);
// Converter path + " " + archive.
QString convertCommand(const QuillboxState& s, Converter c, const QString& archive);
// The directory of the converter with its trailing "\" (toolDir).
QString converterDir(const QuillboxState& s, Converter c);
// The status text of a conversion from the utilities menu.
QString conversionStatusText(Converter c, const QString& archive);

// --- Sort ---------------------------------------------------------------------------------------------

struct SortKeyRow {
    const char* caption; // the option of the sort window
    const char* key;     // the switch, with its own blanks
};
inline constexpr int kSortKeyCount = 10;
const std::array<SortKeyRow, kSortKeyCount>& sortKeyTable();

// The index kept in the state (0 until an option was clicked; anything unreadable counts as 0).
int sortKeyIndex(const QuillboxState& s);
void setSortKeyIndex(QuillboxState& s, int index);
// Arjsort path + " " + archive + " " + the switch of the key (two blanks before the slash).
QString sortCommand(const QuillboxState& s, const QString& archive, int keyIndex);

// --- Direct execution ---------------------------------------------------------------------------------

// The names of the configured programs, in table order.
QStringList directProgramNames(const QuillboxState& s);
// programPaths: the six paths in table order (empty for programs not configured).
std::array<QString, kDirectProgramCount> directProgramPaths(const QuillboxState& s);
// The path of the program a listed name stands for ("" for a name of no row).
QString directProgramPath(const std::array<QString, kDirectProgramCount>& programPaths, const QString& name);

// --- Outcome and status texts ---------------------------------------------------------------------------

enum class ToolAction { CreateExe, Conversion, Test, Repair, Sort, DirectRun };

struct OutcomeTexts {
    QString failure;
    QString success;
};
// The two texts of an action's batch tail for the outcome file.
OutcomeTexts outcomeTexts(ToolAction a, const QString& fileErrorErr);
// Sets failureText and successText of the state for an action.
void setOutcomeTexts(QuillboxState& s, ToolAction a);

// Status texts shown while a job runs.
QString createExeStatusText(const QString& archive);
QString testStatusText(const QString& archive);
QString repairStatusText(const QString& archive);

} // namespace qb
