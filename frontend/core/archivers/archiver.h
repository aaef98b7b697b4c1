#pragma once
// The six archivers Quillbox drives and what each one is: its name as Usar shows it, the archive type
// it stands for, where its program path and switch string are kept, and its remembered options row.
// This folder holds every per-archiver fact, one file per table (compress, options, extract, listings
// and their cuts, the list window, the contents commands, the tool commands, the routes of the
// archive commands), each row keyed by Archiver. Code outside it asks these tables by Archiver and
// never by name; the one way from a name to an Archiver is archiverByName, used where Usar's text is
// read.
#include "frontend/core/archiver_id.h"
#include "frontend/core/quillbox_state.h"

#include <QString>
#include <QStringView>

#include <array>
#include <iterator>
#include <optional>
#include <span>

namespace qb {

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
// The name of an archiver that may be missing: "" for none (a caption with no archiver chosen).
QString archiverName(std::optional<Archiver> a);
// The configured path of an archiver (empty when it is not configured).
const QString& archiverPath(const QuillboxState& s, Archiver a);

// The switch string of an archiver (nullptr for Pkunzip, which has none) and the remembered row of
// the options window (empty for Pkunzip).
QString* switchesOf(QuillboxState& s, Archiver a);
std::span<QString> optionsRowOf(QuillboxState& s, Archiver a);

// The row of a per-archiver table (rows with an `archiver` column), or nullptr when it has none.
template <typename Rows> auto rowOf(const Rows& rows, Archiver a) -> decltype(&*std::begin(rows)) {
    for (const auto& row : rows)
        if (row.archiver == a)
            return &row;
    return nullptr;
}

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
