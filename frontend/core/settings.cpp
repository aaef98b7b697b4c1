#include "frontend/core/settings.h"

#include "frontend/core/catalogue.h"
#include "platform/dos/dos_world.h"
#include "platform/dos/private_profile.h"

namespace qb {

namespace {
// The buffer a settings value is read into: 127 characters and the terminating zero.
constexpr std::size_t kValueBuffer = 128;
} // namespace

std::filesystem::path settingsFilePath(const dos::World& world) {
    auto host = world.toHost(kSettingsDosPath);
    if (!host)
        return {};
    return *host;
}

QString readIniValue(const QString& section, const QString& key, const std::filesystem::path& file) {
    if (file.empty())
        return {};
    const std::string value =
        dos::getPrivateProfileString(section.toStdString(), key.toStdString(), "", kValueBuffer, file);
    return QString::fromStdString(value).left(static_cast<qsizetype>(kValueBuffer - 1));
}

void writeIniValue(const QString& section, const QString& key, const QString& value,
                   const std::filesystem::path& file) {
    if (file.empty())
        return;
    dos::writePrivateProfileString(section.toStdString(), key.toStdString(), value.toStdString(), file);
}

CompressorChoice loadSettings(QuillboxState& s, const std::filesystem::path& file) {
    for (const CatalogueEntry& e : catalogue())
        s.*(e.value) =
            readIniValue(QString::fromLatin1(e.settingsSection), QString::fromLatin1(e.settingsKey), file);
    return refreshCompressorChooser(s);
}

void saveSettings(const QuillboxState& s, const std::filesystem::path& file) {
    for (const CatalogueEntry& e : catalogue())
        writeIniValue(QString::fromLatin1(e.settingsSection), QString::fromLatin1(e.settingsKey),
                      s.*(e.value), file);
}

CompressorChoice loadSettings(QuillboxState& s, const dos::World& world) {
    return loadSettings(s, settingsFilePath(world));
}

void saveSettings(const QuillboxState& s, const dos::World& world) {
    saveSettings(s, settingsFilePath(world));
}

} // namespace qb
