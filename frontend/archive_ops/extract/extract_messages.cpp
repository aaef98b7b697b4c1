/*
 * Words the warnings of the extract action and its window in Spanish and shows them. The text
 * functions build a string and put nothing on screen; the warn functions hand such a string to
 * showMessage with one title and the exclamation icon. The drive and password texts come from
 * shared functions, so a change of wording there shows up here too.
 */
#include "frontend/archive_ops/extract/extract_messages.h"

#include "frontend/archive_ops/compress_messages.h"
#include "frontend/core/command_words.h"
#include "frontend/core/messages.h"

#include <QStringList>

namespace qb {

QString notAnArchiveText(const QString& firstSelected) {
    // The name is shown in lower case whatever its stored case; the empty QString() entry leaves a
    // blank line between the two paragraphs.
    return linesCrlf({QStringLiteral("El archivo ") + firstSelected.toLower() + QStringLiteral(" NO parece"),
                      QStringLiteral("ser un archivo en formato comprimido."),
                      QStringLiteral("o puede estar corrupto."), QString(),
                      QStringLiteral("Asegurese que el archivo que intenta"),
                      QStringLiteral("descomprimir sea un archivo comprimido.")});
}

void warnNotAnArchive(const QString& firstSelected) {
    showMessage(kMessageTitle, notAnArchiveText(firstSelected), MsgIcon::Exclamation);
}

QString pathNotFoundText() {
    return linesCrlf({QStringLiteral("Path no encontrado."), QString(),
                      QStringLiteral("Digite el path nuevamente, siguiendo las"),
                      QStringLiteral("normas de DOS. Si esta es una unidad de "),
                      QStringLiteral("disquete, inserte el disquete en la unidad,"),
                      QStringLiteral("retire el protector si estuviera protegido y "),
                      QStringLiteral("vuelva a intentar.")});
}

void warnPathNotFound() {
    showMessage(kMessageTitle, pathNotFoundText(), MsgIcon::Exclamation);
}

QString extractDriveNotReadyText(const QString& drive) {
    // Only the verb is supplied here: "descomprime" completes the shared sentence for extraction.
    return targetDriveNotReadyText(drive, QStringLiteral("descomprime"));
}

void warnExtractDriveNotReady(const QString& drive) {
    showMessage(kMessageTitle, extractDriveNotReadyText(drive), MsgIcon::Exclamation);
}

QString archiveNameRefusedText(const QString& archive) {
    // The forbidden characters come from commandLineSpecialsForMessage() rather than being spelled
    // out, so this text needs no edit when that function's answer changes.
    return linesCrlf({QStringLiteral("Nombre de archivo no válido."), QString(),
                      QStringLiteral("El archivo ") + archive.toLower(),
                      QStringLiteral("no puede pasarse al descompresor: su nombre no puede tener ") +
                          commandLineSpecialsForMessage() + QStringLiteral(".")});
}

void warnArchiveNameRefused(const QString& archive) {
    showMessage(kMessageTitle, archiveNameRefusedText(archive), MsgIcon::Exclamation);
}

void warnPasswordRefused() {
    showMessage(kMessageTitle, passwordRefusedText(), MsgIcon::Exclamation);
}

} // namespace qb
