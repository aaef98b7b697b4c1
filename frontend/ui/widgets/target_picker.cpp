/*
 * Creates the controls that choose a target directory and keeps the target text in step with them.
 * Each source of a directory ends in the same form of text: the directory, a closing "\" and
 * name_. The constructor only makes the controls; their signals act on the target after
 * connectControls, so a window can set its starting state first. Dir1 and Drive1 are kept on the
 * same drive by reading Dir1's path back after moving it.
 */
#include "frontend/ui/widgets/target_picker.h"

#include "frontend/core/path_checks.h"
#include "frontend/ui/widgets/dir_list_box.h"
#include "frontend/ui/widgets/drive_list_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace qb {

// c is kept by reference and filled here, so it must live as long as the picker uses it.
TargetPicker::TargetPicker(dos::World& world, QWidget* window, TargetControls& c) : QObject(window), c_(c) {
    c_.txthacia = new QLineEdit(window);
    c_.Dir1 = new DirListBox(window);
    c_.Dir1->setWorld(&world);
    c_.Drive1 = new DriveListBox(window);
    c_.Drive1->setWorld(&world);
    c_.PosDes = new QCheckBox(QStringLiteral("&Posibles destinos"), window);
    c_.Posibles = new QComboBox(window);
}

QGridLayout* TargetPicker::layOut(QVBoxLayout* column, QLabel* firstLabel, QWidget* firstBox,
                                  QLabel* targetLabel, QLabel* listLabel, QWidget* list, QLabel* dirLabel) {
    auto* fields = new QGridLayout;
    fields->addWidget(firstLabel, 0, 0);
    fields->addWidget(firstBox, 0, 1);
    fields->addWidget(targetLabel, 1, 0);
    fields->addWidget(c_.txthacia, 1, 1);
    auto* lists = new QGridLayout;
    lists->addWidget(listLabel, 0, 0);
    // The list spans rows 1 to 3, beside Dir1, Drive1 and the cell left free for the caller.
    lists->addWidget(list, 1, 0, 3, 1);
    lists->addWidget(dirLabel, 0, 1);
    lists->addWidget(c_.Dir1, 1, 1);
    lists->addWidget(c_.Drive1, 2, 1);
    column->addLayout(fields);
    column->addLayout(lists);
    return lists;
}

void TargetPicker::connectControls() {
    connect(c_.Dir1, &DirListBox::pathChanged, this, &TargetPicker::targetFromDirectory);
    connect(c_.Drive1, &DriveListBox::driveChanged, this, &TargetPicker::driveChanged);
    // clicked and activated fire for the user's actions only, not for setChecked or
    // setCurrentIndex. That is why offerDestinations enables the list itself and setDestinations
    // calls applyDestination.
    connect(c_.PosDes, &QCheckBox::clicked, this, [this](bool on) { c_.Posibles->setEnabled(on); });
    connect(c_.Posibles, &QComboBox::activated, this, [this](int) { applyDestination(); });
}

void TargetPicker::setDriveNotReady(std::function<void(const QString&)> warn, const QString& fallbackDrive) {
    warnDriveNotReady_ = std::move(warn);
    fallbackDrive_ = fallbackDrive;
}

void TargetPicker::showDirectory(const QString& dosPath) {
    c_.Dir1->setPath(dosPath);
    // The drive comes from Dir1 after the move, not from dosPath, so both lists agree on where
    // Dir1 really is.
    c_.Drive1->setDrive(c_.Dir1->path());
}

void TargetPicker::targetFromDirectory() {
    c_.txthacia->setText(addBackslash(c_.Dir1->path()) + name_);
}

void TargetPicker::offerDestinations(bool on) {
    c_.PosDes->setEnabled(on);
    c_.PosDes->setChecked(on);
    c_.Posibles->setEnabled(on);
}

void TargetPicker::setDestinations(const QStringList& dirs) {
    c_.Posibles->addItems(dirs);
    if (dirs.isEmpty()) {
        c_.Posibles->setCurrentIndex(-1);
        return;
    }
    c_.Posibles->setCurrentIndex(0);
    applyDestination();
}

// With the entry "c:\docs" and the name "a.zip" the target becomes "c:\docs\a.zip". An empty entry
// leaves the name alone as the target and moves neither list.
void TargetPicker::applyDestination() {
    const QString entry = c_.Posibles->currentText();
    // Saved entries written without their closing "\" still name a directory: the name goes below it.
    c_.txthacia->setText(entry.isEmpty() ? name_ : addBackslash(entry) + name_);
    if (entry.isEmpty())
        return;
    // A saved directory that no longer exists leaves c_.Dir1 where it is and the target as the entry
    // gives it; the user can still pick another one.
    if (c_.Dir1->setPath(entry) == dos::Err::None) {
        // Blocked signals keep this move from running driveChanged, which would send Dir1 to the
        // bare drive letter and lose the entry's directory. The earlier blocking state is put
        // back, not simply switched off.
        const bool blocked = c_.Drive1->blockSignals(true);
        c_.Drive1->setDrive(c_.Dir1->path());
        c_.Drive1->blockSignals(blocked);
    }
}

void TargetPicker::driveChanged() {
    if (c_.Dir1->setPath(c_.Drive1->driveLetter()) == dos::Err::None)
        return;
    // The warning must come before the fallback: driveLetter() is read from the drive list, which
    // names the failing drive only until setDrive moves it.
    if (warnDriveNotReady_)
        warnDriveNotReady_(c_.Drive1->driveLetter()); // "d:", not the entry with its label
    c_.Drive1->setDrive(fallbackDrive_);
}

} // namespace qb
