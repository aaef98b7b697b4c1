// The zip programs without a DOS world: names read from archives made elsewhere, the verbose listing's
// columns, the way back from a listed name to its member, and extraction that never leaves its target.
#include "temp_home.h"
#include "tools/standin/listing_layout.h"
#include "tools/zip/zip_archive.h"
#include "tools/zip/zip_commands.h"
#include "tools/zip/zip_listing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

namespace {

namespace fs = std::filesystem;
using ziptool::Member;

// An archive written member by member with libzip as other tools write them: raw name bytes, the
// system that made it, Unix mode bits.
struct RawMember {
    std::string rawName;
    std::string data;
    zip_uint8_t opsys = ZIP_OPSYS_DOS;
    std::uint32_t unixMode = 0;
};

void makeRawArchive(const fs::path& path, const std::vector<RawMember>& members) {
    int err = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(za, nullptr);
    for (const RawMember& m : members) {
        zip_source_t* src = zip_source_buffer(za, m.data.data(), m.data.size(), 0);
        const zip_int64_t idx = zip_file_add(za, m.rawName.c_str(), src, ZIP_FL_ENC_RAW);
        ASSERT_GE(idx, 0) << m.rawName;
        zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(idx), 0, m.opsys,
                                         m.opsys == ZIP_OPSYS_UNIX ? (m.unixMode << 16) : 0x20);
    }
    ASSERT_EQ(zip_close(za), 0);
}

std::vector<std::string> namesOf(const fs::path& zip) {
    std::string why;
    auto r = ziptool::ZipReader::open(zip, why);
    EXPECT_TRUE(r) << why;
    std::vector<std::string> out;
    if (r)
        for (const Member& m : r->members())
            out.push_back(m.name);
    return out;
}

TEST(ZipNames, DosCodePageUnicodeMarkAndUnixBytes) {
    qbtest::TempHome home;
    const fs::path zip = home.root() / "names.zip";
    // "AÑO.TXT" from a DOS program: Ñ is 0xA5 in code page 850 (and 437). "CAFÉ.TXT": É is 0x90 in both.
    // A Unix tool that wrote UTF-8 bytes without the mark; and a plain ASCII name.
    makeRawArchive(zip, {{"A\xA5O.TXT", "1"},
                         {"CAF\x90.TXT", "2"},
                         {"canci\xC3\xB3n.txt", "3", ZIP_OPSYS_UNIX, 0100644},
                         {"plain.txt", "4"}});
    EXPECT_EQ(namesOf(zip), (std::vector<std::string>{"AÑO.TXT", "CAFÉ.TXT", "canción.txt", "plain.txt"}));

    // The table of the decoding rule itself: the UTF-8 mark wins; code page 437 differs from 850 in the
    // accented capitals (0xB5 is Á in 850, ╡ in 437).
    struct Case {
        std::string raw;
        bool marked, unix;
        std::string codePage, expected;
    };
    const std::vector<Case> cases = {
        {"\xC3\x91", true, false, "850", "Ñ"},
        {"\xB5", false, false, "850", "Á"},
        {"\xB5", false, false, "437", "╡"},
        {"\xC3\xB1", false, true, "850", "ñ"},   // well-formed UTF-8 from Unix
        {"\xA4", false, true, "850", "ñ"},       // not UTF-8 even from Unix: the code page
        {"\xC3\xB1", false, false, "850", "├▒"}, // from DOS: the code page, whatever it looks like
    };
    for (const Case& c : cases)
        EXPECT_EQ(ziptool::decodeMemberName(c.raw, c.marked, c.unix, c.codePage), c.expected) << c.raw;
}

TEST(ZipNames, OurArchivesCarryTheRealNamesAsMarkedUtf8) {
    qbtest::TempHome home;
    const fs::path src = home.root() / "Año nuevo — informe.txt";
    qbtest::writeFile(src, "datos");
    const fs::path zip = home.root() / "out.zip";
    std::string why;
    ASSERT_TRUE(ziptool::writeArchive(zip, {{src, "Carpeta/Año nuevo — informe.txt"}}, {}, {}, {}, why))
        << why;
    EXPECT_EQ(namesOf(zip), std::vector<std::string>{"Carpeta/Año nuevo — informe.txt"});
    int err = 0;
    zip_t* za = zip_open(zip.c_str(), ZIP_RDONLY, &err);
    ASSERT_NE(za, nullptr);
    // Strict reading converts unmarked names from code page 437; a marked name comes back unchanged.
    EXPECT_STREQ(zip_get_name(za, 0, ZIP_FL_ENC_STRICT), "Carpeta/Año nuevo — informe.txt");
    zip_discard(za);
}

TEST(ZipWrite, UpdatesLeaveNoWorkFileAndDeletingEveryMemberRemovesTheArchive) {
    qbtest::TempHome home;
    const fs::path dir = home.root() / "arch";
    qbtest::writeFile(dir / "a.txt", "uno");
    qbtest::writeFile(dir / "b.txt", "dos");
    const fs::path zip = dir / "x.zip";
    std::string why;
    ASSERT_TRUE(ziptool::writeArchive(zip, {{dir / "a.txt", "a.txt"}}, {}, {}, {}, why)) << why;
    ASSERT_TRUE(ziptool::writeArchive(zip, {{dir / "b.txt", "b.txt"}}, {}, {}, {}, why)) << why;
    EXPECT_EQ(namesOf(zip), (std::vector<std::string>{"a.txt", "b.txt"}));
    // A source that cannot be read while the archive is written (a directory): the archive stays as it
    // was.
    const std::string before = qbtest::readFile(zip);
    fs::create_directories(dir / "sub");
    EXPECT_FALSE(ziptool::writeArchive(zip, {{dir / "sub", "sub"}}, {}, {}, {}, why));
    EXPECT_EQ(qbtest::readFile(zip), before);
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir))
        left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"a.txt", "b.txt", "sub", "x.zip"})) << "no work file is left";
    ASSERT_TRUE(ziptool::writeArchive(zip, {}, {"a.txt", "b.txt"}, {}, {}, why)) << why;
    EXPECT_FALSE(fs::exists(zip));
}

// PKZIP killed while it writes: the old archive stays and the new file it was writing is gone.
TEST(ZipWrite, AnInterruptedUpdateLeavesTheOldArchiveAndNoWorkFile) {
    qbtest::TempHome home;
    const fs::path dir = home.root() / "arch";
    qbtest::writeFile(dir / "a.txt", "uno");
    std::string big(24 << 20, '\0');
    unsigned x = 7;
    for (char& ch : big) {
        x = x * 1103515245u + 12345u;
        ch = static_cast<char>(x >> 24);
    }
    qbtest::writeFile(dir / "grande.bin", big);
    const fs::path zip = dir / "x.zip";
    std::string why;
    ASSERT_TRUE(ziptool::writeArchive(zip, {{dir / "a.txt", "a.txt"}}, {}, {}, {}, why)) << why;
    const std::string before = qbtest::readFile(zip);

    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        const std::string program = (qbtest::binDir() / "pkzip").string();
        ::execl(program.c_str(), program.c_str(), "-a", zip.c_str(), "-ex", (dir / "grande.bin").c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    // The progress line of the big file comes once the new archive is being written.
    std::string seen;
    char buf[256];
    while (seen.find("grande.bin") == std::string::npos) {
        const ssize_t n = ::read(out[0], buf, sizeof buf);
        if (n <= 0)
            break;
        seen.append(buf, static_cast<std::size_t>(n));
    }
    ASSERT_NE(seen.find("Deflating: grande.bin"), std::string::npos) << seen;
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(out[0]);
    EXPECT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) != 0));
    EXPECT_EQ(qbtest::readFile(zip), before);
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir))
        left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"a.txt", "grande.bin", "x.zip"}));
}

TEST(ZipWrite, TheCommentIsTheRedirectedFileOrTheTypedLinesUpToAnEmptyOne) {
    qbtest::TempHome home;
    qbtest::writeFile(home.root() / "a.txt", "uno");
    const struct {
        bool typed;
        std::string input, comment;
    } cases[] = {
        {false, "primera\r\nsegunda\r\n\r\ncuarta\r\n", "primera\r\nsegunda\r\n\r\ncuarta"},
        {false, "hasta aqui\x1A y no mas", "hasta aqui"},
        {true, "primera\r\nsegunda\r\n\r\ncuarta\r\n", "primera\r\nsegunda"},
        {true, "sola\x1A", "sola"},
        {true, "", ""},
    };
    for (const auto& c : cases) {
        const fs::path zip = home.root() / "c.zip";
        fs::remove(zip);
        std::istringstream in(c.input);
        std::ostringstream out, err;
        standin::Console console("pkzip", out, err, standin::ConsoleText::Host);
        ASSERT_EQ(ziptool::runPkzip({"-a", zip.string(), "-z", (home.root() / "a.txt").string()},
                                    standin::Paths::host(), console, {in, -1, c.typed}),
                  0)
            << err.str();
        std::string why;
        auto r = ziptool::ZipReader::open(zip, why);
        ASSERT_TRUE(r) << why;
        EXPECT_EQ(r->comment(), c.comment) << c.input;
        EXPECT_EQ(out.str().find("Zip comment:") != std::string::npos, c.typed);
    }
}

Member member(const std::string& name, std::uint64_t size, std::uint64_t packed, bool encrypted = false) {
    Member m;
    m.name = name;
    m.rawName = name;
    m.directory = name.ends_with("/");
    m.size = size;
    m.packedSize = packed;
    m.method = packed == size ? 0 : 8;
    m.modified = 1766275200; // 2025-12-21 00:00 UTC
    m.encrypted = encrypted;
    return m;
}

TEST(ZipListing, VerboseListingPutsEveryFieldWhereTheCutsReadIt) {
    const std::vector<Member> members = {member("carta.txt", 1234, 600), member("SUB/", 0, 0),
                                         member("SUB/informe anual.txt", 123456789, 23456789, true),
                                         member("SUB/carta.txt", 10, 10), member("EXACTO12.TXT", 0, 0)};
    const ziptool::MemberNames names(members);
    const auto lines = ziptool::verboseListing("C:\\DOCS\\X.ZIP", 999, names, "linea uno\r\nlinea dos");
    ASSERT_EQ(lines.size(), 14u + 4u + 2u) << "the directory member is not listed";
    using standin::cut;
    // Names from column 48, 12 characters; the long name and the repeated last component are aliases.
    std::vector<std::string> cutNamesList;
    for (std::size_t i = 14; i + 2 < lines.size(); ++i)
        cutNamesList.push_back(cut(lines[i], 48, 59));
    EXPECT_EQ(cutNamesList,
              (std::vector<std::string>{"carta.txt", "INFORM~1.TXT", "CARTA~1.TXT", "EXACTO12.TXT"}));
    // The list window's splice: 1-7 original, 17-23 packed, 25-28 ratio, 31-46 date and time.
    EXPECT_EQ(cut(lines[14], 1, 7), "   1234");
    EXPECT_EQ(cut(lines[14], 17, 23), "    600");
    EXPECT_EQ(cut(lines[14], 25, 28), " 51%");
    EXPECT_EQ(cut(lines[14], 31, 46).size(), 16u);
    EXPECT_EQ(cut(lines[14], 31, 46).substr(2, 1), "-");
    EXPECT_EQ(cut(lines[15], 1, 7), "120563K") << "sizes too wide for the column go in kilobytes";
    EXPECT_EQ(cut(lines[15], 47, 47), "*") << "encrypted";
    EXPECT_EQ(cut(lines[16], 25, 28), "  0%");
    EXPECT_EQ(lines[6], "Comment:    linea uno  linea dos") << "the comment stays on its one line";
    EXPECT_EQ(cut(lines[19], 48, 59), "4 files");

    // Back from a shown name to its one member, also where another member shares the last component.
    const auto pick = [&](const std::string& arg) {
        std::vector<std::string> out;
        for (std::size_t i : names.select(arg))
            out.push_back(names.files()[i]->name);
        return out;
    };
    EXPECT_EQ(pick("carta.txt"), std::vector<std::string>{"carta.txt"});
    EXPECT_EQ(pick("carta~1.txt"), std::vector<std::string>{"SUB/carta.txt"});
    EXPECT_EQ(pick("inform~1.txt"), std::vector<std::string>{"SUB/informe anual.txt"});
    EXPECT_EQ(pick("sub\\carta.txt"), std::vector<std::string>{"SUB/carta.txt"});
    EXPECT_EQ(pick("*.txt").size(), 4u);
    EXPECT_TRUE(pick("nada.txt").empty());
    EXPECT_EQ(names.nameFileLine(1), "SUB\\informe anual.txt");
}

TEST(ZipListing, SizeFieldAndLevels) {
    EXPECT_EQ(ziptool::sizeField(9'999'999), "9999999");
    EXPECT_EQ(ziptool::sizeField(10'000'000), "9765K");
    EXPECT_EQ(ziptool::sizeField(5'000'000'000ull), "4768M");
    const std::vector<std::pair<std::string, int>> levels = {{"e0", 0}, {"ES", 1}, {"ef", 3},
                                                             {"en", 6}, {"ex", 9}, {"ey", -1}};
    for (const auto& [s, level] : levels)
        EXPECT_EQ(ziptool::levelOfSwitch(s), level) << s;
}

// PKUNZIP with host paths on archives made to attack the target.
class ZipExtractSafety : public ::testing::Test {
protected:
    int pkunzip(const std::vector<std::string>& args) {
        out.str("");
        err.str("");
        std::istringstream keys;
        standin::Console console("pkunzip", out, err, standin::ConsoleText::Host);
        return ziptool::runPkunzip(args, standin::Paths::host(), console, {keys, -1, false});
    }
    qbtest::TempHome home;
    std::ostringstream out, err;
};

TEST_F(ZipExtractSafety, NamesThatLeaveTheTargetAreRefusedAndTheRestExtracted) {
    const fs::path zip = home.root() / "malo.zip";
    makeRawArchive(zip, {{"../fuera.txt", "x"},
                         {"/absoluto.txt", "x"},
                         {"C:\\unidad.txt", "x"},
                         {"a/../../fuera2.txt", "x"},
                         {"bueno/dentro.txt", "dentro"},
                         {"enlace", "/etc", ZIP_OPSYS_UNIX, 0120777}});
    const fs::path target = home.root() / "t" / "dest";
    for (const char* verb : {"-d", "-e"}) {
        fs::remove_all(home.root() / "t");
        EXPECT_EQ(pkunzip({verb, "-o", zip.string(), target.string() + "/"}), 1) << verb;
        // Only the one sound member is written, and nothing appears beside or above the target.
        std::vector<std::string> written;
        for (const auto& e : fs::recursive_directory_iterator(home.root() / "t"))
            if (e.is_regular_file() || e.is_symlink())
                written.push_back(fs::relative(e.path(), home.root() / "t").generic_string());
        EXPECT_EQ(written, std::vector<std::string>{std::string(verb) == "-d" ? "dest/bueno/dentro.txt"
                                                                              : "dest/dentro.txt"})
            << verb;
        EXPECT_FALSE(fs::exists(home.root() / "fuera.txt"));
        EXPECT_FALSE(fs::exists("/absoluto.txt"));
        EXPECT_NE(err.str().find("enlace: a symbolic link; not extracted"), std::string::npos) << err.str();
    }
}

TEST_F(ZipExtractSafety, ASymbolicLinkInsideTheTargetIsNeverFollowed) {
    const fs::path zip = home.root() / "via.zip";
    makeRawArchive(zip, {{"salida/robado.txt", "x"}, {"normal.txt", "ok"}});
    const fs::path target = home.root() / "dest";
    const fs::path outside = home.root() / "afuera";
    fs::create_directories(target);
    fs::create_directories(outside);
    fs::create_directory_symlink(outside, target / "salida");
    // A link standing where a file would go is not replaced or written through either.
    fs::create_symlink(outside / "victima.txt", target / "normal.txt");
    EXPECT_EQ(pkunzip({"-d", "-o", zip.string(), target.string() + "/"}), 1);
    EXPECT_TRUE(fs::is_empty(outside));
    EXPECT_TRUE(fs::is_symlink(target / "normal.txt"));
}

} // namespace
