/*
 * Puts together the command lines for Notepad, the DOS editor and an editor chosen by path, and
 * words the message for file-name errors. Only the chosen editor is looked up on disk first; its
 * DOS error can be passed to isFileNameError to decide whether showFileNameError fits.
 */
#include "frontend/mainwindow/files/editor_commands.h"

#include "frontend/core/messages.h"
#include "platform/dos/dos_world.h"

#include <filesystem>

namespace qb {

QString windowsDirectory() {
    return QString::fromUtf8(dos::kWindowsDir.data(), qsizetype(dos::kWindowsDir.size()));
}

QString notepadCommand(const QString& windowsDir, const QString& file) {
    return windowsDir + QStringLiteral("\\notepad.exe ") + file;
}

QString dosEditorCommand(const QString& programDir, const QString& file) {
    // Needs a path starting with drive, colon and backslash: "d:\quill" keeps "d:\" and gives
    // "d:\dos\edit.com ".
    return programDir.left(3) + QStringLiteral("dos\\edit.com ") + file;
}

// Callers have three results to tell apart: a DOS error, an empty string for a missing or
// zero-byte file, and the command line.
dos::Result<QString> otherEditorCommand(const dos::World& world, const QString& editorPath,
                                        const QString& file) {
    if (editorPath.trimmed().isEmpty())
        return dos::Err::BadFileName;
    const auto host = world.toHost(editorPath.toStdString());
    if (!host)
        return host.error();
    std::error_code ec;
    const auto status = std::filesystem::status(host.value(), ec);
    // A missing file can set ec as well, so it is let through here and becomes the empty string
    // below instead of an error.
    if (ec && status.type() != std::filesystem::file_type::not_found)
        return dos::errFromCode(ec);
    if (!std::filesystem::exists(status))
        return QString();
    // Has to come before the size is read, because file_size is meaningful for regular files, not
    // directories.
    if (std::filesystem::is_directory(status))
        return dos::Err::PathFileAccess;
    const auto size = std::filesystem::file_size(host.value(), ec);
    if (ec)
        return dos::errFromCode(ec);
    if (size == 0)
        return QString();
    return editorPath + ' ' + file;
}

bool isFileNameError(dos::Err e) {
    switch (e) {
    case dos::Err::BadFileName:
    case dos::Err::DeviceUnavailable:
    case dos::Err::PermissionDenied:
    case dos::Err::DiskNotReady:
    case dos::Err::PathFileAccess:
    case dos::Err::PathNotFound:
        return true;
    default:
        return false;
    }
}

QString fileNameErrorText() {
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("El nombre del archivo es incorrecto.") + crlf + crlf +
           QString::fromUtf8("Digite el nombre del archivo, según la normas") + crlf +
           QStringLiteral("del DOS.") + crlf + QStringLiteral("Si es hacia una unidad de disco flexible") +
           crlf + QStringLiteral("asegurese que este desprotegida, que exista") + crlf +
           QStringLiteral("un disquette en ella y que la unidad este disponible.");
}

void showFileNameError() {
    showMessage(kMessageTitle, fileNameErrorText(), MsgIcon::Exclamation);
}

} // namespace qb
