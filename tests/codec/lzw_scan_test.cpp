// The block-wise replacement scan of method 10 against the one-at-a-time scan, on counter patterns
// that stop it in its first block, after many blocks, at the wrap from slot 7,935 to 1 and only back at
// its start, with ties between blocks.
#include "vexformat/decoders/lzw_replacement_scan.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using vex::lzw::kMaxCode;

TEST(LzwReplacementScan, BlockScanChoosesTheSameSlotAndLeavesTheSameCounters) {
    struct Pattern {
        std::string name;
        std::function<int(std::mt19937&)> counter;
    };
    auto pick = [](std::mt19937& r, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(r); };
    const std::vector<Pattern> patterns = {
        {"any value", [&](std::mt19937& r) { return pick(r, 0, 255); }},
        {"no 0 or 1: long scans and ties", [&](std::mt19937& r) { return pick(r, 2, 6); }},
        {"rare 0 and 1",
         [&](std::mt19937& r) { return pick(r, 0, 40) == 0 ? pick(r, 0, 1) : pick(r, 2, 4); }},
        {"zeros but no 1", [&](std::mt19937& r) { return pick(r, 0, 3) == 0 ? 0 : pick(r, 2, 3); }},
        {"a 1 now and then among 3 to 5",
         [&](std::mt19937& r) { return pick(r, 0, 2000) == 0 ? 1 : pick(r, 3, 5); }},
        {"all 4: round the ring", [](std::mt19937&) { return 4; }},
    };
    const std::vector<unsigned> starts = {1, 2, 100, kMaxCode - 16, kMaxCode - 15, kMaxCode - 1, kMaxCode};
    std::mt19937 rng(11);
    for (const Pattern& p : patterns) {
        for (const unsigned start : starts) {
            // 15 bytes after slot 7,935 are read and stored back by the block scan.
            std::vector<std::uint8_t> one(kMaxCode + 1 + 15);
            for (auto& u : one) {
                u = static_cast<std::uint8_t>(p.counter(rng));
            }
            std::vector<std::uint8_t> block = one;
            unsigned posOne = start;
            unsigned posBlock = start;
            for (int scan = 0; scan < 40; ++scan) {
                const int slotOne = vex::lzw::replacementSlotOneByOne(one.data(), posOne);
                const int slotBlock = vex::lzw::replacementSlot(block.data(), posBlock);
                ASSERT_EQ(slotBlock, slotOne) << p.name << ", start " << start << ", scan " << scan;
                ASSERT_EQ(posBlock, posOne) << p.name << ", start " << start << ", scan " << scan;
                ASSERT_TRUE(block == one) << p.name << ", start " << start << ", scan " << scan;
                // As the decoder goes on: the new entry's counter is 2, walked slots get 4.
                one[static_cast<std::size_t>(slotOne)] = block[static_cast<std::size_t>(slotOne)] = 2;
                const auto walked = static_cast<std::size_t>(pick(rng, 1, kMaxCode));
                one[walked] = block[walked] = 4;
            }
        }
    }
}

} // namespace
