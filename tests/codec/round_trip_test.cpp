// Encode, then decode through the resumable calls with random input pieces and output room.
#include "piecewise_decoder.h"
#include "test_corpus.h"

#include "vexformat/decoders/decoders.h"
#include "vexformat/encoders/codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(CodecRoundTrip, BothMethodsGiveBackEveryMemberInAnyPieces) {
    std::uint32_t seed = 1;
    for (const codectest::Member& m : codectest::corpus()) {
        for (const int method : {10, 11}) {
            const Bytes packed =
                method == 10 ? vex::codec::encodeLzw(m.data) : vex::codec::encodeWindow(m.data);
            const auto whole = vex::codec::decodeMember(static_cast<std::uint8_t>(method), packed);
            ASSERT_TRUE(whole);
            EXPECT_TRUE(*whole == m.data) << m.name << " method " << method;

            codectest::Pieces p;
            p.seed = seed++;
            p.inputMin = 1;
            p.inputMax = 300;
            p.roomMin = 501;
            p.roomMax = 4096;
            const auto pieces = codectest::decodePiecewise(method, packed, p);
            EXPECT_EQ(pieces.protocolError, "") << m.name << " method " << method;
            EXPECT_TRUE(pieces.complete) << m.name << " method " << method;
            EXPECT_TRUE(pieces.bytes == m.data) << m.name << " method " << method << " in pieces";
        }
    }
}

TEST(CodecRoundTrip, MethodTenResumesInsideStringsAndRuns) {
    // Output room of a few bytes stops the decoder inside strings and runs on every call.
    for (const codectest::Member& m : codectest::corpus()) {
        const Bytes data(m.data.begin(), m.data.begin() + static_cast<std::ptrdiff_t>(
                                                              std::min<std::size_t>(m.data.size(), 30000)));
        const Bytes packed = vex::codec::encodeLzw(data);
        codectest::Pieces p;
        p.inputMin = 1;
        p.inputMax = 4;
        p.roomMin = 1;
        p.roomMax = 7;
        const auto d = codectest::decodePiecewise(10, packed, p);
        EXPECT_EQ(d.protocolError, "") << m.name;
        EXPECT_TRUE(d.bytes == data) << m.name;
    }
}

TEST(CodecRoundTrip, MethodTenStringsAtEveryRoomBoundary) {
    // Strings of every length up to past the room (a repeated pattern makes each one a byte longer),
    // with 0x90 escapes and runs inside them: the decoder copies a string whole while it fits the room
    // in 16-byte blocks and byte by byte otherwise, so every room size modulo 16 and input pieces
    // around 8 bytes meet strings and runs that just fit, just do not fit, or fill the room exactly.
    Bytes data;
    const std::string plain = "quillbox: every string is one byte longer than the last ";
    for (int i = 0; data.size() < 240000; ++i) {
        data.insert(data.end(), plain.begin(), plain.end());
        if (i % 7 == 0) {
            // A 0x90 byte (sent escaped) and a run (sent as a byte, 0x90 and its count).
            data.push_back(0x90);
            data.insert(data.end(), static_cast<std::size_t>(3 + i % 300),
                        static_cast<std::uint8_t>('a' + i % 3));
        }
    }
    const Bytes packed = vex::codec::encodeLzw(data);
    for (std::size_t room = 501; room <= 532; ++room) {
        codectest::Pieces p;
        p.seed = static_cast<std::uint32_t>(room);
        p.inputMin = 1;
        p.inputMax = 9;
        p.roomMin = p.roomMax = room;
        const auto d = codectest::decodePiecewise(10, packed, p);
        EXPECT_EQ(d.protocolError, "") << "room " << room;
        EXPECT_TRUE(d.complete) << "room " << room;
        EXPECT_TRUE(d.bytes == data) << "room " << room;
    }
}

TEST(CodecRoundTrip, CutStreamsEndWithAPrefixOfTheMember) {
    const auto members = codectest::corpus();
    const Bytes& text = members[1].data;
    for (const int method : {10, 11}) {
        const Bytes packed = method == 10 ? vex::codec::encodeLzw(text) : vex::codec::encodeWindow(text);
        for (const std::size_t cut : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{40},
                                      packed.size() / 2, packed.size() - 1}) {
            const Bytes part(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(cut));
            codectest::Pieces p;
            p.inputMax = 97;
            p.roomMin = 501;
            const auto d = codectest::decodePiecewise(method, part, p);
            EXPECT_TRUE(d.complete) << method << " cut " << cut;
            ASSERT_LE(d.bytes.size(), text.size()) << method << " cut " << cut;
            EXPECT_TRUE(std::equal(d.bytes.begin(), d.bytes.end(), text.begin())) << method << " cut " << cut;
            if (cut == packed.size() - 1) {
                EXPECT_GT(d.bytes.size(), text.size() / 2) << method;
            }
        }
    }
}

TEST(CodecRoundTrip, CallsAfterTheEndProduceNothing) {
    const Bytes text = codectest::corpus()[0].data;
    for (const int method : {10, 11}) {
        const Bytes packed = method == 10 ? vex::codec::encodeLzw(text) : vex::codec::encodeWindow(text);
        std::vector<std::uint8_t> work(vex::workAreaSize());
        (method == 10 ? vex::resetLzw : vex::resetWindow)(work.data());
        const vex::DecoderCall call = method == 10 ? vex::decodeLzw : vex::decodeWindow;
        Bytes out(text.size() + 4096);
        std::size_t in = packed.size();
        std::size_t room = out.size();
        ASSERT_EQ(call(packed.data(), in, out.data(), room, work.data(), 1), vex::kDecodeComplete) << method;
        EXPECT_EQ(room, text.size()) << method;
        // Offering the same bytes again must not start a second member.
        in = packed.size();
        room = out.size();
        EXPECT_EQ(call(packed.data(), in, out.data(), room, work.data(), 0), vex::kDecodeComplete) << method;
        EXPECT_EQ(room, 0u) << method;
    }
}

TEST(EncodeMember, ChoosesTheSmallestVerifiedMethodAndFallsBackToStored) {
    for (const codectest::Member& m : codectest::corpus()) {
        const vex::codec::EncodedMember e = vex::codec::encodeMember(m.data);
        const std::size_t lzw = vex::codec::encodeLzw(m.data).size();
        const std::size_t window = vex::codec::encodeWindow(m.data).size();
        const std::size_t best = std::min({lzw, window, m.data.size()});
        EXPECT_EQ(e.bytes.size(), best) << m.name;
        if (best == m.data.size()) {
            EXPECT_EQ(e.method, vex::codec::kMethodStored) << m.name;
            EXPECT_TRUE(e.bytes == m.data) << m.name;
        } else {
            EXPECT_EQ(e.method, best == window ? vex::codec::kMethodWindow : vex::codec::kMethodLzw)
                << m.name;
        }
        const auto back = vex::codec::decodeMember(e.method, e.bytes);
        ASSERT_TRUE(back);
        EXPECT_TRUE(*back == m.data) << m.name;
    }
    const auto members = codectest::corpus();
    const auto random =
        std::find_if(members.begin(), members.end(), [](const auto& m) { return m.name == "random"; });
    ASSERT_NE(random, members.end());
    EXPECT_EQ(vex::codec::encodeMember(random->data).method, vex::codec::kMethodStored);
}

TEST(EncodeMember, DecodeMemberRefusesOtherMethodsAndStopsAtTheLimit) {
    EXPECT_FALSE(vex::codec::decodeMember(1, Bytes{1, 2, 3}));
    EXPECT_FALSE(vex::codec::decodeMember(12, Bytes{}));
    const Bytes zeros(50000, 0);
    const auto limited = vex::codec::decodeMember(vex::codec::kMethodLzw, vex::codec::encodeLzw(zeros), 100);
    ASSERT_TRUE(limited);
    EXPECT_EQ(limited->size(), 101u);
}

// The method 11 parse weighs literals against matches by their bits: a run of one byte must still come
// out as matches (about 11 bits per 60 bytes), and a streamed member must equal the one made in memory.
TEST(WindowEncoder, RunsBecomeMatchesAndStreamingChangesNothing) {
    const Bytes zeros(std::size_t{1} << 20, 0);
    EXPECT_LT(vex::codec::encodeWindow(zeros).size(), 30000u);

    Bytes text;
    for (int i = 0; text.size() < (std::size_t{3} << 20); ++i) {
        const std::string line = "linea " + std::to_string(i * 7919 % 100003) + " del archivo\r\n";
        text.insert(text.end(), line.begin(), line.end());
    }
    // A source that hands out odd-sized pieces, across the encoder's 1 MiB and 64 KiB blocks.
    class Pieces : public vex::codec::ByteSource {
    public:
        explicit Pieces(const Bytes& d) : d_(d) {}
        std::ptrdiff_t get(std::span<std::uint8_t> buffer) override {
            const std::size_t n = std::min({buffer.size(), d_.size() - at_, std::size_t{77777}});
            std::copy_n(d_.begin() + static_cast<std::ptrdiff_t>(at_), n, buffer.begin());
            at_ += n;
            return static_cast<std::ptrdiff_t>(n);
        }

    private:
        const Bytes& d_;
        std::size_t at_ = 0;
    };
    Pieces in(text);
    vex::codec::VectorSink out;
    ASSERT_EQ(vex::codec::encodeWindowStream(in, out), vex::codec::StreamResult::Ok);
    EXPECT_EQ(out.bytes(), vex::codec::encodeWindow(text));
    const auto back = vex::codec::decodeMember(vex::codec::kMethodWindow, out.bytes(), text.size());
    ASSERT_TRUE(back);
    EXPECT_TRUE(*back == text);
}

// The encoders' output is part of every archive: a change to either shows here (the digests are those
// of the streams the encoders gave when they were written down; both streams pass the dictionary's
// replacement and the window's slide).
TEST(EncoderOutput, StreamsOfAFixedTextStayTheSame) {
    static const char* const kWords[] = {
        "archivo", "carta",    "informe",   "linea",   "numero",  "datos",      "directorio",
        "nombre",  "largo",    "corto",     "texto",   "prueba",  "compresion", "ventana",
        "arbol",   "codigo",   "distancia", "simbolo", "miembro", "cabecera",   "registro",
        "a\xF1o",  "se\xF1or", "12",        "345",     "6789"};
    std::vector<std::uint8_t> text;
    std::uint32_t seed = 251;
    while (text.size() < 1500000) {
        seed = seed * 1103515245u + 12345u;
        const std::string w = kWords[(seed >> 16) % std::size(kWords)];
        text.insert(text.end(), w.begin(), w.end());
        const std::string sep = ((seed >> 8) & 7) == 0 ? "\r\n" : " ";
        text.insert(text.end(), sep.begin(), sep.end());
    }
    text.resize(1500000);
    const auto fnv = [](const std::vector<std::uint8_t>& bytes) {
        std::uint64_t h = 14695981039346656037ull;
        for (const std::uint8_t b : bytes)
            h = (h ^ b) * 1099511628211ull;
        return h;
    };
    const std::vector<std::uint8_t> lzw = vex::codec::encodeLzw(text);
    const std::vector<std::uint8_t> window = vex::codec::encodeWindow(text);
    EXPECT_EQ(lzw.size(), 273977u);
    EXPECT_EQ(fnv(lzw), 1589441594025972481ull);
    EXPECT_EQ(window.size(), 265773u);
    EXPECT_EQ(fnv(window), 14574742526484421955ull);
}

} // namespace
