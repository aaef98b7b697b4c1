/*
 * Flattens the shared directory walk into a list of DOS paths, and writes such a list to the work
 * file named in the state.
 */
#include "frontend/maintenance/search/directory_list.h"

#include "frontend/jobs/work_files.h"
#include "frontend/maintenance/search/directory_walk.h"

namespace qb {

QStringList collectDirectories(const dos::World& world, std::string_view root, DirSuffix suffix,
                               const CollectProgress& progress) {
    QStringList list;
    // The empty filter makes the walk report directories without their files.
    walkDirectories(world, root, {}, [&](const WalkedDirectory& d) {
        if (progress)
            progress(d.dosPath);
        QString entry = QString::fromStdString(d.dosPath);
        // The walk's paths carry no trailing "\", so "c:\docs" becomes "c:\docs\".
        if (suffix == DirSuffix::Backslash)
            entry += u'\\';
        list << entry;
    });
    return list;
}

bool writeDirList(const QuillboxState& s, const dos::World& world, const QStringList& lines) {
    const auto host = workFileHostPath(world, s.fileDirsTxt);
    return host && writeWorkFile(*host, lines);
}

} // namespace qb
