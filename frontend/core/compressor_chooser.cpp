/*
 * Lists the archivers whose path is set and notes in the state whether a compressor is configured.
 * The refresh only reports that the message is due; showing it is left to the caller.
 */
#include "frontend/core/compressor_chooser.h"

#include "frontend/core/catalogue.h"
#include "frontend/core/messages.h"

namespace qb {

CompressorChoice refreshCompressorChooser(QuillboxState& s) {
    CompressorChoice choice;
    for (const ArchiverEntry& a : archivers())
        if (!(s.*(a.path)).isEmpty())
            choice.entries.append(QString::fromLatin1(a.name));
    // This is worked out apart from the list: with Pkunzip alone there is one entry and no
    // message, yet the flag is false.
    s.anyCompressorConfigured = anyCompressorConfigured(s);
    choice.anyCompressorConfigured = s.anyCompressorConfigured;
    if (choice.entries.isEmpty())
        choice.noArchiverMessageDue = true;
    else
        choice.selected = 0;
    return choice;
}

QString noArchiverMessageText() {
    static const char* const lines[] = {
        "Mensaje de Quillbox",
        "",
        "No se ha detectado ningún compresor",
        "configurado previamente.",
        "En el menu opciones, elija Configuración,",
        "después haga click en el botón Buscar.",
        "Esto es necesario para que Quillbox trabaje",
        "normalmente.",
    };
    // The lines hold accented letters, so they are decoded as UTF-8.
    QString text;
    for (const char* line : lines)
        text += QString::fromUtf8(line) + QStringLiteral("\r\n");
    return text;
}

void showNoArchiverMessage() {
    showMessage(kMessageTitle, noArchiverMessageText(), MsgIcon::Stop);
}

} // namespace qb
