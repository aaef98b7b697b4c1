#pragma once
// The command lines of the edit window's three editor choices and the message of its file-name errors.
#include "platform/dos/dos_errors.h"

#include <QString>

namespace dos {
class World;
}

namespace qb {

// The Windows directory as the platform reports it (no "\" at its end).
QString windowsDirectory();

// windowsDir + "\notepad.exe " + file.
QString notepadCommand(const QString& windowsDir, const QString& file);
// The drive and root of the program directory (its first three characters, "c:\") + "dos\edit.com "
// + file.
QString dosEditorCommand(const QString& programDir, const QString& file);
// The other editor: editorPath + " " + file when editorPath names an existing file longer than 0
// bytes; "" when it names no file or an empty one. A path that cannot name a file at all (empty, a
// name DOS cannot hold, a drive that is missing or not ready, a directory) gives its DOS error. Only
// looks: nothing is created.
dos::Result<QString> otherEditorCommand(const dos::World& world, const QString& editorPath,
                                        const QString& file);

// The errors that the edit window reports with the file-name message: 64, 68, 70, 71, 75, 76.
bool isFileNameError(dos::Err e);
// "El nombre del archivo es incorrecto." and the six lines after it (the last without a line end).
QString fileNameErrorText();
// Shows it (exclamation icon, title "Quillbox").
void showFileNameError();

} // namespace qb
