#pragma once
// Writing a changed archive: the members kept from the old archive copied byte for byte (or, where a
// member's bytes could not be located, packed again from its decoded data), the new ones after them, all
// into a new file beside the archive that replaces it only once it is complete.
#include "tools/lha/lha_tool.h"

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace lha {

struct CopiedMember {
    std::size_t index; // into the old archive's members
};

using OutputMember = std::variant<CopiedMember, std::vector<std::uint8_t>>;

// Kept members of the old archive that cannot be copied are packed again here (decoded through a second
// walk of the old archive). False with why when the old archive could not be read back.
bool writeArchive(const std::filesystem::path& target, const std::filesystem::path& oldArchive,
                  const ArchiveContents& old, const std::vector<OutputMember>& members, std::string& why);

} // namespace lha
