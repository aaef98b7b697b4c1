// Archives made by Debian's arj in every method and in the forms it writes (DOS compatibility mode,
// text mode, garbled, with comments, paths, long and accented names, empty files, a volume set), each
// extracted by Debian's arj and by ARJ.EXE through C:\COMMAND.COM: the two trees agree in names, bytes
// and modification times.
#include "dos_job.h"
#include "host_run.h"
#include "platform/batch/install_programs.h"
#include "platform/dos/dos_world.h"
#include "temp_home.h"

#include <gtest/gtest.h>

#include <map>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using qbtest::runDosLine;

// What two extractions must agree on for one file; its path is the key in the map that tree()
// returns.
struct Facts {
    std::string bytes;
    long long mtime = 0;
    bool operator==(const Facts&) const = default;
};

// Keys are paths relative to dir, so trees under different roots compare equal, and the map's
// sorting removes the order of the directory walk. Directories themselves are skipped, so an empty
// one goes unnoticed.
std::map<std::string, Facts> tree(const fs::path& dir) {
    std::map<std::string, Facts> out;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (!e.is_regular_file())
            continue;
        struct stat st {};
        ::stat(e.path().c_str(), &st);
        out[fs::relative(e.path(), dir).generic_string()] = {qbtest::readFile(e.path()), st.st_mtime};
    }
    return out;
}

// Lets GoogleTest print a size and a time for a mismatch in place of the whole contents.
std::ostream& operator<<(std::ostream& os, const Facts& f) {
    return os << f.bytes.size() << " bytes, mtime " << f.mtime;
}

TEST(ArjCorpus, EveryArchiveOfDebiansArjExtractsAsArjExtractsIt) {
    qbtest::TempHome home;
    // An empty string means success; otherwise the text would show in the failure.
    ASSERT_EQ(dos::ensureLayout(home.prefix()), "");
    const fs::path c = home.driveC();
    batch::installPrograms(dos::World::open(), qbtest::binDir());
    const fs::path src = c / "SRC";
    qbtest::writeFile(src / "carta.txt", "Querido amigo,\r\nte escribo.\r\n");
    qbtest::writeFile(src / "a\xC3\xB1o.txt", "del a\xC3\xB1o\r\n");
    qbtest::writeFile(src / "Informe Anual del A\xC3\xB1o 2026 con un nombre largo.txt",
                      arjtest::textBytes(40000, 1));
    qbtest::writeFile(src / "datos.bin", arjtest::randomBytes(30000, 2));
    qbtest::writeFile(src / "runs.bin", arjtest::repetitiveBytes(200000));
    qbtest::writeFile(src / "vacio.dat", "");
    qbtest::writeFile(src / "sub" / "dir dos" / "hondo.txt", arjtest::textBytes(70000, 3));
    qbtest::writeFile(src / "nota.cmt", "Un comentario\r\n");
    // Distinct times, so a time taken from the wrong field shows.
    long long t = 1600000000;
    // Files are 86417 seconds apart, an odd step, so odd and even seconds alternate. A DOS stamp
    // counts in steps of two seconds, so both kinds are tried. Which file gets which time depends
    // on the walk, which does no harm as only the two extractions are compared.
    for (const auto& e : fs::recursive_directory_iterator(src))
        if (e.is_regular_file())
            fs::last_write_time(e.path(), fs::file_time_type::clock::from_sys(std::chrono::sys_seconds(
                                              std::chrono::seconds(t += 86400 + 17))));

    struct Form {
        const char* name;
        std::vector<std::string> switches;
        std::string password; // given to both extractions
    };
    const std::vector<Form> forms = {
        {"m0", {"-m0"}, ""},
        {"m1", {"-m1"}, ""},
        {"m2", {"-m2"}, ""},
        {"m3", {"-m3"}, ""},
        {"m4", {"-m4"}, ""},
        {"dos", {"-2d", "-m1"}, ""},
        {"text", {"-t1", "-m1"}, ""},
        {"garbled m0", {"-m0", "-gclave"}, "clave"},
        {"garbled m1", {"-m1", "-gclave"}, "clave"},
        {"garbled m4", {"-m4", "-gclave"}, "clave"},
        {"comments", {"-znota.cmt", "-m2"}, ""},
        {"volumes", {"-v50k", "-m1"}, ""},
    };
    int agree = 0, n = 0;
    for (const Form& f : forms) {
        SCOPED_TRACE(f.name);
        // The counter gives each form its own archive and output directories, C1 to C12, so no
        // files of an earlier form can pass for those of a later one.
        const std::string base = "C" + std::to_string(++n);
        const fs::path archive = c / (base + ".ARJ");
        std::vector<std::string> argv = {"arj", "a", "-y", "-r"};
        argv.insert(argv.end(), f.switches.begin(), f.switches.end());
        argv.push_back(archive.string());
        // Runs inside SRC, so the stored paths are relative to it and the comments form finds
        // nota.cmt by its bare name.
        const auto made = arjtest::run(argv, src);
        ASSERT_EQ(made.exitCode, 0) << made.output;

        const fs::path theirs = home.root() / ("theirs" + base);
        fs::create_directories(theirs);
        std::vector<std::string> x = {"arj", "x", "-y"};
        if (!f.password.empty())
            x.push_back("-g" + f.password);
        // A second volume exists just when the archive was split, and then the reference
        // extraction needs -v to go on through the set. The line for ARJ.EXE below has -v for
        // every form.
        if (fs::exists(c / (base + ".A01")))
            x.push_back("-v");
        x.push_back(archive.string());
        x.push_back(theirs.string() + "/");
        const auto ref = arjtest::run(x, theirs);
        ASSERT_EQ(ref.exitCode, 0) << ref.output;

        std::string line = "C:\\QUILLBOX\\PROGRAMAS\\ARJ.EXE x -v -y C:\\" + base + ".ARJ ";
        if (!f.password.empty())
            line += "-g" + f.password + " ";
        const auto ours = runDosLine(line + "C:\\OURS" + base + "\\");
        EXPECT_EQ(ours.outcome, 0) << ours.console;
        const auto want = tree(theirs);
        // The eight files written above. Without this count, two trees that both lack a file would
        // still agree.
        EXPECT_EQ(want.size(), 8u);
        EXPECT_EQ(tree(c / ("OURS" + base)), want) << ours.console;
        // A mismatch above does not end the loop, so the remaining forms still run and the final
        // check tells how many agreed.
        if (tree(c / ("OURS" + base)) == want)
            ++agree;
    }
    EXPECT_EQ(agree, static_cast<int>(forms.size()));
}

} // namespace
