#pragma once
// DriveListBox: the drives of the DOS world in a drop-down list. Each entry begins with the drive
// letter and a colon in lower case ("c:"); a drive that is ready carries its label in brackets
// ("c: [DRIVE_C]"). driveChanged is emitted whenever the current entry changes, by the user or by
// setDrive.
#include <QComboBox>
#include <QString>
#include <QStringList>

namespace dos {
class World;
}

namespace qb {

class DriveListBox : public QComboBox {
    Q_OBJECT
public:
    explicit DriveListBox(QWidget* parent = nullptr);

    // Fills the list from the world's drive map and makes the world's current drive current
    // (without emitting driveChanged).
    void setWorld(dos::World* world);
    // Re-reads the drive map and the labels; the current letter stays when it still exists.
    void refreshDrives();

    // The current entry ("c: [DRIVE_C]"), empty when the list is empty.
    QString drive() const;
    // The current drive letter, lower case, with its colon ("c:").
    QString driveLetter() const;
    // Makes the entry of the drive named by the first letter of text current (text may be "c",
    // "c:", "C:\DOCS", or an entry). Returns false when no entry has that letter.
    bool setDrive(const QString& text);
    QStringList entries() const;

    // The entry text of one drive letter as the list shows it.
    static QString entryText(const dos::World& world, char letter);

signals:
    void driveChanged(const QString& entry);

private:
    dos::World* world_ = nullptr;
    bool filling_ = false;
};

} // namespace qb
