/*
 * Builds the Spanish texts of the compress and move messages and shows some of them. Texts are
 * built apart from the boxes, so a text can be had without opening a window; the two refusal texts
 * for passwords and comment files are only returned here, and showing them is left to the caller.
 * The drive message is shared between actions by passing in the verb.
 */
#include "frontend/archive_ops/compress_messages.h"

#include "frontend/core/command_words.h"
#include "frontend/core/messages.h"

#include <QStringList>

namespace qb {

// The password is shown as typed: the archivers compare passwords with their case, so a user who
// notes down an upper-cased copy could not open the archive.
QString warnPasswordText(const QString& password) {
    // The password is an item of its own with no quotes or punctuation around it, so nothing can
    // be mistaken for a part of it when the user copies it down.
    return linesCrlf(
        {QStringLiteral("Aviso de Quillbox."), QString(), QStringLiteral("El siguiente archivo esta siendo"),
         QStringLiteral("comprimido con la siguiente contraseña"), password,
         QStringLiteral("Anote el nombre del archivo y la "), QStringLiteral("contraseña asignada a este."),
         QStringLiteral("El no recordarla al descomprimir, "),
         QStringLiteral("significa no poder recuperar los "), QStringLiteral("archivos comprimidos.")});
}

void warnPassword(const QString& password) {
    showMessage(kMessageTitle, warnPasswordText(password), MsgIcon::Stop);
}

QString pkunzipRefusalText() {
    return linesCrlf({QStringLiteral("Error de selección."), QString(),
                      QStringLiteral("Pkunzip es un descompresor de archivos"),
                      QStringLiteral("en formato zip."),
                      QStringLiteral("Seleccione en la lista \"Usar\" otro "),
                      QStringLiteral("compresor y vuelva a intentar.")});
}

void warnPkunzipRefusal() {
    showMessage(kMessageTitle, pkunzipRefusalText(), MsgIcon::Exclamation);
}

// The verb must read correctly after "Si". With drive "a:" and verb "comprime" the text says "La
// unidad a: no está preparada." and later "Si comprime hacia unidades de disquete".
QString targetDriveNotReadyText(const QString& drive, const QString& verb) {
    return linesCrlf({QStringLiteral("La unidad ") + drive + QStringLiteral(" no está preparada."), QString(),
                      QStringLiteral("Si ") + verb + QStringLiteral(" hacia unidades de disquete"),
                      QStringLiteral("inserte un disquete en ella, asegurese"),
                      QStringLiteral("que el disquete este formateado y que no"),
                      QStringLiteral("este protegido contra escritura.")});
}

QString compressDriveNotReadyText(const QString& drive) {
    return targetDriveNotReadyText(drive, QStringLiteral("comprime"));
}

void warnCompressDriveNotReady(const QString& drive) {
    showMessage(kMessageTitle, compressDriveNotReadyText(drive), MsgIcon::Exclamation);
}

QString passwordRefusedText() {
    // The list of refused characters comes from commandLineSpecialsForMessage, which has to be
    // kept in step with the characters isSingleCommandWord refuses. It is a sentence fragment that
    // must fit after "no puede tener".
    return linesCrlf({QStringLiteral("Contraseña no válida."), QString(),
                      QStringLiteral("La contraseña no puede tener ") + commandLineSpecialsForMessage() +
                          QStringLiteral(".")});
}

QString commentFileRefusedText() {
    return linesCrlf({QStringLiteral("Archivo de comentario no válido."), QString(),
                      QStringLiteral("El nombre del archivo no puede tener ") +
                          commandLineSpecialsForMessage() +
                          QStringLiteral(" y debe estar en una unidad de Quillbox.")});
}

} // namespace qb
