/*
 * Lists the DOS drives in a combo box and reports when the current one changes. Every fill goes
 * through refreshDrives, which builds the rows with entryText; setWorld then picks the world's
 * current drive. Both raise filling_ while they touch the combo, so the connected lambda emits
 * driveChanged just for changes made outside a fill.
 */
#include "frontend/ui/widgets/drive_list_box.h"

#include "platform/dos/dos_world.h"

#include <cctype>

namespace qb {

DriveListBox::DriveListBox(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    connect(this, &QComboBox::currentIndexChanged, this, [this](int) {
        if (!filling_)
            emit driveChanged(drive());
    });
}

QString DriveListBox::entryText(const dos::World& world, char letter) {
    const char lowerLetter = char(std::tolower(static_cast<unsigned char>(letter)));
    QString text = QString(QChar(lowerLetter)) + ':';
    if (world.drives().state(letter) != dos::DriveState::Ready)
        return text;
    const auto root = world.drives().root(letter);
    if (!root)
        return text;
    // The label is the name of the host directory behind the drive, as a volume label (upper case,
    // at most 11 characters); the host root itself has none.
    std::filesystem::path p = root->lexically_normal();
    // A root such as "/srv/disk/" has an empty last part because of the closing slash, so its
    // parent "/srv/disk" gives the name. For "/" the parent is "/" again and the name stays empty.
    if (!p.has_filename())
        p = p.parent_path();
    const std::string name = p.filename().string();
    if (name.empty() || name == "/")
        return text;
    QString label = QString::fromStdString(dos::upper(name)).left(11);
    return text + QStringLiteral(" [") + label + ']';
}

void DriveListBox::setWorld(dos::World* world) {
    world_ = world;
    refreshDrives();
    if (world_) {
        // refreshDrives has lowered the flag by now, so it is raised again.
        filling_ = true;
        setDrive(QString(QChar(world_->currentDrive())));
        filling_ = false;
    }
}

void DriveListBox::refreshDrives() {
    // Read before clear empties the list. If the letter is gone after the refill, setDrive finds
    // nothing and the first row, which the combo selects by itself, stays current.
    const QString keep = driveLetter();
    filling_ = true;
    QComboBox::clear();
    if (world_)
        for (char letter : world_->drives().letters())
            addItem(entryText(*world_, letter));
    if (!keep.isEmpty())
        setDrive(keep);
    filling_ = false;
}

QString DriveListBox::drive() const {
    return currentText();
}

QString DriveListBox::driveLetter() const {
    return currentText().left(2);
}

bool DriveListBox::setDrive(const QString& text) {
    if (text.isEmpty())
        return false;
    const QChar letter = text.at(0).toLower();
    for (int i = 0; i < count(); ++i) {
        if (itemText(i).at(0) == letter) {
            setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

QStringList DriveListBox::entries() const {
    QStringList out;
    for (int i = 0; i < count(); ++i)
        out.append(itemText(i));
    return out;
}

} // namespace qb
