#include "frontend/core/path_checks.h"

#include "frontend/core/messages.h"
#include "platform/dos/cp1252.h"
#include "platform/dos/dos_world.h"
#include "temp_home.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace {

namespace fs = std::filesystem;

// A world with C: (the default), D: on a directory of its own, E: mapped to a missing directory
// and no Q:.
class PathChecks : public ::testing::Test {
protected:
    void SetUp() override {
        world.emplace(dos::World::open(home.prefix()));
        fs::create_directories(home.root() / "drive_d");
        world->drives().set('D', home.root() / "drive_d");
        world->drives().set('E', home.root() / "missing");
    }
    bool check(const QString& path, const QString& drive) { return qb::validatePath(path, drive, *world); }
    bool check(const QString& path) { return check(path, path.left(2)); }

    qbtest::TempHome home;
    std::optional<dos::World> world;
    qb::MessageRecorder messages;
};

TEST_F(PathChecks, AcceptsAndRejectsTypedDestinations) {
    struct Case {
        const char* path;
        bool ok;
        const char* drive = nullptr; // the first two characters of the path when not given
    };
    const Case cases[] = {
        {"C:\\", true},                    // root
        {"C:", true},                      // completed to C:\ .
        {"  C:\\DOCS  ", true},            // blanks around the text are removed
        {"c:\\datos\\nuevo.dir", true},    // lower case passes
        {"C:\\DATOS\\NOMBRELA", true},     // eight characters
        {"C:\\DATOS\\NOMBRELARGO", false}, // eleven characters
        {"C:\\ABCDEFGH.TXT", true},        // dot at position 9
        {"C:\\ABCDEFGHI.TXT", false},      // dot at position 10
        {"C:\\ABC.TXT", true},
        {"C:\\ABC.TEXT", false}, // four characters after the dot
        {"C:\\A.B.C", false},    // second dot
        {"C:\\A.\\B", true},
        {"C:\\DATOS\\", true},
        {"C:\\UNO\\DOS\\TRES.ABC\\CUATRO", true},
        {"C:\\UNO\\DOS\\DEMASIADOLARGO\\X", false}, // a long component deeper down
        {"C:\\MIS DOCS", false},                    // blank
        {"C:\\A*", false},
        {"C:\\A?", false},
        {"C:\\\\DIR", false}, // two backslashes in a row
        {"C:\\DIR\\\\", false},
        {"C:DIR", true}, // completed to C:\DIR\ .
        {"C:NOMBRELARGO", false},
        {"C:A.B.C", false},
        {"C:\\A+B", false}, // plus sign
        {"C:\\A,B", false}, // comma
        {"C:\\A;B", false},
        {"C:\\A=B", false},
        {"C:\\A[B]", false},
        {"C:\\ÜBER", true},
        {"C:\\über", true},
        {"C:\\straße", true},
        {"C:\\café", false}, // É is not in the set
        {"C:\\año", false},
        {"C:\\€", false},
        {"CC\\DIR", false, "C:"}, // no colon after the drive letter
        {"D:\\NUEVO", true},      // another ready drive
        {"E:\\NUEVO", false},     // drive not ready
        {"Q:\\NUEVO", false},     // no such drive
        {"E:", false},
        {"C:\\NUEVEXXXX", false}, // nine characters without a dot
        {"C:\\OCHOXXXX", true},
        {"  C:\\DIR  ", true}, // blanks around are dropped
        {"C:\\DIR\t", false},  // a tab or a line end is not a blank
        {"C:\\DIR\n", false},
        {"\tC:\\DIR", false, "C:"},
    };
    for (const Case& c : cases) {
        const QString path = QString::fromUtf8(c.path);
        const QString drive = c.drive ? QString::fromUtf8(c.drive) : path.trimmed().left(2);
        EXPECT_EQ(check(path, drive), c.ok) << c.path;
    }
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(PathChecks, EveryCharacterOfTheAllowedSetPassesAndOthersDoNot) {
    const QString allowed = QString::fromUtf8("!#$%&'()-0123456789@ABCDEFGHIJKLMNOPQRSTUVWXYZ^_`{}~.üäöÄÖÜß");
    EXPECT_EQ(qb::kAllowedNameChars, allowed);
    EXPECT_EQ(allowed.size(), 60);
    for (QChar c : allowed) {
        if (c == u'.')
            continue;
        EXPECT_TRUE(check(QStringLiteral("C:\\A") + c + QStringLiteral("B"))) << QString(c).toStdString();
    }
    // Over the whole of Windows-1252, exactly the set and the lower-case ASCII letters pass.
    QString passing;
    for (int b = 1; b <= 0xFF; ++b) {
        const std::string utf8 = dos::cp1252ToUtf8(std::string(1, static_cast<char>(b)));
        const QString c = QString::fromStdString(utf8);
        ASSERT_EQ(c.size(), 1) << b;
        if (qb::isAllowedNameChar(c[0]))
            passing += c;
    }
    EXPECT_EQ(passing,
              QString::fromUtf8("!#$%&'()-.0123456789@ABCDEFGHIJKLMNOPQRSTUVWXYZ^_`abcdefghijklmnopqrstuvwxyz"
                                "{}~ÄÖÜßäöü"));
}

TEST_F(PathChecks, PathStartingWithBackslashTakesTheDrive) {
    EXPECT_TRUE(check(QStringLiteral("\\DIR"), QStringLiteral("D:")));
    EXPECT_EQ(world->currentDrive(), 'D');
    EXPECT_FALSE(check(QStringLiteral("\\DIR"), QStringLiteral("E:")));
}

TEST_F(PathChecks, CurrentDriveStaysChangedAlsoWhenANameIsRejected) {
    ASSERT_EQ(world->currentDrive(), 'C');
    EXPECT_FALSE(check(QStringLiteral("D:\\A.B.C")));
    EXPECT_EQ(world->currentDrive(), 'D');
    EXPECT_FALSE(check(QStringLiteral("E:\\X")));
    EXPECT_EQ(world->currentDrive(), 'D');
}

TEST_F(PathChecks, MalformedDriveShowsTheMessage) {
    for (const char* drive : {"C", "C:\\", "", "CD"}) {
        messages.clear();
        EXPECT_FALSE(check(QStringLiteral("C:\\DOCS"), QString::fromUtf8(drive))) << drive;
        ASSERT_EQ(messages.shown().size(), 1u) << drive;
        const qb::MessageRequest& m = messages.shown()[0];
        EXPECT_EQ(m.title, QStringLiteral("Quillbox"));
        EXPECT_EQ(m.icon, qb::MsgIcon::Information);
        EXPECT_EQ(m.text, QStringLiteral("Error al digitar el path de la unidad especificada.\"") +
                              QString::fromUtf8(drive) +
                              QStringLiteral("\".  Debe ser la letra de la unidad y \":\".  Por ejemplo, "
                                             "\"C:\", \"D:\"..."));
    }
    // The typed text decides the drive argument: a path typed without drive letter fails this way.
    messages.clear();
    EXPECT_FALSE(check(QStringLiteral("\\DOCS")));
    EXPECT_EQ(messages.shown().size(), 1u);
}

TEST(PathParts, SplitAndJoin) {
    struct Case {
        const char* in;
        const char* dir;
        const char* name;
        const char* withBackslash;
    };
    const Case cases[] = {
        {"C:\\A\\B.ZIP", "C:\\A\\", "B.ZIP", "C:\\A\\B.ZIP\\"},
        {"B.ZIP", "", "B.ZIP", "B.ZIP\\"},
        {"C:\\A\\", "C:\\A\\", "", "C:\\A\\"},
        {"", "", "", "\\"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qb::dirPart(QString::fromUtf8(c.in)), QString::fromUtf8(c.dir)) << c.in;
        EXPECT_EQ(qb::namePart(QString::fromUtf8(c.in)), QString::fromUtf8(c.name)) << c.in;
        EXPECT_EQ(qb::addBackslash(QString::fromUtf8(c.in)), QString::fromUtf8(c.withBackslash)) << c.in;
    }
}

TEST(DriveMessages, NotReadyNamesTheDriveAsShown) {
    qb::MessageRecorder rec;
    qb::showDriveNotReady(QStringLiteral("a:"));
    ASSERT_EQ(rec.shown().size(), 1u);
    EXPECT_EQ(rec.shown()[0].text, QString::fromUtf8("La unidad a: no está preparada"));
    EXPECT_EQ(rec.shown()[0].title, QStringLiteral("Quillbox"));
    EXPECT_EQ(rec.shown()[0].icon, qb::MsgIcon::Exclamation);
}

} // namespace
