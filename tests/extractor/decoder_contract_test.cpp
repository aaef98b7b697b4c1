// The decoders keep their call contract for every output room, down to 1 byte, and for input in pieces
// of a few bytes: nothing is written past the room, and the bytes are those of a decoding in the
// extractor's own steps.
#include "decoder_contract.h"

#include "vexformat/encoders/codec.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Text with many long matches at every distance range, and some noise.
std::vector<std::uint8_t> sampleText() {
    std::mt19937 rng(7);
    const std::vector<std::string> words{"extractor ", "window ",          "archive ", "member ",
                                         "the ",       "self-extracting ", "\r\n",     "0123456789 "};
    std::string text;
    while (text.size() < 30000) {
        text += words[rng() % words.size()];
        if (rng() % 50 == 0)
            text.push_back(static_cast<char>(rng()));
    }
    return {text.begin(), text.end()};
}

TEST(DecoderContract, EveryRoomSizeFromOneByte) {
    const std::vector<std::uint8_t> text = sampleText();
    const struct {
        int method;
        std::vector<std::uint8_t> packed;
    } members[] = {{10, vex::codec::encodeLzw(text)}, {11, vex::codec::encodeWindow(text)}};
    const struct {
        std::size_t roomMin, roomMax, inputMax;
    } shapes[] = {{1, 1, 1}, {1, 8, 2}, {1, 600, 3}, {250, 700, 1}, {1, 4096, 4096}};
    for (const auto& m : members)
        for (const auto& shape : shapes)
            for (std::uint32_t seed = 1; seed <= 3; ++seed) {
                vexfuzz::ContractRun run;
                run.seed = seed;
                run.roomMin = shape.roomMin;
                run.roomMax = shape.roomMax;
                run.inputMax = shape.inputMax;
                EXPECT_EQ(vexfuzz::checkDecoderContract(m.method, m.packed, run), "")
                    << "method " << m.method << ", rooms " << shape.roomMin << "-" << shape.roomMax
                    << ", input pieces up to " << shape.inputMax << ", seed " << seed;
            }
}

} // namespace
