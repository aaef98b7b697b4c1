#pragma once
// DirListBox: the directory tree of one drive as a directory list shows it: the root, each directory
// on the way to the current one (indented), the current directory (open) and its subdirectories.
// Its path is the current directory as a DOS path in lower case ("c:\" or "c:\docs\cartas").
// Enter or a double click on an entry makes it the path.
#include "platform/dos/dos_errors.h"
#include "platform/dos/dos_world.h"

#include <QListWidget>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace qb {

class DirListBox : public QListWidget {
    Q_OBJECT
public:
    explicit DirListBox(QWidget* parent = nullptr);
    ~DirListBox() override;

    void setWorld(dos::World* world) { world_ = world; }

    QString path() const { return path_; }
    // Makes dosPath (absolute, or relative to the world's current drive and directory; "c:" means
    // the current directory of drive C:) the path and re-reads the tree. On failure the list and its
    // path stay as they were and the DOS error is returned. pathChanged is emitted when the path
    // becomes a different directory.
    dos::Err setPath(const QString& dosPath);
    // Re-reads the tree of the current path; pathChanged is emitted even when it stays the same.
    dos::Err refresh();

    // The highlighted entry's full path (the path itself when nothing else is highlighted).
    QString highlightedPath() const;
    // The path of the entry at a row.
    QString pathAt(int row) const;

    // The subdirectory names of a directory, lower case, alphabetical; hidden ones left out.
    static dos::Result<QStringList> subdirectories(const dos::World& world, const QString& dosDir);

    // The listing of its path that the last load read (plain files and directories), handed over once
    // so the file list need not read the directory again; nothing for another path, when it was taken
    // already, or when the directory changed since it was read.
    std::optional<dos::NameList> takeListing(const QString& dosDir);

signals:
    void pathChanged(const QString& path);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    dos::Err load(const QString& dosPath, bool force);

    dos::World* world_ = nullptr;
    QString path_;
    struct Listing;
    std::unique_ptr<Listing> listing_;
};

} // namespace qb
