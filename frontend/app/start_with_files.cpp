#include "frontend/app/start_with_files.h"

#include "frontend/mainwindow/win_job.h"
#include "frontend/ui/widgets/dir_list_box.h"
#include "frontend/ui/widgets/drive_list_box.h"
#include "frontend/ui/widgets/list_box.h"

namespace qb {

QList<int> rowsOfNames(const QStringList& items, const QStringList& names) {
    QList<int> rows;
    for (int i = 0; i < items.size(); ++i)
        if (names.contains(items.at(i)))
            rows.append(i);
    return rows;
}

bool showFilesInWindow(WinJob& w, const std::vector<DosLocation>& files) {
    if (files.empty())
        return false;
    bool oneDir = true;
    for (const DosLocation& f : files)
        oneDir = oneDir && dos::equalsNoCase(f.dir, files.front().dir);
    if (!oneDir) {
        QStringList paths;
        for (const DosLocation& f : files)
            paths.append(QString::fromStdString(f.fullPath).toLower());
        w.applyCollection(paths, QStringLiteral("*.*"));
        // The compress window takes the selected entries of the list while it has a current one.
        w.List3->selectAllEntries();
        return true;
    }
    const QString dir = QString::fromStdString(files.front().dir);
    // The drive first (it shows its root), then the directory; each refills the file list.
    w.Drive1->setDrive(dir);
    if (w.Dir1->setPath(dir) != dos::Err::None)
        return false;
    QStringList names;
    for (const DosLocation& f : files)
        names.append(QString::fromStdString(f.name));
    const QList<int> rows = rowsOfNames(w.list1Items(), names);
    // Only the named files: the entry the refilled list selected on its own is not one of them.
    w.List1->deselectAllEntries();
    for (int row : rows)
        w.List1->setSelected(row, true);
    if (!rows.isEmpty())
        w.List1->setListIndex(rows.front());
    return !rows.isEmpty();
}

void compressShownFiles(WinJob& w) {
    w.runCommand(Command::Compress);
}

} // namespace qb
