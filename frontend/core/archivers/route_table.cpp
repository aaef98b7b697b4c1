/*
 * Tells who carries out a command on an archive type: an archiver of Usar, or an outside program
 * named by its settings key. routes picks the constant array of a set, and routeOf scans it for
 * the type.
 */
#include "frontend/core/archivers/route_table.h"

#include <array>

namespace qb {

namespace {

using A = Archiver;

// The archive type carried out by an archiver of Usar, or by a program outside Usar.
constexpr ArchiveRoute usar(Archiver type, Archiver a) {
    return {type, a, nullptr};
}
// The archiver merely repeats the type here; the non-null key is what marks the route as outside.
constexpr ArchiveRoute outside(Archiver type, const char* settingsKey) {
    return {type, type, settingsKey};
}

// clang-format off
constexpr std::array<ArchiveRoute, 5> kContents{{
    usar(A::Arj, A::Arj), usar(A::Lha, A::Lha), usar(A::Vex, A::Vex), usar(A::Pkzip, A::Pkzip), usar(A::Rar, A::Rar)}};
constexpr std::array<ArchiveRoute, 5> kUnzip{{
    usar(A::Arj, A::Arj), usar(A::Lha, A::Lha), usar(A::Vex, A::Vex), usar(A::Pkzip, A::Pkunzip), usar(A::Rar, A::Rar)}};
constexpr std::array<ArchiveRoute, 5> kCreateExe{{
    usar(A::Arj, A::Arj), usar(A::Lha, A::Lha), usar(A::Vex, A::Vex), usar(A::Rar, A::Rar), outside(A::Pkzip, "Zip2exe")}};
constexpr std::array<ArchiveRoute, 2> kRepair{{
    outside(A::Pkzip, "Pkzipfix"), usar(A::Rar, A::Rar)}};
constexpr std::array<ArchiveRoute, 1> kArjsort{{
    usar(A::Arj, A::Arj)}};
// Vex has no route here, so routeOf returns nullptr for it.
constexpr std::array<ArchiveRoute, 4> kRcvt{{
    usar(A::Arj, A::Arj), usar(A::Lha, A::Lha), usar(A::Rar, A::Rar), usar(A::Pkzip, A::Pkunzip)}};
// clang-format on

} // namespace

std::span<const ArchiveRoute> routes(RouteSet set) {
    switch (set) {
    case RouteSet::Contents:
        return kContents;
    case RouteSet::Unzip:
        return kUnzip;
    case RouteSet::CreateExe:
        return kCreateExe;
    case RouteSet::Repair:
        return kRepair;
    case RouteSet::Arjsort:
        return kArjsort;
    case RouteSet::Rcvt:
        return kRcvt;
    }
    return {};
}

// The search goes by archive type, not by archiver: in Unzip, Pkzip finds the route to Pkunzip,
// while asking for Pkunzip itself finds nothing. The pointer leads into a constant array and stays
// valid for the whole run.
const ArchiveRoute* routeOf(RouteSet set, Archiver type) {
    for (const ArchiveRoute& r : routes(set))
        if (r.type == type)
            return &r;
    return nullptr;
}

} // namespace qb
