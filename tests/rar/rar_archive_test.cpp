// The header walk and the libarchive reading on archives that RAR itself wrote, and on damaged copies.
#include "rar_builders.h"
#include "tools/rar/rar_archive.h"
#include "tools/rar/rar_headers.h"

#include "temp_home.h"

#include <gtest/gtest.h>

#include <map>

namespace {

namespace fs = std::filesystem;

// Checks that RAR archives open, list and read back byte for byte, or give the reason when they do
// not. Archives are fixtures under QB_RAR_FIXTURES, altered copies of them, or bytes from the
// builders written into a temporary home. A reading test calls openArchive with a path, a DOS code
// page and a string for the reason, checks the result, then hands a visitor to walkData. The
// visitors gather data and damage text, by path in Collect and by position in ByIndex, for
// comparison with known contents. The header tests call scanHeaders and volumeSet directly,
// without a walk.
const fs::path kFixtures = QB_RAR_FIXTURES;

std::string contentOf(const std::string& name) {
    // The expected bytes are kept unpacked under contents, with the member's path as the file
    // name, so "SUB/NOTA.TXT" is read from a subdirectory.
    return qbtest::readFile(kFixtures / "contents" / name);
}

// Collects the data of every member a walk reads.
class Collect : public rartool::MemberVisitor {
public:
    std::map<std::string, std::string> bytes;
    // Holds an entry only for a member that ended with a damage text, so empty() means the whole
    // walk was sound and count(name) tells whether one member was damaged.
    std::map<std::string, std::string> damage;
    explicit Collect(const rartool::Archive& a) : a_(a) {}
    bool wants(std::size_t) override { return true; }
    bool begin(std::size_t i) override {
        current_ = a_.members[i].path;
        // Indexing creates the entry, so a member that begins but delivers no data is still in the
        // map, with an empty string.
        bytes[current_];
        return true;
    }
    bool data(std::string_view chunk) override {
        // Appends because a member's data may come in several chunks; assigning would keep just
        // the last one.
        bytes[current_] += std::string(chunk);
        return true;
    }
    void end(std::size_t, const std::string& d) override {
        if (!d.empty())
            damage[current_] = d;
    }

private:
    // Held by reference: the archive must outlive the visitor, and the indexes passed to begin are
    // positions in its members list.
    const rartool::Archive& a_;
    std::string current_;
};

TEST(RarHeaders, TheBlockHeadersTellFormatEncryptionVolumesAndPackedSizes) {
    struct Case {
        std::string file;
        bool headersEncrypted, volume, solid, anyEncrypted;
        std::size_t members;
    };
    // With encrypted headers no member header can be read, so cabeceras_clave.rar expects 0
    // members and anyEncrypted false, while clave.rar lists its 6 members and marks the encryption
    // on them. The scan covers just the given volume, hence 1 member for part1.
    const std::vector<Case> cases = {
        {"normal.rar", false, false, false, false, 6},
        {"solido.rar", false, false, true, false, 6},
        {"guardado.rar", false, false, false, false, 6},
        {"clave.rar", false, false, false, true, 6},
        {"cabeceras_clave.rar", true, false, false, false, 0},
        {"volumen.part1.rar", false, true, false, false, 1},
    };
    for (const Case& c : cases) {
        const rartool::HeaderScan s = rartool::scanHeaders(kFixtures / c.file);
        EXPECT_EQ(s.format, 5) << c.file;
        EXPECT_EQ(s.headersEncrypted, c.headersEncrypted) << c.file;
        EXPECT_EQ(s.volume, c.volume) << c.file;
        EXPECT_EQ(s.solid, c.solid) << c.file;
        EXPECT_EQ(s.members.size(), c.members) << c.file;
        bool anyEncrypted = false;
        for (const auto& m : s.members)
            anyEncrypted = anyEncrypted || m.encrypted;
        EXPECT_EQ(anyEncrypted, c.anyEncrypted) << c.file;
        // A damage text is tolerated only where the headers are encrypted; the other fixtures must
        // scan without one.
        EXPECT_TRUE(s.damage.empty() || c.headersEncrypted) << c.file << ": " << s.damage;
    }
    // Stored members take as many bytes packed as they hold.
    for (const auto& m : rartool::scanHeaders(kFixtures / "guardado.rar").members)
        if (!m.directory) {
            EXPECT_EQ(m.packed, m.size) << m.name;
        }
    EXPECT_EQ(rartool::scanHeaders(kFixtures / "volumen.part2.rar").firstVolume, false);
    // Format 0 is the answer for a file that is not RAR at all, here a plain text file.
    EXPECT_EQ(rartool::scanHeaders(kFixtures / "contents" / "LEEME.TXT").format, 0);
}

TEST(RarHeaders, VolumeSetsAreFoundBesideTheFirstVolume) {
    qbtest::TempHome home;
    const fs::path d = home.root();
    // The files hold a single "x", so there are no headers to consult and the sets must come from
    // the names and from which files exist.
    for (const char* n : {"a.part1.rar", "a.part2.rar", "a.part3.rar", "a.part5.rar", "b.rar", "b.r00",
                          "b.r01", "c.part01.rar", "c.part02.rar", "d.rar"})
        qbtest::writeFile(d / n, "x");
    // The numbering must be unbroken: part4 is absent, so the set ends at part3 and part5 is left
    // out.
    EXPECT_EQ(rartool::volumeSet(d / "a.part1.rar"),
              (std::vector<fs::path>{d / "a.part1.rar", d / "a.part2.rar", d / "a.part3.rar"}));
    // The older naming: the first volume ends in .rar and the following ones count from .r00.
    EXPECT_EQ(rartool::volumeSet(d / "b.rar"),
              (std::vector<fs::path>{d / "b.rar", d / "b.r00", d / "b.r01"}));
    // The numbers here are padded to two digits, and the next name must keep that width: part01
    // leads to part02.
    EXPECT_EQ(rartool::volumeSet(d / "c.part01.rar"),
              (std::vector<fs::path>{d / "c.part01.rar", d / "c.part02.rar"}));
    // With no d.r00 beside it, a lone .rar is a set of one.
    EXPECT_EQ(rartool::volumeSet(d / "d.rar"), std::vector<fs::path>{d / "d.rar"});
}

TEST(RarArchive, EveryFormOfTheSampleReadsByteForByte) {
    for (const char* file : {"normal.rar", "solido.rar", "guardado.rar", "volumen.part1.rar"}) {
        std::string why;
        auto a = rartool::openArchive(kFixtures / file, "850", why);
        ASSERT_TRUE(a) << file << ": " << why;
        EXPECT_EQ(a->damage, "") << file;
        Collect c(*a);
        rartool::walkData(*a, c);
        // The streamed text is evaluated only when the expectation fails, that is, when damage has
        // an entry; on an empty map, dereferencing begin() would be undefined.
        EXPECT_TRUE(c.damage.empty())
            << file << ": " << c.damage.begin()->first << " " << c.damage.begin()->second;
        for (const char* name : {"LEEME.TXT", "TABLA.DAT", "CEROS.BIN", "VACIO.TXT", "SUB/NOTA.TXT"})
            EXPECT_EQ(c.bytes[name], contentOf(name)) << file << " " << name;
    }
}

TEST(RarArchive, WhatCannotBeReadIsRefusedWithTheReason) {
    struct Case {
        std::string file, why;
    };
    const std::vector<Case> cases = {
        {"cabeceras_clave.rar",
         "keeps its names encrypted; encrypted RAR archives cannot be read on this system"},
        {"volumen.part2.rar", "is not the first volume of its set; name the first volume"},
        {"contents/LEEME.TXT", "is not a RAR archive"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(rartool::openArchive(kFixtures / c.file, "850", why)) << c.file;
        // The whole text is compared, so rewording a refusal in the reader means changing this
        // table too.
        EXPECT_EQ(why, c.why);
    }
    // Members with encrypted data are listed, marked, and never read.
    std::string why;
    auto a = rartool::openArchive(kFixtures / "clave.rar", "850", why);
    ASSERT_TRUE(a) << why;
    Collect c(*a);
    // Collect wants all members, the encrypted ones included, so the refusal has to come from the
    // walk itself and arrives as damage text.
    rartool::walkData(*a, c);
    for (const auto& m : a->members)
        if (!m.directory) {
            EXPECT_TRUE(m.encrypted) << m.path;
            EXPECT_EQ(c.damage[m.path], "encrypted; encrypted RAR members cannot be read on this system");
        }
}

TEST(RarArchive, EveryDamagedMemberIsNamedAndTheIntactOnesStillRead) {
    qbtest::TempHome home;
    // Stored members: bytes changed inside TABLA.DAT and CEROS.BIN (libarchive does not check these).
    std::string stored = qbtest::readFile(kFixtures / "guardado.rar");
    // The search finds the name inside the member's header, and stored data follows the header, so
    // 200 bytes further on lies in the data. XOR with a nonzero value is certain to change the
    // byte.
    stored[stored.find("TABLA.DAT") + 200] ^= 0x5A;
    stored[stored.find("CEROS.BIN") + 500] ^= 0x5A;
    // A compressed member: a byte changed inside LEEME.TXT's packed data.
    std::string packed = qbtest::readFile(kFixtures / "normal.rar");
    packed[packed.find("LEEME.TXT") + 60] ^= 0xFF;
    struct Case {
        std::string bytes;
        std::vector<std::string> damaged;
    };
    // The expected names are in alphabetical order because they are gathered from a std::map,
    // whatever their order in the archive.
    const std::vector<Case> cases = {{stored, {"CEROS.BIN", "TABLA.DAT"}}, {packed, {"LEEME.TXT"}}};
    for (const Case& cs : cases) {
        const fs::path p = home.root() / "damaged.rar";
        qbtest::writeFile(p, cs.bytes);
        std::string why;
        auto a = rartool::openArchive(p, "850", why);
        ASSERT_TRUE(a) << why;
        Collect c(*a);
        rartool::walkData(*a, c);
        std::vector<std::string> damaged;
        for (const auto& [name, d] : c.damage)
            damaged.push_back(name);
        EXPECT_EQ(damaged, cs.damaged);
        for (const char* name : {"LEEME.TXT", "TABLA.DAT", "CEROS.BIN", "VACIO.TXT", "SUB/NOTA.TXT"})
            if (!c.damage.count(name)) {
                // The undamaged members must still match in full. normal.rar is not solid, so a
                // bad byte in LEEME.TXT has no bearing on how the later members unpack.
                EXPECT_EQ(c.bytes[name], contentOf(name)) << name;
            }
    }
    // A missing last volume: the member split across it is damaged, the others read.
    const fs::path vol = home.root() / "set";
    fs::create_directories(vol);
    // The volumes go to a directory of their own, so that a search beside the first one finds
    // these two and nothing more.
    for (const char* n : {"volumen.part1.rar", "volumen.part2.rar"})
        fs::copy_file(kFixtures / n, vol / n);
    std::string why;
    auto a = rartool::openArchive(vol / "volumen.part1.rar", "850", why);
    ASSERT_TRUE(a) << why;
    Collect c(*a);
    rartool::walkData(*a, c);
    EXPECT_FALSE(c.damage.empty());
    EXPECT_EQ(c.bytes["CEROS.BIN"], contentOf("CEROS.BIN"));
}

TEST(RarArchive, HostileNamesAndLinksAreReadAsTheyAreStored) {
    qbtest::TempHome home;
    const fs::path p = home.root() / "hostile.rar";
    qbtest::writeFile(p, rartest::Rar5Builder()
                             .file("../fuera.txt", "a")
                             .file("/tmp/absoluto.txt", "b")
                             .symlink("enlace", "../../etc")
                             .file("bien.txt", "c")
                             .bytes());
    std::string why;
    auto a = rartool::openArchive(p, "850", why);
    ASSERT_TRUE(a) << why;
    ASSERT_EQ(a->members.size(), 4u);
    // The path is reported exactly as stored, "../" included; it is neither cleaned nor refused at
    // this stage.
    EXPECT_EQ(a->members[0].path, "../fuera.txt");
    EXPECT_TRUE(a->members[2].link);
    Collect c(*a);
    rartool::walkData(*a, c);
    EXPECT_EQ(c.bytes["bien.txt"], "c");
    // The link counts as sound too, although the builder gives it a target and no data.
    EXPECT_TRUE(c.damage.empty());
}

TEST(RarArchive, Rar4NamesStoredByDosProgramsReadInTheirCodePage) {
    qbtest::TempHome home;
    const fs::path p = home.root() / "dos.rar";
    // "AÑO.TXT" and "ÁLAMO.TXT" as a DOS program stored them in code page 850.
    qbtest::writeFile(p, rartest::Rar4Builder()
                             .file("A\xA5O.TXT", "anio")
                             .file("\xB5LAMO.TXT", "alamo")
                             .file("CLAVE.TXT", "secreto", true)
                             .bytes());
    const rartool::HeaderScan scan = rartool::scanHeaders(p);
    EXPECT_EQ(scan.format, 4);
    ASSERT_EQ(scan.members.size(), 3u);
    // The builder only sets the encryption flag (0x0004) and leaves the data plain, so the mark
    // comes from the header and not from the bytes.
    EXPECT_TRUE(scan.members[2].encrypted);
    EXPECT_EQ(scan.members[0].packed, 4u);
    struct Case {
        std::string codePage, second;
    };
    // Byte 0xA5 is Ñ in both code pages, but 0xB5 is Á in 850 and ╡ in 437. The second name
    // therefore shows that the code page passed to openArchive is the one used.
    for (const Case& cp : std::vector<Case>{{"850", "ÁLAMO.TXT"}, {"437", "╡LAMO.TXT"}}) {
        std::string why;
        auto a = rartool::openArchive(p, cp.codePage, why);
        ASSERT_TRUE(a) << why;
        ASSERT_EQ(a->members.size(), 3u);
        EXPECT_EQ(a->members[0].path, "AÑO.TXT") << cp.codePage;
        EXPECT_EQ(a->members[1].path, cp.second) << cp.codePage;
        Collect c(*a);
        rartool::walkData(*a, c);
        EXPECT_EQ(c.bytes["AÑO.TXT"], "anio");
        EXPECT_EQ(c.bytes[cp.second], "alamo");
        EXPECT_EQ(c.damage["CLAVE.TXT"], "encrypted; encrypted RAR members cannot be read on this system");
        // Only the encrypted member may carry a damage text; the two others must end sound.
        EXPECT_EQ(c.damage.size(), 1u);
    }
}

TEST(RarArchive, NoChangedByteMakesWrongDataPassAsGood) {
    // Every byte of a small archive changed in turn: the archive is refused, or each member comes out with
    // its own data, or it is reported damaged. Wrong data never passes as good.
    qbtest::TempHome home;
    const std::vector<std::pair<std::string, std::string>> members = {
        {"uno.txt", "primer miembro"}, {"dir/dos.bin", std::string(40, '\x07')}, {"tres.txt", "fin"}};
    rartest::Rar5Builder builder;
    for (const auto& [name, data] : members)
        builder.file(name, data);
    const std::string good = builder.bytes();
    const fs::path p = home.root() / "cambiado.rar";
    int refused = 0, damaged = 0;
    // Starts at 8 because the RAR 5 signature takes bytes 0 to 7; the changes begin with the main
    // header's CRC.
    for (std::size_t at = 8; at < good.size(); ++at) {
        std::string bytes = good;
        // 0x21 flips two bits, so the byte always differs from the original: 'p' (0x70) becomes
        // 'Q' (0x51).
        bytes[at] = static_cast<char>(bytes[at] ^ 0x21);
        qbtest::writeFile(p, bytes);
        std::string why;
        auto a = rartool::openArchive(p, "850", why);
        if (!a) {
            EXPECT_FALSE(why.empty()) << at;
            ++refused;
            continue;
        }
        Collect c(*a);
        rartool::walkData(*a, c);
        // Bounded by both lists, since a changed byte can alter how many members are listed.
        for (std::size_t i = 0; i < a->members.size() && i < members.size(); ++i) {
            const std::string& name = a->members[i].path;
            if (c.damage.count(name) || a->members[i].directory)
                continue;
            // The expected data goes by position, while the collected bytes are looked up under
            // the path as read, which need not be the original name.
            EXPECT_EQ(c.bytes[name], members[i].second) << "byte " << at << ", member " << name;
        }
        // Counts archives with some damage, not damaged members.
        damaged += c.damage.empty() ? 0 : 1;
    }
    // Guards against a loop that noticed none of the changes.
    EXPECT_GT(refused + damaged, 0);
}

TEST(RarArchive, AMethodTheReaderDoesNotKnowIsSaidSoNotCalledDamage) {
    qbtest::TempHome home;
    const fs::path p = home.root() / "nuevo.rar";
    // The compression value is 7 + 384 = 391, which the builder writes as the two bytes 0x87 0x03.
    qbtest::writeFile(p, rartest::Rar5Builder()
                             .fileCompressed("futuro.txt", "datos", 7 | (3 << 7)) // version 7, method 3
                             .file("bien.txt", "bien")
                             .bytes());
    std::string why;
    auto a = rartool::openArchive(p, "850", why);
    ASSERT_TRUE(a) << why;
    Collect c(*a);
    rartool::walkData(*a, c);
    // Asserted first because operator[] on the next line would otherwise insert an empty text for
    // a missing entry.
    ASSERT_EQ(c.damage.count("futuro.txt"), 1u);
    EXPECT_TRUE(c.damage["futuro.txt"].starts_with(rartool::kNotSupported)) << c.damage["futuro.txt"];
    EXPECT_EQ(c.bytes["bien.txt"], "bien");
}

// The data and damage of every member by position (members may share a name).
struct ByIndex : rartool::MemberVisitor {
    std::vector<std::string> bytes, damage;
    // n must be at least the number of members walked, since the indexes are used unchecked.
    explicit ByIndex(std::size_t n) : bytes(n), damage(n) {}
    bool wants(std::size_t) override { return true; }
    bool begin(std::size_t i) override {
        // data() receives no index, so begin() records which slot the following chunks belong to.
        at = i;
        return true;
    }
    bool data(std::string_view chunk) override {
        bytes[at] += std::string(chunk);
        return true;
    }
    // Stores the text even when it is empty, so here a sound member is an empty string, not an
    // absent entry as in Collect.
    void end(std::size_t i, const std::string& d) override { damage[i] = d; }
    std::size_t at = 0;
};

TEST(RarArchive, Rar4NamesFromOtherSystemsKeepTheirLetters) {
    // A Unicode name (flag 0x0200) is read as such in any locale; a plain name is in the DOS code page only
    // when a DOS, OS/2 or Windows program stored it: a Unix program's name is its own UTF-8.
    qbtest::TempHome home;
    using M = rartest::Rar4Builder::Member;
    struct Case {
        M member;
        std::string name;
    };
    // The last value of each member is the host system: 2 Windows, 3 Unix, 0 MS-DOS. In the fourth
    // case 0xA5 is a UTF-8 continuation byte with no lead byte before it, so the name cannot be
    // UTF-8 and reads as Ñ through code page 850.
    const std::vector<Case> cases = {
        {{"???.txt", "a", false, "テスト.txt", 2}, "テスト.txt"},
        {{"Nandu.txt", "b", false, "Ñandú.txt", 0}, "Ñandú.txt"},
        {{"テスト2.txt", "c", false, "", 3}, "テスト2.txt"},
        {{"A\xA5O3.TXT", "d", false, "", 3}, "AÑO3.TXT"}, // not UTF-8: the code page after all
        {{"A\xA5O4.TXT", "e", false, "", 0}, "AÑO4.TXT"},
    };
    rartest::Rar4Builder b;
    for (const Case& c : cases)
        b.member(c.member);
    const fs::path p = home.root() / "nombres.rar";
    qbtest::writeFile(p, b.bytes());
    std::string why;
    auto a = rartool::openArchive(p, "850", why);
    ASSERT_TRUE(a) << why;
    EXPECT_EQ(a->damage, "");
    ASSERT_EQ(a->members.size(), cases.size());
    ByIndex r(cases.size());
    rartool::walkData(*a, r);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(a->members[i].path, cases[i].name);
        EXPECT_EQ(r.bytes[i], cases[i].member.data) << cases[i].name;
        EXPECT_EQ(r.damage[i], "") << cases[i].name;
    }
}

TEST(RarArchive, Rar2VolumeSetsReadFromTheirFirstVolume) {
    // RAR 2.x marks no volume as the first: set.rar, set.r00 with one member split across them.
    qbtest::TempHome home;
    using M = rartest::Rar4Builder::Member;
    const std::string whole = "la primera mitad|y la segunda mitad";
    // The first 16 bytes are "la primera mitad"; the second part starts at the bar and has the
    // other 19 of the 35.
    const std::string one = whole.substr(0, 16), two = whole.substr(16);
    const auto crcOf = [](const std::string& d) {
        return static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(d.data()), static_cast<uInt>(d.size())));
    };
    const auto volumes = [&](int version, int firstFlag) {
        const fs::path dir = home.root() / ("v" + std::to_string(version));
        fs::create_directories(dir);
        M entera{"ENTERA.TXT", "completa", false, "", 0, 0, version};
        // Both parts state the whole size, 35, but their CRCs differ in scope: the first part's
        // covers its own 16 bytes, the last part's covers the whole member.
        M part1{"PARTIDA.TXT", one, false, "", 0, 0x0002, version, whole.size(), crcOf(one), true};
        M part2{"PARTIDA.TXT", two, false, "", 0, 0x0001, version, whole.size(), crcOf(whole), true};
        qbtest::writeFile(
            dir / "set.rar",
            rartest::Rar4Builder().mainFlags(0x0001 | firstFlag).member(entera).member(part1).bytes());
        qbtest::writeFile(dir / "set.r00", rartest::Rar4Builder().mainFlags(0x0001).member(part2).bytes());
        return dir;
    };
    const fs::path rar2 = volumes(20, 0);
    std::string why;
    auto a = rartool::openArchive(rar2 / "set.rar", "850", why);
    ASSERT_TRUE(a) << why;
    EXPECT_EQ(a->volumes.size(), 2u);
    // The split member is listed once, though each volume has a header for it.
    ASSERT_EQ(a->members.size(), 2u);
    ByIndex r(2);
    rartool::walkData(*a, r);
    EXPECT_EQ(r.bytes[0], "completa");
    EXPECT_EQ(r.bytes[1], whole);
    EXPECT_EQ(r.damage, (std::vector<std::string>{"", ""}));
    // Both volumes have the same main flags here, so those cannot tell them apart; what differs is
    // the .r00 name and the member flagged as continued from the volume before.
    EXPECT_FALSE(rartool::openArchive(rar2 / "set.r00", "850", why));
    EXPECT_EQ(why, "is not the first volume of its set; name the first volume");
    // From RAR 2.9 on, an unmarked volume is a later one; the marked one is the first.
    EXPECT_FALSE(rartool::openArchive(volumes(29, 0) / "set.rar", "850", why));
    // Flag 0x0100 marks the first volume, and set.rar with it must open; the line before expects a
    // refusal for an archive of version 29 without that flag.
    EXPECT_TRUE(rartool::openArchive(volumes(36, 0x0100) / "set.rar", "850", why)) << why;
}

TEST(RarArchive, CutArchivesAndRepeatedNames) {
    qbtest::TempHome home;
    const fs::path p = home.root() / "caso.rar";
    // Cut inside the first headers: libarchive sees an empty archive, the header walk the cut.
    const std::string whole = qbtest::readFile(kFixtures / "normal.rar");
    for (std::size_t cut : {20u, 60u}) {
        qbtest::writeFile(p, whole.substr(0, cut));
        std::string why;
        auto a = rartool::openArchive(p, "850", why);
        // Either outcome will do, a refusal or an archive with a damage text. The null test comes
        // first so that damage is not read through an empty result.
        EXPECT_TRUE(!a || !a->damage.empty()) << cut;
    }
    // Two members of one name are two sound members.
    qbtest::writeFile(p, rartest::Rar5Builder().file("mismo.txt", "uno").file("mismo.txt", "dos").bytes());
    std::string why;
    auto a = rartool::openArchive(p, "850", why);
    ASSERT_TRUE(a) << why;
    // Collected by position because Collect would join both members under one key, as "unodos".
    ByIndex r(a->members.size());
    rartool::walkData(*a, r);
    EXPECT_EQ(r.bytes, (std::vector<std::string>{"uno", "dos"}));
    EXPECT_EQ(r.damage, (std::vector<std::string>{"", ""}));
}

} // namespace
