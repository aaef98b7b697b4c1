#pragma once
// The search for the outside programs and the check of typed program paths, as logic over the DOS
// world: the configuration dialog fsetup shows the thirteen boxes this fills.
#include "frontend/core/catalogue.h"
#include "frontend/core/quillbox_state.h"

#include <QString>

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dos {
class World;
}

namespace qb {

// The boxes of the configuration dialog, in the dialog's order (not the catalogue's): the label
// beside each box and the settings key of the program it holds. The file searched for and the path
// it fills come from that key's catalogue entry.
struct SetupBox {
    const char* label;
    const char* settingsKey;
};
inline constexpr std::size_t kSetupBoxCount = 13;
const std::array<SetupBox, kSetupBoxCount>& setupBoxes();
const CatalogueEntry& setupBoxEntry(std::size_t box);

// The texts of the thirteen boxes.
using ProgramBoxes = std::array<QString, kSetupBoxCount>;
ProgramBoxes boxesFromState(const QuillboxState& s);
void boxesToState(const ProgramBoxes& boxes, QuillboxState& s);

// The name groups a directory's files are examined in, in this order. Every searched file name
// begins with one of these letters.
const std::array<const char*, 6>& searchPatterns();

// True when a host file name may be one of the searched files (the walk keeps only these).
bool isSearchedFileName(std::string_view hostName);

// Sets each box whose file is among files (lower-case names of plain files in directory, in the
// order read) to the directory with a trailing "\" and the file name in lower case.
void searchDirectory(std::string_view directory, const std::vector<std::string>& files, ProgramBoxes& boxes);

// Called with every directory the search enters (the dialog shows it in DirInSearch).
using SearchProgress = std::function<void(const std::string& directory)>;
// Walks every directory below root (depth first, file-system order) and runs searchDirectory on each;
// the root's own files are not searched. A later find overwrites an earlier one; boxes whose file is
// not found keep their text.
void searchDisk(const dos::World& world, std::string_view root, ProgramBoxes& boxes,
                const SearchProgress& progress = {});

// True when path names an existing file longer than 0 bytes; any error (bad name, device name,
// missing directory, drive not ready, a directory) gives false.
bool programFileOk(const dos::World& world, const QString& path);

// The first box that is not empty and fails programFileOk, or -1 when every box may be saved.
int firstBadBox(const dos::World& world, const ProgramBoxes& boxes);
// The text of the message for a box that failed programFileOk (lines each followed by CR LF).
QString badProgramPathText(const QString& boxText);

// The root of the program's drive: the first three characters of appDir in lower case ("c:\").
QString programDriveRoot(const QuillboxState& s);

} // namespace qb
