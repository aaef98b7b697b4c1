#pragma once
// The six archivers by name in code, for the shared state to hold one without the tables.

namespace qb {

// The six archivers, in the order of compNames and of the chooser Usar.
enum class Archiver { Arj, Lha, Vex, Pkzip, Pkunzip, Rar };

} // namespace qb
