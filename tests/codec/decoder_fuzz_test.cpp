// Seeded mutation loop over valid members of both methods: bit flips, overwritten, inserted and removed
// bytes, cuts and splices, and forged tree headers. Run under the sanitizers in CI, so any read or write
// outside the buffers fails the test; the loop is bounded so it ends well inside the test timeout.
#include "fuzz_check.h"
#include "test_corpus.h"

#include "vexformat/encoders/codec.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes mutate(Bytes s, std::mt19937& rng) {
    auto pick = [&](std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(rng() % n); };
    const int steps = 1 + static_cast<int>(rng() % 4);
    for (int i = 0; i < steps; ++i) {
        switch (rng() % 7) {
        case 0: // flip a few bits
            for (int k = 0; k < 1 + static_cast<int>(rng() % 8) && !s.empty(); ++k) {
                s[pick(s.size())] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
            }
            break;
        case 1: // overwrite a byte
            if (!s.empty()) {
                s[pick(s.size())] = static_cast<std::uint8_t>(rng());
            }
            break;
        case 2: // insert bytes
            s.insert(s.begin() + static_cast<std::ptrdiff_t>(pick(s.size() + 1)), 1 + rng() % 16,
                     static_cast<std::uint8_t>(rng()));
            break;
        case 3: // remove bytes
            if (!s.empty()) {
                const std::size_t at = pick(s.size());
                s.erase(s.begin() + static_cast<std::ptrdiff_t>(at),
                        s.begin() + static_cast<std::ptrdiff_t>(std::min(s.size(), at + 1 + rng() % 16)));
            }
            break;
        case 4: // cut
            s.resize(pick(s.size() + 1));
            break;
        case 5: // copy a stretch over another place
            if (s.size() > 8) {
                const std::size_t from = pick(s.size() - 4), to = pick(s.size() - 4);
                const std::size_t n = std::min({s.size() - from, s.size() - to, std::size_t{1} + rng() % 64});
                std::copy_n(s.begin() + static_cast<std::ptrdiff_t>(from), n,
                            s.begin() + static_cast<std::ptrdiff_t>(to));
            }
            break;
        default: // forge the head: entry count and width of a tree, or the first codes
            if (s.size() >= 3) {
                s[0] = static_cast<std::uint8_t>(rng());
                s[1] = static_cast<std::uint8_t>(rng() % 3);
                s[2] = static_cast<std::uint8_t>(rng() % 20);
            }
            break;
        }
    }
    return s;
}

TEST(DecoderFuzz, DamagedStreamsEndInsideTheirBuffersAndAlikeInPieces) {
    // Small valid members of every kind as seeds.
    std::vector<std::pair<int, Bytes>> seeds;
    for (const codectest::Member& m : codectest::corpus()) {
        const Bytes part(m.data.begin(), m.data.begin() + static_cast<std::ptrdiff_t>(
                                                              std::min<std::size_t>(m.data.size(), 3000)));
        seeds.push_back({10, vex::codec::encodeLzw(part)});
        seeds.push_back({11, vex::codec::encodeWindow(part)});
    }
    std::mt19937 rng(20261220);
    constexpr int kRounds = 2500;
    for (int round = 0; round < kRounds; ++round) {
        const auto& [method, seed] = seeds[static_cast<std::size_t>(round) % seeds.size()];
        const Bytes damaged = mutate(seed, rng);
        const std::string error =
            codectest::checkDamagedStream(method, damaged, static_cast<std::uint32_t>(round));
        ASSERT_EQ(error, "") << "method " << method << " round " << round;
        // The same damaged bytes through the other method too.
        ASSERT_EQ(
            codectest::checkDamagedStream(method == 10 ? 11 : 10, damaged, static_cast<std::uint32_t>(round)),
            "")
            << "round " << round;
    }
}

} // namespace
