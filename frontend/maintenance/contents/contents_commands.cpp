/*
 * Connects the Delete, List and Print commands to a listing command and to the window that opens
 * for it. The three differ only in the ContentsOp that picks the listing and in the window
 * function; listingFor supplies the shared checks on the archive.
 */
#include "frontend/maintenance/contents/contents_commands.h"

#include "frontend/core/command_words.h"
#include "frontend/core/messages.h"
#include "frontend/maintenance/contents/contents_command_lines.h"
#include "frontend/maintenance/contents/fborrar.h"
#include "frontend/maintenance/contents/fimprimir.h"
#include "frontend/maintenance/contents/flistar.h"
#include "frontend/ui/command_registry.h"
#include "frontend/ui/dispatch/gate.h"

namespace qb {

namespace {

ListingCommandBuilder listingFor(ContentsOp op) {
    // op is captured by value because the builder is called long after listingFor has returned.
    return [op](const QuillboxState& s, const GateTarget& t) -> QString {
        // The archive goes onto every command line of the command: a name that would not stay one word
        // there (a blank, < > |) would change what the archiver is told to do.
        if (!isSingleCommandWord(t.archive)) {
            // Only this refusal shows a message; a target without an archiver, or an archiver
            // without a listing for op, gives an empty command silently.
            showMessage(kMessageTitle, QStringLiteral("Error en el archivo ") + t.archive.toLower(),
                        MsgIcon::Exclamation);
            return QString();
        }
        if (!t.archiver)
            return QString();
        // An empty string stands for "no command", since the builder's return type has no other
        // way to say it.
        return listingCommandLine(s, op, *t.archiver, t.archive).value_or(QString());
    };
}

} // namespace

void registerContentsCommands(CommandRegistry& registry) {
    registry.set(Command::Delete,
                 listingCommandHandler(Command::Delete, listingFor(ContentsOp::Delete),
                                       [](MainWindowApi& w, const GateTarget&) { openDeleteWindow(w); }));
    registry.set(Command::List,
                 listingCommandHandler(Command::List, listingFor(ContentsOp::List),
                                       [](MainWindowApi& w, const GateTarget&) { openListWindow(w); }));
    registry.set(Command::Print,
                 listingCommandHandler(Command::Print, listingFor(ContentsOp::Print),
                                       [](MainWindowApi& w, const GateTarget&) { openPrintWindow(w); }));
}

} // namespace qb
