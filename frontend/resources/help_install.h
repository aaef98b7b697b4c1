#pragma once
// Puts the help file shipped with the program into the program directory of the DOS world.
#include <QByteArray>

#include <filesystem>

namespace dos {
class World;
}

namespace qb {

// The help text shipped with the program (UTF-8).
QByteArray shippedHelpText();

// Writes the shipped help file as C:\QUILLBOX\QUILLBOX.HLP (Windows-1252, CR LF) when the world has
// none; an existing file is left as it is. Returns false when it was missing and could not be written.
bool installHelpFile(const dos::World& world);

} // namespace qb
