#pragma once
// The outside programs Quillbox drives, as the settings file keeps them: one row per program (the six
// archivers are described in frontend/core/archivers).
#include "frontend/core/archivers/archiver.h"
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

} // namespace qb
