#pragma once
// The saved directory list: every directory of the program's drive, collected by a walk and kept in
// the work file fileDirsTxt for the dialogs that offer destinations.
#include "frontend/core/quillbox_state.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <string_view>

namespace dos {
class World;
}

namespace qb {

// The values of dirListSetting: the check mark of "&Lista de directorios" as text.
inline const QString kDirListOn = QStringLiteral("-1");
inline const QString kDirListOff = QStringLiteral(" 0");

// Called with every directory the walk reaches (the windows use it to stay painted).
using CollectProgress = std::function<void(const std::string& directory)>;

// How a collected directory is written: the directory list dialog ends each one in "\", the
// start-up rebuild does not.
enum class DirSuffix { Backslash, None };

// Every directory below root in walk order (depth first, file-system order, parents before their
// children), each as root + the names on the way in lower case.
QStringList collectDirectories(const dos::World& world, std::string_view root, DirSuffix suffix,
                               const CollectProgress& progress = {});

// Writes the lines to s.fileDirsTxt (created or truncated), one per line. False when the file could
// not be written.
bool writeDirList(const QuillboxState& s, const dos::World& world, const QStringList& lines);

} // namespace qb
