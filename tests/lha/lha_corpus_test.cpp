// Archives made by other LHA programs, extracted by LHA.EXE and by lhasa (the reference reader): the two
// trees must hold the same names, bytes and modification times. lhasa writes names stored in capitals in
// lower case, so names are compared without regard to case.
//
// Sources:
//   jlha      jLHA (Debian jlha-utils), made here: every method it writes (-lh0-, -lh5-, -lh6-, -lh7-) at
//             every header level (0, 1, 2), over the files of data/contents.
//   data/     the jLHA archives kept in tests/lha/data (see its README).
//   forms     built here in the forms other programs write and jLHA does not: LHa for OS-9's three bytes
//             after the last member, a stored root as LHMelt, MacLHA and Tascal write it.
//
// The stand-in under test is build/bin/qb-lha, or QB_CORPUS_BIN/qb-lha when that is set (to measure an
// older build against the same corpus).
#include "temp_home.h"
#include "tools/lha/lzh_member.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <map>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

const fs::path kData = QB_LHA_TEST_DATA;

struct Entry {
    std::string bytes;
    std::time_t modified = 0;
    bool operator==(const Entry&) const = default;
};

// lower-cased relative path -> bytes and time of every regular file below dir.
std::map<std::string, Entry> tree(const fs::path& dir) {
    std::map<std::string, Entry> out;
    if (!fs::exists(dir))
        return out;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (!e.is_regular_file())
            continue;
        std::string name = fs::relative(e.path(), dir).generic_string();
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        struct stat st {};
        ::stat(e.path().c_str(), &st);
        out[name] = {qbtest::readFile(e.path()), st.st_mtime};
    }
    return out;
}

int sh(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str());
}

std::string quoted(const fs::path& p) {
    return "'" + p.string() + "'";
}

TEST(LhaCorpus, EveryArchiveOfAnotherProgramExtractsAsLhasaExtractsIt) {
    qbtest::TempHome home;
    const char* other = std::getenv("QB_CORPUS_BIN");
    const fs::path lha = (other ? fs::path(other) : qbtest::binDir()) / "qb-lha";
    struct Source {
        std::string source, archive;
    };
    std::vector<Source> archives;
    // jLHA: every method at every header level.
    const fs::path made = home.root() / "jlha";
    fs::create_directories(made);
    for (const char* method : {"z", "o5", "o6", "o7"})
        for (const char* level : {"0", "1", "2"}) {
            const fs::path a = made / (std::string("jlha_") + method + "_h" + level + ".lzh");
            ASSERT_EQ(sh("cd " + quoted(kData / "contents") + " && jlha a" + method + level + " " +
                         quoted(a) + " LEEME.TXT TABLA.DAT CEROS.BIN VACIO.TXT SUB/NOTA.TXT"),
                      0)
                << a;
            archives.push_back({"jlha", a.string()});
        }
    for (const char* kept : {"jlha_lh5.lzh", "jlha_h0.lzh", "jlha_h1.lzh"})
        archives.push_back({"data/", (kData / kept).string()});
    const auto form = [&](const std::string& name, std::uint8_t os, const std::string& dir,
                          const std::string& tail) {
        std::string bytes;
        for (const char* file : {"LEEME.TXT", "TABLA.DAT"}) {
            const std::string content = qbtest::readFile(kData / "contents" / file);
            lha::MemberFields f;
            f.fileName = file;
            f.directory = dir;
            f.osType = os;
            f.mtime = 1000000000;
            const auto m = lha::memberBytes(
                lha::packMember(std::vector<std::uint8_t>(content.begin(), content.end()), f, false));
            bytes.append(m.begin(), m.end());
        }
        qbtest::writeFile(made / name, bytes + tail);
        archives.push_back({"forms", (made / name).string()});
    };
    form("os9_trailer.lzh", '9', "", "\x1A\x1A\x1A");
    form("stored_root.lzh", 'M', "\\RAIZ", std::string(1, '\0'));

    int agree = 0;
    std::cout << "| source | archive | LHA.EXE x against lhasa x |\n|---|---|---|\n";
    for (const Source& s : archives) {
        const fs::path ours = home.root() / "ours" / fs::path(s.archive).stem();
        const fs::path theirs = home.root() / "theirs" / fs::path(s.archive).stem();
        fs::create_directories(ours);
        fs::create_directories(theirs);
        const int rcOurs =
            sh(quoted(lha) + " x -c1 " + quoted(fs::path(s.archive)) + " " + quoted(ours) + "/");
        const int rcTheirs = sh("cd " + quoted(theirs) + " && lhasa xq " + quoted(fs::path(s.archive)));
        const auto a = tree(ours), b = tree(theirs);
        const bool same = rcTheirs == 0 && rcOurs == 0 && a == b && !a.empty();
        agree += same ? 1 : 0;
        std::cout << "| " << s.source << " | " << fs::path(s.archive).filename().string() << " | "
                  << (same ? "same names, bytes and times" : "DIFFERS") << " |\n";
        EXPECT_EQ(rcTheirs, 0) << s.archive;
        EXPECT_EQ(rcOurs, 0) << s.archive;
        EXPECT_EQ(a, b) << s.archive;
    }
    std::cout << agree << " of " << archives.size() << " archives agree\n";
}

} // namespace
