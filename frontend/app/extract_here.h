#pragma once
// "Extraer aquí" of the file manager: each archive is extracted beside itself, by the same decompressor
// programs, batch file and outcome file as the extract window. The decompressor writes into a fresh
// work folder beside the archive; what it wrote is then put in place: a single top folder straight
// beside the archive, anything else as a folder named after the archive. So a half-written result never
// mixes with the files already there, and the name of the final folder need not be one DOS word.
#include "frontend/core/catalogue.h"
#include "frontend/core/quillbox_state.h"
#include "platform/task/run_and_wait.h"

#include <QString>

#include <filesystem>
#include <optional>
#include <vector>

namespace dos {
class World;
}

namespace qb {

struct ExtractPieces;

// The decompressor of an archive type ("zip" -> Pkunzip, "arj" -> Arj, ...), or nothing for a type no
// decompressor reads.
std::optional<Archiver> decompressorOfType(const QString& type);

// The DOS path of a decompressor: the configured one, else the program Quillbox put into
// C:\QUILLBOX\PROGRAMAS under the catalogue's file name when it is there; empty when there is neither.
QString decompressorPath(const QuillboxState& s, const dos::World& world, Archiver a);

// The command line that extracts every member of archive, with its stored paths, into targetDir
// (relative DOS names: the job runs in the archive's directory).
QString extractHereCommand(const ExtractPieces& row, const QString& programPath, const QString& archive,
                           const QString& targetDir);

// The name of the folder an archive's contents go to when they are not one top folder: the file name
// without its last extension ("cartas.zip" -> "cartas"); a name that is nothing but an extension or has
// none gets " (contenido)" appended, so the folder never takes the archive's own name.
QString extractFolderName(const QString& archiveFileName);

// base in dir when nothing has that name, else "base (2)", "base (3)", ...
std::filesystem::path freeNameIn(const std::filesystem::path& dir, const QString& base);

struct TopEntry {
    QString name;
    bool directory = false;
};
// The one top folder of an extraction (what the work folder holds), or nothing when it holds anything
// else: several entries, a single file, or nothing.
std::optional<QString> soleTopFolder(const std::vector<TopEntry>& entries);

// Where the contents of workDir go, beside archive: the sole top folder under its own name when that name
// is free there, else a free folder named after the archive (the work folder itself is renamed).
struct Placement {
    std::filesystem::path from;
    std::filesystem::path to;
};
Placement chooseExtractPlacement(const std::filesystem::path& workDir, const std::filesystem::path& archive);

struct ExtractHereOutcome {
    std::filesystem::path archive;
    bool succeeded = false;
    std::filesystem::path placedAt; // the folder that now holds the contents; empty when none was made
    QString reason;                 // why it failed, in the words of the message
};

// Extracts one archive (a host path) beside itself through a batch job in the world. The job runs with
// show mode 1 and options (the DOS box when the program installed one).
ExtractHereOutcome extractHere(QuillboxState& s, dos::World& world, const std::filesystem::path& archive,
                               const TaskOptions& options = {});

// The message that reports a run over several archives: one line per archive.
QString extractHereSummary(const std::vector<ExtractHereOutcome>& outcomes);

} // namespace qb
