#pragma once
// Cutting member names out of an archiver's listing by its layout (frontend/core/archivers/listing_table.h).
#include "frontend/core/archivers/listing_table.h"
#include "frontend/core/quillbox_state.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace dos {
class World;
}

namespace qb {

// The range an operation uses for an archiver; nothing where the operation reads a listing of its own
// (Pkzip/Pkunzip for extract and print).
std::optional<ListingRange> listingRange(Archiver a, ListingOp op);

// The member name of one listing line for an archiver, in lower case; a short line yields what is
// there (possibly empty).
QString memberNameOf(Archiver a, const QString& line);

// For each item first .. (count - endOffset) of source, in order, adds the member name to target; then
// empties source.
void extractMemberNames(Archiver a, int first, int endOffset, QStringList& source, QStringList& target);

// The member names of a listing for an operation: the names cut from the member lines of its range,
// or, where the operation reads a listing of one name per line (Pkunzip's for extract and print) and
// with no archiver, every line in lower case. Empties rawLines.
void cutMemberNames(std::optional<Archiver> a, ListingOp op, QStringList& rawLines, QStringList& members);

// The member names of the listing the listing job left in s.fileArchivosLst for s.compressorName (the
// file is deleted); none when it cannot be read.
QStringList listedMemberNames(const QuillboxState& s, const dos::World& world, ListingOp op);

} // namespace qb
