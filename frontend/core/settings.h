#pragma once
// QUILLBOX.INI: the paths of the outside programs (section "Quillbox") and the directory-list flag
// (section "Lista"), kept in the Windows directory C:\WINDOWS of the DOS world.
#include "frontend/core/compressor_chooser.h"
#include "frontend/core/quillbox_state.h"

#include <QString>

#include <filesystem>

namespace dos {
class World;
}

namespace qb {

inline constexpr const char* kSettingsDosPath = "C:\\WINDOWS\\QUILLBOX.INI";

// The host path of C:\WINDOWS\QUILLBOX.INI; empty when drive C: cannot be resolved (then every value
// reads as empty and nothing is written).
std::filesystem::path settingsFilePath(const dos::World& world);

// One value of a settings file; empty for a missing file, section or key; at most 127 characters.
QString readIniValue(const QString& section, const QString& key, const std::filesystem::path& file);
// Writes one value into a settings file, keeping the rest of the file. Failures are not reported.
void writeIniValue(const QString& section, const QString& key, const QString& value,
                   const std::filesystem::path& file);

// Reads the thirteen paths and the flag into the state, then refreshes the archiver chooser and
// returns its result for the main window to apply.
CompressorChoice loadSettings(QuillboxState& s, const std::filesystem::path& file);
// Writes all fourteen values (an empty one as "key=").
void saveSettings(const QuillboxState& s, const std::filesystem::path& file);
// The same on the settings file of a world (settingsFilePath).
CompressorChoice loadSettings(QuillboxState& s, const dos::World& world);
void saveSettings(const QuillboxState& s, const dos::World& world);

} // namespace qb
