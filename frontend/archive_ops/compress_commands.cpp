/*
 * Binds the Compress and Move commands to one shared window. Each handler stores its mode in the
 * window's state before calling openCompressWindow, so the choice is already in place while the
 * window opens.
 */
#include "frontend/archive_ops/compress_commands.h"

#include "frontend/archive_ops/fcomprimir.h"
#include "frontend/ui/command_registry.h"
#include "frontend/ui/main_window_api.h"

namespace qb {

void registerCompressCommands(CommandRegistry& registry) {
    registry.set(Command::Compress, [](MainWindowApi& w) {
        w.state().compressMode = true;
        openCompressWindow(w);
    });
    registry.set(Command::Move, [](MainWindowApi& w) {
        w.state().compressMode = false;
        openCompressWindow(w);
    });
}

} // namespace qb
