#include "frontend/core/settings.h"

#include "frontend/core/catalogue.h"
#include "platform/dos/cp1252.h"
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
    // The file holds one Windows-1252 line per key. A character without a Windows-1252 form is stored
    // as '?' and a line break as a blank, so the key is still written rather than refused and left
    // holding its old value.
    QString storable = value;
    storable.replace(u'\r', u' ').replace(u'\n', u' ');
    const std::string bytes = dos::utf8ToCp1252Lossy(storable.toStdString());
    dos::writePrivateProfileString(section.toStdString(), key.toStdString(), dos::cp1252ToUtf8(bytes), file);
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
