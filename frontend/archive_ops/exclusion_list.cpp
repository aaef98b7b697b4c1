/*
 * Writes the wildcards only when the DOS path maps to a host path; otherwise it returns without a
 * word.
 */
#include "frontend/archive_ops/exclusion_list.h"

#include "platform/dos/cp1252.h"
#include "platform/dos/dos_world.h"

namespace qb {

void writeExclusionList(const dos::World& world, const QString& dosPath) {
    const auto host = world.toHostForCreate(dosPath.toStdString());
    if (!host)
        return;
    dos::writeTextLines(*host, {"*.arj", "*.lzh", "*.vex", "*.zip", "*.rar"});
}

} // namespace qb
