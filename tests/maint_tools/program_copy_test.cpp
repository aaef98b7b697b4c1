// Putting a program file beside the tool that needs it: when a copy is made, when it is removed, and
// what a failed copy leaves behind.
#include "frontend/maintenance/tools/program_copy.h"

#include "platform/dos/dos_world.h"
#include "temp_home.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using qb::CopyFailure;
using qb::CopyRule;

// Fixture with a source program of known content in C:\ARJ and an empty C:\TOOLS. The content
// shows whether a target was replaced or left alone.
class ProgramCopy : public ::testing::Test {
protected:
    void SetUp() override {
        qbtest::writeFile(home.driveC() / "ARJ" / "ARJ.EXE", "arj program");
        fs::create_directories(home.driveC() / "TOOLS");
    }
    // Gives the host path with the case as written, whereas the code under test receives DOS
    // paths.
    fs::path c(const std::string& rel) const { return home.driveC() / rel; }

    qbtest::TempHome home;
    // Opened before SetUp() runs, so home has to be declared above it.
    dos::World world = dos::World::open(home.prefix());
    const QString arj = QStringLiteral("C:\\ARJ\\ARJ.EXE");
    // The directory is passed with its closing backslash; the program's file name follows it
    // directly, giving C:\TOOLS\ARJ.EXE.
    const QString tools = QStringLiteral("C:\\TOOLS\\");
};

TEST_F(ProgramCopy, WhenMissingCopiesOnlyAMissingOrEmptyTargetAndRemovesItsCopy) {
    struct Case {
        const char* name;
        std::optional<std::string> before; // the target's content before; nothing: missing
        bool copied;
    };
    // An empty file counts as missing, so it is overwritten and later removed. A file with content
    // is kept even though it differs from the source.
    const Case cases[] = {
        {"missing", std::nullopt, true},
        {"empty", std::string(), true},
        {"present", std::string("own arj"), false},
    };
    for (const Case& k : cases) {
        // Clears what the case before left, since the "present" case does not clean up its file.
        // Removing a file that is not there is no error.
        fs::remove(c("TOOLS/ARJ.EXE"));
        if (k.before)
            qbtest::writeFile(c("TOOLS/ARJ.EXE"), *k.before);
        const qb::ProgramCopy copy = qb::placeProgramBeside(world, arj, tools, CopyRule::WhenMissing);
        EXPECT_TRUE(copy.ok()) << k.name;
        EXPECT_EQ(copy.target, QStringLiteral("C:\\TOOLS\\ARJ.EXE"));
        EXPECT_EQ(copy.copied, k.copied) << k.name;
        // The old content is read only when no copy was made, and that case has one; the "missing"
        // case holds no value to read.
        EXPECT_EQ(qbtest::readFile(c("TOOLS/ARJ.EXE")), k.copied ? "arj program" : *k.before) << k.name;
        // Called after each placement, whether or not a copy was made; the result object carries
        // what is needed to decide.
        qb::removeProgramCopy(world, copy);
        // Only a copy made here goes away; a program that was there stays.
        EXPECT_EQ(fs::exists(c("TOOLS/ARJ.EXE")), !k.copied) << k.name;
    }
    EXPECT_EQ(qbtest::readFile(c("ARJ/ARJ.EXE")), "arj program");
}

TEST_F(ProgramCopy, AlwaysReplacesTheTargetAndTheCopyStays) {
    qbtest::writeFile(c("TOOLS/arj.exe"), "older arj");
    const qb::ProgramCopy copy = qb::placeProgramBeside(world, arj, tools, CopyRule::Always);
    ASSERT_TRUE(copy.ok());
    EXPECT_TRUE(copy.copied);
    // Under this rule the call must leave the file alone although copied is true, so that flag by
    // itself does not decide the removal.
    qb::removeProgramCopy(world, copy);
    // The DOS name matched the host file without regard to case; it was replaced, not doubled.
    EXPECT_EQ(qbtest::readFile(c("TOOLS/arj.exe")), "arj program");
    // On a host file system that ignores case both names exist but are the same file, which is
    // allowed; two separate files are not.
    EXPECT_FALSE(fs::exists(c("TOOLS/ARJ.EXE")) && !fs::equivalent(c("TOOLS/ARJ.EXE"), c("TOOLS/arj.exe")));
    EXPECT_EQ(std::distance(fs::directory_iterator(c("TOOLS")), fs::directory_iterator()), 1);
}

TEST_F(ProgramCopy, TheProgramItselfIsNeverCopiedOntoItself) {
    for (CopyRule rule : {CopyRule::Always, CopyRule::WhenMissing}) {
        // The target directory is the program's own, so source and target are one file. Copying
        // could empty it and removing the copy would delete the original, so no copy may be
        // reported under either rule.
        const qb::ProgramCopy copy = qb::placeProgramBeside(world, arj, QStringLiteral("C:\\ARJ\\"), rule);
        EXPECT_TRUE(copy.ok());
        EXPECT_FALSE(copy.copied);
        qb::removeProgramCopy(world, copy);
        EXPECT_EQ(qbtest::readFile(c("ARJ/ARJ.EXE")), "arj program");
    }
}

TEST_F(ProgramCopy, ALinkAtTheTargetIsReplacedNotWrittenThrough) {
    qbtest::writeFile(home.root() / "elsewhere" / "ARJ.EXE", "another program");
    // The link already bears the target's name. Opening it for writing would change the file it
    // points to, outside C:\TOOLS.
    fs::create_symlink(home.root() / "elsewhere" / "ARJ.EXE", c("TOOLS/ARJ.EXE"));
    const qb::ProgramCopy copy = qb::placeProgramBeside(world, arj, tools, CopyRule::Always);
    ASSERT_TRUE(copy.ok());
    EXPECT_EQ(qbtest::readFile(home.root() / "elsewhere" / "ARJ.EXE"), "another program");
    EXPECT_FALSE(fs::is_symlink(c("TOOLS/ARJ.EXE")));
    EXPECT_EQ(qbtest::readFile(c("TOOLS/ARJ.EXE")), "arj program");
}

TEST_F(ProgramCopy, FailuresSayWhatFailedAndLeaveNothingBehind) {
    const qb::ProgramCopy missing =
        qb::placeProgramBeside(world, QStringLiteral("C:\\ARJ\\NOESTA.EXE"), tools, CopyRule::Always);
    EXPECT_EQ(missing.failure, CopyFailure::SourceMissing);
    // An empty path, as from a program that was not configured, is reported like a file that does
    // not exist.
    EXPECT_EQ(qb::placeProgramBeside(world, QString(), tools, CopyRule::Always).failure,
              CopyFailure::SourceMissing);

    // The target directory is not created on demand. The failure is on the target side, and the
    // DOS error says that the path is the cause.
    const qb::ProgramCopy noDir =
        qb::placeProgramBeside(world, arj, QStringLiteral("C:\\NOHAY\\"), CopyRule::WhenMissing);
    EXPECT_EQ(noDir.failure, CopyFailure::Target);
    EXPECT_EQ(noDir.error, dos::Err::PathNotFound);
    EXPECT_TRUE(fs::is_empty(c("TOOLS")));
}

TEST_F(ProgramCopy, AReadOnlyDirectoryIsReportedAsSuch) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "a read-only directory is writable for root";
    // Without write permission no entry can be added to the directory, while its contents can
    // still be read for the check at the end.
    fs::permissions(c("TOOLS"), fs::perms::owner_write, fs::perm_options::remove);
    const qb::ProgramCopy readOnly = qb::placeProgramBeside(world, arj, tools, CopyRule::Always);
    // Restored before the checks, so the temporary home can be cleaned up whatever they find.
    fs::permissions(c("TOOLS"), fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(readOnly.failure, CopyFailure::Target);
    EXPECT_EQ(readOnly.error, dos::Err::PermissionDenied);
    EXPECT_TRUE(fs::is_empty(c("TOOLS")));
}

} // namespace
