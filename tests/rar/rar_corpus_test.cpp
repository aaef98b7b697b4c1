// RAR archives made by other programs, extracted by RAR.EXE and by the reference reader: the two trees must
// hold the same names, bytes and modification times, or both refuse and ours says why in one line.
//
// Sources:
//   fixtures  archives RAR 7.01 wrote (tests/rar/fixtures, see its README): RAR 5, solid, stored, encrypted
//             data, encrypted names, a set of three volumes.
//   rar4      RAR 4 blocks written here by the tests' builder in the forms older programs wrote: Unicode
//             names (flag 0x0200), plain UTF-8 names of a Unix program, a RAR 2.x volume set (.rar, .r00).
//
// The reference is bsdtar (libarchive; Debian's 7-Zip reads no RAR), run in a UTF-8 locale. bsdtar reads
// one file only, so a volume set is compared with the files it was made of (names and bytes).
// The stand-in under test is build/bin/qb-rar, or QB_CORPUS_BIN/qb-rar when that is set (to measure an
// older build against the same corpus).
#include "rar_builders.h"
#include "temp_home.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <map>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = QB_RAR_FIXTURES;

struct Entry {
    std::string bytes;
    std::time_t modified = 0;
    bool operator==(const Entry&) const = default;
};

// relative path -> bytes and time of every regular file below dir (times left out when !withTimes).
std::map<std::string, Entry> tree(const fs::path& dir, bool withTimes = true) {
    std::map<std::string, Entry> out;
    if (!fs::exists(dir))
        return out;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (!e.is_regular_file())
            continue;
        struct stat st {};
        ::stat(e.path().c_str(), &st);
        out[fs::relative(e.path(), dir).generic_string()] = {qbtest::readFile(e.path()),
                                                             withTimes ? st.st_mtime : 0};
    }
    return out;
}

std::string quoted(const fs::path& p) {
    return "'" + p.string() + "'";
}

// Runs a command with its output in log; the exit status.
int sh(const std::string& command, const fs::path& log) {
    return std::system((command + " >" + quoted(log) + " 2>&1").c_str());
}

TEST(RarCorpus, EveryArchiveOfAnotherProgramExtractsAsTheReferenceReaderExtractsIt) {
    qbtest::TempHome home;
    const char* other = std::getenv("QB_CORPUS_BIN");
    const fs::path rar = (other ? fs::path(other) : qbtest::binDir()) / "qb-rar";
    const fs::path made = home.root() / "rar4";
    fs::create_directories(made);
    qbtest::writeFile(made / "unicode.rar", rartest::Rar4Builder()
                                                .member({"???.txt", "japones", false, "テスト.txt", 2})
                                                .member({"Nandu.txt", "nandu", false, "Ñandú.txt", 2})
                                                .bytes());
    qbtest::writeFile(made / "unix.rar", rartest::Rar4Builder()
                                             .member({"año/テスト.txt", "unix", false, "", 3})
                                             .member({"plain.txt", "plano", false, "", 3})
                                             .bytes());
    // A RAR 2.x set: no volume carries the first-volume mark; one member goes on into set.r00.
    const std::string whole = "la primera mitad|y la segunda mitad";
    const auto crcOf = [](const std::string& d) {
        return static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(d.data()), static_cast<uInt>(d.size())));
    };
    const fs::path set = made / "set";
    fs::create_directories(set);
    qbtest::writeFile(set / "set.rar", rartest::Rar4Builder()
                                           .mainFlags(0x0001)
                                           .member({"ENTERA.TXT", "completa", false, "", 0})
                                           .member({"PARTIDA.TXT", whole.substr(0, 16), false, "", 0, 0x0002,
                                                    20, whole.size(), crcOf(whole.substr(0, 16)), true})
                                           .bytes());
    qbtest::writeFile(set / "set.r00", rartest::Rar4Builder()
                                           .mainFlags(0x0001)
                                           .member({"PARTIDA.TXT", whole.substr(16), false, "", 0, 0x0001, 20,
                                                    whole.size(), crcOf(whole), true})
                                           .bytes());
    const fs::path setFiles = home.root() / "set-files";
    qbtest::writeFile(setFiles / "ENTERA.TXT", "completa");
    qbtest::writeFile(setFiles / "PARTIDA.TXT", whole);

    enum class Reference { Bsdtar, Files, BothRefuse };
    struct Case {
        std::string source;
        fs::path archive;
        Reference reference;
        fs::path files; // Reference::Files: what the archive was made of
    };
    const std::vector<Case> cases = {
        {"fixtures", kFixtures / "normal.rar", Reference::Bsdtar, {}},
        {"fixtures", kFixtures / "solido.rar", Reference::Bsdtar, {}},
        {"fixtures", kFixtures / "guardado.rar", Reference::Bsdtar, {}},
        {"fixtures", kFixtures / "volumen.part1.rar", Reference::Files, kFixtures / "contents"},
        {"fixtures", kFixtures / "clave.rar", Reference::BothRefuse, {}},
        {"fixtures", kFixtures / "cabeceras_clave.rar", Reference::BothRefuse, {}},
        {"rar4", made / "unicode.rar", Reference::Bsdtar, {}},
        {"rar4", made / "unix.rar", Reference::Bsdtar, {}},
        {"rar4", set / "set.rar", Reference::Files, setFiles},
    };
    int agree = 0;
    std::cout << "| source | archive | RAR.EXE x against the reference |\n|---|---|---|\n";
    for (const Case& c : cases) {
        const std::string stem = c.archive.stem().string();
        const fs::path ours = home.root() / "ours" / stem, theirs = home.root() / "theirs" / stem;
        fs::create_directories(ours);
        fs::create_directories(theirs);
        const fs::path log = home.root() / (stem + ".log");
        const int rcOurs = sh(quoted(rar) + " x -y " + quoted(c.archive) + " " + quoted(ours) + "/", log);
        const std::string said = qbtest::readFile(log);
        const int rcTheirs =
            c.reference == Reference::Files
                ? 0
                : sh("LC_ALL=C.UTF-8 bsdtar -xf " + quoted(c.archive) + " -C " + quoted(theirs),
                     home.root() / "bsdtar.log");
        bool same = false;
        if (c.reference == Reference::BothRefuse) {
            // libarchive cannot decrypt: both fail, ours with the reason.
            EXPECT_NE(rcTheirs, 0) << stem;
            EXPECT_NE(rcOurs, 0) << stem;
            EXPECT_NE(said.find("encrypted RAR"), std::string::npos) << stem << said;
            EXPECT_TRUE(tree(ours).empty()) << stem;
            same = rcTheirs != 0 && rcOurs != 0 && said.find("encrypted RAR") != std::string::npos;
        } else {
            const bool times = c.reference == Reference::Bsdtar;
            const auto a = tree(ours, times);
            const auto b = times ? tree(theirs) : tree(c.files, false);
            EXPECT_EQ(rcTheirs, 0) << stem;
            EXPECT_EQ(rcOurs, 0) << stem << said;
            EXPECT_EQ(a, b) << stem;
            same = rcOurs == 0 && rcTheirs == 0 && a == b && !a.empty();
        }
        agree += same ? 1 : 0;
        std::cout << "| " << c.source << " | " << c.archive.filename().string() << " | "
                  << (!same                                  ? "DIFFERS"
                      : c.reference == Reference::BothRefuse ? "both refuse; ours says it is encrypted"
                      : c.reference == Reference::Files      ? "the names and bytes it was made of"
                                                             : "same names, bytes and times")
                  << " |\n";
    }
    std::cout << agree << " of " << cases.size() << " archives agree\n";
}

} // namespace
