// Private-profile files: lookup without regard to case, in-place updates that keep the rest of the
// file, size cuts, missing files and damaged files that must not be lost.
#include "platform/dos/private_profile.h"
#include "temp_home.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Each test puts known bytes in an INI file in a temporary home, calls the read or write function,
// then compares the value read back or the whole file. Comparing whole files is what shows that an
// update left comments, blank lines and foreign bytes alone. The file holds Windows-1252 text with
// CRLF line ends, while callers pass and receive UTF-8. This sample carries the awkward cases:
// blanks around "=" and after a value, a quoted value, and a comment between keys.
const std::string kFixture = "; Quillbox settings\r\n"
                             "[Quillbox]\r\n"
                             "Arj=C:\\ARJ\\ARJ.EXE\r\n"
                             "Rcvt cfg = C:\\RAR\\RCVT.CFG  \r\n"
                             "; a comment between keys\r\n"
                             "Quoted=\"C:\\Q\"\r\n"
                             "\r\n"
                             "[Lista]\r\n"
                             "Lista Directorios=-1\r\n";

class PrivateProfile : public ::testing::Test {
protected:
    qbtest::TempHome home;
    // Built from home, so it must stay declared after it. Only the path is set here; the file does
    // not exist until a test writes it.
    fs::path ini = home.root() / "QUILLBOX.INI";

    // The default is empty, so a missing key, a missing section and an empty value look the same
    // through this helper. Tests that must tell them apart pass their own default or look at the
    // raw file.
    std::string get(std::string_view section, std::string_view key, std::size_t size = 128) {
        return dos::getPrivateProfileString(section, key, "", size, ini);
    }
};

TEST_F(PrivateProfile, ReadsWithoutRegardToCase) {
    qbtest::writeFile(ini, kFixture);
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    // Values lose their outer blanks and their quotes. A key must match whole and in its own
    // section: "Rcvt" does not find "Rcvt cfg", and a comment line is not a key.
    const Case cases[] = {
        {"Quillbox", "Arj", "C:\\ARJ\\ARJ.EXE"},
        {"QUILLBOX", "arj", "C:\\ARJ\\ARJ.EXE"},
        {"quillbox", "RCVT CFG", "C:\\RAR\\RCVT.CFG"},
        {"Quillbox", "Quoted", "C:\\Q"},
        {"lista", "lista directorios", "-1"},
        {"Quillbox", "Lista Directorios", ""},
        {"Quillbox", "Rcvt", ""},
        {"Nada", "Arj", ""},
        {"Quillbox", "; a comment between keys", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(get(c.section, c.key), c.value) << c.section << "/" << c.key;
    EXPECT_EQ(dos::getPrivateProfileString("Nada", "Arj", "por defecto", 128, ini), "por defecto");
    EXPECT_EQ(dos::getPrivateProfileString("Quillbox", "Arj", "x", 128, home.root() / "missing.ini"), "x");
    EXPECT_EQ(dos::getPrivateProfileString("Quillbox", "Arj", "x", 128, home.root()), "x"); // a directory
}

TEST_F(PrivateProfile, ReadsAreCutToTheBufferSize) {
    const std::string longValue = "C:\\" + std::string(200, 'A');
    qbtest::writeFile(ini,
                      "[Quillbox]\r\nArj=" + longValue + "\r\nAcento=" + std::string(130, '\xF3') + "\r\n");
    // The size includes room for a closing NUL, so 128 gives 127 characters, 4 gives "C:\" and 1
    // gives nothing. Size 0 must also give nothing, so size - 1 must not wrap round.
    EXPECT_EQ(get("Quillbox", "Arj"), longValue.substr(0, 127));
    EXPECT_EQ(get("Quillbox", "Arj", 4), "C:\\");
    EXPECT_EQ(get("Quillbox", "Arj", 1), "");
    EXPECT_EQ(get("Quillbox", "Arj", 0), "");
    // The cut counts characters of the file, not bytes of UTF-8.
    std::string accents;
    for (int i = 0; i < 127; ++i)
        accents += "ó";
    // The file has 130 bytes of F3, each one ó. The cut leaves 127 of them, which come back as 254
    // bytes of UTF-8.
    EXPECT_EQ(get("Quillbox", "Acento"), accents);
    // The default is cut by the same rule as a stored value.
    EXPECT_EQ(dos::getPrivateProfileString("X", "Y", std::string(300, 'd'), 128, ini), std::string(127, 'd'));
}

TEST_F(PrivateProfile, UpdatesInPlaceAndKeepsTheRest) {
    qbtest::writeFile(ini, kFixture);
    ASSERT_TRUE(dos::writePrivateProfileString("QUILLBOX", "rcvt CFG", "D:\\RCVT.CFG", ini));
    ASSERT_TRUE(dos::writePrivateProfileString("lista", "Lista Directorios", " 0", ini));
    std::string expected = kFixture;
    // The 28 characters are the whole old line without its line end, both closing blanks included.
    // The key keeps its spelling and its blank before "="; everything after "=" is replaced.
    expected.replace(expected.find("Rcvt cfg = C:\\RAR\\RCVT.CFG  "), 28, "Rcvt cfg =D:\\RCVT.CFG");
    // The blank in " 0" is written as given and only dropped on reading.
    expected.replace(expected.find("=-1"), 3, "= 0");
    EXPECT_EQ(qbtest::readFile(ini), expected);
    EXPECT_EQ(get("Quillbox", "Rcvt cfg"), "D:\\RCVT.CFG");
    EXPECT_EQ(get("Lista", "Lista Directorios"), "0");

    ASSERT_TRUE(dos::writePrivateProfileString("Quillbox", "Arj", "", ini)); // empty value: "Arj="
    // Checked in the raw file because get() returns the same empty string for a key that was
    // removed.
    EXPECT_NE(qbtest::readFile(ini).find("\r\nArj=\r\n"), std::string::npos);
    EXPECT_EQ(get("Quillbox", "Arj"), "");
}

TEST_F(PrivateProfile, AppendsNewKeysToTheirSectionAndNewSectionsAtTheEnd) {
    qbtest::writeFile(ini, kFixture);
    ASSERT_TRUE(dos::writePrivateProfileString("Quillbox", "Zip2exe", "C:\\PK\\ZIP2EXE.EXE", ini));
    ASSERT_TRUE(dos::writePrivateProfileString("Nueva", "Clave con blancos", "Configuración", ini));
    std::string expected = kFixture;
    // The + 2 steps over the line end of the Quoted line, so the new key is expected right after
    // the last key and before the blank line that separates the sections.
    expected.insert(expected.find("\r\n\r\n[Lista]") + 2, "Zip2exe=C:\\PK\\ZIP2EXE.EXE\r\n");
    // A new section is set off by a blank line, and ó is stored as the single byte F3.
    expected += "\r\n[Nueva]\r\nClave con blancos=Configuraci\xF3n\r\n";
    EXPECT_EQ(qbtest::readFile(ini), expected);
    EXPECT_EQ(get("nueva", "CLAVE CON BLANCOS"), "Configuración");
}

TEST_F(PrivateProfile, WritesANewFileAndLeavesNoTemporaryBehind) {
    ASSERT_TRUE(dos::writePrivateProfileString("Quillbox", "Arj", "C:\\ARJ.EXE", ini));
    ASSERT_TRUE(dos::writePrivateProfileString("Quillbox", "Lha", "C:\\LHA.EXE", ini));
    // The first section of a new file gets no blank line before it, and the second call extends
    // that section instead of opening another.
    EXPECT_EQ(qbtest::readFile(ini), "[Quillbox]\r\nArj=C:\\ARJ.EXE\r\nLha=C:\\LHA.EXE\r\n");
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(home.root()))
        if (e.is_regular_file())
            files.push_back(e.path());
    // Comparing the full list of regular files makes any leftover beside the INI file fail the
    // test.
    EXPECT_EQ(files, std::vector<fs::path>{ini});
}

TEST_F(PrivateProfile, RefusesWhatItCannotWrite) {
    qbtest::writeFile(ini, kFixture);
    EXPECT_FALSE(dos::writePrivateProfileString("Quillbox", "Arj", "a\u0101", ini)); // no Windows-1252 form
    // Written as it is, the line break would split the value and leave "lines" as a line of its
    // own.
    EXPECT_FALSE(dos::writePrivateProfileString("Quillbox", "Arj", "two\r\nlines", ini));
    EXPECT_FALSE(dos::writePrivateProfileString("Quillbox", "", "x", ini));
    EXPECT_FALSE(dos::writePrivateProfileString("", "Arj", "x", ini));
    // The four refusals above must leave the file unchanged to the byte.
    EXPECT_EQ(qbtest::readFile(ini), kFixture);
    EXPECT_FALSE(dos::writePrivateProfileString("Quillbox", "Arj", "x", home.root() / "no" / "dir.ini"));
    // A missing parent directory is an error; it is not created on the way.
    EXPECT_FALSE(fs::exists(home.root() / "no"));
    EXPECT_FALSE(dos::writePrivateProfileString("Quillbox", "Arj", "x", home.root()));
}

TEST_F(PrivateProfile, DamagedOrBinaryFileIsNeverLost) {
    std::string garbage;
    // 37 is odd, so the 512 steps run through all 256 byte values twice, NUL, CR, LF and "[" among
    // them.
    for (int i = 0; i < 512; ++i)
        garbage.push_back(static_cast<char>((i * 37 + 11) % 256));
    using namespace std::string_literals;
    // The s suffix keeps the NUL bytes; as a plain C string the literal would end at the first
    // one.
    const std::string original = garbage + "\r\n[Quillbox]\r\nArj=\x00\xFF old\r\n\x00\x01tail no line end"s;
    qbtest::writeFile(ini, original);

    EXPECT_EQ(get("Quillbox", "Arj").substr(0, 1), std::string(1, '\0'));
    ASSERT_TRUE(dos::writePrivateProfileString("Quillbox", "Arj", "C:\\ARJ.EXE", ini));
    ASSERT_TRUE(dos::writePrivateProfileString("Lista", "Lista Directorios", "-1", ini));
    std::string expected = original;
    const std::string oldLine = "Arj=\x00\xFF old"s;
    expected.replace(expected.find(oldLine), oldLine.size(), "Arj=C:\\ARJ.EXE");
    // The old file ends without a line end, so the first CRLF closes its last line and the second
    // makes the blank line before the new section.
    expected += "\r\n\r\n[Lista]\r\nLista Directorios=-1\r\n";
    EXPECT_EQ(qbtest::readFile(ini), expected);
    EXPECT_EQ(get("Quillbox", "Arj"), "C:\\ARJ.EXE");
    EXPECT_EQ(get("Lista", "Lista Directorios"), "-1");
}

TEST_F(PrivateProfile, UnwritableDirectoryKeepsTheFile) {
    // Permission bits do not stop root, so the write below would not be refused.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write every directory";
    const fs::path dir = home.root() / "ro";
    qbtest::writeFile(dir / "QUILLBOX.INI", kFixture);
    // The directory can still be listed and entered, so the file stays readable, but nothing can
    // be created or renamed in it. The mode of the file itself is not changed.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(dos::writePrivateProfileString("Quillbox", "Arj", "x", dir / "QUILLBOX.INI"));
    EXPECT_EQ(qbtest::readFile(dir / "QUILLBOX.INI"), kFixture);
}

TEST_F(PrivateProfile, FollowsALinkInsteadOfReplacingIt) {
    const fs::path real = home.root() / "real.ini";
    qbtest::writeFile(real, "[Quillbox]\r\nArj=old\r\n");
    fs::create_symlink(real, ini);
    ASSERT_TRUE(dos::writePrivateProfileString("Quillbox", "Arj", "new", ini));
    // Renaming a new file over the link would leave a regular file here and the old text in
    // real.ini; this check and the next rule out both.
    EXPECT_TRUE(fs::is_symlink(ini));
    EXPECT_EQ(qbtest::readFile(real), "[Quillbox]\r\nArj=new\r\n");
}

} // namespace
