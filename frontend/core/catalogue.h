#pragma once
// The outside programs Quillbox drives, the six archivers among them, and the archive types each one
// reads and extracts. Every per-program fact lives in one of the two tables below; callers read the
// tables instead of spelling out the programs one by one.
#include "frontend/core/quillbox_state.h"

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace qb {

// Where a settings value is kept and what it stands for.
struct CatalogueEntry {
    const char* settingsSection; // "Quillbox" for the programs, "Lista" for the directory-list flag
    const char* settingsKey;     // also the program's name ("Rcvt cfg" names a file of Rcvt)
    QString QuillboxState::*value;
    const char* fileName; // the file the configuration search looks for; empty for the flag
    const char* role;
};

// The thirteen programs and the directory-list flag, in the order of reading and writing the
// settings file.
inline constexpr std::size_t kCatalogueSize = 14;
const std::array<CatalogueEntry, kCatalogueSize>& catalogue();
// The entry of a settings key (exact match), or nothing.
const CatalogueEntry* findCatalogueEntry(QStringView settingsKey);

// The six archivers, in the order of compNames and of the chooser Usar.
enum class Archiver { Arj, Lha, Vex, Pkzip, Pkunzip, Rar };

struct ArchiverEntry {
    Archiver id;
    const char* name; // the text of compNames and of Usar
    const char* type; // the archive type it stands for ("zip"); nullptr for Pkunzip, which reads Pkzip's
    QString QuillboxState::*path;
    QString QuillboxState::*switches; // nullptr for Pkunzip, which has no switch string
    const char* defaultSwitches;      // leading and trailing blanks belong to the value
    bool creates;                     // counts for anyCompressorConfigured
};

inline constexpr std::size_t kArchiverCount = 6;
const std::array<ArchiverEntry, kArchiverCount>& archivers();
const ArchiverEntry& archiverEntry(Archiver a);
QString archiverName(Archiver a);
// The archiver of a name of compNames (exact match, as Usar shows it), or nothing.
std::optional<Archiver> archiverByName(QStringView name);
// The configured path of an archiver (empty when it is not configured).
const QString& archiverPath(const QuillboxState& s, Archiver a);

// True when at least one archiver that can create archives (Arj, Lha, Vex, Pkzip, Rar) has a path;
// Pkunzip alone only extracts.
bool anyCompressorConfigured(const QuillboxState& s);

// The archive type of a file name: its last three characters (the whole name when it is shorter);
// there is no test for a dot. Lower-cased unless the command compares the characters as they are.
QString archiveType(QStringView fileName, bool toLowerCase = true);
// The archiver whose type that is ("arj" -> Arj, "zip" -> Pkzip), compared exactly, or nothing. Every
// per-archiver table is keyed by Archiver; this is the one way from a type to its rows.
std::optional<Archiver> archiverOfType(QStringView type);

} // namespace qb
