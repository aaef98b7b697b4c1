#pragma once
// Registers the Compress and Move commands of the main window.
namespace qb {

class CommandRegistry;

// Compress: compressMode = True, then the compress window; Move: compressMode = False, then the same.
void registerCompressCommands(CommandRegistry& registry);

} // namespace qb
