/*
 * Answers what each archiver is from one constant table, and turns names and archive types back
 * into an Archiver. The table holds pointers to members of QuillboxState rather than values, so
 * the same row reads or exposes the path and switch string of whichever state is passed in. What
 * comes back from archiverPath, switchesOf and optionsRowOf refers into that state and must not
 * outlive it.
 */
#include "frontend/core/archivers/archiver.h"

namespace qb {

namespace {

using S = QuillboxState;

// clang-format off
constexpr std::array<ArchiverEntry, kArchiverCount> kArchivers{{
    // id               name       type     path            switches         default switches      creates
    {Archiver::Arj,     "Arj",     "arj",   &S::pathArj,     &S::switchesArj,   " -jm -js -va ",     true},
    {Archiver::Lha,     "Lha",     "lzh",   &S::pathLha,     &S::switchesLha,   " -z2 -zarj -zrar ", true},
    {Archiver::Vex,     "Vex",     "vex",   &S::pathVex,     &S::switchesVex,   " /sec /p ",         true},
    {Archiver::Pkzip,   "Pkzip",   "zip",   &S::pathPkzip,   &S::switchesPkzip, " -ex ",             true},
    {Archiver::Pkunzip, "Pkunzip", nullptr, &S::pathPkunzip, nullptr,           "",                  false},
    {Archiver::Rar,     "Rar",     "rar",   &S::pathRar,     &S::switchesRar,   " -s -m5 -ehs ",     true},
}};
// clang-format on

} // namespace

const std::array<ArchiverEntry, kArchiverCount>& archivers() {
    return kArchivers;
}

const ArchiverEntry& archiverEntry(Archiver a) {
    // Indexes by the enum value, so the rows of kArchivers must stand in the order of Archiver:
    // Rar has the value 5 and must be the sixth row.
    return kArchivers[static_cast<std::size_t>(a)];
}

QString archiverName(Archiver a) {
    return QString::fromLatin1(archiverEntry(a).name);
}

QString archiverName(std::optional<Archiver> a) {
    return a ? archiverName(*a) : QString();
}

std::optional<Archiver> archiverByName(QStringView name) {
    for (const ArchiverEntry& e : kArchivers)
        if (name == QLatin1String(e.name))
            return e.id;
    return std::nullopt;
}

const QString& archiverPath(const QuillboxState& s, Archiver a) {
    return s.*(archiverEntry(a).path);
}

QString* switchesOf(QuillboxState& s, Archiver a) {
    QString QuillboxState::*member = archiverEntry(a).switches;
    return member ? &(s.*member) : nullptr;
}

std::span<QString> optionsRowOf(QuillboxState& s, Archiver a) {
    switch (a) {
    case Archiver::Arj:
        return s.optionsArj;
    case Archiver::Lha:
        return s.optionsLha;
    case Archiver::Vex:
        return s.optionsVex;
    case Archiver::Pkzip:
        return s.optionsPkzip;
    case Archiver::Rar:
        return s.optionsRar;
    case Archiver::Pkunzip:
        break;
    }
    return {};
}

bool anyCompressorConfigured(const QuillboxState& s) {
    // With only pathPkunzip set the result is false, because that row has creates false.
    for (const ArchiverEntry& e : kArchivers)
        if (e.creates && !(s.*(e.path)).isEmpty())
            return true;
    return false;
}

QString archiveType(QStringView fileName, bool toLowerCase) {
    // "DATOS.ZIP" gives "zip" by default, and "a.7z" gives ".7z".
    const QString type = fileName.right(3).toString();
    return toLowerCase ? type.toLower() : type;
}

std::optional<Archiver> archiverOfType(QStringView type) {
    // Pkunzip has no type and is passed over, so "zip" leads to Pkzip.
    for (const ArchiverEntry& e : kArchivers)
        if (e.type && type == QLatin1String(e.type))
            return e.id;
    return std::nullopt;
}

} // namespace qb
