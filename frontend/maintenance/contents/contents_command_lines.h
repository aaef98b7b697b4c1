#pragma once
// The command lines of the three commands that read an archive's contents: the listing that the main
// window runs before the delete, list or print window opens, the delete command and the print
// commands, each read from its table (frontend/core/archivers/contents_table.h).
#include "frontend/core/archivers/contents_table.h"
#include "frontend/core/quillbox_state.h"

#include <QString>

#include <optional>

namespace qb {

// The listing command the main window runs for an archive: program path + verb + archive + " > " +
// s.fileArchivosLst (Pkunzip for print: path + " " + archive + " -@" + the listing file, which it
// writes itself). Nothing for an archiver without a listing for the command.
std::optional<QString> listingCommandLine(const QuillboxState& s, ContentsOp op, Archiver a,
                                          const QString& archive);

// The delete command of an archiver: path + verb + archive + list marker ("!" for Arj,
// "@" for the others, no blank before the path) + s.fileFilesTxt. Nothing without one of the five archivers.
std::optional<QString> deleteCommandLine(const QuillboxState& s, std::optional<Archiver> a,
                                         const QString& archive);

// The print command of an archiver: the marked members (s.fileFilesTxt) printed into outputFile when
// toFile, otherwise to the printer port. Nothing without an archiver of the table.
std::optional<QString> printCommandLine(const QuillboxState& s, std::optional<Archiver> a,
                                        const QString& archive, bool toFile, const QString& outputFile);

} // namespace qb
