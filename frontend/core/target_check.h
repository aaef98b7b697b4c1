#pragma once
// The test of the archive name typed in the compress window, before any command is built: the name
// must be a file that can be created (or an existing file that can be opened for appending) on a
// usable drive. Failures come back as the classic run-time error numbers, and each class has its
// message.
#include "platform/dos/dos_errors.h"

#include <QString>

namespace dos {
class World;
}

namespace qb {

// Creates the file, writes one short line, closes and deletes it; an existing file is opened for
// appending, nothing is written and it is left as it was. A name that would not stay one word on the
// command line (a blank, < > | ", a control character), that the archiver would read as a switch or a
// list file (a leading - / @ !) or that DOS cannot hold is a bad file name.
dos::Err testTarget(const dos::World& world, const QString& target);

// The message for a failed test, or an empty text for an error number that shows nothing.
// driveText is the drive list's current entry ("c: [etiqueta]"); its first two characters name the
// drive in the disk-full message.
QString targetErrorMessage(dos::Err e, const QString& driveText);
// Shows that message (exclamation icon, title "Quillbox"); returns false when nothing was shown.
bool reportTargetError(dos::Err e, const QString& driveText);

} // namespace qb
