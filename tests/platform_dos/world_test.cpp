// The DOS world on the host: prefix layout, drive map, DOS and host paths, current directories,
// find-first and the program look-up of the batch interpreter.
#include "platform/dos/dos_world.h"
#include "platform/dos/short_names.h"
#include "temp_home.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Asks for the effective user, the one whose rights count for file access. Tests that rely on
// permission bits skip themselves for root, which those bits do not stop.
bool runningAsRoot() {
    return ::geteuid() == 0;
}

// Keeps the order of the entries, so comparing its result with a literal list checks the sorting
// of the find as well as its contents.
std::vector<std::string> names(const std::vector<dos::DirEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries)
        out.push_back(e.name);
    return out;
}

// The fixture holds a fresh temporary home for each test but opens no world itself: several tests
// must first write drives.ini or create host directories, because the drive map is read when the
// world opens.
class DosWorld : public ::testing::Test {
protected:
    qbtest::TempHome home;

    // Opens without an argument, so the prefix is found through the environment, as
    // PrefixComesFromTheEnvironment checks.
    dos::World openWorld() { return dos::World::open(); }
    void writeDrives(const std::string& text) {
        // A test may call this before any world exists, so the prefix has to be made here first.
        fs::create_directories(home.prefix());
        qbtest::writeFile(home.prefix() / "drives.ini", text);
    }
};

TEST_F(DosWorld, FirstStartCreatesTheLayoutAndTheDefaultMap) {
    // Without this check the test could pass on a layout that was already there.
    ASSERT_FALSE(fs::exists(home.prefix()));
    dos::World w = openWorld();
    EXPECT_EQ(w.prefix(), home.prefix());
    for (const char* d : {"WINDOWS", "QUILLBOX", "DOS", "QUILLBOX/PROGRAMAS"})
        EXPECT_TRUE(fs::is_directory(home.driveC() / d)) << d;
    EXPECT_TRUE(fs::exists(home.prefix() / "drives.ini"));
    // The default map has the prefix's drive_c as C, the home directory as H and the host root as
    // Z. The letters come back in upper case and sorted, while look-ups take either case.
    EXPECT_EQ(w.drives().letters(), (std::vector<char>{'C', 'H', 'Z'}));
    EXPECT_EQ(w.drives().root('c'), home.driveC());
    EXPECT_EQ(w.drives().root('H'), home.root() / "home");
    EXPECT_EQ(w.drives().root('Z'), fs::path("/"));
    EXPECT_EQ(w.currentDrive(), 'C');
    EXPECT_EQ(w.currentDir('C'), "\\");

    // A second start keeps what the user changed.
    writeDrives("[drives]\nC=drive_c\nD=docs\n");
    // A relative path in the map is resolved against the prefix, so D=docs means this directory;
    // it must exist before the world opens for D to be Ready.
    fs::create_directories(home.prefix() / "docs");
    dos::World again = openWorld();
    EXPECT_EQ(again.drives().state('D'), dos::DriveState::Ready);
    // Opening again must leave an existing drives.ini untouched, byte for byte, and not add the
    // default drives to it.
    EXPECT_EQ(qbtest::readFile(home.prefix() / "drives.ini"), "[drives]\nC=drive_c\nD=docs\n");
}

TEST_F(DosWorld, PrefixComesFromTheEnvironment) {
    // Three sources are tried in order: QUILLBOX_HOME as it stands, then a quillbox directory
    // below XDG_DATA_HOME, then .local/share/quillbox below the home directory. The test takes
    // them away one by one to reach the next.
    EXPECT_EQ(dos::defaultPrefix(), home.prefix());
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Copied into a string because the pointer from getenv may no longer hold the old value once
    // the variable is changed.
    const std::optional<std::string> oldXdg = xdg ? std::optional<std::string>(xdg) : std::nullopt;
    unsetenv("QUILLBOX_HOME");
    setenv("XDG_DATA_HOME", (home.root() / "xdg").c_str(), 1);
    EXPECT_EQ(dos::defaultPrefix(), home.root() / "xdg" / "quillbox");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(dos::defaultPrefix(), home.root() / "home" / ".local" / "share" / "quillbox");
    // The environment belongs to the whole process, so the old value goes back for the tests that
    // follow; a variable that was not set stays unset.
    if (oldXdg)
        setenv("XDG_DATA_HOME", oldXdg->c_str(), 1);
}

TEST_F(DosWorld, PrefixThatCannotBeCreatedNamesTheDirectory) {
    // A regular file where a parent directory should be stops even a root process.
    qbtest::writeFile(home.root() / "blocker", "x");
    const fs::path prefix = home.root() / "blocker" / "quillbox";
    setenv("QUILLBOX_HOME", prefix.c_str(), 1);
    try {
        (void)dos::World::open();
        // Reached only when open did not throw; otherwise control goes straight to the handler.
        FAIL() << "no error for a prefix below a file";
    } catch (const dos::DosError& e) {
        // The message must contain the full prefix path, so that it tells which directory could
        // not be made.
        EXPECT_NE(std::string(e.what()).find(prefix.string()), std::string::npos) << e.what();
    }
}

TEST_F(DosWorld, ReadOnlyParentOfThePrefixIsReported) {
    if (runningAsRoot())
        GTEST_SKIP() << "root ignores directory permissions";
    const fs::path parent = home.root() / "ro";
    fs::create_directories(parent);
    // Reading and entering the directory stay allowed, but without the write bit nothing can be
    // created in it.
    fs::permissions(parent, fs::perms::owner_read | fs::perms::owner_exec);
    // Unlike World::open, which throws, ensureLayout hands back the problem as text. An empty text
    // would not contain the path and would fail here.
    EXPECT_NE(dos::ensureLayout(parent / "quillbox").find((parent / "quillbox").string()), std::string::npos);
}

TEST_F(DosWorld, DriveMapSurvivesBadInput) {
    // Both directories exist, so a wrong choice between the two D lines would show in the root and
    // not in the drive's state.
    fs::create_directories(home.prefix() / "first");
    fs::create_directories(home.prefix() / "second");
    // The section name matches in any case, and blanks and a CR around key or value are dropped.
    // Lines with no equals sign, an empty key or a key of more than one letter are passed over
    // without spoiling the lines after them.
    writeDrives("garbage without equals\n"
                "[other]\nE=first\n"
                "[DRIVES]\r\n"
                "  d = first  \r\n"
                "D=second\n"
                "Q=no/such/dir\n"
                "12=first\n"
                "=first\n"
                "\x01\xFF\x00binary\n"
                "H=\n"
                "k:=~/docs\n");
    dos::World w = openWorld();
    EXPECT_EQ(w.drives().root('D'), home.prefix() / "first"); // first line wins
    EXPECT_EQ(w.drives().state('D'), dos::DriveState::Ready);
    // Mapped to a directory that does not exist: the drive keeps its letter but cannot be used,
    // which is different from Missing.
    EXPECT_EQ(w.drives().state('Q'), dos::DriveState::NotReady);
    EXPECT_EQ(w.drives().state('E'), dos::DriveState::Missing); // other section
    // An empty value removes a default drive, whereas a letter the file does not mention, such as
    // C or Z, keeps its default.
    EXPECT_EQ(w.drives().state('H'), dos::DriveState::Missing); // taken out
    // The key may be in lower case and carry a colon, and a leading tilde stands for the home
    // directory.
    EXPECT_EQ(w.drives().root('K'), home.root() / "home" / "docs");
    EXPECT_EQ(w.drives().state('C'), dos::DriveState::Ready); // default for letters not named
    // Q is listed although it is not ready; E and H are absent because they are not mapped at all.
    EXPECT_EQ(w.drives().letters(), (std::vector<char>{'C', 'D', 'K', 'Q', 'Z'}));
}

TEST_F(DosWorld, DriveMapSaveReadsBackTheSame) {
    dos::World w = openWorld();
    fs::create_directories(home.root() / "elsewhere");
    w.drives().set('e', home.root() / "elsewhere");
    w.drives().set('D', home.prefix() / "d");
    w.drives().remove('Z');
    ASSERT_TRUE(w.drives().save(home.prefix()));
    const std::string text = qbtest::readFile(home.prefix() / "drives.ini");
    // A root below the prefix is saved relative to it, and the home directory as a tilde, the same
    // forms that loading resolves.
    EXPECT_NE(text.find("D=d\n"), std::string::npos) << text;
    EXPECT_NE(text.find("H=~\n"), std::string::npos) << text;
    // Loaded into a separate map, so the roots compared below come from the file and not from the
    // map changed above.
    dos::DriveMap back = dos::DriveMap::load(home.prefix());
    EXPECT_EQ(back.root('E'), home.root() / "elsewhere");
    EXPECT_EQ(back.root('D'), home.prefix() / "d");
    EXPECT_EQ(back.root('C'), home.driveC());
}

TEST_F(DosWorld, PathsMatchCaseInsensitivelyWithExactMatchFirst) {
    dos::World w = openWorld();
    qbtest::writeFile(home.driveC() / "Docs" / "Cartas.ARJ", "x");
    // Three files whose names differ only in case, which needs a case-sensitive host file system.
    // In byte order capitals come before small letters, so README sorts first and is what rEADME
    // falls back to.
    qbtest::writeFile(home.driveC() / "Docs" / "README", "exact");
    qbtest::writeFile(home.driveC() / "Docs" / "readme", "lower");
    qbtest::writeFile(home.driveC() / "Docs" / "ReadMe", "mixed");

    EXPECT_EQ(*w.toHost("c:\\docs\\cartas.arj"), home.driveC() / "Docs" / "Cartas.ARJ");
    EXPECT_EQ(*w.toHost("C:/DOCS/CARTAS.ARJ"), home.driveC() / "Docs" / "Cartas.ARJ");
    EXPECT_EQ(*w.toHost("C:\\DOCS\\ReadMe"), home.driveC() / "Docs" / "ReadMe");
    EXPECT_EQ(*w.toHost("C:\\DOCS\\readme"), home.driveC() / "Docs" / "readme");
    EXPECT_EQ(*w.toHost("C:\\DOCS\\README"), home.driveC() / "Docs" / "README");
    // No exact match: the first candidate in byte order, every time.
    EXPECT_EQ(*w.toHost("C:\\DOCS\\rEADME"), home.driveC() / "Docs" / "README");
    // A missing name keeps the spelling given, below the matched directory.
    EXPECT_EQ(*w.toHost("c:\\docs\\Nuevo.TXT"), home.driveC() / "Docs" / "Nuevo.TXT");
    // After the first component that is missing, the rest is appended as given, since there is no
    // directory left to match it against.
    EXPECT_EQ(*w.toHost("c:\\docs\\new\\deeper"), home.driveC() / "Docs" / "new" / "deeper");
    EXPECT_EQ(*w.toHost("C:\\DOCS\\..\\.\\WINDOWS"), home.driveC() / "WINDOWS");
    // A step up from the root stays at the root, so a DOS path cannot climb out of the drive's
    // host directory.
    EXPECT_EQ(*w.toHost("C:\\.."), home.driveC());
    // The canonical form has an upper-case drive letter and the spelling the names have on the
    // host.
    EXPECT_EQ(w.canonicalDos("c:\\docs\\cartas.arj"), "C:\\Docs\\Cartas.ARJ");

    // The three look-ups differ in what must exist: toHostExisting wants the whole path,
    // toHostForCreate wants the directory but not the last name, and toHost accepts a missing
    // tail.
    EXPECT_EQ(w.toHostExisting("C:\\DOCS\\NUEVO.TXT").error(), dos::Err::PathNotFound);
    EXPECT_EQ(*w.toHostForCreate("C:\\DOCS\\NUEVO.TXT"), home.driveC() / "Docs" / "NUEVO.TXT");
    EXPECT_EQ(w.toHostForCreate("C:\\NOSUCH\\NUEVO.TXT").error(), dos::Err::PathNotFound);
}

// A command line carries the short alias of each long component (the one DOSBox shows); every path
// of the world reaches the real name through it.
TEST_F(DosWorld, ShortAliasesOfLongNamesReachTheRealNames) {
    dos::World w = openWorld();
    // An alias here drops blanks, goes to upper case, and keeps six characters before the tilde
    // and number: "mis docs" becomes MISDOC~1 and "sub dir" becomes SUBDIR~1.
    const fs::path docs = home.driveC() / "mis docs";
    qbtest::writeFile(docs / "Informe Anual del Año.txt", "informe");
    qbtest::writeFile(docs / "sub dir" / "nota.txt", "nota");
    qbtest::writeFile(home.driveC() / "MISDOC~2" / "literal.txt", "a real name that looks like an alias");
    // Shortened the same way this would be LARGON~1, but the bar is not allowed in a DOS name, so
    // the look-up of that alias below must fail.
    qbtest::writeFile(home.driveC() / "largo nombre|x" / "x.txt", "a name DOS cannot hold");

    // The aliases as the directory read gives them, computed by the same rule.
    const auto entries = dos::directoryEntries(docs);
    // The aliases stand at the same index as their names. The loop searches by name because the
    // order of the entries is not what is being tested, and a name not found leaves the string
    // empty and fails the check.
    const auto shorts = dos::shortNamesOf(entries);
    std::string informe;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i] == "Informe Anual del Año.txt")
            informe = shorts[i];
    EXPECT_EQ(informe, "INFORM~1.TXT");

    EXPECT_EQ(*w.toHostExisting("C:\\MISDOC~1\\INFORM~1.TXT"), docs / "Informe Anual del Año.txt");
    // Aliases and real names may be mixed in one path, and both match in any case.
    EXPECT_EQ(*w.toHostExisting("c:\\misdoc~1\\subdir~1\\NOTA.TXT"), docs / "sub dir" / "nota.txt");
    // The alias is resolved in the directory part, while the last name, which does not exist yet,
    // keeps its spelling.
    EXPECT_EQ(*w.toHostForCreate("C:\\MISDOC~1\\NUEVO.LZH"), docs / "NUEVO.LZH");
    EXPECT_EQ(w.canonicalDos("C:\\MISDOC~1\\SUBDIR~1"), "C:\\mis docs\\sub dir");
    // A real name is taken before an alias; an alias of a name DOS cannot hold reaches nothing; an alias
    // no name has is a name to create.
    EXPECT_EQ(*w.toHostExisting("C:\\MISDOC~2\\LITERAL.TXT"), home.driveC() / "MISDOC~2" / "literal.txt");
    EXPECT_EQ(w.toHostExisting("C:\\LARGON~1\\X.TXT").error(), dos::Err::PathNotFound);
    EXPECT_EQ(*w.toHost("C:\\MISDOC~1\\NUEVO~1\\A.TXT"), docs / "NUEVO~1" / "A.TXT");
}

TEST_F(DosWorld, UnmappedAndNotReadyDrivesDiffer) {
    // D is mapped to a directory that is never created, and Q is not mapped, so the two errors can
    // be told apart.
    writeDrives("[drives]\nC=drive_c\nD=gone\n");
    dos::World w = openWorld();
    struct Case {
        const char* path;
        dos::Err err;
    };
    const Case cases[] = {
        {"D:\\FILE.TXT", dos::Err::DiskNotReady},
        {"d:", dos::Err::DiskNotReady},
        {"Q:\\FILE.TXT", dos::Err::PathNotFound},
        {"q:\\", dos::Err::PathNotFound},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(w.toHost(c.path).error(), c.err) << c.path;
        // Appending the pattern turns even the file paths into directory paths, such as
        // D:\FILE.TXT\*.*; the state of the drive still decides the error.
        EXPECT_EQ(w.find(std::string(c.path) + "\\*.*").error(), c.err) << c.path;
    }
    EXPECT_EQ(w.setCurrentDrive('d'), dos::Err::DiskNotReady);
    // An unmapped drive gives PathNotFound inside a path but DeviceUnavailable when it is to
    // become the current drive.
    EXPECT_EQ(w.setCurrentDrive('Q'), dos::Err::DeviceUnavailable);
    // Failed changes leave the current drive as it was.
    EXPECT_EQ(w.currentDrive(), 'C');
    EXPECT_EQ(w.setCurrentDrive('z'), dos::Err::None);
    EXPECT_EQ(w.currentDrive(), 'Z');
}

TEST_F(DosWorld, NamesDosCannotHoldAreNeitherListedNorOpened) {
    dos::World w = openWorld();
    const fs::path dir = home.driveC() / "MIX";
    // The host accepts all these names. The one with 0xFF is not valid UTF-8, while a with macron
    // is valid but has no place in Windows-1252; ñ has one, so that file stays visible.
    for (const char* n : {"ok.txt", "a:b.txt", "star*.txt", "q?.txt", "back\\slash", "ctl\x01.txt",
                          "bad\xFF.txt", "macron\xC4\x81.txt", "pipe|x", "año.txt", ".oculto"})
        qbtest::writeFile(dir / n, "x");
    auto all = w.find("C:\\MIX\\*.*");
    ASSERT_TRUE(all.ok());
    EXPECT_EQ(names(*all), (std::vector<std::string>{".oculto", "año.txt", "ok.txt"}));

    for (const char* p :
         {"C:\\MIX\\a:b.txt", "C:\\MIX\\star*.txt", "C:\\MIX\\q?.txt", "C:\\MIX\\pipe|x",
          "C:\\MIX\\ctl\x01.txt", "C:\\MIX\\macron\xC4\x81.txt", "C:\\MIX\\bad\xFF.txt", "C:\\M<X\\ok.txt"}) {
        // Apart from the last path, whose directory part is bad, these files exist on the host, so
        // the error comes from the name and not from a failed search.
        EXPECT_EQ(w.toHost(p).error(), dos::Err::BadFileName) << p;
        EXPECT_EQ(w.toHostForCreate(p).error(), dos::Err::BadFileName) << p;
    }
    EXPECT_EQ(w.toHost("C:\\MIX\\" + std::string(300, 'a')).error(), dos::Err::BadFileName);
    // The star is a wildcard in a find pattern and is accepted there, but other forbidden
    // characters are still refused.
    EXPECT_EQ(w.find("C:\\MIX\\a<*.*").error(), dos::Err::BadFileName);
}

TEST_F(DosWorld, FindReportsAttributesAndFiltersByThem) {
    dos::World w = openWorld();
    const fs::path dir = home.driveC() / "ATTR";
    qbtest::writeFile(dir / "plain.txt", "12345");
    qbtest::writeFile(dir / ".hidden.txt", "1");
    fs::create_directories(dir / "Sub");
    // Neither a link without a target nor a pipe is a file or directory to DOS, so both are absent
    // from the list below.
    fs::create_symlink(dir / "nowhere", dir / "dangling.txt");
    ASSERT_EQ(::mkfifo((dir / "pipe.txt").c_str(), 0600), 0);

    auto all = w.find("c:\\attr\\*.*");
    ASSERT_TRUE(all.ok());
    // Sorted without regard to case: in byte order "Sub" would come before "plain.txt". The checks
    // that follow rely on these positions.
    ASSERT_EQ(names(*all), (std::vector<std::string>{".hidden.txt", "plain.txt", "Sub"}));
    // The read-only bit is masked out because it depends on the rights of the user running the
    // test. A leading dot is what makes the file hidden.
    EXPECT_EQ((*all)[0].attributes & ~dos::AttrReadOnly, dos::AttrHidden | dos::AttrArchive);
    EXPECT_EQ((*all)[1].attributes & ~dos::AttrReadOnly, dos::AttrArchive);
    EXPECT_EQ((*all)[1].size, 5u);
    EXPECT_GT((*all)[1].modified, 0);
    EXPECT_EQ((*all)[1].hostPath, dir / "plain.txt");
    EXPECT_EQ((*all)[2].attributes & ~dos::AttrReadOnly, dos::AttrDirectory);
    for (const auto& e : *all)
        EXPECT_EQ(e.attributes & dos::AttrSystem, 0) << e.name;

    // The mask adds kinds to the plain files, which are listed with any mask: 0 leaves out hidden
    // files and directories, and each bit lets its own kind in.
    EXPECT_EQ(names(*w.find("C:\\ATTR\\*.*", 0)), (std::vector<std::string>{"plain.txt"}));
    EXPECT_EQ(names(*w.find("C:\\ATTR\\*.TXT", dos::AttrHidden)),
              (std::vector<std::string>{".hidden.txt", "plain.txt"}));
    // A path that ends in a backslash, with no pattern, lists the whole directory.
    EXPECT_EQ(names(*w.find("C:\\ATTR\\", dos::AttrDirectory)),
              (std::vector<std::string>{"plain.txt", "Sub"}));
    // A pattern that matches nothing is a success with an empty list; only a directory that is not
    // there is an error.
    EXPECT_TRUE(w.find("C:\\ATTR\\*.ZIP")->empty());
    EXPECT_EQ(w.find("C:\\NOSUCH\\*.*").error(), dos::Err::PathNotFound);
}

TEST_F(DosWorld, FindNamesListsWhatFindListsWithoutTheReadOnlyBit) {
    dos::World w = openWorld();
    const fs::path dir = home.driveC() / "KINDS";
    for (const char* n : {"plain.txt", "B.TXT", "b.txt", ".hidden.txt", "año.txt", "bad|name.txt", "ctl\x01"})
        qbtest::writeFile(dir / n, "x");
    fs::create_directories(dir / "Sub");
    fs::create_directories(dir / ".cache");
    fs::create_symlink(dir / "plain.txt", dir / "linkfile.txt");
    fs::create_directory_symlink(dir / "Sub", dir / "linkdir");
    fs::create_symlink(dir / "nowhere", dir / "dangling.txt");
    fs::create_symlink(dir / "pipe.txt", dir / "linkpipe.txt");
    ASSERT_EQ(::mkfifo((dir / "pipe.txt").c_str(), 0600), 0);

    using Listed = std::vector<std::pair<std::string, int>>;
    // Both results are brought to pairs of name and attributes, so that one comparison covers
    // names, order and attributes.
    const auto viaNames = [](const dos::NameList& l) {
        Listed out;
        for (std::size_t i = 0; i < l.size(); ++i) {
            // The list also hands out a lower-case form of each name, which must agree with
            // lower() applied to the name at the same index.
            EXPECT_EQ(l.lowerName(i), dos::lower(l.name(i)));
            out.emplace_back(std::string(l.name(i)), l.attributes(i));
        }
        return out;
    };
    const auto viaFind = [](const std::vector<dos::DirEntry>& entries) {
        Listed out;
        // findNames does not report the read-only bit, so it is taken off here or a
        // write-protected file would make the two differ.
        for (const auto& e : entries)
            out.emplace_back(e.name, e.attributes & ~dos::AttrReadOnly);
        return out;
    };
    const int file = dos::AttrArchive, sub = dos::AttrDirectory;
    // Plain files only: a link to a file is a file; links to directories, dangling links, links to
    // pipes, pipes and names DOS cannot hold are left out. Equal lower-case names keep host order.
    const Listed plain = {
        {"año.txt", file}, {"B.TXT", file}, {"b.txt", file}, {"linkfile.txt", file}, {"plain.txt", file}};
    EXPECT_EQ(viaNames(*w.findNames("C:\\KINDS\\*.*", 0)), plain);
    // With directories asked for, the link to a directory appears as a directory, while the
    // dangling link and the pipes stay out under any mask.
    EXPECT_EQ(viaNames(*w.findNames("C:\\KINDS\\*.*", dos::AttrHidden | dos::AttrDirectory)),
              (Listed{{".cache", sub | dos::AttrHidden},
                      {".hidden.txt", file | dos::AttrHidden},
                      {"año.txt", file},
                      {"B.TXT", file},
                      {"b.txt", file},
                      {"linkdir", sub},
                      {"linkfile.txt", file},
                      {"plain.txt", file},
                      {"Sub", sub}}));

    // Besides plain wildcards there are an empty pattern, a name without wildcards, and A?O.*,
    // which sets the question mark against ñ, one character but two bytes in UTF-8.
    const char* patterns[] = {"C:\\KINDS\\*.*", "c:\\kinds\\*.TXT", "C:\\KINDS\\L*",   "C:\\KINDS\\?.txt",
                              "C:\\KINDS\\",    "C:\\KINDS\\SUB",   "C:\\KINDS\\A?O.*"};
    const std::uint8_t masks[] = {0, dos::AttrHidden, dos::AttrDirectory,
                                  dos::AttrHidden | dos::AttrDirectory | dos::AttrSystem};
    for (const char* p : patterns)
        for (const std::uint8_t m : masks) {
            auto names = w.findNames(p, m);
            auto found = w.find(p, m);
            // Stops the test on a failure, because both results are dereferenced on the next line.
            // Seven patterns with four masks give 28 comparisons.
            ASSERT_TRUE(names.ok() && found.ok()) << p;
            EXPECT_EQ(viaNames(*names), viaFind(*found)) << p << " mask " << int(m);
        }
    // A missing directory, a bad pattern, a file used as a directory and an unmapped drive must
    // fail in the same way through both calls.
    for (const char* p : {"C:\\NOSUCH\\*.*", "C:\\KINDS\\a<*.*", "C:\\KINDS\\plain.txt\\*.*", "Q:\\*.*"})
        EXPECT_EQ(w.findNames(p, 0).error(), w.find(p, 0).error()) << p;
    // The loop only shows that the two agree; this fixes one of the errors to a definite value.
    EXPECT_EQ(w.findNames("C:\\NOSUCH\\*.*", 0).error(), dos::Err::PathNotFound);
}

TEST_F(DosWorld, ReadOnlyMeansTheUserMayNotWrite) {
    if (runningAsRoot())
        GTEST_SKIP() << "root may write every file";
    dos::World w = openWorld();
    qbtest::writeFile(home.driveC() / "ro.txt", "x");
    qbtest::writeFile(home.driveC() / "rw.txt", "x");
    fs::permissions(home.driveC() / "ro.txt", fs::perms::owner_read);
    // The pattern matches both files, and sorting puts ro.txt before rw.txt, so the positions
    // below are known.
    auto found = w.find("C:\\R?.TXT");
    ASSERT_TRUE(found.ok());
    ASSERT_EQ(found->size(), 2u);
    // Here the attributes are compared without masking, as the read-only bit is the point of the
    // test.
    EXPECT_EQ((*found)[0].attributes, dos::AttrReadOnly | dos::AttrArchive);
    EXPECT_EQ((*found)[1].attributes, dos::AttrArchive);
}

TEST_F(DosWorld, CurrentDirectoryPerDrive) {
    dos::World w = openWorld();
    fs::create_directories(home.driveC() / "Uno" / "Dos");
    fs::create_directories(home.root() / "home" / "Docs");

    // The directory is remembered with the host's spelling, not the one typed.
    EXPECT_EQ(w.changeDir("c:\\uno\\dos"), dos::Err::None);
    EXPECT_EQ(w.currentDir('C'), "\\Uno\\Dos");
    // Without a backslash after the colon the path starts at H's own current directory, which is
    // still its root here.
    EXPECT_EQ(w.changeDir("H:DOCS"), dos::Err::None); // another drive: current drive stays
    EXPECT_EQ(w.currentDrive(), 'C');
    EXPECT_EQ(w.currentDir('h'), "\\Docs");
    // The name need not exist: absolute joins it to the current directory of its drive, and for
    // "..\x" it goes up from \Uno\Dos to \Uno.
    EXPECT_EQ(w.absolute("archivo.zip"), "C:\\Uno\\Dos\\archivo.zip");
    EXPECT_EQ(w.absolute("..\\x"), "C:\\Uno\\x");
    EXPECT_EQ(w.absolute("h:carta.txt"), "H:\\Docs\\carta.txt");
    // A leading backslash starts at the root of the current drive and ignores the current
    // directory.
    EXPECT_EQ(w.absolute("\\raiz"), "C:\\raiz");
    // Forward slashes are turned round, doubled ones count once and the one at the end is dropped.
    EXPECT_EQ(w.absolute("z:/a//b/"), "Z:\\a\\b");
    EXPECT_EQ(*w.toHost("archivo.zip"), home.driveC() / "Uno" / "Dos" / "archivo.zip");

    EXPECT_EQ(w.changeDir("C:\\NOSUCH"), dos::Err::PathNotFound);
    qbtest::writeFile(home.driveC() / "file.txt", "x");
    // A file is no directory to change to, and gives the same error as a missing one. Neither
    // failure moves the current directory.
    EXPECT_EQ(w.changeDir("C:\\FILE.TXT"), dos::Err::PathNotFound);
    EXPECT_EQ(w.currentDir('C'), "\\Uno\\Dos");

    ASSERT_EQ(w.setCurrentDrive('H'), dos::Err::None);
    // H still has the directory set before it became the current drive.
    EXPECT_EQ(w.absolute("x"), "H:\\Docs\\x");
}

TEST_F(DosWorld, StaleCurrentDirectoryFallsBackToAnExistingParent) {
    dos::World w = openWorld();
    fs::create_directories(home.driveC() / "A" / "B" / "C");
    ASSERT_EQ(w.changeDir("C:\\A\\B\\C"), dos::Err::None);
    fs::remove_all(home.driveC() / "A" / "B");
    // With B and C gone, A is the nearest parent left, so \A\B\C becomes \A and not the root.
    EXPECT_EQ(w.currentDir('C'), "\\A");
    EXPECT_EQ(w.absolute("x.txt"), "C:\\A\\x.txt");
    // The host's working directory follows the fallback, not the directory that was set and then
    // removed.
    EXPECT_EQ(w.syncHostCwd(), dos::Err::None);
    EXPECT_EQ(fs::current_path(), home.driveC() / "A");
    // This removes the directory the process itself is standing in; the current directory must
    // still be found, now the root.
    fs::remove_all(home.driveC() / "A");
    EXPECT_EQ(w.currentDir('C'), "\\");
    // Moves the process out of the removed directory, since its working directory would carry over
    // to the next test.
    fs::current_path(home.root());
}

TEST_F(DosWorld, HostWorkingDirectoryMapsBothWays) {
    dos::World w = openWorld();
    fs::create_directories(home.driveC() / "Trabajo");
    fs::create_directories(home.root() / "home" / "Fotos");
    // The file does not exist; a host path can be turned into a DOS path without it.
    EXPECT_EQ(w.toDos(home.driveC() / "Trabajo" / "x.arj"), "C:\\Trabajo\\x.arj");
    EXPECT_EQ(w.toDos(home.driveC()), "C:\\");
    // The root of Z holds this path too, so a drive with a closer root must be preferred.
    EXPECT_EQ(w.toDos(home.root() / "home" / "Fotos"), "H:\\Fotos");
    // Outside C: and H: only Z: (the host root) holds it.
    const std::string viaZ = *w.toDos(home.root() / "other");
    // The rest of the path depends on where the temporary home lies, so only the drive is compared
    // and the way back through toHost checks the remainder.
    EXPECT_EQ(viaZ.substr(0, 3), "Z:\\");
    EXPECT_EQ(*w.toHost(viaZ), home.root() / "other");
    // A colon cannot appear in a DOS name, so there is no path to give, not even through Z.
    EXPECT_FALSE(w.toDos(home.driveC() / "bad:name").has_value());

    // A link to C: from elsewhere still maps to C:.
    fs::create_directory_symlink(home.driveC() / "Trabajo", home.root() / "link");
    EXPECT_EQ(w.toDos(home.root() / "link"), "C:\\Trabajo");

    fs::current_path(home.driveC() / "Trabajo");
    dos::World started = openWorld();
    // Takes drive and directory from the process: standing in drive_c/Trabajo gives C and
    // \Trabajo. syncHostCwd below goes the other way.
    started.adoptHostCwd();
    EXPECT_EQ(started.currentDrive(), 'C');
    EXPECT_EQ(started.currentDir('C'), "\\Trabajo");
    ASSERT_EQ(started.changeDir("\\"), dos::Err::None);
    ASSERT_EQ(started.syncHostCwd(), dos::Err::None);
    EXPECT_EQ(fs::current_path(), home.driveC());
    // The working directory is shared by the whole process, so the test leaves drive C before it
    // ends.
    fs::current_path(home.root());
}

} // namespace
