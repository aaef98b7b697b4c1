// Method 10 decoder on hand-built bit streams.
#include "piecewise_decoder.h"

#include "vexformat/decoders/decoders.h"
#include "vexformat/encoders/bit_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes method 10 codes the way an encoder must, tracking only what decides the bits: the code width,
// its limit, the selector mode and the history of the last 500 codes.
class LzwStream {
public:
    void literal(std::uint8_t b) { code(-static_cast<int>(b) - 1); }
    void dict(int c) { code(c); }
    void end() {
        // The end code is code 0 in either mode.
        put(0);
    }
    Bytes bytes() { return w_.finish(); }
    int flagMode() const { return flagMode_; }
    int codeWidth() const { return codeWidth_; }
    int topCode() const { return topCode_; }

private:
    void put(int c) {
        if (flagMode_) {
            w_.put(c >= 0 ? 1 : 0, 1);
            w_.put(static_cast<unsigned>(c >= 0 ? c : -c - 1), c >= 0 ? codeWidth_ : 8);
        } else {
            w_.put(static_cast<unsigned>(c + 256), codeWidth_);
        }
    }
    void code(int c) {
        put(c);
        if (first_) {
            first_ = false;
            return;
        }
        if (history_[historyPos_]) {
            --dictCount_;
        }
        history_[historyPos_] = c > 0;
        dictCount_ += c > 0 ? 1 : 0;
        historyPos_ = (historyPos_ + 1) % 500;
        const int wanted = dictCount_ < 375 ? 1 : 0;
        if (wanted != flagMode_) {
            flagMode_ = wanted;
            widthLimit_ = (1 << codeWidth_) - (flagMode_ ? 0 : 256);
        }
        if (topCode_ < 7935) {
            ++topCode_;
            if (topCode_ >= widthLimit_) {
                ++codeWidth_;
                widthLimit_ = (1 << codeWidth_) - (flagMode_ ? 0 : 256);
            }
        }
    }

    vex::codec::BitWriter w_;
    bool first_ = true;
    int codeWidth_ = 1, widthLimit_ = 2, flagMode_ = 1, topCode_ = 0, dictCount_ = 0, historyPos_ = 0;
    std::vector<bool> history_ = std::vector<bool>(500, false);
};

Bytes decodeWhole(const Bytes& packed) {
    const auto d = codectest::decodePiecewise(10, packed, {});
    EXPECT_TRUE(d.complete);
    EXPECT_EQ(d.protocolError, "");
    return d.bytes;
}

// Every split of the input into single bytes and every small output room gives the same bytes.
void expectSameInTinyPieces(const Bytes& packed, const Bytes& expected) {
    for (std::size_t room = 1; room <= 3; ++room) {
        codectest::Pieces p;
        p.seed = static_cast<std::uint32_t>(room);
        p.inputMin = p.inputMax = 1;
        p.roomMin = p.roomMax = room;
        const auto d = codectest::decodePiecewise(10, packed, p);
        EXPECT_TRUE(d.complete);
        EXPECT_EQ(d.protocolError, "");
        EXPECT_EQ(d.bytes, expected) << "room " << room;
    }
}

Bytes repeat(std::uint8_t b, std::size_t n) {
    return Bytes(n, b);
}

TEST(LzwStream, EndCodeFirstIsAnEmptyMemberAndConsumesAllInput) {
    LzwStream s;
    s.end();
    Bytes packed = s.bytes();
    packed.insert(packed.end(), {0x12, 0x34}); // bytes behind the end code belong to the member
    std::vector<std::uint8_t> work(vex::workAreaSize());
    vex::resetLzw(work.data());
    std::size_t in = packed.size();
    std::uint8_t out[600];
    std::size_t room = sizeof out;
    EXPECT_EQ(vex::decodeLzw(packed.data(), in, out, room, work.data(), 0), vex::kDecodeComplete);
    EXPECT_EQ(in, packed.size());
    EXPECT_EQ(room, 0u);
}

TEST(LzwStream, LiteralsAndDictionaryCodesInSelectorMode) {
    LzwStream s;
    s.literal('a');
    s.literal('b'); // defines 1 = "ab"
    s.dict(1);      // "ab", defines 2 = "b" + "a"
    s.dict(2);      // "ba", defines 3 = "ab" + "b"
    s.dict(3);      // "abb"
    s.end();
    const Bytes packed = s.bytes();
    const Bytes expected = {'a', 'b', 'a', 'b', 'b', 'a', 'a', 'b', 'b'};
    EXPECT_EQ(decodeWhole(packed), expected);
    expectSameInTinyPieces(packed, expected);
}

TEST(LzwStream, CodeAboveTopCodeIsTheByteFF) {
    LzwStream s;
    s.literal('a');
    s.dict(1); // topCode is 0: not yet assigned
    s.literal('c');
    s.end();
    EXPECT_EQ(decodeWhole(s.bytes()), (Bytes{'a', 0xFF, 'c'}));
}

struct RunCase {
    const char* name;
    std::vector<std::uint8_t> literals; // the stream as literal codes
    Bytes expected;
};

TEST(LzwStream, RunLengthStage) {
    const std::vector<RunCase> cases = {
        {"count 5 repeats the byte to five", {'b', 0x90, 5}, repeat('b', 5)},
        {"count 1 adds no copy", {'b', 0x90, 1, 'c'}, {'b', 'c'}},
        {"count 0 writes 0x90 and keeps the byte a run repeats",
         {'b', 0x90, 0, 0x90, 3},
         {'b', 0x90, 'b', 'b'}},
        {"a run before any plain byte repeats 0", {0x90, 3, 'x'}, {0, 0, 'x'}},
        {"count 255", {'z', 0x90, 255}, repeat('z', 255)},
    };
    for (const RunCase& c : cases) {
        LzwStream s;
        for (const std::uint8_t b : c.literals) {
            s.literal(b);
        }
        s.end();
        const Bytes packed = s.bytes();
        EXPECT_EQ(decodeWhole(packed), c.expected) << c.name;
        expectSameInTinyPieces(packed, c.expected);
    }
}

TEST(LzwStream, RunEscapeAndCountInsideOneDictionaryString) {
    // Code 1 is "q" 0x90: its string ends with the escape, and the count comes in the next code.
    LzwStream s;
    s.literal('q');
    s.literal(0x90); // defines 1 = "q" 0x90; the run is pending across codes
    s.literal(4);    // q x4
    s.dict(1);       // "q" 0x90: writes q, escape pending at the end of the string
    s.literal(2);    // count 2: one more q
    s.end();
    const Bytes packed = s.bytes();
    const Bytes expected = {'q', 'q', 'q', 'q', 'q', 'q'};
    EXPECT_EQ(decodeWhole(packed), expected);
    expectSameInTinyPieces(packed, expected);
}

TEST(LzwStream, SelectorModeSwitchesOffAndBackOnWithTheHistory) {
    LzwStream s;
    Bytes expected = {'a', 'b'};
    s.literal('a');
    s.literal('b'); // 1 = "ab"
    // Dictionary codes until 375 of the last 500 were dictionary codes.
    int dictCodes = 0;
    while (s.flagMode() == 1) {
        s.dict(1);
        expected.insert(expected.end(), {'a', 'b'});
        ++dictCodes;
    }
    EXPECT_EQ(dictCodes, 375);
    // Literals without selector bits are sent as 255 - b; they push dictionary codes out of the history.
    int literals = 0;
    while (s.flagMode() == 0) {
        s.literal(static_cast<std::uint8_t>('0' + literals % 10));
        expected.push_back(static_cast<std::uint8_t>('0' + literals % 10));
        ++literals;
    }
    EXPECT_GT(literals, 1);
    // Back in selector mode: one more of each kind.
    s.dict(1);
    s.literal('!');
    expected.insert(expected.end(), {'a', 'b', '!'});
    s.end();
    const Bytes packed = s.bytes();
    EXPECT_EQ(decodeWhole(packed), expected);
    codectest::Pieces p;
    p.inputMin = 1;
    p.inputMax = 7;
    p.roomMin = 1;
    p.roomMax = 5;
    EXPECT_EQ(codectest::decodePiecewise(10, packed, p).bytes, expected);
}

TEST(LzwStream, FullDictionaryReusesSlotsChosenByTheScan) {
    LzwStream s;
    Bytes expected;
    // 7,936 literals define slots 1 to 7,935 (the first code defines none). Slot k = literal k-1, then
    // the first byte of literal k.
    auto lit = [&](int i) { return static_cast<std::uint8_t>('A' + i % 26); };
    for (int i = 0; i < 7936; ++i) {
        s.literal(lit(i));
        expected.push_back(lit(i));
    }
    ASSERT_EQ(s.topCode(), 7935);
    ASSERT_EQ(s.codeWidth(), 13);
    // The newest slot works at 13 bits; walking it marks it used (4).
    s.dict(7935);
    expected.insert(expected.end(), {lit(7934), lit(7935)});
    // That code defines (literal 7935, first byte lit 7934) in a reused slot: the scan from slot 2 keeps
    // slot 2 (usage 2, below 257), lowers every counter once round the ring (none reaches 0) and stops
    // back at slot 1.
    s.dict(2);
    expected.insert(expected.end(), {lit(7935), lit(7934)});
    // Walking slot 2 sets it to 4; the next scan starts at 2, keeps 2 first, then slot 3 (usage 1, lower)
    // whose counter falls to 0 and stops the scan: slot 3 = (7935, first byte of 2's string).
    s.dict(3);
    expected.insert(expected.end(), {lit(7934), lit(7935), lit(7935)});
    s.end();
    ASSERT_EQ(s.codeWidth(), 13);
    const Bytes packed = s.bytes();
    EXPECT_EQ(decodeWhole(packed), expected);
    codectest::Pieces p;
    p.inputMin = 1;
    p.inputMax = 3;
    p.roomMin = 1;
    p.roomMax = 2;
    EXPECT_EQ(codectest::decodePiecewise(10, packed, p).bytes, expected);
}

TEST(LzwStream, DamageEndsTheMemberWithWhatWasProduced) {
    // A code above topCode as prevCode makes a slot its own prefix; expanding it never ends.
    LzwStream loop;
    for (const char c : std::string("abcde")) {
        loop.literal(static_cast<std::uint8_t>(c));
    }
    loop.dict(6);      // topCode is 4: 0xFF; defines slot 5
    loop.literal('z'); // defines slot 6 with prefix 6
    loop.dict(6);      // a loop of links
    loop.literal('y');
    loop.end();
    EXPECT_EQ(decodeWhole(loop.bytes()), (Bytes{'a', 'b', 'c', 'd', 'e', 0xFF, 'z'}));

    // Input that stops before the end code, with last block set.
    LzwStream cut;
    cut.literal('k');
    cut.literal('l');
    cut.dict(1);
    Bytes packed = cut.bytes();
    EXPECT_EQ(decodeWhole(packed), (Bytes{'k', 'l', 'k', 'l'}));
    packed.pop_back();
    const auto d = codectest::decodePiecewise(10, packed, {});
    EXPECT_TRUE(d.complete);
    EXPECT_EQ(d.bytes, (Bytes{'k'}));
}

} // namespace
