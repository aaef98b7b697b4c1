/*
 * Checks the rules a name must meet before it goes to an archiver. testTarget judges the target
 * archive and answers with a DOS error code, targetErrorMessage turns that code into text, and
 * reportTargetError shows the text and says whether there was an error. isSingleCommandWord covers
 * text that is glued to a switch instead. The target tests work on real files in a temporary home,
 * because a probe must leave the disk as it found it.
 */
#include "frontend/core/target_check.h"

#include "frontend/core/command_words.h"

#include "frontend/core/messages.h"
#include "platform/dos/dos_world.h"
#include "temp_home.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace {

namespace fs = std::filesystem;
using dos::Err;

// Gives each test a drive C with an empty DOCS directory and a drive E that is mapped but not
// ready. The World is optional because it can be opened only in SetUp, from the prefix of home.
class TargetTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.emplace(dos::World::open(home.prefix()));
        fs::create_directories(home.driveC() / "DOCS");
        world->drives().set('E', home.root() / "missing"); // mapped, not ready
    }
    qbtest::TempHome home;
    std::optional<dos::World> world;
};

TEST_F(TargetTest, NewNameIsProbedAndLeavesNothingBehind) {
    // Odd but usable names. The dash is accepted here because the directory comes first in the
    // argument; the bare -r.arj in the failing cases begins with it and is refused.
    for (const char* name : {"C:\\DOCS\\CARTAS.ARJ", "c:\\docs\\-r.arj", "C:\\DOCS\\50%.ARJ"})
        EXPECT_EQ(qb::testTarget(*world, QString::fromLatin1(name)), Err::None) << name;
    // The probe may create a file to try the place, but must remove it again.
    EXPECT_TRUE(fs::is_empty(home.driveC() / "DOCS"));
}

TEST_F(TargetTest, ExistingArchiveIsLeftIntact) {
    qbtest::writeFile(home.driveC() / "DOCS" / "cartas.arj", "ARCHIVE-BYTES");
    // The name differs from the file on disk in letter case, so the lookup has to ignore case.
    // Treating the archive as new could empty or delete it during the probe.
    EXPECT_EQ(qb::testTarget(*world, QStringLiteral("c:\\docs\\CARTAS.ARJ")), Err::None);
    EXPECT_EQ(qbtest::readFile(home.driveC() / "DOCS" / "cartas.arj"), "ARCHIVE-BYTES");
}

TEST_F(TargetTest, BadNamesAndUnusablePlacesFail) {
    qbtest::writeFile(home.driveC() / "DOCS" / "plain.txt", "x");
    // The kinds of failure are told apart: a missing directory and a file used as a directory both
    // give PathNotFound, while naming an existing directory as the archive gives PathFileAccess. A
    // blank alone is enough for BadFileName, even though the root directory in C:\MIS DOCS.ARJ
    // exists.
    const std::pair<const char*, Err> cases[] = {
        {"C:\\NOSUCH\\A.ARJ", Err::PathNotFound},
        {"C:\\DOCS\\PLAIN.TXT\\A.ARJ", Err::PathNotFound}, // a file where a directory should be
        {"E:\\A.ARJ", Err::DiskNotReady},
        {"C:\\DOCS", Err::PathFileAccess}, // a directory cannot be the archive
        // Characters that would change the command line or that DOS cannot hold.
        {"C:\\MIS DOCS.ARJ", Err::BadFileName},
        {"C:\\DOCS\\A.ARJ >NUL", Err::BadFileName},
        {"C:\\DOCS\\A>B.ARJ", Err::BadFileName},
        {"C:\\DOCS\\A|B.ARJ", Err::BadFileName},
        {"C:\\DOCS\\A?.ARJ", Err::BadFileName},
        {"C:\\DOCS\\A\"B.ARJ", Err::BadFileName},
        // A leading switch or list-file character would make the archiver read the name as such.
        {"/exe", Err::BadFileName},
        {"-r.arj", Err::BadFileName},
        {"@lista.arj", Err::BadFileName},
        {"!lista.arj", Err::BadFileName},
        {"", Err::BadFileName},
    };
    for (const auto& [target, err] : cases)
        EXPECT_EQ(qb::testTarget(*world, QString::fromLatin1(target)), err) << target;
    // A name cut off at its bad character, as with A>B.ARJ or A|B.ARJ, would leave a file called A
    // here.
    EXPECT_EQ(fs::exists(home.driveC() / "DOCS" / "A"), false);
}

TEST(TargetErrorMessage, ClassesAndTexts) {
    // The drive is passed as it appears in a drive list, with its label; only "a:" may reach the
    // message.
    const QString full = qb::targetErrorMessage(Err::DiskFull, QStringLiteral("a: [DISCO]"));
    EXPECT_EQ(full, QStringLiteral("No hay espacio para comprimir en la \r\nunidad a:\r\n\r\n"
                                   "Inserte un disco con espacio y vuelva\r\na intentar.\r\n"));
    const QString bad = QStringLiteral("El nombre del archivo es incorrecto.\r\n\r\n"
                                       "Digite el nombre del archivo, según la normas\r\ndel DOS.\r\n"
                                       "Si es hacia una unidad de disco flexible\r\n"
                                       "asegurese que este desprotegida, que exista\r\n"
                                       "un disquette en ella y que la unidad este disponible.");
    // Six different errors share one text, so the user sees a difference only when the disk is
    // full.
    for (Err e : {Err::BadFileName, Err::DeviceUnavailable, Err::PermissionDenied, Err::DiskNotReady,
                  Err::PathFileAccess, Err::PathNotFound})
        EXPECT_EQ(qb::targetErrorMessage(e, QStringLiteral("c:")), bad) << static_cast<int>(e);

    // Has to exist before the reports so that it can collect them. Err::None returns false and
    // shows nothing, which leaves exactly one message from the two calls.
    qb::MessageRecorder rec;
    EXPECT_FALSE(qb::reportTargetError(Err::None, QStringLiteral("c:")));
    EXPECT_TRUE(qb::reportTargetError(Err::PathNotFound, QStringLiteral("c:")));
    ASSERT_EQ(rec.shown().size(), 1u);
    EXPECT_EQ(rec.shown()[0].title, QStringLiteral("Quillbox"));
    EXPECT_EQ(rec.shown()[0].icon, qb::MsgIcon::Exclamation);
}

} // namespace

namespace {

// Passwords and comment-file names go onto the line glued to a switch; they must stay one word that
// the batch file holds unchanged.
TEST(CommandWords, WhatStaysOneWord) {
    // A percent sign, an empty text and non-ASCII letters that Windows-1252 has, such as ñ and €,
    // are accepted. Blanks and tabs would split the word, and redirection signs, pipes and quotes
    // have a meaning of their own on a command line.
    const std::pair<const char*, bool> cases[] = {
        {"Se%creto", true},   {"ñandú€", true},        {"C:\\DOCS\\NOTA.TXT", true},
        {"", true},           {"dos palabras", false}, {"a>b", false},
        {"a<b", false},       {"a|b", false},          {"a\"b", false},
        {"tab\there", false}, {"\xc5\x82", false}, // a letter Windows-1252 does not have
    };
    for (const auto& [text, ok] : cases)
        EXPECT_EQ(qb::isSingleCommandWord(QString::fromUtf8(text)), ok) << text;
}

} // namespace
