/*
 * Checks that archives and extracted files change only when a commit succeeds, and that a dropped,
 * refused or signalled operation leaves the earlier contents and no extra names. The archive and
 * extraction tests write old files, obtain a pending file, work directory or extraction target
 * from standin, write through it, then commit or let it go out of scope. The result is read back
 * from disk, and namesIn lists the whole directory so that a stray temporary file fails the
 * comparison.
 */
#include "tools/standin/safe_files.h"

#include "temp_home.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The names in a directory, sorted.
std::vector<std::string> namesIn(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        out.push_back(e.path().filename().string());
    // directory_iterator gives entries in no fixed order; the sort lets callers compare with a
    // literal list.
    std::sort(out.begin(), out.end());
    return out;
}

mode_t modeOf(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0);
    // The mask drops the file type and keeps the permission, set-id and sticky bits: 0100640
    // becomes 0640.
    return st.st_mode & 07777;
}

class StandinSafeFiles : public ::testing::Test {
protected:
    qbtest::TempHome home;
    // home has to be declared first, because this initialiser reads its root.
    fs::path dir = home.root() / "work";
    void SetUp() override { fs::create_directories(dir); }
};

TEST_F(StandinSafeFiles, AnArchiveIsReplacedOnlyWhenCompleteAndKeepsItsPermissions) {
    const fs::path archive = dir / "cartas.rar";
    qbtest::writeFile(archive, "old");
    ::chmod(archive.c_str(), 0640);
    std::string why;
    {
        auto pending = standin::PendingFile::create(archive, why);
        ASSERT_TRUE(pending) << why;
        ASSERT_TRUE(pending->write("new contents", why)) << why;
        EXPECT_EQ(qbtest::readFile(archive), "old") << "the old archive stays until the commit";
        // One name is the old archive, the other the pending file, which is kept in the same
        // directory.
        EXPECT_EQ(namesIn(dir).size(), 2u);
        ASSERT_TRUE(pending->commit(why)) << why;
    }
    EXPECT_EQ(qbtest::readFile(archive), "new contents");
    EXPECT_EQ(modeOf(archive), 0640u);
    // The single name shows that the temporary one is gone and that destroying pending after its
    // commit did not take the archive with it.
    EXPECT_EQ(namesIn(dir), std::vector<std::string>{"cartas.rar"});

    // Dropped without a commit (a failure on the way): the old file stays, the new one is gone.
    {
        auto pending = standin::PendingFile::create(archive, why);
        ASSERT_TRUE(pending);
        ASSERT_TRUE(pending->write("half", why));
    }
    EXPECT_EQ(qbtest::readFile(archive), "new contents");
    EXPECT_EQ(namesIn(dir), std::vector<std::string>{"cartas.rar"});
}

TEST_F(StandinSafeFiles, ASymbolicLinkToTheArchiveReplacesTheFileItNames) {
    const fs::path real = dir / "real.rar";
    qbtest::writeFile(real, "old");
    fs::create_symlink(real, dir / "link.rar");
    std::string why;
    auto pending = standin::PendingFile::create(dir / "link.rar", why);
    ASSERT_TRUE(pending) << why;
    ASSERT_TRUE(pending->write("new", why));
    ASSERT_TRUE(pending->commit(why)) << why;
    // Replacing the name link.rar itself would turn the link into a plain file and leave real.rar
    // at "old".
    EXPECT_TRUE(fs::is_symlink(dir / "link.rar"));
    EXPECT_EQ(qbtest::readFile(real), "new");
}

TEST_F(StandinSafeFiles, ASignalRemovesThePendingFileAndLeavesTheOldArchive) {
    const fs::path archive = dir / "cartas.rar";
    qbtest::writeFile(archive, "old");
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        // The signal is raised in a forked child so that it ends that process and not the test
        // program. No destructor runs there on a signal or _exit, so the clean-up has to come from
        // the signal handling.
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            std::string why;
            auto pending = standin::PendingFile::create(archive, why);
            // The child reports a failed set-up by its exit status: exit 3 reaches the parent as
            // 768 (3 * 256), which fails the WIFSIGNALED check and is printed there.
            if (!pending || !pending->write("half written", why))
                ::_exit(3);
            // An outside program's work directory with its half-made files goes too.
            auto work = standin::WorkDirectory::createBeside(archive, why);
            if (!work)
                ::_exit(3);
            qbtest::writeFile(work->path() / "cartas.rar", "half");
            qbtest::writeFile(work->path() / "rar-temp.$$$", "x");
            ::raise(sig);
            ::_exit(4); // not reached: the signal ends the process
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // Death by the signal itself is required: a handler that cleaned up and then called exit
        // would fail here.
        ASSERT_TRUE(WIFSIGNALED(status)) << "signal " << sig << ", status " << status;
        EXPECT_EQ(WTERMSIG(status), sig);
        EXPECT_EQ(namesIn(dir), std::vector<std::string>{"cartas.rar"}) << "signal " << sig;
        EXPECT_EQ(qbtest::readFile(archive), "old");
    }
}

TEST_F(StandinSafeFiles, AnOutsideProgramsArchiveReplacesTheTargetOnlyWhenCommitted) {
    const fs::path archive = dir / "cartas.rar";
    qbtest::writeFile(archive, "old");
    ::chmod(archive.c_str(), 0604);
    std::string why;
    {
        auto work = standin::WorkDirectory::createBeside(archive, why);
        ASSERT_TRUE(work) << why;
        EXPECT_EQ(work->path().parent_path(), dir);
        qbtest::writeFile(work->path() / "cartas.rar", "made by the program");
        ::chmod((work->path() / "cartas.rar").c_str(), 0777);
        qbtest::writeFile(work->path() / "cartas.exe", "self-extracting");
        // The list is expected in sorted order, although cartas.rar was written first.
        EXPECT_EQ(work->files(), (std::vector<std::string>{"cartas.exe", "cartas.rar"}));
        // A refused name leaves the work directory usable: the two commits below still succeed.
        EXPECT_FALSE(work->commitFile("missing.rar", why));
        EXPECT_EQ(why, "missing.rar: the outside program left no file of that name");
        ASSERT_TRUE(work->commitFile("cartas.rar", why)) << why;
        // The last argument is the name the file gets beside the archive.
        ASSERT_TRUE(work->commitFile("cartas.exe", why, true, "CARTAS.EXE")) << why;
    }
    EXPECT_EQ(qbtest::readFile(archive), "made by the program");
    // The program's file had 0777 and the old archive 0604; the old archive's mode wins.
    EXPECT_EQ(modeOf(archive), 0604u) << "the replaced archive keeps its permissions";
    EXPECT_EQ(qbtest::readFile(dir / "CARTAS.EXE"), "self-extracting");
    // Capitals sort first by byte value ('C' is 0x43, 'c' is 0x63).
    EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"CARTAS.EXE", "cartas.rar"}))
        << "the work directory is gone";

    {
        // Nothing is committed in this block, so leaving it must discard the work directory and
        // the half-made archive.
        auto work = standin::WorkDirectory::createBeside(archive, why);
        ASSERT_TRUE(work);
        qbtest::writeFile(work->path() / "cartas.rar", "failed half way");
    }
    EXPECT_EQ(qbtest::readFile(archive), "made by the program");
    EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"CARTAS.EXE", "cartas.rar"}));
}

TEST(StandinMemberPaths, UnsafePathsAreRefused) {
    struct Case {
        std::string path;
        std::vector<std::string> components; // empty: refused
        std::string why;
    };
    // Both kinds of slash separate components, and "." and empty components are dropped, so
    // "./a//b" gives a and b. ".." is refused only as a whole component, which is why "a..b"
    // passes.
    const std::vector<Case> cases = {
        {"docs/carta.txt", {"docs", "carta.txt"}, ""},
        {"docs\\sub\\nota.txt", {"docs", "sub", "nota.txt"}, ""},
        {"./a//b", {"a", "b"}, ""},
        {"a..b/c..", {"a..b", "c.."}, ""},
        {"../x", {}, "../x: path with \"..\" refused"},
        {"docs\\..\\..\\x", {}, "docs\\..\\..\\x: path with \"..\" refused"},
        {"/etc/passwd", {}, "/etc/passwd: absolute path refused"},
        {"\\x", {}, "\\x: absolute path refused"},
        {"C:x", {}, "C:x: path with a drive refused"},
        {"", {}, "a member has an empty name"},
        {"./", {}, "./: the member names no file"},
    };
    for (const Case& c : cases) {
        std::string why;
        auto comps = standin::safeComponents(c.path, why);
        if (c.components.empty()) {
            EXPECT_FALSE(comps) << c.path;
            EXPECT_EQ(why, c.why);
        } else {
            // ASSERT, because the next line dereferences comps; a failure also skips the remaining
            // cases.
            ASSERT_TRUE(comps) << c.path << ": " << why;
            EXPECT_EQ(*comps, c.components);
        }
    }
}

TEST_F(StandinSafeFiles, ExtractionNeverFollowsALinkOutOfTheTarget) {
    const fs::path target = dir / "destino";
    const fs::path outside = dir / "fuera";
    fs::create_directories(outside);
    std::string why;
    auto t = standin::ExtractTarget::open(target, true, why);
    ASSERT_TRUE(t) << why;
    // The links are put in after open, so a check made only while opening the target would miss
    // them.
    fs::create_directory_symlink(outside, target / "enlace");
    qbtest::writeFile(outside / "victima.txt", "keep");
    fs::create_symlink(outside / "victima.txt", target / "victima.txt");

    EXPECT_FALSE(t->createFile({"enlace", "x.txt"}, why));
    EXPECT_EQ(why, "enlace is a symbolic link; refused");
    EXPECT_FALSE(t->makeDirectory({"enlace", "sub"}, why));
    // Both links point at things that exist, a directory and a file, yet the answer is Link: the
    // name itself is examined, not what it leads to.
    EXPECT_EQ(t->existing({"enlace"}), standin::Existing::Link);
    EXPECT_EQ(t->existing({"victima.txt"}), standin::Existing::Link);

    // A member whose name is a link in the target: the link is not replaced and its file is not written.
    auto p = t->createFile({"victima.txt"}, why);
    // Creation succeeds because the final name is judged at the commit, whereas a link on the way
    // to it, like enlace above, is refused at once.
    ASSERT_TRUE(p) << why;
    ASSERT_TRUE(p->write("evil", why));
    EXPECT_FALSE(p->commit(why));
    EXPECT_EQ(why, "victima.txt is a symbolic link; it was left unchanged");
    EXPECT_EQ(qbtest::readFile(outside / "victima.txt"), "keep");
    EXPECT_EQ(namesIn(outside), std::vector<std::string>{"victima.txt"});
    // p is still in scope, so the refused commit may not leave a temporary name for the destructor
    // to remove.
    EXPECT_EQ(namesIn(target), (std::vector<std::string>{"enlace", "victima.txt"}));
}

TEST_F(StandinSafeFiles, ExtractedFilesGoBelowTheTargetAndReplaceOnlyWhenAsked) {
    // Named pending files (a hidden name beside the real one) and unnamed ones (no name until the commit)
    // keep the same promises.
    for (const bool unnamed : {false, true}) {
        SCOPED_TRACE(unnamed ? "unnamed" : "named");
        std::string why;
        // Each pass gets its own root, so the second also starts with nothing on disk.
        const fs::path root = dir / (unnamed ? "sin_nombre" : "con_nombre");
        auto t = standin::ExtractTarget::open(root, true, why);
        ASSERT_TRUE(t) << why;
        EXPECT_EQ(t->existing({"docs", "carta.txt"}), standin::Existing::Nothing);
        auto p = t->createFile({"docs", "sub", "carta.txt"}, why, unnamed);
        ASSERT_TRUE(p) << why;
        // Writing moves a file's modification time, so a time requested before the write has to be
        // applied after it to pass the st_mtime check.
        p->setMode(0600);
        p->setModified(1000000000);
        ASSERT_TRUE(p->write("uno", why));
        const fs::path file = root / "docs" / "sub" / "carta.txt";
        if (unnamed) {
            EXPECT_TRUE(fs::is_empty(file.parent_path())) << "no name before the commit";
        }
        ASSERT_TRUE(p->commit(why)) << why;
        EXPECT_EQ(qbtest::readFile(file), "uno");
        EXPECT_EQ(modeOf(file), 0600u);
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mtime, 1000000000);
        EXPECT_EQ(t->existing({"docs", "sub", "carta.txt"}), standin::Existing::File);
        EXPECT_EQ(t->existing({"docs"}), standin::Existing::Directory);

        ::chmod(file.c_str(), 0640);
        auto keep = t->createFile({"docs", "sub", "carta.txt"}, why, unnamed);
        ASSERT_TRUE(keep && keep->write("dos", why));
        // With false an existing file is not replaced; the default, used by the next commit,
        // allows it.
        EXPECT_FALSE(keep->commit(why, false));
        EXPECT_EQ(why, "carta.txt exists; it was left unchanged");
        EXPECT_EQ(qbtest::readFile(file), "uno");

        auto replace = t->createFile({"docs", "sub", "carta.txt"}, why, unnamed);
        ASSERT_TRUE(replace && replace->write("tres", why));
        ASSERT_TRUE(replace->commit(why)) << why;
        EXPECT_EQ(qbtest::readFile(file), "tres");
        // 0640 comes from the chmod on the existing file, not from the 0600 of the first commit.
        EXPECT_EQ(modeOf(file), 0640u) << "a replaced file keeps its permissions";

        // A new file without a mode of its own gets 0666 less the umask; a dropped one leaves nothing.
        auto plain = t->createFile({"docs", "sub", "nueva.txt"}, why, unnamed);
        ASSERT_TRUE(plain && plain->write("cuatro", why) && plain->commit(why)) << why;
        // The umask can be read only by setting it, so it is changed for a moment and put back.
        // With a mask of 022 the expected mode is 0666 & ~022 = 0644.
        const mode_t mask = ::umask(022);
        ::umask(mask);
        EXPECT_EQ(modeOf(file.parent_path() / "nueva.txt"), 0666u & ~mask);
        {
            auto dropped = t->createFile({"docs", "sub", "tirada.txt"}, why, unnamed);
            ASSERT_TRUE(dropped && dropped->write("cinco", why));
        }
        EXPECT_EQ(namesIn(file.parent_path()), (std::vector<std::string>{"carta.txt", "nueva.txt"}));

        // A directory member in the place of a file name, and a file where a directory is needed.
        EXPECT_FALSE(t->createFile({"docs", "sub", "carta.txt", "x"}, why, unnamed));
        // The message names the component that blocks the way, as a path from the target.
        EXPECT_EQ(why, "docs/sub/carta.txt is not a directory");
    }
}

TEST_F(StandinSafeFiles, MovedSourcesAreDeletedAndFailuresNamed) {
    qbtest::writeFile(dir / "a.txt", "a");
    // missing.txt was never written, so the call meets one source to delete and one with nothing
    // left to delete.
    const auto failures = standin::removeMovedSources({dir / "a.txt", dir / "missing.txt"});
    EXPECT_FALSE(fs::exists(dir / "a.txt"));
    EXPECT_TRUE(failures.empty()) << "a source already gone is not a failure";
}

} // namespace
