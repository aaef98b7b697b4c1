/*
 * Builds the Spanish texts of the tools' message boxes as lines joined by CRLF, and shows them
 * through one helper that fixes title and icon. Each warn function only passes the text of its
 * builder on. The typed command is handled differently: typedCommandProblem checks it and returns
 * the fitting text, and the caller decides whether to show it.
 */
#include "frontend/maintenance/tools/tool_messages.h"

#include "frontend/core/command_words.h"
#include "frontend/core/messages.h"
#include "frontend/core/path_checks.h"
#include "platform/dos/cp1252.h"

#include <QStringList>

namespace qb {

namespace {

void warn(const QString& text) {
    showMessage(kMessageTitle, text, MsgIcon::Exclamation);
}

// A missing source is decided by the failure kind alone, before the DOS error is looked at. Errors
// without a sentence of their own show their number, so a value of 57 would read "Error 57.".
QString copyReason(const ProgramCopy& c) {
    if (c.failure == CopyFailure::SourceMissing)
        return QStringLiteral("El archivo ") + c.program + QStringLiteral(" no existe.");
    switch (c.error) {
    case dos::Err::PermissionDenied:
        return QStringLiteral("No se permite escribir en ese directorio.");
    case dos::Err::DiskFull:
        return QStringLiteral("El disco está lleno.");
    case dos::Err::PathNotFound:
        return QStringLiteral("El directorio no existe.");
    case dos::Err::DiskNotReady:
    case dos::Err::DeviceUnavailable:
        return QStringLiteral("La unidad no está preparada.");
    case dos::Err::BadFileName:
        return QStringLiteral("El nombre del archivo no es válido.");
    default:
        return QStringLiteral("Error ") + QString::number(static_cast<int>(c.error)) + QStringLiteral(".");
    }
}

} // namespace

QString rcvtVexText() {
    return linesCrlf(
        {QStringLiteral("Rcvt mensaje."), QString(), QStringLiteral("Rcvt no puede convertir archivos"),
         QStringLiteral("con extensión .vex a .rar"), QStringLiteral("Descomprimalos y luego vuelva a"),
         QStringLiteral("comprimirlos usando Rar.")});
}

void warnRcvtVex() {
    warn(rcvtVexText());
}

// Expects a copy that failed: copyReason produces a reason line whatever the copy holds, so this
// function cannot tell success from failure.
QString copyFailedText(const ProgramCopy& copy, const QString& toolName) {
    return linesCrlf({QStringLiteral("No se pudo copiar ") + copy.program,
                      QStringLiteral("a ") + copy.target + QStringLiteral("."), QString(), copyReason(copy),
                      toolName + QStringLiteral(" necesita ese programa en su directorio."),
                      QStringLiteral("La acción no se realizó.")});
}

void warnCopyFailed(const ProgramCopy& copy, const QString& toolName) {
    warn(copyFailedText(copy, toolName));
}

// The list of refused characters comes from commandLineSpecialsForMessage() instead of being
// written out here, so the wording follows that shared definition.
QString archivePathRefusedText(const QString& archive) {
    return linesCrlf({QStringLiteral("Nombre de archivo no válido."), QString(),
                      QStringLiteral("El archivo ") + archive,
                      QStringLiteral("no puede pasarse al programa: su nombre no puede tener ") +
                          commandLineSpecialsForMessage() + QStringLiteral(".")});
}

void warnArchivePathRefused(const QString& archive) {
    warn(archivePathRefusedText(archive));
}

QString emptyCommandText() {
    return linesCrlf({QStringLiteral("No hay nada que ejecutar."), QString(),
                      QStringLiteral("Escriba en el cuadro Ejecutar el comando del DOS.")});
}

QString commandTooLongText(qsizetype length) {
    return linesCrlf({QStringLiteral("El comando es demasiado largo."), QString(),
                      QStringLiteral("Tiene ") + QString::number(length) +
                          QStringLiteral(" caracteres; el máximo es ") + QString::number(kMaxTypedCommand) +
                          QStringLiteral(".")});
}

QString commandCharactersText() {
    return linesCrlf({QStringLiteral("El comando no puede ejecutarse."), QString(),
                      QStringLiteral("Tiene saltos de línea, caracteres de control"),
                      QStringLiteral("o letras que el DOS no conoce.")});
}

// The tests run from blank to length to characters, and the first that fails gives the text.
// Control characters are refused by Unicode category, which covers CR and LF; the tab belongs to
// that category too and is let through explicitly.
QString typedCommandProblem(const QString& command) {
    // Trimming serves this test only. The length below counts the command as typed, outer blanks
    // included, because it is run unchanged.
    if (command.trimmed().isEmpty())
        return emptyCommandText();
    // Counts UTF-16 units. A command of 8191 passes; one of 8192 is refused with "Tiene 8192
    // caracteres; el máximo es 8191.".
    if (command.size() > kMaxTypedCommand)
        return commandTooLongText(command.size());
    // The command becomes one line of the batch file, in Windows-1252: a line break would add lines of
    // its own and a character the code page cannot hold would reach the program as "?".
    for (QChar c : command)
        if (c.category() == QChar::Other_Control && c != u'\t')
            return commandCharactersText();
    // Only the success of the conversion matters and its result is dropped. "ñ" exists in
    // Windows-1252 and passes, while "Ω" does not and is refused.
    if (!dos::utf8ToCp1252(command.toStdString()))
        return commandCharactersText();
    return QString();
}

} // namespace qb
