/*
 * Checks that the settings survive the trip from a QuillboxState through saveSettings to an INI
 * file and back through loadSettings. Round trips load into a second, empty state, so a failed
 * read cannot be hidden by values still present in the first. Where all keys matter, the tests
 * walk the catalogue, whose entries pair a settings key with a pointer to the state member that
 * holds its value. Other tests write the file's bytes themselves to fix the rules for length,
 * letter case, damage and foreign sections.
 */
#include "frontend/core/settings.h"

#include "frontend/core/catalogue.h"
#include "platform/dos/dos_world.h"
#include "temp_home.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// The World is needed only to resolve the path of the INI file, so it is a local of SetUp, while
// home and ini stay for the test body. gtest builds a new fixture object for each test, so the
// path is worked out again every time.
class Settings : public ::testing::Test {
protected:
    void SetUp() override {
        dos::World world = dos::World::open(home.prefix());
        ini = qb::settingsFilePath(world);
    }
    qbtest::TempHome home;
    fs::path ini;
};

TEST_F(Settings, LivesInTheWindowsDirectoryOfDriveC) {
    EXPECT_EQ(ini.filename(), "QUILLBOX.INI");
    // fs::equivalent compares the directories on disk, not their spelling, so this passes only
    // when WINDOWS already exists under drive C.
    EXPECT_TRUE(fs::equivalent(ini.parent_path(), home.driveC() / "WINDOWS"));
}

TEST_F(Settings, SavesAllFourteenKeysAndReadsThemBack) {
    qb::QuillboxState s;
    int n = 0;
    for (const qb::CatalogueEntry& e : qb::catalogue())
        s.*(e.value) = QStringLiteral("C:\\PROG%1\\").arg(++n) + QString::fromLatin1(e.fileName).toUpper();
    // Has to come after the loop, since a catalogue entry for this member would overwrite it with
    // a numbered path.
    s.dirListSetting = QStringLiteral("-1");
    qb::saveSettings(s, ini);

    const std::string text = qbtest::readFile(ini);
    EXPECT_NE(text.find("[Quillbox]"), std::string::npos);
    EXPECT_NE(text.find("[Lista]"), std::string::npos);
    EXPECT_NE(text.find("Rcvt cfg=C:\\PROG10\\RCVT.CFG\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Lista Directorios=-1\r\n"), std::string::npos) << text;

    qb::QuillboxState back;
    const qb::CompressorChoice choice = qb::loadSettings(back, ini);
    for (const qb::CatalogueEntry& e : qb::catalogue())
        EXPECT_EQ(back.*(e.value), s.*(e.value)) << e.settingsKey;
    EXPECT_TRUE(back.dirListOn());
    // Only archivers become entries: Rcvt cfg has a value as well, but does not appear in the
    // list.
    EXPECT_EQ(choice.entries, (QStringList{"Arj", "Lha", "Vex", "Pkzip", "Pkunzip", "Rar"}));
    EXPECT_TRUE(back.anyCompressorConfigured);
}

TEST_F(Settings, EmptyValuesAreWrittenAsKeyAndEqualsSign) {
    qb::QuillboxState s;
    s.pathVex = QStringLiteral("C:\\QUILLBOX\\PROGRAMAS\\VEX.EXE");
    s.dirListSetting = QStringLiteral(" 0");
    qb::saveSettings(s, ini);
    const std::string text = qbtest::readFile(ini);
    for (const qb::CatalogueEntry& e : qb::catalogue()) {
        const std::string key = std::string(e.settingsKey) + "=";
        EXPECT_NE(text.find(key), std::string::npos) << e.settingsKey;
        // These two members hold text, so only their key is looked for here. The others are empty
        // and must have the line end right after the equals sign.
        if (e.value != &qb::QuillboxState::pathVex && e.value != &qb::QuillboxState::dirListSetting) {
            EXPECT_NE(text.find(key + "\r\n"), std::string::npos) << e.settingsKey;
        }
    }
    // The blank in front of the 0 belongs to the value and must reach the file unchanged.
    EXPECT_NE(text.find("Lista Directorios= 0"), std::string::npos) << text;

    qb::QuillboxState back;
    const qb::CompressorChoice choice = qb::loadSettings(back, ini);
    EXPECT_FALSE(back.dirListOn());
    EXPECT_EQ(back.pathVex, s.pathVex);
    EXPECT_TRUE(back.pathArj.isEmpty());
    EXPECT_EQ(choice.entries, QStringList{"Vex"});
}

TEST_F(Settings, LongValuesAreCutTo127Characters) {
    // Lengths at, just above and far above the limit. The 128th character of the second value is a
    // "c", so a cut one place too late would show in the comparison; the third value loses 73
    // characters.
    const std::string v127(127, 'a'), v128 = std::string(127, 'b') + "c", v200(200, 'd');
    qbtest::writeFile(ini, "[Quillbox]\r\nArj=" + v127 + "\r\nLha=" + v128 + "\r\nVex=" + v200 + "\r\n");
    qb::QuillboxState s;
    qb::loadSettings(s, ini);
    EXPECT_EQ(s.pathArj, QString::fromStdString(v127));
    EXPECT_EQ(s.pathLha, QString::fromStdString(std::string(127, 'b')));
    EXPECT_EQ(s.pathVex, QString::fromStdString(std::string(127, 'd')));
}

TEST_F(Settings, MissingFileReadsAsNothingConfiguredAndIsNotCreated) {
    ASSERT_FALSE(fs::exists(ini));
    qb::QuillboxState s;
    // Loading must overwrite this with an empty text. If absent keys were skipped, an old path
    // would stay and look configured.
    s.pathArj = QStringLiteral("stale");
    const qb::CompressorChoice choice = qb::loadSettings(s, ini);
    for (const qb::CatalogueEntry& e : qb::catalogue())
        EXPECT_TRUE((s.*(e.value)).isEmpty()) << e.settingsKey;
    EXPECT_TRUE(choice.noArchiverMessageDue);
    EXPECT_FALSE(s.anyCompressorConfigured);
    EXPECT_FALSE(fs::exists(ini));
}

TEST_F(Settings, DamagedFileReadsWithoutCrashAndSavingRepairsIt) {
    std::string garbage;
    // Since 131 is odd, the sequence 7, 138, 13 and so on passes through all 256 byte values
    // before it repeats, sixteen times in all. The data thus includes NUL, line ends, brackets and
    // equals signs, and is the same on every run.
    for (int i = 0; i < 4096; ++i)
        garbage += static_cast<char>((i * 131 + 7) % 256);
    qbtest::writeFile(ini, garbage);
    qb::QuillboxState s;
    // No value from this read is checked, only that it returns. What it leaves in s goes into the
    // save below, apart from the two members set next.
    qb::loadSettings(s, ini);
    s.pathRar = QStringLiteral("C:\\RAR\\RAR.EXE");
    s.dirListSetting = QStringLiteral("-1");
    qb::saveSettings(s, ini);
    qb::QuillboxState back;
    qb::loadSettings(back, ini);
    EXPECT_EQ(back.pathRar, s.pathRar);
    EXPECT_TRUE(back.dirListOn());
}

TEST_F(Settings, OtherContentOfTheFileIsKeptAndKeysMatchWithoutCase) {
    // The section and both keys are spelled in another case than the names used for saving, and a
    // foreign section stands in front of them.
    qbtest::writeFile(ini, "[Otros]\r\nClave=valor\r\n[QUILLBOX]\r\narj=C:\\ARJ\\ARJ.EXE\r\n"
                           "RCVT CFG=C:\\RAR\\RCVT.CFG\r\n");
    qb::QuillboxState s;
    qb::loadSettings(s, ini);
    EXPECT_EQ(s.pathArj, QStringLiteral("C:\\ARJ\\ARJ.EXE"));
    EXPECT_EQ(s.pathRcvtCfg, QStringLiteral("C:\\RAR\\RCVT.CFG"));
    qb::saveSettings(s, ini);
    EXPECT_EQ(qb::readIniValue(QStringLiteral("Otros"), QStringLiteral("Clave"), ini),
              QStringLiteral("valor"));
    EXPECT_EQ(qb::readIniValue(QStringLiteral("Quillbox"), QStringLiteral("Arj"), ini),
              QStringLiteral("C:\\ARJ\\ARJ.EXE"));
}

TEST_F(Settings, AccentedPathsSurviveTheWindows1252File) {
    qb::QuillboxState s;
    s.pathLha = QString::fromUtf8("C:\\UTILIDAD\\AÑO\\LHA.EXE");
    qb::saveSettings(s, ini);
    // Ñ is the single byte D1 in Windows-1252 but two bytes in UTF-8, so this tells the two
    // encodings apart. The escape ends before the O because O is not a hexadecimal digit.
    EXPECT_NE(qbtest::readFile(ini).find("A\xD1O"), std::string::npos);
    qb::QuillboxState back;
    qb::loadSettings(back, ini);
    EXPECT_EQ(back.pathLha, s.pathLha);
}

TEST_F(Settings, ValuesTheFileCannotHoldAreStillWritten) {
    qb::QuillboxState s;
    // The first save puts a good path in the file. If the second save rejected the new value, the
    // old path would come back and the test would fail.
    s.pathArj = QStringLiteral("C:\\OLD\\ARJ.EXE");
    qb::saveSettings(s, ini);
    s.pathArj = QString::fromUtf8("C:\\Ω\\ARJ.EXE");
    // Written as it stands, the line break would start a second Lha line. CR and LF each become a
    // blank, hence the two blanks expected below, and Ω, which Windows-1252 does not have, becomes
    // a question mark.
    s.pathLha = QStringLiteral("C:\\LHA\r\nLha=C:\\OTRO.EXE");
    qb::saveSettings(s, ini);
    qb::QuillboxState back;
    qb::loadSettings(back, ini);
    EXPECT_EQ(back.pathArj, QStringLiteral("C:\\?\\ARJ.EXE"));
    EXPECT_EQ(back.pathLha, QStringLiteral("C:\\LHA  Lha=C:\\OTRO.EXE"));
}

TEST(SettingsWithoutDriveC, ReadsNothingAndWritesNothing) {
    qbtest::TempHome home;
    dos::World world = dos::World::open(home.prefix());
    // Only the mapping goes away; the directory of drive C remains on the host. A write that
    // bypassed the mapping could still succeed, which is why the last check looks for the file
    // there.
    world.drives().remove('C');
    EXPECT_TRUE(qb::settingsFilePath(world).empty());
    qb::QuillboxState s;
    s.pathArj = QStringLiteral("C:\\ARJ.EXE");
    qb::saveSettings(s, world);
    // Without a settings file the load still clears the state, so the path set above must be gone.
    const qb::CompressorChoice choice = qb::loadSettings(s, world);
    EXPECT_TRUE(s.pathArj.isEmpty());
    EXPECT_TRUE(choice.noArchiverMessageDue);
    EXPECT_FALSE(std::filesystem::exists(home.driveC() / "WINDOWS" / "QUILLBOX.INI"));
}

} // namespace
