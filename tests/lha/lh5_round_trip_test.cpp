// The -lh5- encoder against liblhasa's decoder and Debian's lha: every stream we write must decode to the
// input byte for byte, in both.
#include "temp_home.h"
#include "tools/lha/huffman_lengths.h"
#include "tools/lha/lh5_encoder.h"
#include "tools/lha/lzh_member.h"
#include "tools/lha/lzh_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

std::string pseudoRandom(std::size_t n, unsigned seed, unsigned alphabet = 256) {
    std::string s(n, '\0');
    for (char& c : s) {
        seed = seed * 1103515245U + 12345U;
        c = static_cast<char>((seed >> 16) % alphabet);
    }
    return s;
}

std::string text(std::size_t lines) {
    std::string s;
    for (std::size_t i = 0; i < lines; ++i)
        s += "linea " + std::to_string(i * 7919 % 1000) + " del informe de ventas, region " +
             std::to_string(i % 13) + "\r\n";
    return s;
}

// Writes one archive of the given members (all -lh5-, never stored) and returns its path.
fs::path writeArchive(const fs::path& dir, const std::vector<std::pair<std::string, std::string>>& members) {
    const fs::path path = dir / "test.lzh";
    std::ofstream out(path, std::ios::binary);
    for (const auto& [name, content] : members) {
        lha::MemberFields f;
        f.fileName = name;
        f.mtime = 1700000000;
        lha::PackedMember m;
        const std::vector<std::uint8_t> in = bytes(content);
        m.data = lha::encodeLh5(in);
        f.method = "-lh5-";
        f.originalSize = static_cast<std::uint32_t>(in.size());
        f.packedSize = static_cast<std::uint32_t>(m.data.size());
        f.crc = lha::packMember(in, f, true).fields.crc;
        m.fields = f;
        const std::vector<std::uint8_t> b = lha::memberBytes(m);
        out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    out.put('\0');
    return path;
}

std::string decodeWithLibrary(const fs::path& archive, std::size_t index) {
    std::string error;
    auto reader = lha::LzhReader::open(archive, &error);
    EXPECT_TRUE(reader) << error;
    std::string out;
    for (std::size_t i = 0; i <= index; ++i) {
        auto m = reader->next();
        EXPECT_TRUE(m);
        if (!m)
            return {};
    }
    EXPECT_EQ(reader->readData([&](std::span<const std::uint8_t> piece) {
        out.append(reinterpret_cast<const char*>(piece.data()), piece.size());
        return true;
    }),
              lha::DataResult::Ok);
    return out;
}

struct Case {
    const char* name;
    std::string content;
};

TEST(Lh5RoundTrip, LibraryAndDebianLhaDecodeEveryShape) {
    // A 217-byte name makes a header of exactly 256 bytes: a header size with a zero low byte reads as the
    // end of the archive unless a padding byte follows, and every member after it would be lost.
    static const std::string kBoundary = std::string(213, 'L') + ".TXT";
    lha::MemberFields boundary;
    boundary.method = "-lh5-";
    boundary.fileName = kBoundary;
    EXPECT_EQ(lha::encodeLevel2Header(boundary).size(), 257U);
    const std::vector<Case> cases = {
        {kBoundary.c_str(), "nombre en el limite"},
        {"EMPTY.BIN", ""},
        {"ONE.BIN", "x"},
        {"TWO.BIN", "xy"},
        {"RUN.BIN", std::string(100000, 'a')},       // one literal, then matches only: single-symbol tables
        {"TEXT.TXT", text(4000)},                    // several blocks of mixed codes
        {"RANDOM.BIN", pseudoRandom(70000, 7)},      // literals only
        {"SMALLALP.BIN", pseudoRandom(50000, 3, 4)}, // few literals, short matches
        {"MAXMATCH.BIN", std::string(300, 'q') + pseudoRandom(9000, 5) + std::string(600, 'q')},
        {"FARMATCH.BIN", pseudoRandom(8192, 11) + pseudoRandom(8192, 11)}, // a match at the window's far edge
    };
    qbtest::TempHome home;
    std::vector<std::pair<std::string, std::string>> members;
    for (const Case& c : cases)
        members.emplace_back(c.name, c.content);
    const fs::path archive = writeArchive(home.root(), members);

    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(decodeWithLibrary(archive, i), cases[i].content) << cases[i].name;

    // Both of Debian's lha programs, each by its own name (/usr/bin/lha is whichever of them the
    // alternatives system chose). lhasa writes names stored in capitals in lower case, jlha as stored.
    struct Reader {
        const char* program;
        bool lowerCase;
    };
    for (const Reader& r : {Reader{"lhasa", true}, Reader{"jlha", false}}) {
        const fs::path out = home.root() / r.program;
        fs::create_directories(out);
        const std::string cmd = "cd '" + out.string() + "' && " + r.program + " xq '" + archive.string() +
                                "' && " + r.program + " tq '" + archive.string() + "' >/dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << r.program;
        for (const Case& c : cases) {
            std::string name = c.name;
            if (r.lowerCase)
                std::transform(name.begin(), name.end(), name.begin(),
                               [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
            EXPECT_EQ(qbtest::readFile(out / name), c.content) << r.program << " " << name;
        }
    }
}

TEST(Lh5RoundTrip, CompressesTextBelowHalf) {
    const std::string t = text(3000);
    EXPECT_LT(lha::encodeLh5(bytes(t)).size(), t.size() / 2);
}

TEST(HuffmanLengths, LimitedCodesStayCompleteAndShort) {
    // Fibonacci frequencies give a tree far deeper than 16 levels.
    std::vector<std::uint32_t> freq;
    std::uint32_t a = 1, b = 1;
    for (int i = 0; i < 30; ++i) {
        freq.push_back(a);
        const std::uint32_t c = a + b;
        a = b;
        b = c;
    }
    const std::vector<std::uint8_t> len = lha::huffmanLengths(freq);
    double kraft = 0;
    for (std::size_t i = 0; i < len.size(); ++i) {
        ASSERT_GE(len[i], 1);
        ASSERT_LE(len[i], 16);
        kraft += 1.0 / static_cast<double>(1U << len[i]);
        if (i > 0) {
            EXPECT_GE(len[i - 1], len[i]); // rarer symbols never get shorter codes
        }
    }
    EXPECT_DOUBLE_EQ(kraft, 1.0);
}

} // namespace
