#include "frontend/maintenance/contents/contents_command_lines.h"

#include "frontend/core/catalogue.h"

#include <array>

namespace qb {

namespace {

// Listing: path + verb + archive + redirect + the listing file.
struct ListingPieces {
    ContentsOp op;
    Archiver archiver;
    const char* verb;
    const char* redirect;
};

using Op = ContentsOp;
using A = Archiver;

// clang-format off
constexpr std::array<ListingPieces, 15> kListing{{
    // command     archiver      verb      redirect
    {Op::Delete, A::Arj,     " l ",    " > "},
    {Op::Delete, A::Lha,     " l ",    " > "},
    {Op::Delete, A::Vex,     " t ",    " > "},
    {Op::Delete, A::Pkzip,   " -vb ",  " > "},
    {Op::Delete, A::Rar,     " l ",    " > "},
    {Op::List,   A::Arj,     " l ",    " > "},
    {Op::List,   A::Lha,     " l ",    " > "},
    {Op::List,   A::Vex,     " l ",    " > "},
    {Op::List,   A::Pkzip,   " -vb ",  " > "},
    {Op::List,   A::Rar,     " l ",    " > "},
    {Op::Print,  A::Arj,     " l ",    " > "},
    {Op::Print,  A::Lha,     " l ",    " > "},
    {Op::Print,  A::Vex,     " t ",    " > "},
    {Op::Print,  A::Pkunzip, " ",      " -@"}, // Pkunzip writes the member names into the file itself
    {Op::Print,  A::Rar,     " l ",    " > "},
}};

// Delete: path + verb + archive + list marker + the list file.
struct DeletePieces {
    Archiver archiver;
    const char* verb;
    const char* listMarker;
};

constexpr std::array<DeletePieces, 5> kDelete{{
    // archiver  verb     marker
    {A::Arj,   " d ",   " !"},
    {A::Lha,   " d ",   " @"},
    {A::Vex,   " d ",   " @"},
    {A::Pkzip, " -d ",  " @"},
    {A::Rar,   " d ",   " @"},
}};

// Print into a file: path + fileVerb + archive + listMarker + the list file + fileRedirect + the file.
// Print to the printer: path + printerVerb + archive + listMarker + the list file + printerTail.
struct PrintPieces {
    Archiver archiver;
    const char* fileVerb;
    const char* printerVerb;
    const char* listMarker;
    const char* fileRedirect;
    const char* printerTail;
};

constexpr std::array<PrintPieces, 5> kPrint{{
    // archiver    file verb  printer verb  marker         file redirect  printer tail
    {A::Arj,     " p ",     " p ",        " -v -!@ @",   " > ",         " > lpt1 "},
    {A::Lha,     " p ",     " p ",        " @",          " > ",         " > lpt1 "},
    {A::Vex,     " p ",     " p ",        " @",          " > ",         " > lpt1 "},
    {A::Pkunzip, " -c ",    " -pa ",      " @",          " > ",         ""}, // prints by itself
    {A::Rar,     " p ",     " p ",        " @",          " > ",         " > lpt1 "},
}};
// clang-format on

QString L(const char* piece) {
    return QString::fromLatin1(piece);
}

template <typename Row, std::size_t N>
const Row* rowOf(const std::array<Row, N>& table, const QString& name) {
    const auto a = archiverByName(name);
    if (!a)
        return nullptr;
    for (const Row& r : table)
        if (r.archiver == *a)
            return &r;
    return nullptr;
}

} // namespace

std::optional<QString> listingCommandLine(const QuillboxState& s, ContentsOp op, const QString& archiver,
                                          const QString& archive) {
    const auto a = archiverByName(archiver);
    if (!a)
        return std::nullopt;
    for (const ListingPieces& r : kListing)
        if (r.op == op && r.archiver == *a)
            return archiverPath(s, *a) + L(r.verb) + archive + L(r.redirect) + s.fileArchivosLst;
    return std::nullopt;
}

std::optional<QString> deleteCommandLine(const QuillboxState& s, const QString& compressorName,
                                         const QString& archive) {
    const DeletePieces* r = rowOf(kDelete, compressorName);
    if (!r)
        return std::nullopt;
    return archiverPath(s, r->archiver) + L(r->verb) + archive + L(r->listMarker) + s.fileFilesTxt;
}

std::optional<QString> printCommandLine(const QuillboxState& s, const QString& compressorName,
                                        const QString& archive, bool toFile, const QString& outputFile) {
    const PrintPieces* r = rowOf(kPrint, compressorName);
    if (!r)
        return std::nullopt;
    const QString head = archiverPath(s, r->archiver) + L(toFile ? r->fileVerb : r->printerVerb) + archive +
                         L(r->listMarker) + s.fileFilesTxt;
    return toFile ? head + L(r->fileRedirect) + outputFile : head + L(r->printerTail);
}

} // namespace qb
