#pragma once
// The target of the compress and extract windows: the text box with the target, the directory and
// drive lists that fill it, and the saved destinations (the "&Posibles destinos" check box that
// enables them and the list itself). The picker makes the controls as children of its window, which
// places them; choosing a directory, a drive or a saved destination puts the target into the box.
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class QWidget;

namespace dos {
class World;
}

namespace qb {

class DirListBox;
class DriveListBox;

// The controls, by the names the windows give them; a window holds them as a base.
struct TargetControls {
    QLineEdit* txthacia = nullptr;
    DirListBox* Dir1 = nullptr;
    DriveListBox* Drive1 = nullptr;
    QCheckBox* PosDes = nullptr;
    QComboBox* Posibles = nullptr;
};

class TargetPicker : public QObject {
    Q_OBJECT
public:
    // Makes the controls into c, as children of window (which outlives the picker's use of them).
    TargetPicker(dos::World& world, QWidget* window, TargetControls& c);

    // What follows the directory in the target (the archive name of the compress window; nothing for
    // the extract window).
    void setNameAfterDirectory(const QString& name) { name_ = name; }
    // Shown when a chosen drive is not ready, with the drive list's entry ("a: "); the drive list then
    // goes back to fallbackDrive ("c:").
    void setDriveNotReady(std::function<void(const QString& driveEntry)> warn, const QString& fallbackDrive);

    // The layout both windows show, added to column: a grid with the first row (firstLabel, firstBox)
    // and the target row (targetLabel, txthacia), then a grid with the list under listLabel on the left
    // and Dir1 and Drive1 under dirLabel on the right. That grid is returned; its cell (3, 1), below
    // the drive list, is the window's.
    QGridLayout* layOut(QVBoxLayout* column, QLabel* firstLabel, QWidget* firstBox, QLabel* targetLabel,
                        QLabel* listLabel, QWidget* list, QLabel* dirLabel);

    // From now on the controls fill the target: a window calls this once its opening has put them
    // where they start (choosing them before would already change the target).
    void connectControls();

    // Dir1 and Drive1 at a DOS directory ("c:\docs", or "c:" for the current directory of a drive).
    void showDirectory(const QString& dosPath);
    // The target for Dir1's directory: the directory with "\" added when missing, then the name.
    void targetFromDirectory();
    // The saved destinations offered (check box enabled and checked, list enabled) or not.
    void offerDestinations(bool on);
    // Fills the list; the first entry becomes the target. With none the list selects nothing and the
    // target stays as it is.
    void setDestinations(const QStringList& dirs);
    // The current saved destination becomes the target (the entry, then the name); Dir1 and Drive1 go
    // there when the directory exists.
    void applyDestination();

private:
    void driveChanged();

    TargetControls& c_;
    QString name_;
    std::function<void(const QString&)> warnDriveNotReady_;
    QString fallbackDrive_;
};

} // namespace qb
