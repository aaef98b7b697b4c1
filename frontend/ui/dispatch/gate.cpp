/*
 * Takes an archive command from its table row to the code that carries it out. runGate checks the
 * guard, reads the selected archive and its type, finds the route for that type and checks that
 * its program is available; the status of the returned GateTarget says how far it got.
 * runGatedCommand then goes straight to the command's action, while runListingCommand runs the
 * listing job first and opens the window only if that succeeds. The steps leave results in the
 * shared QuillboxState, where later steps overwrite some of them, so their order matters. The
 * handler factories wrap both paths for the command registry.
 */
#include "frontend/ui/dispatch/gate.h"

#include "frontend/core/catalogue.h"
#include "frontend/core/messages.h"
#include "frontend/core/path_checks.h"
#include "frontend/ui/main_window_api.h"

#include <QStringList>

#include <algorithm>

namespace qb {

namespace {

bool guardStops(GateGuard g, MainWindowApi& w) {
    switch (g) {
    case GateGuard::ListEmpty:
        return w.list1Items().isEmpty();
    case GateGuard::NoCurrentEntry:
        return w.list1CurrentIndex() < 0;
    case GateGuard::None:
        break;
    }
    return false;
}

// The catalogue entry holds a pointer to a member of QuillboxState, which picks the field to test.
// A name the catalogue does not know counts as not configured.
bool programConfigured(const QuillboxState& s, const QString& name) {
    const CatalogueEntry* e = findCatalogueEntry(name);
    return e && !(s.*(e->value)).isEmpty();
}

// runGate reports BadExtension whether or not a message appears here, so the status alone does not
// tell that the user saw one.
void showExtensionMessage(const GateRow& row) {
    if (row.badExtensionWord)
        warnBadExtension(QString::fromUtf8(row.badExtensionWord));
    else if (row.ownLine3)
        showMessage(kMessageTitle,
                    ownExtensionText(QString::fromUtf8(row.ownLine3), QString::fromUtf8(row.ownLine4)),
                    MsgIcon::Exclamation);
}

} // namespace

QString firstSelectedFile(MainWindowApi& w) {
    const QList<int> rows = w.list1SelectedRows();
    const QStringList items = w.list1Items();
    if (rows.isEmpty())
        return QString();
    // The smallest row is taken instead of the first, so the order of the rows does not matter:
    // rows 5, 2 and 7 give entry 2.
    const int first = *std::min_element(rows.begin(), rows.end());
    if (first < 0 || first >= items.size())
        return QString();
    const QString file = addBackslash(w.dirPath()) + items.at(first);
    QuillboxState& s = w.state();
    s.firstSelected = file;
    s.archiveToDelete = file;
    return file;
}

bool compressorAvailable(MainWindowApi& w, Archiver a) {
    if (!w.usarEntries().contains(a))
        return false;
    // This records the entry current in Usar, which need not be a: the test above only asks
    // whether a is offered, and nothing is switched here.
    w.state().compressorName = w.usarCurrent();
    return true;
}

void selectCompressorEntry(MainWindowApi& w, Archiver a) {
    if (w.usarEntries().contains(a))
        w.selectUsarEntry(a);
}

QString programName(const GateTarget& t) {
    // The outside program is tested first because runGate fills in archiver for such routes as
    // well.
    if (t.outsideProgram)
        return QString::fromLatin1(t.outsideProgram);
    return archiverName(t.archiver);
}

QString notInstalledText(const QString& program, const QString& actionWord) {
    return linesCrlf(
        {program + QStringLiteral(" no esta instalado."), QString(),
         QStringLiteral("En el menú opciones seleccione"),
         QStringLiteral("\"Configuración\",después escriba el path"),
         QStringLiteral("en el cuadro de texto ") + program + QStringLiteral(" ó "),
         QStringLiteral("haga click en el botón \"Buscar\" para"),
         QStringLiteral("encontrar en su computador el compresor ") + program + QStringLiteral("."),
         QStringLiteral("Esto es necesario para realizar con"),
         QStringLiteral("éxito la acción de ") + actionWord + QStringLiteral(".")});
}

void warnNotInstalled(const QString& program, const QString& actionWord) {
    showMessage(kMessageTitle, notInstalledText(program, actionWord), MsgIcon::Exclamation);
}

QString ownExtensionText(const QString& line3, const QString& line4) {
    return linesCrlf({QStringLiteral("Extensión no válida."), QString(), line3, line4});
}

QString badExtensionText(const QString& word) {
    // The word is joined without adding blanks: " borrar " gives "Para borrar archivos la
    // extensión".
    return ownExtensionText(QStringLiteral("Para") + word + QStringLiteral("archivos la extensión"),
                            QStringLiteral("debe ser arj, lzh, vex, rar o zip."));
}

void warnBadExtension(const QString& word) {
    showMessage(kMessageTitle, badExtensionText(word), MsgIcon::Exclamation);
}

GateTarget runGate(Command c, MainWindowApi& w) {
    GateTarget t;
    const GateRow* row = gateRow(c);
    if (!row || guardStops(row->guard, w))
        return t;

    // A list can have entries and no selection, and the guards do not test for that. The archive
    // is then "" and goes through the type look-up like any other.
    t.archive = firstSelectedFile(w);
    t.type = archiveType(t.archive, row->typeToLowerCase);
    // This happens before the route is known, so extractVerb changes even when the gate then
    // fails. After a pass, runListingStep replaces it with the archiver's name.
    if (row->next == GateNext::Listing)
        w.state().extractVerb = t.type;

    const auto typeArchiver = archiverOfType(t.type);
    // An unknown type and a type without a route for this command both leave route null and end in
    // the same status.
    const ArchiveRoute* route = typeArchiver ? routeOf(row->routes, *typeArchiver) : nullptr;
    if (!route) {
        t.status = GateStatus::BadExtension;
        showExtensionMessage(*row);
        return t;
    }

    t.archiver = route->archiver;
    t.outsideProgram = route->outsideProgram;
    // An outside program is checked by its setting in the state, and compressorName stays as it
    // was. For the other routes compressorAvailable updates compressorName as well.
    const bool available = route->outsideProgram ? programConfigured(w.state(), programName(t))
                                                 : compressorAvailable(w, route->archiver);
    if (!available) {
        t.status = GateStatus::NotInstalled;
        warnNotInstalled(programName(t), QString::fromUtf8(row->actionWord));
        return t;
    }
    t.status = GateStatus::Passed;
    return t;
}

JobEnv jobEnvOf(WindowContext& w) {
    // The callback holds w by reference, so the environment must not outlive the window.
    return JobEnv{w.state(), w.world(), [&w](const QString& text) { w.showStatus(text); }};
}

ListingResult runListingStep(MainWindowApi& w, const GateTarget& t, const QString& listingCommand,
                             ListingKind kind) {
    QuillboxState& s = w.state();
    s.commandLine = listingCommand;
    if (t.archiver) {
        s.extractVerb = archiverName(*t.archiver);
        selectCompressorEntry(w, *t.archiver);
    }
    JobEnv env = jobEnvOf(w);
    const ListingResult result = runListingJob(env, s.commandLine, kind, t.archive);
    // Read again after the job, so that compressorName names the entry left current by the switch
    // above.
    s.compressorName = w.usarCurrent();
    return result;
}

void runListingCommand(Command c, MainWindowApi& w, const ListingCommandBuilder& listing,
                       const GateAction& openWindow) {
    const GateTarget t = runGate(c, w);
    // A missing builder is noticed only after the gate has run, so the gate's messages and state
    // changes still happen.
    if (t.status != GateStatus::Passed || !listing)
        return;
    // A builder that returns no command refuses the archive (it has said why); nothing runs.
    const QString command = listing(w.state(), t);
    if (command.isEmpty())
        return;
    const ListingResult r = runListingStep(w, t, command, ListingKind::DeletePrintList);
    // The listing job has shown its failure message; the window opens only on a listing.
    if (!r.succeeded())
        return;
    // firstSelectedFile has set archiveToDelete for every command that got past its guard with a
    // selection. Setting it again from t hands the window the very archive that was listed.
    if (c == Command::Delete)
        w.state().archiveToDelete = t.archive;
    else
        w.state().archiveToExtract = t.archive;
    if (openWindow)
        openWindow(w, t);
}

void runGatedCommand(Command c, MainWindowApi& w, const GateAction& next) {
    const GateTarget t = runGate(c, w);
    if (t.status == GateStatus::Passed && next)
        next(w, t);
}

CommandHandler listingCommandHandler(Command c, ListingCommandBuilder listing, GateAction openWindow) {
    // The handler owns its copies of the builder and the action, so it can be stored in the
    // registry after the caller has returned.
    return [c, listing = std::move(listing), openWindow = std::move(openWindow)](MainWindowApi& w) {
        runListingCommand(c, w, listing, openWindow);
    };
}

CommandHandler gatedCommandHandler(Command c, GateAction next) {
    return [c, next = std::move(next)](MainWindowApi& w) { runGatedCommand(c, w, next); };
}

} // namespace qb
