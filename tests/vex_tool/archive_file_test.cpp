#include "tools/vex/archive_file.h"
#include "vexformat/archive/archive_format.h"
#include "vexformat/archive/crc16.h"

#include <gtest/gtest.h>

namespace {

using vextool::Archive;
using vextool::Member;

Member stored(const std::string& name, const std::string& data) {
    Member m;
    m.name = name;
    m.method = 2;
    m.setPacked(std::vector<std::uint8_t>(data.begin(), data.end()));
    m.size = static_cast<std::uint32_t>(data.size());
    m.crc = vex::crc16Update(m.packed.data(), m.packed.size(), 0);
    m.date = 0x5994;
    m.time = 0x6000;
    return m;
}

Archive sample() {
    Archive a;
    a.comment = "archive comment";
    a.otherRecords.push_back({3, {1, 2, 3}});
    a.members.push_back(stored("A.TXT", "alpha"));
    Member b = stored("B.TXT", "beta beta");
    b.path = "SUB\\";
    b.hasPath = true;
    b.comment = "member comment";
    b.longName = "a long host name.txt";
    a.members.push_back(b);
    a.members.push_back(stored("EMPTY", ""));
    return a;
}

TEST(VexArchiveFile, RoundTripKeepsMembersCommentsPathsAndOtherRecords) {
    const auto bytes = vextool::serializeArchive(sample());
    // Ends with the end marker's successor records and the two-byte terminator.
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes[bytes.size() - 2], 0xFE);
    EXPECT_EQ(bytes[bytes.size() - 1], 0x00);
    const auto r = vextool::parseArchive(bytes);
    ASSERT_TRUE(r.ok()) << r.damage.front().text;
    const Archive& a = r.archive;
    ASSERT_EQ(a.members.size(), 3u);
    EXPECT_EQ(a.comment, "archive comment");
    ASSERT_EQ(a.otherRecords.size(), 1u);
    EXPECT_EQ(a.otherRecords[0].kind, 3);
    EXPECT_EQ(a.members[1].path, "SUB\\");
    EXPECT_EQ(a.members[1].comment, "member comment");
    EXPECT_EQ(a.members[1].longName, "a long host name.txt");
    EXPECT_FALSE(a.members[0].hasPath);
    EXPECT_EQ(a.members[2].size, 0u);
    EXPECT_EQ(vextool::serializeArchive(a), bytes);
}

TEST(VexArchiveFile, EmptyArchiveIsTheTwoMarkers) {
    const auto bytes = vextool::serializeArchive(Archive{});
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x1A, 0x00, 0xFE, 0x00}));
    EXPECT_TRUE(vextool::parseArchive(bytes).ok());
}

TEST(VexArchiveFile, DamageIsFoundAndTheWalkResynchronises) {
    const auto good = vextool::serializeArchive(sample());
    const std::size_t second = 29 + 5; // header of B.TXT
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::size_t members; // members still found
    };
    std::vector<Case> cases;
    {
        auto b = good;
        b.insert(b.begin() + second, 10, 0x55); // ten stray bytes before a header
        cases.push_back({"stray bytes", b, 3});
    }
    {
        auto b = good;
        b[second + 1] = 12; // method above 11
        cases.push_back({"bad method", b, 2});
    }
    cases.push_back(
        {"cut inside a member", std::vector<std::uint8_t>(good.begin(), good.begin() + second + 31), 2});
    cases.push_back({"no end marker", std::vector<std::uint8_t>(good.begin(), good.begin() + second), 1});
    {
        auto b = good;
        b.pop_back();
        b.pop_back();
        cases.push_back({"no terminator", b, 3});
    }
    {
        auto b = good;
        b.push_back(0x00);
        cases.push_back({"bytes behind the terminator", b, 3});
    }
    for (const Case& c : cases) {
        const auto r = vextool::parseArchive(c.bytes);
        EXPECT_FALSE(r.ok()) << c.what;
        EXPECT_EQ(r.archive.members.size(), c.members) << c.what;
    }
}

// A member lost to a damaged header takes its records with it; the members behind it keep their own,
// whether the header's marker or another field was hit, and stray bytes lose nothing.
TEST(VexArchiveFile, AMemberLostToADamagedHeaderTakesItsRecordsAlong) {
    Archive a = sample();
    a.members[2].path = "OTRO\\";
    a.members[2].hasPath = true;
    const auto good = vextool::serializeArchive(a);
    const std::size_t second = 29 + 5; // header of B.TXT
    for (const std::size_t field : {vex::kOffMarker, vex::kOffMethod}) {
        auto b = good;
        b[second + field] = 0x7F;
        const auto r = vextool::parseArchive(b);
        EXPECT_FALSE(r.ok()) << field;
        ASSERT_EQ(r.archive.members.size(), 2u) << field;
        EXPECT_EQ(r.archive.members[1].name, "EMPTY") << field;
        EXPECT_EQ(r.archive.members[1].path, "OTRO\\") << field;
        EXPECT_FALSE(r.archive.members[1].comment) << field;
        EXPECT_EQ(r.archive.members[1].longName, "") << field;
        EXPECT_EQ(r.archive.comment, "archive comment") << field;
    }
    auto stray = good;
    stray.insert(stray.begin() + second, 10, 0x55);
    const auto r = vextool::parseArchive(stray);
    ASSERT_EQ(r.archive.members.size(), 3u);
    EXPECT_EQ(r.archive.members[1].path, "SUB\\");
    EXPECT_EQ(r.archive.members[2].path, "OTRO\\");
}

TEST(VexArchiveFile, RecordsOutOfOrderOrForMissingEntriesAreDamage) {
    Archive a = sample();
    auto bytes = vextool::serializeArchive(a);
    // Members: 3 headers + 14 data bytes, then the end marker; the first record (kind 3, 3 bytes) is
    // followed by the archive comment, whose entry number (0) becomes 9, beyond the three members.
    const std::size_t comment = 3 * 29 + 14 + 2 + 8 + 3;
    ASSERT_EQ(bytes[comment], 0xFE);
    ASSERT_EQ(bytes[comment + 1], 1);
    bytes[comment + 2] = 9;
    EXPECT_FALSE(vextool::parseArchive(bytes).ok());
}

} // namespace

namespace {

// Records name their member by a 16-bit number: past member 65,535 a member can carry none, and the
// archive says so instead of writing a wrong number.
TEST(VexArchiveFile, MembersPast65535CanBeWrittenButCarryNoRecord) {
    Archive a;
    a.members.assign(65536, stored("F", ""));
    const auto plain = vextool::trailerBytes(a);
    ASSERT_TRUE(plain);
    EXPECT_EQ(*plain, (std::vector<std::uint8_t>{0x1A, 0x00, 0xFE, 0x00}));
    a.members[65534].comment = "the 65,535th";
    EXPECT_TRUE(vextool::trailerBytes(a));
    a.members[65535].longName = "sixty-five thousand five hundred thirty-six.txt";
    EXPECT_FALSE(vextool::trailerBytes(a));

    a.members[65535].longName.clear();
    const auto bytes = vextool::serializeArchive(a);
    const auto r = vextool::parseArchive(bytes);
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.archive.members.size(), 65536u);
    EXPECT_EQ(r.archive.members[65534].comment, "the 65,535th");
}

} // namespace
