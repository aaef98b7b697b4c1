#pragma once
// The exclusion list of a compress job: the archive types that stay out of a new archive.
#include <QString>

namespace dos {
class World;
}

namespace qb {

// Creates or overwrites the file (a DOS path) with "*.arj", "*.lzh", "*.vex", "*.zip", "*.rar", one
// per line. A file that cannot be written is passed over: the archiver then reports the problem.
void writeExclusionList(const dos::World& world, const QString& dosPath);

} // namespace qb
