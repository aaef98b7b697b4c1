// Method 11 decoder on hand-built bit streams.
#include "piecewise_decoder.h"

#include "vexformat/decoders/decoders.h"
#include "vexformat/decoders/window_distance_code.h"
#include "vexformat/encoders/bit_writer.h"

#include <gtest/gtest.h>

#include <bit>
#include <map>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A balanced tree of eight symbols, every code 3 bits: the bits in read order spell the leaf's entry
// index (first bit highest). N = 14; root pair 12/13 links to 8 and 10, those to 0, 2, 4 and 6.
const std::vector<unsigned> kTree = {14 + 'a', 14 + 'b', 14 + 'c', 14 + 'd', 14 + 'e', 14 + 256, 14 + 257,
                                     14 + 314, 0,        2,        4,        6,        8,        10};
const std::string kLetters = "abcde";

class WindowStream {
public:
    explicit WindowStream(const std::vector<unsigned>& entries = kTree, unsigned width = 9) {
        w_.put(entries.size(), 16);
        w_.put(width, 8);
        for (const unsigned e : entries) {
            w_.put(e, width);
        }
    }
    void literal(char c) { leaf(static_cast<int>(kLetters.find(c))); }
    void end() { leaf(5); }
    // A match of 3 or 60 bytes at distance D, coded for the output position `produced`.
    void match(int length, unsigned distance, std::size_t produced) {
        leaf(length == 3 ? 6 : 7);
        const std::size_t p = 60 + produced;
        const unsigned nb = p >= 8192 ? 7 : p < 64 ? 0 : static_cast<unsigned>(std::bit_width(p) - 6);
        const unsigned d = distance - 1;
        w_.putSequence(vex::kWindowUpperCodes[d >> nb]);
        w_.put(d & ((1u << nb) - 1), nb);
    }
    void bits(const char* s) { w_.putSequence(s); }
    Bytes bytes() { return w_.finish(); }

private:
    void leaf(int index) {
        for (int bit = 2; bit >= 0; --bit) {
            w_.put(static_cast<unsigned>(index >> bit) & 1, 1);
        }
    }
    vex::codec::BitWriter w_;
};

codectest::Decoded decode(const Bytes& packed, std::size_t room = 4096, std::size_t inputMax = 65024) {
    codectest::Pieces p;
    p.roomMin = p.roomMax = room;
    p.inputMax = inputMax;
    auto d = codectest::decodePiecewise(11, packed, p);
    EXPECT_EQ(d.protocolError, "");
    return d;
}

std::string text(const Bytes& b) {
    return std::string(b.begin(), b.end());
}

std::string letters(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        s += kLetters[i % kLetters.size()];
    }
    return s;
}

TEST(WindowStream, UpperDistanceCodeIsACompletePrefixCode) {
    std::map<std::size_t, int> lengths;
    double kraft = 0;
    for (std::size_t i = 0; i < 64; ++i) {
        const std::string a = vex::kWindowUpperCodes[i];
        ++lengths[a.size()];
        kraft += 1.0 / static_cast<double>(1u << a.size());
        for (std::size_t j = 0; j < 64; ++j) {
            const std::string b = vex::kWindowUpperCodes[j];
            EXPECT_FALSE(i != j && b.compare(0, a.size(), a) == 0) << a << " begins " << b;
        }
    }
    EXPECT_EQ(kraft, 1.0);
    EXPECT_EQ(lengths, (std::map<std::size_t, int>{{3, 1}, {4, 3}, {5, 8}, {6, 12}, {7, 24}, {8, 16}}));
}

TEST(WindowStream, MatchesAtTheStartCopySpacesAndOverlap) {
    WindowStream s;
    s.match(60, 60, 0); // position 60, no low bits: 60 bytes back is all spaces
    s.literal('a');
    s.match(3, 1, 61); // distance 1 repeats the a (one low bit from position 121 on)
    s.match(3, 6, 64); // bytes 58 to 60: two spaces and the first a
    s.end();
    const auto d = decode(s.bytes());
    EXPECT_TRUE(d.complete);
    EXPECT_EQ(text(d.bytes), std::string(60, ' ') + "aaaa" + "  a");
}

TEST(WindowStream, DistanceReachesIntoTheSpacesBeforeTheMember) {
    WindowStream s;
    s.literal('a');
    s.literal('b');
    s.match(3, 64, 2); // the largest distance at position 62
    s.match(3, 4, 5);  // "b" and two of the spaces just copied
    s.end();
    EXPECT_EQ(text(decode(s.bytes()).bytes), "ab   b  ");
}

TEST(WindowStream, MatchThatDoesNotFitWaitsAndThenCopiesFromTheWindow) {
    WindowStream s;
    for (std::size_t i = 0; i < 450; ++i) {
        s.literal(kLetters[i % 5]);
    }
    s.match(60, 450, 450); // 51 bytes of room left out of 501: it waits for the next call
    s.match(60, 7, 510);
    s.end();
    const Bytes packed = s.bytes();
    std::string expected = letters(450) + letters(60);
    for (int i = 0; i < 60; ++i) {
        expected += expected[expected.size() - 7];
    }

    // 51 or exactly 60 bytes left: the match waits either way, since it must be smaller than the room.
    for (const std::size_t roomSize : {std::size_t{501}, std::size_t{510}}) {
        std::vector<std::uint8_t> work(vex::workAreaSize());
        vex::resetWindow(work.data());
        Bytes out(roomSize);
        std::size_t in = packed.size();
        std::size_t room = out.size();
        ASSERT_EQ(vex::decodeWindow(packed.data(), in, out.data(), room, work.data(), 1), vex::kDecodeMore);
        EXPECT_EQ(room, 450u) << roomSize;
        EXPECT_EQ(text(Bytes(out.begin(), out.begin() + 450)), letters(450));
        // The next call gets fresh room; the bytes of the first call are only in the window now.
        std::fill(out.begin(), out.end(), 0);
        const std::size_t used = in;
        in = packed.size() - used;
        room = out.size();
        ASSERT_EQ(vex::decodeWindow(packed.data() + used, in, out.data(), room, work.data(), 1),
                  vex::kDecodeComplete);
        EXPECT_EQ(text(Bytes(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(room))),
                  expected.substr(450))
            << roomSize;
    }
    EXPECT_EQ(text(decode(packed, 4096).bytes), expected);
}

TEST(WindowStream, RoomOf501AndOf4096GiveTheSameBytes) {
    // 20 letters, then 60-byte matches 20 back up to 10,000 bytes: every low-bit count from 0 to 7.
    WindowStream s;
    for (int i = 0; i < 20; ++i) {
        s.literal(kLetters[static_cast<std::size_t>(i) % 5]);
    }
    std::size_t produced = 20;
    while (produced + 60 <= 10000) {
        s.match(60, 20, produced);
        produced += 60;
    }
    s.end();
    const Bytes packed = s.bytes();
    const auto small = decode(packed, 501, 3);
    const auto large = decode(packed, 4096);
    EXPECT_TRUE(small.complete);
    EXPECT_TRUE(large.complete);
    EXPECT_EQ(text(small.bytes), letters(produced));
    EXPECT_EQ(small.bytes, large.bytes);
}

TEST(WindowStream, BadHeadersEndTheMemberAtOnce) {
    struct Case {
        const char* name;
        unsigned count; // N as sent
        unsigned width; // W as sent
    };
    const std::vector<Case> cases = {
        {"630 entries", 630, 10},
        {"no root pair", 0, 10},
        {"entry width 0", 14, 0},
        {"entry width 17", 14, 17},
    };
    for (const Case& c : cases) {
        vex::codec::BitWriter w;
        w.put(c.count, 16);
        w.put(c.width, 8);
        for (const unsigned e : kTree) {
            w.put(e, 9);
        }
        w.put(0, 24); // would be literals 'a' with the 9-bit entries of the shipped tree
        const Bytes packed = w.finish();
        std::vector<std::uint8_t> work(vex::workAreaSize());
        vex::resetWindow(work.data());
        std::size_t in = packed.size();
        std::uint8_t out[600];
        std::size_t room = sizeof out;
        EXPECT_EQ(vex::decodeWindow(packed.data(), in, out, room, work.data(), 0), vex::kDecodeComplete)
            << c.name;
        EXPECT_EQ(room, 0u) << c.name;
        EXPECT_EQ(in, packed.size()) << c.name;
    }
}

TEST(WindowStream, DamagedLinksAndSymbolsEndTheMember) {
    // Three-pair trees where 00 is 'x' and 01 the end; the damage follows two x.
    struct Case {
        const char* name;
        std::vector<unsigned> entries;
        std::string tail; // bits after the two x
    };
    std::string loop;
    for (int i = 0; i < 40; ++i) {
        loop += "11";
    }
    const std::vector<Case> cases = {
        {"link to N - 1", {6 + 'x', 6 + 256, 5, 5, 0, 2}, "10" + loop},
        {"symbol above 509", {6 + 'x', 6 + 256, 6 + 510, 6 + 600, 0, 2}, "10" + loop},
        {"loop of links", {6 + 'x', 6 + 256, 2, 4, 0, 2}, loop + "0001"},
        // 'y' is 11, and 10 leads back to the root: a leaf 8 bits deep in a 6-entry tree is damage too.
        {"leaf behind a loop", {6 + 'x', 6 + 256, 4, 6 + 'y', 0, 2}, "10101011" + loop},
    };
    for (const Case& c : cases) {
        WindowStream s(c.entries, 10);
        s.bits("0000");
        s.bits(c.tail.c_str());
        const Bytes packed = s.bytes();
        for (const std::size_t piece : {std::size_t{1}, std::size_t{65024}}) {
            const auto d = decode(packed, 4096, piece);
            EXPECT_TRUE(d.complete) << c.name;
            EXPECT_EQ(text(d.bytes), "xx") << c.name << " in pieces of " << piece;
        }
    }
}

} // namespace
