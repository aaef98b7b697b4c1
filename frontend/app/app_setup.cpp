#include "frontend/app/app_setup.h"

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

namespace qb {

std::optional<dos::World> openWorldOrExplain() {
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

} // namespace qb
