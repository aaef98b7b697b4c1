// The fixed-width lines of the file-information window.
#include "frontend/mainwindow/files/info_line.h"
#include "platform/dos/dos_world.h"
#include "temp_home.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <utime.h>

namespace {

QDateTime at(int h, int m) {
    return QDateTime(QDate(2026, 3, 5), QTime(h, m));
}

TEST(InfoLine, TwelveCharacterNameLongDirectoryReadOnlyHiddenArchivePm) {
    // A read-only, hidden file with the archive bit: the bit is dropped before the code is looked up.
    const QString code = qb::attributeCode(dos::AttrReadOnly | dos::AttrHidden | dos::AttrArchive, {});
    EXPECT_EQ(code, QStringLiteral("LO    "));
    const QString line =
        qb::infoLine(QStringLiteral("abcdefgh.txt"), QStringLiteral("c:\\quillbox\\programas\\archivos\\"),
                     code, 1234, at(14, 7));
    // Name (12), a blank, the last 23 characters of the directory padded to 26, the code (6), the size
    // padded to 12, "dd-mm-yy h:mm PM".
    EXPECT_EQ(line.toStdString(),
              "abcdefgh.txt box\\programas\\archivos\\   LO    1234        05-03-26 2:07 PM");
}

TEST(InfoLine, ColumnsOfShortAndLongValues) {
    struct Case {
        const char* name;
        const char* dir;
        std::uint64_t size;
        const char* expected;
    };
    const Case cases[] = {
        // A short name and directory are padded; nine digits are still padded to 12.
        {"a.txt", "c:\\", 999999999,
         "a.txt        c:\\                       N     999999999   05-03-26 9:30 AM"},
        // A name longer than 12 characters and a size of ten digits stay whole, without padding.
        {"informe-largo.txt", "c:\\docs\\", 1234567890,
         "informe-largo.txt c:\\docs\\                  N     123456789005-03-26 9:30 AM"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qb::infoLine(QString::fromUtf8(c.name), QString::fromUtf8(c.dir), QStringLiteral("N     "),
                               c.size, at(9, 30))
                      .toStdString(),
                  c.expected)
            << c.name;
}

TEST(InfoLine, TwelveHourClock) {
    const std::pair<QTime, const char*> cases[] = {{QTime(0, 5), "05-03-26 12:05 AM"},
                                                   {QTime(9, 0), "05-03-26 9:00 AM"},
                                                   {QTime(12, 0), "05-03-26 12:00 PM"},
                                                   {QTime(23, 59), "05-03-26 11:59 PM"}};
    for (const auto& [time, expected] : cases)
        EXPECT_EQ(qb::infoDateTime(QDateTime(QDate(2026, 3, 5), time)).toStdString(), expected);
}

TEST(InfoLine, AttributeCodes) {
    const QString prev = QStringLiteral("prev");
    const std::pair<int, const char*> cases[] = {
        {0, "N     "},
        {0x20, "N     "},
        {0x01, "L     "},
        {0x22, "O     "},
        {0x23, "LO    "},
        {0x04, "S     "},
        {0x25, "LS    "},
        {0x26, "OS    "},
        {0x27, "LOS   "},
        // A directory bit has no code: the code of the previous file stays.
        {0x10, "prev"},
        {0x30, "prev"}};
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(qb::attributeCode(value, prev).toStdString(), expected) << value;
}

// The lines come from the files themselves: a hidden file is found and described, a name that no
// longer exists gets no line.
TEST(InfoLine, LinesReadFromTheWorld) {
    qbtest::TempHome home;
    dos::World world = dos::World::open(home.prefix());
    qbtest::writeFile(home.driveC() / "DOCS" / "carta.txt", "12345");
    qbtest::writeFile(home.driveC() / "DOCS" / ".oculto", "");
    // A known local time, 2:07 in the afternoon.
    const time_t stamp = time_t(at(14, 7).toSecsSinceEpoch());
    const utimbuf times{stamp, stamp};
    ASSERT_EQ(utime((home.driveC() / "DOCS" / "carta.txt").c_str(), &times), 0);

    const QStringList lines = qb::infoLines(
        world, QStringLiteral("c:\\docs\\"),
        {QStringLiteral("carta.txt"), QStringLiteral("borrado.txt"), QStringLiteral(".oculto")});
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0],
              QStringLiteral("carta.txt    c:\\docs\\                  N     5           05-03-26 2:07 PM"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral(".oculto      c:\\docs\\                  O     0    ")))
        << lines[1].toStdString();
}

} // namespace
