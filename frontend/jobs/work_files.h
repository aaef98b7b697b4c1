#pragma once
// The work files in the program directory that carry file lists, archive listings and the directory
// list between Quillbox and the outside programs. All are Windows-1252 text with CR LF line ends.
#include "frontend/core/quillbox_state.h"

#include <QString>
#include <QStringList>

#include <filesystem>
#include <optional>

namespace dos {
class World;
}

namespace qb {

// Host path of a work file named by its DOS path (s.fileBatch, ...); nothing when the path cannot be
// resolved.
std::optional<std::filesystem::path> workFileHostPath(const dos::World& world, const QString& dosPath);

// Writes lines as Windows-1252 with CR LF, creating the file readable and writable by the user only.
// Returns false when the file could not be written completely.
bool writeWorkFile(const std::filesystem::path& hostPath, const QStringList& lines);

// Writes s.fileFilesTxt: with multiDirMode off, one line per item as dirPath (with "\" added when
// missing) + the item; with it on, the items as they are (full paths already). An empty list gives an
// empty file. Returns false when the file could not be written.
bool writeFileList(const QuillboxState& s, const dos::World& world, const QString& dirPath,
                   const QStringList& items, bool multiDirMode);

// Deletes a work file by its DOS path; a missing file or one that cannot be deleted is passed over.
void removeWorkFile(const dos::World& world, const QString& dosPath);

// Appends every line of s.fileArchivosLst to list, then deletes the file. Returns false (adding
// nothing) when the file is missing or unreadable.
bool loadListing(const QuillboxState& s, const dos::World& world, QStringList& list);

// Appends every line of s.fileDirsTxt to list; the file stays. Returns false when it is missing.
bool loadDirList(const QuillboxState& s, const dos::World& world, QStringList& list);

// Deletes the work files at program end, in this order: exclusion list, outcome file, listing, file
// list, batch file, directory list. Missing files are passed over.
void deleteWorkFiles(const QuillboxState& s, const dos::World& world);

} // namespace qb
