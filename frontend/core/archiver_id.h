#pragma once
// The key of every per-archiver table (frontend/core/archivers): the six archivers by name in code,
// apart from the tables so that the shared state can hold one.

namespace qb {

// The six archivers, in the order of compNames and of the chooser Usar.
enum class Archiver { Arj, Lha, Vex, Pkzip, Pkunzip, Rar };

} // namespace qb
