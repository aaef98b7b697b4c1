#include "frontend/archive_ops/extract/extract_commands.h"

#include "frontend/archive_ops/extract/extract_command.h"
#include "frontend/archive_ops/extract/extract_messages.h"
#include "frontend/archive_ops/extract/fdescomprimir.h"
#include "frontend/archive_ops/extract/fselcomp.h"
#include "frontend/core/command_words.h"
#include "frontend/core/messages.h"
#include "frontend/ui/command_registry.h"
#include "frontend/ui/dispatch/gate.h"
#include "frontend/ui/main_window_api.h"

namespace qb {

const QString kNoArchiveSelected = QStringLiteral(
    "No hay ningún archivo seleccionado. Seleccione en la lista el archivo que quiere descomprimir.");

void startExtract(MainWindowApi& w) {
    QuillboxState& s = w.state();
    // The gate: the empty-list guard, the first selected file, its extension in lower case (into
    // extractVerb), the decompressor and whether it is available (message A when it is not).
    GateTarget t = runGate(Command::Extract, w);
    if (t.status == GateStatus::Guarded || t.status == GateStatus::NotInstalled)
        return;
    // Nothing selected: there is no archive to choose a program for or to list; say so once.
    if (t.archive.isEmpty()) {
        showMessage(kMessageTitle, kNoArchiveSelected, MsgIcon::Exclamation);
        return;
    }
    // With no selected entry the archive is "", not the archive of an earlier command.
    s.firstSelected = t.archive;

    const ExtractPieces* row = nullptr;
    if (t.status == GateStatus::Passed) {
        row = t.archiver ? extractPieces(*t.archiver) : nullptr;
    } else {
        // An extension that names no decompressor: the user chooses one, and the listing waits for the
        // answer (the choice window is modal).
        fselcomp choice(s, w.dialogParent());
        choice.exec();
        row = choice.chosen();
        if (!row) {
            s.commandLine.clear();
            s.extractVerb.clear();
            return;
        }
        t.archiver = row->archiver;
    }
    if (!row)
        return;

    // The archive's name goes onto the listing and extract command lines: it must stay one word there.
    if (!isSingleCommandWord(t.archive) || readsAsSwitchOrList(t.archive)) {
        warnArchiveNameRefused(t.archive);
        return;
    }

    const QString listing =
        extractListingCommand(*row, archiverPath(s, row->archiver), t.archive, s.fileArchivosLst);
    const ListingResult r = runListingStep(w, t, listing, ListingKind::Extract);
    if (r.refused || !r.started)
        return;
    if (r.marker == 1) {
        warnNotAnArchive(s.firstSelected);
        return;
    }
    if (r.marker != 0)
        return;
    s.archiveToExtract = s.firstSelected;
    fdescomprimir dlg(w, w.dialogParent());
    dlg.exec();
}

void registerExtractCommands(CommandRegistry& registry) {
    registry.set(Command::Extract, [](MainWindowApi& w) { startExtract(w); });
}

} // namespace qb
