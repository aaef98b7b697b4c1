/*
 * Holds the steps that prepare the program before its window appears, and the extraction command
 * that runs without it. The DOS world opened first is what the installing, extracting and locating
 * functions work on. Problems reach the user as message boxes, except that a quiet extraction
 * writes to the standard streams.
 */
#include "frontend/app/app_setup.h"

#include "frontend/app/extract_here.h"
#include "frontend/core/settings.h"

#include "frontend/archive_ops/compress_commands.h"
#include "frontend/archive_ops/extract/extract_commands.h"
#include "frontend/core/messages.h"
#include "frontend/maintenance/contents/contents_commands.h"
#include "frontend/maintenance/search/search_commands.h"
#include "frontend/maintenance/tools/tool_actions.h"
#include "frontend/mainwindow/files/file_commands.h"
#include "frontend/mainwindow/win_job.h"
#include "frontend/resources/help_install.h"
#include "platform/batch/install_programs.h"

#include <cstdio>

namespace qb {

std::optional<dos::World> openWorldOrExplain() {
    // Only a DosError becomes a message and an empty result; other exceptions pass on to the
    // caller.
    try {
        return dos::World::open();
    } catch (const dos::DosError& e) {
        showMessage(kMessageTitle,
                    QStringLiteral("Quillbox no puede preparar su directorio de trabajo.\r\n\r\n") +
                        QString::fromStdString(e.what()),
                    MsgIcon::Stop);
        return std::nullopt;
    }
}

void installIntoPrefix(const dos::World& world) {
    batch::installPrograms(world, batch::ownBinDir());
    installHelpFile(world);
}

void registerAllCommands(CommandRegistry& registry) {
    registerCompressCommands(registry);
    registerExtractCommands(registry);
    registerFileCommands(registry);
    registerSearchCommands(registry);
    registerMaintenanceToolCommands(registry);
    registerContentsCommands(registry);
}

// The state is built afresh here: the globals are set first and the settings loaded over them,
// since extractHere takes both from s.
int runExtractHereCommand(dos::World& world, const QStringList& archives, bool quiet) {
    QuillboxState s;
    initGlobals(s, defaultAppDir());
    loadSettings(s, world);
    std::vector<ExtractHereOutcome> outcomes;
    bool allOk = true;
    for (const QString& a : archives) {
        outcomes.push_back(extractHere(s, world, a.toStdString()));
        // The extraction has already run when this is evaluated, so one failed archive does not
        // keep the later ones from being tried; it only fixes the exit status at 1. An empty list
        // leaves it at 0.
        allOk = allOk && outcomes.back().succeeded;
    }
    const QString summary = extractHereSummary(outcomes);
    if (quiet) {
        // The summary uses the CR LF line ends of the message box; a copy is changed to plain LF
        // for the terminal. One failure sends the whole summary, successes included, to standard
        // error.
        std::fputs(
            QString(summary).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).toUtf8().constData(),
            allOk ? stdout : stderr);
    } else {
        showMessage(kMessageTitle, summary, allOk ? MsgIcon::Exclamation : MsgIcon::Stop);
    }
    return allOk ? 0 : 1;
}

// The result keeps the order of the input but can be shorter, even empty, so positions in the two
// lists need not match.
std::vector<DosLocation> locateFiles(const dos::World& world, const QStringList& files) {
    std::vector<DosLocation> found;
    QStringList missing;
    for (const QString& f : files) {
        if (auto loc = dosLocationOf(world, f.toStdString()))
            found.push_back(*loc);
        else
            missing.append(f);
    }
    // Asked after the loop so that all missing files share one message instead of opening a box
    // for each.
    if (!missing.isEmpty())
        showMessage(
            kMessageTitle,
            QStringLiteral("Quillbox no puede mostrar estos archivos: no están en ninguna de sus unidades "
                           "o su nombre no es válido en DOS.\r\n\r\n") +
                missing.join(QStringLiteral("\r\n")),
            MsgIcon::Exclamation);
    return found;
}

} // namespace qb
