/*
 * Builds the listing, delete and print command lines by joining the program path, the pieces of a
 * table row and the file paths. No blanks or quotes are added here, so separators must come from
 * the pieces and the archive name must already be a single word.
 */
#include "frontend/maintenance/contents/contents_command_lines.h"

namespace qb {

namespace {

QString L(const char* piece) {
    return QString::fromLatin1(piece);
}

} // namespace

std::optional<QString> listingCommandLine(const QuillboxState& s, ContentsOp op, Archiver a,
                                          const QString& archive) {
    const ContentsListingPieces* r = contentsListingPieces(op, a);
    if (!r)
        return std::nullopt;
    return archiverPath(s, a) + L(r->verb) + archive + L(r->redirect) + s.fileArchivosLst;
}

std::optional<QString> deleteCommandLine(const QuillboxState& s, std::optional<Archiver> a,
                                         const QString& archive) {
    const DeletePieces* r = a ? deletePieces(*a) : nullptr;
    if (!r)
        return std::nullopt;
    // The program run is the one the table row names, not necessarily the archiver passed in.
    return archiverPath(s, r->archiver) + L(r->verb) + archive + L(r->listMarker) + s.fileFilesTxt;
}

std::optional<QString> printCommandLine(const QuillboxState& s, std::optional<Archiver> a,
                                        const QString& archive, bool toFile, const QString& outputFile) {
    const PrintPieces* r = a ? printPieces(*a) : nullptr;
    if (!r)
        return std::nullopt;
    const QString head = archiverPath(s, r->archiver) + L(toFile ? r->fileVerb : r->printerVerb) + archive +
                         L(r->listMarker) + s.fileFilesTxt;
    // Only the file variant uses outputFile; for the printer it is ignored.
    return toFile ? head + L(r->fileRedirect) + outputFile : head + L(r->printerTail);
}

} // namespace qb
