// The zip programs without a DOS world: names read from archives made elsewhere, the verbose listing's
// columns, the way back from a listed name to its member, and extraction that never leaves its target.
#include "temp_home.h"
#include "tools/standin/listing_layout.h"
#include "tools/zip/other_methods.h"
#include "tools/zip/zip_archive.h"
#include "tools/zip/zip_commands.h"
#include "tools/zip/zip_listing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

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

// libzip refuses a UTF-8 name with a control character; such a host file still goes in, under its own
// name, and reads back as it was.
TEST(ZipWrite, ANameWithAnEscapeGoesInAsItIs) {
    qbtest::TempHome home;
    const std::string name = "a\x1b[31mb a\xC3\xB1o.txt";
    qbtest::writeFile(home.root() / name, "rojo");
    const fs::path zip = home.root() / "esc.zip";
    std::string why;
    ASSERT_TRUE(ziptool::writeArchive(zip, {{home.root() / name, name}}, {}, {}, {}, why)) << why;
    EXPECT_EQ(namesOf(zip), std::vector<std::string>{name});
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
        ch = static_cast<char>('a' + (x >> 28)); // shrinks (so it is deflated) but slowly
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
        // A root is stripped: "/absoluto.txt" lands inside the target.
        std::sort(written.begin(), written.end());
        EXPECT_EQ(written, (std::vector<std::string>{"dest/absoluto.txt", std::string(verb) == "-d"
                                                                              ? "dest/bueno/dentro.txt"
                                                                              : "dest/dentro.txt"}))
            << verb;
        EXPECT_FALSE(fs::exists(home.root() / "fuera.txt"));
        EXPECT_FALSE(fs::exists("/absoluto.txt"));
        EXPECT_NE(err.str().find("enlace: a symbolic link; not extracted"), std::string::npos) << err.str();
    }
}

// Names at the host's limit (255 bytes) and just under it: the file is written beside its name under a
// temporary one, which must still fit.
TEST_F(ZipExtractSafety, MemberNamesOf250To255BytesAreExtracted) {
    const fs::path zip = home.root() / "largos.zip";
    std::vector<RawMember> members;
    for (std::size_t n : {250u, 253u, 254u, 255u})
        members.push_back({std::string(n - 4, static_cast<char>('a' + n % 26)) + ".txt", std::to_string(n)});
    makeRawArchive(zip, members);
    const fs::path target = home.root() / "dest";
    ASSERT_EQ(pkunzip({"-d", zip.string(), target.string() + "/"}), 0) << err.str();
    for (const RawMember& m : members)
        EXPECT_EQ(qbtest::readFile(target / m.rawName), m.data) << m.rawName.size();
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

namespace {

struct HostRun {
    int rc = -1;
    std::string out;
};

// A host shell command (the other programs that write zip archives), its exit status and output.
HostRun host(const std::string& command) {
    HostRun r;
    FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    if (!p)
        return r;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;)
        r.out.append(buf, n);
    const int status = ::pclose(p);
    r.rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

void put16(std::string& s, std::uint32_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void put32(std::string& s, std::uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

// A stored member as other programs write them, every field of its headers chosen by the test.
struct Entry {
    Entry(std::string n, std::string d, std::uint16_t by = 0x0014, std::uint32_t attr = 0x20,
          std::uint16_t time = 0, std::uint16_t date = 0x5A21, std::string x = {})
        : name(std::move(n)), data(std::move(d)), madeBy(by), attributes(attr), dosTime(time), dosDate(date),
          extra(std::move(x)) {}
    std::string name;
    std::string data;
    std::uint16_t madeBy; // high byte: 0 DOS, 3 Unix, 10 NTFS
    std::uint32_t attributes;
    std::uint16_t dosTime;
    std::uint16_t dosDate; // 0x5A21: 2025-01-01
    std::string extra;     // central and local
};

// The archive's bytes, with padding bytes between the members and the offsets counted from the first
// local header (so bytes put in front of it are a prefix whose offsets were not moved).
std::string storedArchive(const std::vector<Entry>& entries, std::size_t padding = 0) {
    std::string out, central;
    for (const Entry& e : entries) {
        const auto crc = static_cast<std::uint32_t>(
            ::crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), static_cast<uInt>(e.data.size())));
        const auto offset = static_cast<std::uint32_t>(out.size());
        std::string fields;
        put16(fields, 0); // flags
        put16(fields, 0); // stored
        put16(fields, e.dosTime);
        put16(fields, e.dosDate);
        put32(fields, crc);
        put32(fields, static_cast<std::uint32_t>(e.data.size()));
        put32(fields, static_cast<std::uint32_t>(e.data.size()));
        put16(fields, static_cast<std::uint32_t>(e.name.size()));
        put16(fields, static_cast<std::uint32_t>(e.extra.size()));
        put32(out, 0x04034b50);
        put16(out, 10);
        out += fields + e.name + e.extra + e.data + std::string(padding, '\0');
        put32(central, 0x02014b50);
        put16(central, e.madeBy);
        put16(central, 10);
        central += fields;
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put32(central, e.attributes);
        put32(central, offset);
        central += e.name + e.extra;
    }
    const auto cdOffset = static_cast<std::uint32_t>(out.size());
    out += central;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<std::uint32_t>(entries.size()));
    put16(out, static_cast<std::uint32_t>(entries.size()));
    put32(out, static_cast<std::uint32_t>(central.size()));
    put32(out, cdOffset);
    put16(out, 0);
    return out;
}

std::string utField(std::int32_t t) {
    std::string f;
    put16(f, 0x5455);
    put16(f, 5);
    f.push_back(1);
    put32(f, static_cast<std::uint32_t>(t));
    return f;
}

std::string ntfsField(std::time_t t) {
    const std::uint64_t ft = static_cast<std::uint64_t>(t) * 10000000ull + 116444736000000000ull;
    std::string f;
    put16(f, 0x000a);
    put16(f, 32);
    put32(f, 0);
    put16(f, 1);
    put16(f, 24);
    for (int i = 0; i < 3; ++i) {
        put32(f, static_cast<std::uint32_t>(ft));
        put32(f, static_cast<std::uint32_t>(ft >> 32));
    }
    return f;
}

std::time_t localTime(int y, int mo, int d, int h, int mi, int s) {
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

// Data shrunk as PKZIP 1.x's method 1 reads it, every byte sent as a literal 9-bit code: no installed
// program writes shrink, and literal codes alone are a valid stream.
std::string shrunkLiterals(const std::string& data) {
    std::string out;
    std::uint32_t bits = 0;
    int n = 0;
    for (unsigned char b : data) {
        bits |= static_cast<std::uint32_t>(b) << n;
        n += 9;
        while (n >= 8) {
            out.push_back(static_cast<char>(bits & 0xFF));
            bits >>= 8;
            n -= 8;
        }
    }
    if (n > 0)
        out.push_back(static_cast<char>(bits & 0xFF));
    return out;
}

class ZipOtherPrograms : public ZipExtractSafety {
protected:
    // The regular files and directories below dir ("name/" for a directory), with their bytes.
    std::map<std::string, std::string> extracted(const fs::path& dir) {
        std::map<std::string, std::string> files;
        for (const auto& e : fs::recursive_directory_iterator(dir)) {
            const std::string rel = fs::relative(e.path(), dir).generic_string();
            if (e.is_directory())
                files[rel + "/"] = "";
            else
                files[rel] = qbtest::readFile(e.path());
        }
        return files;
    }
};

// A self-extracting program or any other bytes in front of the archive (its offsets not moved), and
// padding between the members: unzip reads all of them, so PKUNZIP does.
TEST_F(ZipOtherPrograms, BytesBeforeTheFirstMemberAndPaddingBetweenMembers) {
    const std::vector<Entry> entries = {{"uno.txt", "uno\r\n"}, {"dos.txt", std::string(300, 'x')}};
    struct Case {
        std::string what, bytes;
    };
    const std::vector<Case> cases = {
        {"prefix", "MZ" + std::string(5000, '\x90') + storedArchive(entries)},
        {"padding", storedArchive(entries, 16)},
        {"prefix and padding", std::string(77, 'P') + storedArchive(entries, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path zip = home.root() / "pre.exe";
        qbtest::writeFile(zip, c.bytes);
        EXPECT_LE(host("unzip -qq -t " + zip.string()).rc, 1); // unzip warns of a prefix with 1
        const fs::path target = home.root() / "out";
        fs::remove_all(target);
        EXPECT_EQ(pkunzip({"-d", zip.string(), target.string() + "/"}), 0) << err.str();
        EXPECT_EQ(extracted(target), (std::map<std::string, std::string>{{"dos.txt", std::string(300, 'x')},
                                                                         {"uno.txt", "uno\r\n"}}));
    }
}

// A directory entry marked only by the DOS directory attribute (no "/" at the end of its name), and its
// files behind it.
TEST_F(ZipOtherPrograms, TheDosDirectoryAttributeWithoutASlashIsADirectory) {
    const fs::path zip = home.root() / "attr.zip";
    qbtest::writeFile(
        zip, storedArchive({{"def", "", 0x0014, 0x10}, {"def/x.txt", "equis"}, {"vacio", "", 0x0b14, 0x10}}));
    const fs::path target = home.root() / "out";
    EXPECT_EQ(pkunzip({"-d", zip.string(), target.string() + "/"}), 0) << err.str();
    EXPECT_EQ(extracted(target),
              (std::map<std::string, std::string>{{"def/", ""}, {"def/x.txt", "equis"}, {"vacio/", ""}}));
}

// The real time of the UT and NTFS fields before the DOS local time; a DOS date of 0 is 1980-01-01; a DOS
// date that holds no day gets the archive's own time.
TEST_F(ZipOtherPrograms, TimesComeFromTheExactFieldsBeforeTheDosTime) {
    const std::time_t exact = 1700000000;                               // 2023-11-14 22:13:20 UTC
    const std::uint16_t dosTime = (9 << 11) | (30 << 5);                // 09:30:00
    const std::uint16_t dosDate = ((2001 - 1980) << 9) | (6 << 5) | 15; // 2001-06-15
    const fs::path zip = home.root() / "times.zip";
    qbtest::writeFile(
        zip, storedArchive({
                 {"ut.txt", "1", 0x0314, 0x20, dosTime, dosDate, utField(static_cast<std::int32_t>(exact))},
                 {"ntfs.txt", "2", 0x0a14, 0x20, dosTime, dosDate, ntfsField(exact + 60)},
                 {"dos.txt", "3", 0x0014, 0x20, dosTime, dosDate},
                 {"cero.txt", "4", 0x0014, 0x20, 0, 0},
                 {"sindia.txt", "5", 0x0014, 0x20, 0, (3 << 9) | (2 << 5)},
             }));
    const std::time_t archiveTime = 1600000000;
    const struct timespec times[2] = {{archiveTime, 0}, {archiveTime, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, zip.c_str(), times, 0), 0);
    const fs::path target = home.root() / "out";
    ASSERT_EQ(pkunzip({"-d", zip.string(), target.string() + "/"}), 0) << err.str();
    auto mtime = [&](const char* name) {
        struct stat st {};
        EXPECT_EQ(::stat((target / name).c_str(), &st), 0) << name;
        return st.st_mtime;
    };
    EXPECT_EQ(mtime("ut.txt"), exact);
    EXPECT_EQ(mtime("ntfs.txt"), exact + 60);
    EXPECT_EQ(mtime("dos.txt"), localTime(2001, 6, 15, 9, 30, 0));
    EXPECT_EQ(mtime("cero.txt"), localTime(1980, 1, 1, 0, 0, 0));
    EXPECT_EQ(mtime("sindia.txt"), archiveTime);
}

// Every method the format's other readers read: libzip's own (stored, deflate, bzip2) and those it
// leaves to libarchive (LZMA, XZ, zstd, PPMd) and Info-ZIP's unzip (deflate64, shrink). The members come from
// 7-Zip, Info-ZIP's zip and, for XZ and zstd, which no installed zip writer makes, from the xz and zstd
// programs' streams in an archive built here. A damaged member in an outside reader's method is named.
TEST_F(ZipOtherPrograms, EveryMethodOtherReadersReadIsExtracted) {
    const fs::path src = home.root() / "src";
    fs::create_directories(src);
    std::string text;
    // Under 7,900 bytes: a shrink stream of literal codes alone fits the dictionary's 8,192 codes.
    for (int i = 0; i < 300; ++i)
        text += "linea " + std::to_string(i * 7919 % 1000) + " del informe\r\n";
    qbtest::writeFile(src / "informe.txt", text);
    struct Case {
        std::string what, command;
        std::uint16_t method;
    };
    const std::string in = "cd " + src.string() + " && ";
    const std::vector<Case> cases = {
        {"7-Zip deflate64", in + "7zz a -bso0 -tzip -mm=Deflate64 ../m.zip informe.txt", 9},
        {"7-Zip PPMd", in + "7zz a -bso0 -tzip -mm=PPMd ../m.zip informe.txt", 98},
        {"7-Zip LZMA", in + "7zz a -bso0 -tzip -mm=LZMA ../m.zip informe.txt", 14},
        {"7-Zip BZip2", in + "7zz a -bso0 -tzip -mm=BZip2 ../m.zip informe.txt", 12},
        {"zip bzip2", in + "zip -q -Z bzip2 ../m.zip informe.txt", 12},
        {"zip deflate", in + "zip -q ../m.zip informe.txt", 8},
        {"zip store", in + "zip -q -0 ../m.zip informe.txt", 0},
        {"xz", "xz -c " + (src / "informe.txt").string() + " > " + (home.root() / "m.packed").string(), 95},
        {"zstd", "zstd -q -c " + (src / "informe.txt").string() + " > " + (home.root() / "m.packed").string(),
         93},
        {"shrink", "true", 1},
    };
    const auto crc = static_cast<std::uint32_t>(
        ::crc32(0, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path zip = home.root() / "m.zip";
        fs::remove(zip);
        ASSERT_EQ(host(c.command).rc, 0) << c.command;
        if (c.method == 93 || c.method == 95)
            qbtest::writeFile(zip, ziptool::singleMemberArchive("informe.txt", c.method, 0, crc, text.size(),
                                                                qbtest::readFile(home.root() / "m.packed")));
        if (c.method == 1)
            qbtest::writeFile(zip, ziptool::singleMemberArchive("informe.txt", 1, 0, crc, text.size(),
                                                                shrunkLiterals(text)));
        {
            std::string why;
            auto r = ziptool::ZipReader::open(zip, why);
            ASSERT_TRUE(r) << why;
            ASSERT_EQ(r->members().size(), 1u);
            EXPECT_EQ(r->members()[0].method, c.method);
        }
        const fs::path target = home.root() / "out";
        fs::remove_all(target);
        EXPECT_EQ(pkunzip({"-d", zip.string(), target.string() + "/"}), 0) << err.str();
        EXPECT_EQ(qbtest::readFile(target / "informe.txt"), text);
        EXPECT_EQ(pkunzip({"-t", zip.string()}), 0) << err.str();

        // One flipped byte in the middle of the packed data: named as damaged, no file written.
        std::string bytes = qbtest::readFile(zip);
        bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x55);
        qbtest::writeFile(zip, bytes);
        fs::remove_all(target);
        EXPECT_EQ(pkunzip({"-d", zip.string(), target.string() + "/"}), 1);
        EXPECT_NE(err.str().find("informe.txt: damaged"), std::string::npos) << err.str();
        EXPECT_FALSE(fs::exists(target / "informe.txt"));
    }
}

} // namespace
