/*
 * Extracts archives by running a DOS decompressor as a batch job and moving its result into place.
 * extractHere drives it: it resolves the archive to a DOS location, picks the program and command,
 * runs the job into a temporary folder, judges the outcome file and renames what was written. The
 * smaller functions each hold one decision, such as the program, the folder name or the placement,
 * and extractHereSummary turns the outcomes into text. The work files named in QuillboxState are
 * shared, so they are touched only while a JobLock is held.
 */
#include "frontend/app/extract_here.h"

#include "frontend/app/command_line.h"
#include "frontend/archive_ops/extract/extract_command.h"
#include "frontend/core/archivers/extract_table.h"
#include "frontend/core/archivers/route_table.h"
#include "frontend/core/command_words.h"
#include "frontend/jobs/job_batch.h"
#include "frontend/jobs/job_env.h"
#include "frontend/jobs/job_outcome.h"
#include "frontend/jobs/job_runner.h"
#include "frontend/jobs/work_files.h"
#include "platform/dos/dos_world.h"

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <system_error>

namespace qb {

namespace fs = std::filesystem;

namespace {

QString hostName(const fs::path& p) {
    return QString::fromStdString(p.filename().string());
}

// A directory that cannot be opened gives an empty list and no exception, which extractHere treats
// as nothing written.
std::vector<TopEntry> topEntries(const fs::path& dir) {
    std::vector<TopEntry> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        std::error_code ec2;
        // is_directory follows links, so the second test is what keeps a link to a directory from
        // passing as a top folder.
        out.push_back({hostName(e.path()), e.is_directory(ec2) && !e.is_symlink(ec2)});
    }
    return out;
}

// Works on a copy of the outcome, so the archive path already stored in it survives and the
// summary can name the file.
ExtractHereOutcome failed(ExtractHereOutcome o, const QString& reason) {
    o.succeeded = false;
    o.reason = reason;
    return o;
}

} // namespace

std::optional<Archiver> decompressorOfType(const QString& type) {
    const std::optional<Archiver> a = archiverOfType(type);
    // The extract command's route: Pkzip writes .zip archives, Pkunzip is the one that extracts them.
    const ArchiveRoute* route = a ? routeOf(RouteSet::Unzip, *a) : nullptr;
    // An archiver without extract pieces is refused here; extractHere relies on that when it
    // dereferences extractPieces for the result.
    if (!route || !extractPieces(route->archiver))
        return std::nullopt;
    return route->archiver;
}

QString decompressorPath(const QuillboxState& s, const dos::World& world, Archiver a) {
    // A configured path wins as it stands; only the catalogue's program is looked up on disk.
    const QString& configured = archiverPath(s, a);
    if (!configured.isEmpty())
        return configured;
    for (const CatalogueEntry& e : catalogue()) {
        if (e.value != archiverEntry(a).path)
            continue;
        const QString dosPath =
            QString::fromUtf8(dos::kProgramsDir.data(), qsizetype(dos::kProgramsDir.size())) + u'\\' +
            QString::fromLatin1(e.fileName).toUpper();
        // A matching entry whose file is not there does not end the search: the first one that
        // exists is returned.
        if (world.toHostExisting(dosPath.toStdString()))
            return dosPath;
    }
    return {};
}

QString extractHereCommand(const ExtractPieces& row, const QString& programPath, const QString& archive,
                           const QString& targetDir) {
    ExtractRequest r;
    r.row = &row;
    r.programPath = programPath;
    r.verb = QString::fromLatin1(row.verbKeepPaths);
    r.archive = archive;
    // The work folder is new and empty, so there is nothing to overwrite: no overwrite switch, the one
    // blank the extract window puts there when "Sobreescribir archivos" is not checked.
    r.options = overwriteOptionFor(&row, false);
    // The target is passed with a closing backslash, added only when it is not there yet:
    // "qbA1b2C3" becomes "qbA1b2C3\".
    r.target = targetDir.endsWith(u'\\') ? targetDir : targetDir + u'\\';
    return buildExtractCommand(r);
}

QString extractFolderName(const QString& archiveFileName) {
    const qsizetype dot = archiveFileName.lastIndexOf(u'.');
    // Position 0 counts as no extension: ".zip" becomes ".zip (contenido)" instead of an empty
    // name. Only the last dot cuts, so "fotos.2024.zip" gives "fotos.2024".
    if (dot <= 0)
        return archiveFileName + QStringLiteral(" (contenido)");
    return archiveFileName.left(dot);
}

fs::path freeNameIn(const fs::path& dir, const QString& base) {
    std::error_code ec;
    fs::path candidate = dir / base.toStdString();
    // symlink_status looks at the entry itself, so a dangling link also counts as a taken name.
    // With "cartas" and "cartas (2)" present, n = 2 is tried in vain and n = 3 gives "cartas (3)".
    // The name is only found free, not reserved.
    for (int n = 2; fs::exists(fs::symlink_status(candidate, ec)); ++n)
        candidate = dir / (base + QStringLiteral(" (%1)").arg(n)).toStdString();
    return candidate;
}

std::optional<QString> soleTopFolder(const std::vector<TopEntry>& entries) {
    if (entries.size() != 1 || !entries.front().directory)
        return std::nullopt;
    return entries.front().name;
}

Placement chooseExtractPlacement(const fs::path& workDir, const fs::path& archive) {
    const fs::path beside = archive.parent_path();
    std::error_code ec;
    if (const std::optional<QString> top = soleTopFolder(topEntries(workDir))) {
        const fs::path to = beside / top->toStdString();
        // For cartas.zip holding the single folder "docs", a free "docs" beside the archive
        // receives that folder directly. If the name is taken, the whole work folder becomes
        // "cartas" and the contents end up in "cartas/docs", so nothing is merged into the
        // existing folder.
        if (!fs::exists(fs::symlink_status(to, ec)))
            return {workDir / top->toStdString(), to};
    }
    return {workDir, freeNameIn(beside, extractFolderName(hostName(archive)))};
}

ExtractHereOutcome extractHere(QuillboxState& s, dos::World& world, const fs::path& archiveGiven,
                               const TaskOptions& options) {
    ExtractHereOutcome o;
    std::error_code ec;
    // Made absolute first, because a bare "cartas.zip" has an empty parent path and the work
    // folder and the result are both placed through parent_path.
    o.archive = fs::absolute(archiveGiven, ec).lexically_normal();
    if (!fs::is_regular_file(o.archive, ec))
        return failed(o, QStringLiteral("no existe o no es un archivo"));
    const std::optional<DosLocation> loc = dosLocationOf(world, o.archive);
    if (!loc)
        return failed(
            o, QStringLiteral("no está en ninguna unidad de Quillbox o su nombre no es válido en DOS"));

    // loc->name is lower case; taking the name from fullPath keeps the host's spelling for the
    // command.
    const QString fileName = QString::fromStdString(loc->fullPath.substr(loc->fullPath.rfind('\\') + 1));
    const std::optional<Archiver> a = decompressorOfType(archiveType(fileName));
    if (!a)
        return failed(o, QStringLiteral("no es un archivo comprimido que Quillbox sepa descomprimir"));
    const ExtractPieces* row = extractPieces(*a);
    const QString program = decompressorPath(s, world, *a);
    if (program.isEmpty())
        return failed(o, QStringLiteral("no hay un programa configurado para descomprimirlo (") +
                             archiverName(*a) + u')');
    // The archive's name goes onto the command line: it must stay one word there.
    if (!isSingleCommandWord(fileName) || readsAsSwitchOrList(fileName))
        return failed(o, QStringLiteral("su nombre no puede ir en una línea de comando de DOS"));

    // The work folder: a fresh name of eight letters and digits beside the archive, one DOS word.
    QTemporaryDir work(QString::fromStdString((o.archive.parent_path() / "qbXXXXXX").string()));
    // From here on an early return lets the destructor of work delete the folder again.
    if (!work.isValid())
        return failed(o, QStringLiteral("no se puede crear una carpeta junto a él"));
    const fs::path workDir = work.path().toStdString();
    // QTemporaryDir makes the folder for its owner only; the result gets what any new folder gets.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // The mask can only be read by setting it, hence the two umask calls above. A mask of 022
    // gives 0755.
    fs::permissions(workDir, static_cast<fs::perms>(0777 & ~mask), ec);

    // The job runs in the archive's directory, so the command names the archive and the work folder by
    // their own names, whatever the directories above them are called.
    if (world.setCurrentDrive(loc->dir.front()) != dos::Err::None ||
        world.changeDir(loc->dir) != dos::Err::None)
        return failed(o, QStringLiteral("su directorio no se puede abrir en DOS"));
    const QString command = extractHereCommand(*row, program, fileName, hostName(workDir));

    bool jobOk = false;
    {
        // The lock covers the whole life of the outcome and batch files, from clearing the old one
        // to deleting both, and is released before the result is moved.
        JobLock lock(s);
        if (!lock.ok())
            return failed(o, QStringLiteral("ya hay una acción en curso"));
        // Both texts carry their own redirection into fileErrorErr, the file that is read back
        // after the job.
        const QString failure = QString::fromUtf8("Error en la descompresión > ") + s.fileErrorErr;
        const QString success = QString::fromUtf8("Exito en la descompresión >") + s.fileErrorErr;
        // A file left by an earlier job must go first, or its text could be taken for the outcome
        // of this one.
        removeWorkFile(world, s.fileErrorErr);
        const bool written = writeJobBatch(s, world, command, failure, success);
        // The short circuit keeps a batch that was not written from being run.
        const bool started = written && runAndWait(world, s.fileBatch, kJobShowMode, options);
        QByteArray outcome;
        if (auto host = world.toHost(s.fileErrorErr.toStdString())) {
            QFile f(QString::fromStdString(host->string()));
            if (f.open(QIODevice::ReadOnly))
                outcome = f.readAll();
        }
        removeWorkFile(world, s.fileErrorErr);
        removeWorkFile(world, s.fileBatch);
        // The outcome text counts only when the job really started; a missing or unreadable file
        // leaves it empty.
        jobOk = started && evaluateOutcome(outcome, OutcomeForm::Message).succeeded;
        if (!written)
            o.reason = QStringLiteral("no se pudo escribir el archivo de proceso por lotes");
        else if (!started)
            o.reason = QStringLiteral("no se pudo iniciar el intérprete de comandos");
        else if (!jobOk)
            o.reason = archiverName(*a) + QStringLiteral(" informó un error");
    }

    // An empty folder is a failure even when the job reported success. If the job failed, the
    // reason set above is kept.
    if (topEntries(workDir).empty()) {
        // Nothing written: no folder is left behind.
        if (jobOk)
            o.reason = QStringLiteral("no contenía archivos");
        o.succeeded = false;
        return o;
    }
    // Whatever was written (after a failure too: the intact members) is put in place, never discarded.
    const Placement p = chooseExtractPlacement(workDir, o.archive);
    // Source and target lie under the archive's own directory, so this is a rename and not a copy.
    fs::rename(p.from, p.to, ec);
    if (ec)
        return failed(o, QStringLiteral("lo extraído no se pudo mover a ") +
                             QString::fromStdString(p.to.string()));
    // When the work folder itself was renamed, work must no longer remove it. When only its top
    // folder was moved out, automatic removal stays on and clears the emptied work folder.
    if (p.from == workDir)
        work.setAutoRemove(false);
    o.placedAt = p.to;
    // placedAt is set even when the job failed, so the summary can say where the partial contents
    // are.
    o.succeeded = jobOk;
    return o;
}

QString extractHereSummary(const std::vector<ExtractHereOutcome>& outcomes) {
    QString text;
    for (const ExtractHereOutcome& o : outcomes) {
        const QString archive = hostName(o.archive);
        if (o.succeeded) {
            // The two-argument form of arg replaces both places in one pass, so a "%2" inside a
            // file name is not expanded.
            text += QStringLiteral("%1: descomprimido en la carpeta %2").arg(archive, hostName(o.placedAt));
        } else {
            text += QStringLiteral("%1: no se pudo descomprimir; %2").arg(archive, o.reason);
            if (!o.placedAt.empty())
                text +=
                    QStringLiteral(" (lo que se extrajo está en la carpeta %1)").arg(hostName(o.placedAt));
        }
        text += QStringLiteral("\r\n");
    }
    return text;
}

} // namespace qb
