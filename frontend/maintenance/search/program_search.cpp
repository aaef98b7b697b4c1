/*
 * Looks for a fixed set of outside programs on a DOS drive and checks the paths given for them. A
 * box index, 0 to 12, leads through its settings key to a catalogue entry, which supplies both the
 * file name to look for and the QuillboxState member that stores the path. A disk search walks the
 * directories with a file-name filter, compares the kept names with those entries and writes the
 * hits into a ProgramBoxes array. That array is a working copy: the state changes here only when
 * boxesToState copies it back.
 */
#include "frontend/maintenance/search/program_search.h"

#include "frontend/core/messages.h"
#include "frontend/core/path_checks.h"
#include "frontend/maintenance/search/directory_walk.h"
#include "platform/dos/dos_world.h"

#include <sys/stat.h>

namespace qb {

const std::array<SetupBox, kSetupBoxCount>& setupBoxes() {
    static const std::array<SetupBox, kSetupBoxCount> boxes{{
        {"Arj", "Arj"},
        {"Arjsort", "Arjsort"},
        {"Rearj", "Rearj"},
        {"Rearj.cfg", "Rearj cfg"},
        {"Lha", "Lha"},
        {"Vex", "Vex"},
        {"Pkzip", "Pkzip"},
        {"Pkunzip", "Pkunzip"},
        {"Pkzipfix", "Pkzipfix"},
        {"Zip2exe", "Zip2exe"},
        {"Rar", "Rar"},
        {"Rcvt", "Rcvt"},
        {"Rcvt.cfg", "Rcvt cfg"},
    }};
    return boxes;
}

const CatalogueEntry& setupBoxEntry(std::size_t box) {
    // The catalogue is looked up once, on the first call, and the pointers are kept for the rest
    // of the run. Every settings key in setupBoxes must therefore have a catalogue entry, because
    // the pointer is dereferenced as it stands. An index of 13 or more makes at() throw
    // std::out_of_range.
    static const std::array<const CatalogueEntry*, kSetupBoxCount> entries = [] {
        std::array<const CatalogueEntry*, kSetupBoxCount> e{};
        for (std::size_t i = 0; i < kSetupBoxCount; ++i)
            e[i] = findCatalogueEntry(QString::fromLatin1(setupBoxes()[i].settingsKey));
        return e;
    }();
    return *entries.at(box);
}

ProgramBoxes boxesFromState(const QuillboxState& s) {
    ProgramBoxes boxes;
    for (std::size_t i = 0; i < kSetupBoxCount; ++i)
        boxes[i] = s.*(setupBoxEntry(i).value);
    return boxes;
}

void boxesToState(const ProgramBoxes& boxes, QuillboxState& s) {
    for (std::size_t i = 0; i < kSetupBoxCount; ++i)
        s.*(setupBoxEntry(i).value) = boxes[i];
}

const std::array<const char*, 6>& searchPatterns() {
    // "v*.*" comes last for the Vex archiver, whose file name begins with a letter the other groups
    // do not cover.
    static const std::array<const char*, 6> patterns{"a*.*", "r*.*", "l*.*", "p*.*", "z*.*", "v*.*"};
    return patterns;
}

bool isSearchedFileName(std::string_view hostName) {
    if (hostName.size() > 12) // every searched name is a DOS 8.3 name
        return false;
    // Only the host name is lowered, so the catalogue's file names must be lower case themselves
    // for the comparison to succeed.
    const std::string lower = dos::lower(hostName);
    for (std::size_t i = 0; i < kSetupBoxCount; ++i)
        if (lower == setupBoxEntry(i).fileName)
            return true;
    return false;
}

void searchDirectory(std::string_view directory, const std::vector<std::string>& files, ProgramBoxes& boxes) {
    const QString dir =
        addBackslash(QString::fromUtf8(directory.data(), static_cast<qsizetype>(directory.size())));
    // The pattern loop is the outer one, so files are taken group by group. A name that no pattern
    // covers would never fill its box, even if the walk had kept it.
    for (const char* pattern : searchPatterns())
        for (const std::string& file : files) {
            if (!dos::wildcardMatch(pattern, file))
                continue;
            for (std::size_t i = 0; i < kSetupBoxCount; ++i)
                if (file == setupBoxEntry(i).fileName)
                    boxes[i] = dir + QString::fromStdString(file);
        }
}

void searchDisk(const dos::World& world, std::string_view root, ProgramBoxes& boxes,
                const SearchProgress& progress) {
    // The filter runs during the walk, so d.files holds nothing but candidate names. An empty
    // progress function is skipped, since calling it would throw.
    walkDirectories(world, root, isSearchedFileName, [&](const WalkedDirectory& d) {
        if (progress)
            progress(d.dosPath);
        searchDirectory(d.dosPath, d.files, boxes);
    });
}

bool programFileOk(const dos::World& world, const QString& path) {
    const std::string dosPath = path.toStdString();
    // Device names are turned away before the path is resolved on the host.
    if (!dos::deviceName(dosPath).empty())
        return false;
    const auto host = world.toHostExisting(dosPath);
    if (!host)
        return false;
    struct stat sb {};
    return ::stat(host->c_str(), &sb) == 0 && S_ISREG(sb.st_mode) && sb.st_size > 0;
}

int firstBadBox(const dos::World& world, const ProgramBoxes& boxes) {
    // Empty boxes count as good, since a program may be left unconfigured. With box 0 empty, box 1
    // valid and box 2 naming a missing file, the result is 2.
    for (std::size_t i = 0; i < kSetupBoxCount; ++i)
        if (!boxes[i].isEmpty() && !programFileOk(world, boxes[i]))
            return static_cast<int>(i);
    return -1;
}

QString badProgramPathText(const QString& boxText) {
    const QStringList lines{QStringLiteral("Error de path o nombre en el archivo:"),
                            boxText,
                            QString(),
                            QStringLiteral("El path o el nombre del archivo "),
                            QStringLiteral("escrito esta incorrecto."),
                            QStringLiteral("Digite el path o el nombre del archivo"),
                            QStringLiteral("según las normas del DOS."),
                            QStringLiteral("Si no sabe donde se encuentran sus"),
                            QStringLiteral("archivos haga clic en el botón"),
                            QStringLiteral("\"Buscar\".")};
    return linesCrlf(lines);
}

QString programDriveRoot(const QuillboxState& s) {
    // An appDir of "C:\QB" gives "c:\".
    return s.appDir.left(3).toLower();
}

} // namespace qb
