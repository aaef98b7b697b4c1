#pragma once
// FileListBox: the plain files of one directory that match a pattern, as a file list shows them:
// no directories, no hidden or system files, names in lower case, in alphabetical order.
// The pattern is one or more DOS wildcards separated by ";" ("*.*", "*.zip;*.arj"); a piece that
// holds a drive or directory separator matches nothing, so a pattern can never list another
// directory.
#include "platform/dos/dos_errors.h"

#include <QListView>
#include <QString>
#include <QStringList>

namespace dos {
class World;
struct NameList;
} // namespace dos

namespace qb {

class StringListModel;

// The names a file list shows for a directory and pattern, or the DOS error of reading it; notDosNames
// (when given) gets how many entries of the directory were left out because DOS could not hold their
// names.
dos::Result<QStringList> listPlainFiles(const dos::World& world, const QString& dosDir,
                                        const QString& pattern, std::size_t* notDosNames = nullptr);
// The same names from a listing of the directory already read: its plain files (no directory, no
// hidden file) that match the pattern, in the listing's order.
QStringList plainFilesOf(const dos::NameList& list, const QString& pattern);

class FileListBox : public QListView {
    Q_OBJECT
public:
    explicit FileListBox(QWidget* parent = nullptr);

    void setWorld(dos::World* world) { world_ = world; }

    QString path() const { return path_; }
    QString pattern() const { return pattern_; }
    // Setting the path or the pattern re-reads the directory.
    dos::Err setPath(const QString& dosDir);
    // Sets the path and shows a listing of it that was just read (by the directory tree), instead of
    // reading the directory again.
    dos::Err setPath(const QString& dosDir, const dos::NameList& listing);
    dos::Err setPattern(const QString& pattern);
    // Re-reads the directory; on failure the list is emptied and the error returned.
    dos::Err refresh();

    int count() const;
    QString item(int row) const;
    const QStringList& items() const;
    // Entries of the directory the last read left out because DOS could not hold their names.
    std::size_t notDosNames() const { return notDosNames_; }

private:
    dos::World* world_ = nullptr;
    StringListModel* model_;
    QString path_;
    QString pattern_ = QStringLiteral("*.*");
    std::size_t notDosNames_ = 0;
};

} // namespace qb
