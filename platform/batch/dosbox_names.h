#pragma once
// The names a DOS program sees inside DOSBox. DOSBox shows every host name that is not a valid 8.3
// name (longer than eight characters, an extension longer than three, blanks) under a short alias of
// its own ("Documentos" -> DOCUME~1, "nombre.largo.txt" -> NOMBRE~1.TXT), numbered per directory in
// the order in which the host's directory read returns the names (not sorted). To change into such a
// directory, or to name such a file, the interpreter has to spell the alias exactly as DOSBox will,
// so it derives it the same way from the same directory read.
#include "platform/dos/dos_world.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace batch {

// The 8.3 name DOSBox gives each host name of one directory (all of its entries in the order the
// directory read returns them, "." and ".." left out), keyed by the host name: dos::shortNamesOf, the
// rule the stand-ins resolve aliases by.
std::map<std::string, std::string> dosboxShortNames(const std::vector<std::string>& hostNames);

// The path under which a DOS program inside DOSBox reaches a DOS path of the world: the drive letter,
// then each existing component as DOSBox spells it (the alias of a long name, upper case otherwise);
// components that do not exist yet are kept upper case as given. Nothing for a path on a drive that
// is not mapped.
std::optional<std::string> dosboxPath(const dos::World& world, std::string_view dosPath);

// The command tail with every argument that holds a drive path ("C:\..." alone or after a switch or
// a list-file marker, as in "-x@c:\quillbox\files.exc") rewritten by dosboxPath; other text is kept
// as it is, blanks included.
std::string dosboxTail(const dos::World& world, std::string_view tail);

} // namespace batch
