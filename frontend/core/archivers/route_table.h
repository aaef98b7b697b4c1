#pragma once
// Which program carries out each archive command on each archive type. A command names its set of
// routes (the main window's gate reads them); a type without a route in the set is refused.
#include "frontend/core/archivers/archiver.h"

#include <span>

namespace qb {

struct ArchiveRoute {
    Archiver type;     // the archive type, named by the archiver whose type it is (zip: Pkzip)
    Archiver archiver; // the archiver that carries the command out; available when it is an entry of Usar
    // A program outside Usar that carries it out instead (its settings key, "Zip2exe"), available when
    // its path is configured; nullptr for the archiver.
    const char* outsideProgram;
};

enum class RouteSet {
    Contents,  // delete and list: each type by its own archiver
    Unzip,     // zip archives by Pkunzip, the others by their own archiver
    CreateExe, // zip archives by Zip2exe
    Repair,    // zip by Pkzipfix, rar by Rar
    Arjsort,   // arj only
    Rcvt,      // the types the RAR converter takes
};

std::span<const ArchiveRoute> routes(RouteSet set);
// The route of a type in a set, or nullptr.
const ArchiveRoute* routeOf(RouteSet set, Archiver type);

} // namespace qb
