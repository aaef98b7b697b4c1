/*
 * Checks the round trip between what the user picks in the options window and the switch text an
 * archiver is given. acceptOptions turns an OptionsChoice into a row of switch texts plus the
 * string to append, applyOptions adds that string to a QuillboxState, and restoreOptions reads a
 * remembered row back into a selection. The tables that supply the switches and the rules that
 * enable the controls are tested apart. Strings are compared exactly, so the blanks around a
 * switch count: two padded entries side by side leave two blanks between them.
 */
#include "frontend/archive_ops/compression_options.h"

#include <gtest/gtest.h>

namespace {

using qb::Archiver;
using qb::OptCtl;

// A choice can be accepted and still append nothing, as Lha with box 1 does, so a refusal needs a
// text of its own to be told apart.
std::string appended(Archiver a, const qb::OptionsChoice& c) {
    auto r = qb::acceptOptions(a, c);
    return r ? r->appended.toStdString() : "<none>";
}

// The numbers are positions in general, which are also the positions of the matching switches in
// the row. They must lie inside general: the cast would turn a negative one into a huge index.
qb::OptionsChoice checked(std::initializer_list<int> boxes) {
    qb::OptionsChoice c;
    for (int s : boxes)
        c.general[static_cast<std::size_t>(s)] = true;
    return c;
}

TEST(CompressionOptions, ChoiceTablesAreCutByTheirWidths) {
    // The padding belongs to the switch text. These entries are 8 characters wide, so -v1220 is
    // followed by one blank and -va by four.
    const auto disk = qb::sizeTable(qb::Archiver::Arj);
    ASSERT_EQ(disk.size(), 5u);
    EXPECT_EQ(disk[2].shown, QStringLiteral("1220           "));
    EXPECT_EQ(disk[2].switchText, QStringLiteral(" -v1220 "));
    EXPECT_EQ(disk[4].switchText, QStringLiteral(" -va    "));

    // Any name but the four disk-size archivers gets the spanning entries.
    const auto span = qb::sizeTable(qb::Archiver::Pkzip);
    // Entries 0 and 4 carry the same switch, so a remembered switch cannot tell them apart; the
    // restore test below pins which one is selected.
    const char* spanSwitches[] = {" -&   ", " -&w  ", " -&fl ", " -&fu ", " -&   "};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(span[static_cast<std::size_t>(i)].switchText.toStdString(), spanSwitches[i]);
    EXPECT_EQ(span[2].shown, QStringLiteral("Formato rápido "));

    const char* types[] = {" -e0 ", " -es ", " -ef ", " -en ", " -ex "};
    const char* sorts[] = {" /sn ", " /se ", " /st ", " /ss ", " /ns "};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(qb::typeTable()[static_cast<std::size_t>(i)].switchText.toStdString(), types[i]);
        EXPECT_EQ(qb::sortTable()[static_cast<std::size_t>(i)].switchText.toStdString(), sorts[i]);
    }
    EXPECT_EQ(qb::typeTable()[1].shown, QStringLiteral("Super rápida "));
    EXPECT_EQ(qb::sortTable()[1].shown, QStringLiteral("Extensión "));
}

TEST(CompressionOptions, AceptarAppendsTheRowInIndexOrder) {
    struct Case {
        const char* name;
        Archiver archiver;
        qb::OptionsChoice choice;
        const char* expected;
    };
    // Boxes 0 and 4 give " -whs " and " -rp ", the untouched type index adds " -ex " and size
    // index 0 adds " -&   ". Joined in row order they make the expected string.
    qb::OptionsChoice pkzipEdge = checked({0, 4});
    pkzipEdge.sizeIndex = 0; // "No formatear" on another known drive

    // With tamanoEnabled off the size switch is left out, although sizeIndex still has its
    // default, and the type switch stands alone.
    qb::OptionsChoice pkzipOwnDrive;
    pkzipOwnDrive.tamanoEnabled = false;

    // Fills all eight slots of the row: boxes 0 to 5, then the size, then the verify switch. The
    // comment and password switches end without a blank, so one blank follows -gClave%1 where two
    // follow -r. The %1 must come through as typed, though QString::arg would take it for a place
    // marker.
    qb::OptionsChoice arjAll = checked({0, 1, 2, 3, 4, 5});
    arjAll.arjVerify = true;
    arjAll.sizeIndex = 0;
    arjAll.password = QStringLiteral("Clave%1");
    arjAll.commentFile = QStringLiteral("c:\\notas\\com.txt");

    qb::OptionsChoice pkzipComment = checked({2, 3, 5});
    pkzipComment.commentFile = QStringLiteral("c:\\com.txt");
    pkzipComment.password = QStringLiteral("pw");
    pkzipComment.typeIndex = 0;
    pkzipComment.tamanoEnabled = false;

    qb::OptionsChoice rarAll = checked({0, 1, 2, 3, 4, 5});
    rarAll.commentFile = QStringLiteral("c:\\com.txt");
    rarAll.password = QStringLiteral("pw");
    rarAll.sizeIndex = 3;

    // Vex has no size switch; its last slot is the sort order, where index 0 replaces the default
    // " /ns " with " /sn ".
    qb::OptionsChoice vexAll = checked({1, 3, 4});
    vexAll.password = QStringLiteral("pw");
    vexAll.sortIndex = 0;

    const Case cases[] = {
        {"arj, nothing checked", Archiver::Arj, {}, " -va    "},
        {"arj, every box", Archiver::Arj, arjAll,
         " -a  -je  -zc:\\notas\\com.txt -gClave%1 -r  -e1  -v360   -jt "},
        {"pkzip edge case", Archiver::Pkzip, pkzipEdge, " -whs  -rp  -ex  -&   "},
        {"pkzip on its own drive", Archiver::Pkzip, pkzipOwnDrive, " -ex "},
        {"pkzip comment by redirection", Archiver::Pkzip, pkzipComment, " -z < c:\\com.txt -spw -p  -e0 "},
        {"rar hidden files add one blank", Archiver::Rar, checked({0}), "  -va    "},
        {"rar every box", Archiver::Rar, rarAll, "  -sfx  -z c:\\com.txt -ppw -r  -ep1  -v1440 "},
        {"vex sorts by default", Archiver::Vex, {}, " /ns "},
        {"vex every offered box", Archiver::Vex, vexAll, " /exe  /g=pw /I  /sn "},
        {"lha subdirectories", Archiver::Lha, checked({0, 4, 5}), " -a1  -r2x1  -x0 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(appended(c.archiver, c.choice), c.expected);
    }
    // Pkunzip has no options to accept, and says so with an empty optional, not with an accepted
    // row of empty texts.
    EXPECT_FALSE(qb::acceptOptions(Archiver::Pkunzip, {}).has_value());
}

// For Lha slot 1 holds a command letter, not a switch: box 1 gives s, and without it compressMode
// chooses between a and m. If the letter were appended it would land among the switches.
TEST(CompressionOptions, LhaVerbIsKeptInTheRowAndNotAppended) {
    qb::OptionsChoice exe = checked({1});
    auto r = qb::acceptOptions(Archiver::Lha, exe);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->row.at(1), QStringLiteral(" s "));
    EXPECT_EQ(r->appended, QString());
    EXPECT_FALSE(r->setsPassword);

    qb::OptionsChoice move;
    move.compressMode = false;
    EXPECT_EQ(qb::acceptOptions(Archiver::Lha, move)->row.at(1), QStringLiteral(" m "));
    EXPECT_EQ(qb::acceptOptions(Archiver::Lha, {})->row.at(1), QStringLiteral(" a "));

    // Restoring has to look at the letter itself, since the slot is filled in both cases: s checks
    // box 1, m leaves it clear.
    EXPECT_TRUE(qb::restoreOptions(Archiver::Lha, r->row).general[1]);
    EXPECT_FALSE(qb::restoreOptions(Archiver::Lha, qb::acceptOptions(Archiver::Lha, move)->row).general[1]);
}

TEST(CompressionOptions, ApplyGrowsTheSwitchStringAndRemembers) {
    qb::QuillboxState s;
    // Starting with a switch already present shows that applying appends and does not replace:
    // this " -ex " stays in front and the choice's own type switch adds a second one.
    s.switchesPkzip = QStringLiteral(" -ex ");
    qb::OptionsChoice c = checked({0, 3, 4});
    c.password = QStringLiteral("abc");
    c.sizeIndex = 0;
    auto r = qb::acceptOptions(Archiver::Pkzip, c);
    ASSERT_TRUE(r);
    qb::applyOptions(s, Archiver::Pkzip, *r);
    EXPECT_EQ(s.switchesPkzip, QStringLiteral(" -ex  -whs  -sabc -rp  -ex  -&   "));
    EXPECT_EQ(s.presetSwitches, s.switchesPkzip);
    EXPECT_TRUE(s.passwordSet);
    EXPECT_EQ(s.password, QStringLiteral("abc"));
    // The row keeps the whole switch, letter included, while the password field above holds the
    // bare text.
    EXPECT_EQ(s.optionsPkzip[3], QStringLiteral(" -sabc"));
    EXPECT_EQ(s.optionsPkzip[7], QStringLiteral(" -&   "));

    // Accepting again in the same opening repeats the switches; an unchecked password clears it.
    qb::applyOptions(s, Archiver::Pkzip, *qb::acceptOptions(Archiver::Pkzip, {}));
    EXPECT_EQ(s.switchesPkzip, QStringLiteral(" -ex  -whs  -sabc -rp  -ex  -&    -ex  -&   "));
    EXPECT_FALSE(s.passwordSet);
    EXPECT_TRUE(s.password.isEmpty());

    // Lha keeps the password fields as they were.
    s.passwordSet = true;
    s.password = QStringLiteral("keep");
    qb::applyOptions(s, Archiver::Lha, *qb::acceptOptions(Archiver::Lha, {}));
    EXPECT_TRUE(s.passwordSet);
    EXPECT_EQ(s.password, QStringLiteral("keep"));
}

TEST(CompressionOptions, RestoreReadsTheRememberedRow) {
    // "Detectar" and "No formatear" share a switch: the first entry is the one selected.
    std::vector<QString> pkzip(8);
    // For Pkzip slot 6 is the type and slot 7 the size. " -en " is entry 3 of the type table.
    pkzip[6] = QStringLiteral(" -en ");
    pkzip[7] = QStringLiteral(" -&   ");
    pkzip[3] = QStringLiteral(" -sx");
    auto v = qb::restoreOptions(Archiver::Pkzip, pkzip);
    EXPECT_EQ(v.sizeIndex, 0);
    EXPECT_EQ(v.typeIndex, 3);
    EXPECT_TRUE(v.general[3]);
    EXPECT_TRUE(v.passwordBoxEnabled);
    EXPECT_TRUE(v.clearCommentFile);

    std::vector<QString> arj(8);
    arj[2] = QStringLiteral(" -zc:\\a.txt");
    // As wide as a real size switch but equal to none, so the lookup fails on the content and not
    // on the length.
    arj[6] = QStringLiteral(" -nada  ");
    arj[7] = QStringLiteral(" -jt ");
    auto a = qb::restoreOptions(Archiver::Arj, arj);
    EXPECT_TRUE(a.general[2]);
    // The flag follows slot 2: it is set for the Pkzip row above, where the slot is empty, and off
    // here, where it holds a comment switch.
    EXPECT_FALSE(a.clearCommentFile);
    EXPECT_FALSE(a.passwordBoxEnabled);
    EXPECT_FALSE(a.sizeIndex.has_value()); // no entry matches: the selection stays
    EXPECT_TRUE(a.arjVerify);

    std::vector<QString> vex(6);
    vex[5] = QStringLiteral(" /st ");
    EXPECT_EQ(qb::restoreOptions(Archiver::Vex, vex).sortIndex, 2);
}

TEST(CompressionOptions, EnablingAndDriveRules) {
    const QStringList drives{QStringLiteral("a:"), QStringLiteral("c:"), QStringLiteral("d:")};
    // Returns the state of the size box and checks on each call that its label Lbl0 goes with it.
    // The program's own drive is c: throughout.
    auto multiDisk = [&](Archiver a, const char* target) {
        auto e = qb::optionsEnabling(a, QString::fromLatin1(target), QStringLiteral("c:"), drives);
        EXPECT_EQ(qb::enabled(e, OptCtl::Lbl0), qb::enabled(e, OptCtl::Tamano));
        return qb::enabled(e, OptCtl::Tamano);
    };
    EXPECT_TRUE(multiDisk(Archiver::Arj, "a:"));
    EXPECT_TRUE(multiDisk(Archiver::Arj, "A:")); // typed in upper case, still the known drive a:
    EXPECT_FALSE(multiDisk(Archiver::Arj, "q:"));
    EXPECT_TRUE(multiDisk(Archiver::Rar, "ar")); // no drive prefix: the design state stays
    // Pkzip wants a known drive other than the program's own, so the bare name that Rar accepts
    // turns the size box off here.
    EXPECT_TRUE(multiDisk(Archiver::Pkzip, "d:"));
    EXPECT_FALSE(multiDisk(Archiver::Pkzip, "c:")); // the program's own drive
    EXPECT_FALSE(multiDisk(Archiver::Pkzip, "C:"));
    EXPECT_FALSE(multiDisk(Archiver::Pkzip, "ar"));
    EXPECT_FALSE(multiDisk(Archiver::Vex, "a:"));
    EXPECT_FALSE(multiDisk(Archiver::Lha, "a:"));

    auto vex = qb::optionsEnabling(Archiver::Vex, QStringLiteral("a:"), QStringLiteral("c:"), drives);
    EXPECT_FALSE(qb::enabled(vex, OptCtl::General5));
    EXPECT_FALSE(qb::enabled(vex, OptCtl::General0));
    EXPECT_TRUE(qb::enabled(vex, OptCtl::Orden));
    EXPECT_FALSE(qb::enabled(vex, OptCtl::TipoCom));
    // Box 3, which carries the password for the other archivers, is off for Lha, in line with
    // applyOptions leaving the password fields alone. Box 1 stays on because it picks the command
    // letter.
    auto lha = qb::optionsEnabling(Archiver::Lha, QStringLiteral("c:"), QStringLiteral("c:"), drives);
    EXPECT_FALSE(qb::enabled(lha, OptCtl::General3));
    EXPECT_TRUE(qb::enabled(lha, OptCtl::General1));
    auto pkzip = qb::optionsEnabling(Archiver::Pkzip, QStringLiteral("d:"), QStringLiteral("c:"), drives);
    EXPECT_FALSE(qb::enabled(pkzip, OptCtl::General1));
    EXPECT_TRUE(qb::enabled(pkzip, OptCtl::TipoCom));
    EXPECT_FALSE(qb::enabled(pkzip, OptCtl::ArjVerify));
}

} // namespace
