// Method 11 encoder: LZ77 over an 8,192-byte window that starts as spaces (hash chains with one step of
// lazy matching), then a code tree built from the member's own symbol counts, sent as N entries of W bits,
// and the symbols with their distances (upper part in the fixed prefix code, lower bits by position).
#include "extractor/decoders/window_distance_code.h"
#include "tools/codec/bit_writer.h"
#include "tools/codec/codec.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <queue>
#include <vector>

namespace vex::codec {
namespace {

constexpr int kWindowSize = 8192;
constexpr int kMinMatch = 3;
constexpr int kMaxMatch = 60; // symbols 257 to 314
constexpr int kEndSymbol = 256;
constexpr int kSymbolCount = 255 + kMaxMatch; // 0 to 314
constexpr int kStartPosition = 60;
constexpr int kHashBits = 15;
constexpr int kMaxChain = 1024;
constexpr int kFarForShortMatch = 4096;
constexpr unsigned kMaxCodeBits = 57;

int lowBitCount(std::size_t produced) {
    const std::size_t p = kStartPosition + produced;
    if (p >= 8192) {
        return 7;
    }
    if (p < 64) {
        return 0;
    }
    return std::bit_width(p) - 1 - 5;
}

// The largest distance the decoder can take at this output position.
int maxDistance(std::size_t produced) {
    return std::min(kWindowSize, 64 << lowBitCount(produced));
}

struct Token {
    std::uint16_t symbol;   // literal, or 254 + match length
    std::uint16_t distance; // for a match
};

class MatchFinder {
public:
    // buf holds 8,192 spaces and then the member.
    explicit MatchFinder(const std::vector<std::uint8_t>& buf)
        : buf_(buf), head_(std::size_t{1} << kHashBits, -1), prev_(buf.size(), -1) {}

    void insert(std::size_t i) {
        if (i + kMinMatch > buf_.size()) {
            return;
        }
        const std::size_t h = hash(i);
        prev_[i] = head_[h];
        head_[h] = static_cast<std::int32_t>(i);
    }

    // Longest match for position i (a buffer index, not inserted yet) within maxDist; 0 when none.
    int find(std::size_t i, int maxDist, int& distance) const {
        const std::size_t limit = std::min<std::size_t>(kMaxMatch, buf_.size() - i);
        if (limit < static_cast<std::size_t>(kMinMatch)) {
            return 0;
        }
        int best = 0;
        int chain = kMaxChain;
        for (std::int32_t j = head_[hash(i)]; j >= 0 && chain-- > 0; j = prev_[static_cast<std::size_t>(j)]) {
            const std::size_t d = i - static_cast<std::size_t>(j);
            if (d > static_cast<std::size_t>(maxDist)) {
                break;
            }
            const std::uint8_t* a = buf_.data() + i;
            const std::uint8_t* b = buf_.data() + j;
            if (b[best] != a[best]) {
                continue;
            }
            std::size_t len = 0;
            while (len < limit && a[len] == b[len]) {
                ++len;
            }
            if (static_cast<int>(len) > best) {
                best = static_cast<int>(len);
                distance = static_cast<int>(d);
                if (len == limit) {
                    break;
                }
            }
        }
        if (best == kMinMatch && distance > kFarForShortMatch) {
            return 0;
        }
        return best >= kMinMatch ? best : 0;
    }

private:
    std::size_t hash(std::size_t i) const {
        const std::uint32_t v = buf_[i] | (buf_[i + 1] << 8) | (buf_[i + 2] << 16);
        return (v * 2654435761u) >> (32 - kHashBits);
    }
    const std::vector<std::uint8_t>& buf_;
    std::vector<std::int32_t> head_;
    std::vector<std::int32_t> prev_;
};

std::vector<Token> findTokens(std::span<const std::uint8_t> data) {
    std::vector<std::uint8_t> buf(kWindowSize + data.size(), ' ');
    std::copy(data.begin(), data.end(), buf.begin() + kWindowSize);
    MatchFinder finder(buf);
    // The last spaces of the window prefix are matchable too.
    for (std::size_t i = 0; i < kWindowSize; ++i) {
        finder.insert(i);
    }
    std::vector<Token> tokens;
    tokens.reserve(data.size() / 2 + 1);
    const std::size_t end = buf.size();
    std::size_t i = kWindowSize;
    std::size_t produced = 0; // bytes the decoder has written before position i
    while (i < end) {
        int dist = 0;
        int len = finder.find(i, maxDistance(produced), dist);
        finder.insert(i);
        if (len > 0 && len < kMaxMatch && i + 1 < end) {
            // Lazy step: a longer match one byte on wins over this one.
            int nextDist = 0;
            const int nextLen = finder.find(i + 1, maxDistance(produced + 1), nextDist);
            if (nextLen > len) {
                tokens.push_back({buf[i], 0});
                ++i;
                ++produced;
                len = nextLen;
                dist = nextDist;
                finder.insert(i);
            }
        }
        if (len == 0) {
            tokens.push_back({buf[i], 0});
            ++i;
            ++produced;
            continue;
        }
        tokens.push_back({static_cast<std::uint16_t>(254 + len), static_cast<std::uint16_t>(dist)});
        for (int k = 1; k < len; ++k) {
            finder.insert(i + static_cast<std::size_t>(k));
        }
        i += static_cast<std::size_t>(len);
        produced += static_cast<std::size_t>(len);
    }
    tokens.push_back({kEndSymbol, 0});
    return tokens;
}

struct CodeTree {
    std::vector<std::uint16_t> entries; // N entries
    std::vector<std::uint64_t> code;    // by symbol: bits in read order, first in bit 0
    std::vector<std::uint8_t> length;   // by symbol: 0 when unused
};

// Builds a Huffman tree over the used symbols (at least two) and lays it out as pairs with the root last.
// Returns false when a code would be longer than the bit writer takes; the caller then flattens counts.
bool buildTree(const std::vector<std::uint64_t>& counts, CodeTree& tree) {
    struct Node {
        std::uint64_t weight;
        int child[2]; // node indices; -1 for a leaf
        int symbol;
    };
    std::vector<Node> nodes;
    using Item = std::pair<std::uint64_t, int>; // weight, node; ties broken by node index
    std::priority_queue<Item, std::vector<Item>, std::greater<>> queue;
    for (int s = 0; s < kSymbolCount; ++s) {
        if (counts[static_cast<std::size_t>(s)] > 0) {
            nodes.push_back({counts[static_cast<std::size_t>(s)], {-1, -1}, s});
            queue.push({nodes.back().weight, static_cast<int>(nodes.size()) - 1});
        }
    }
    while (queue.size() > 1) {
        const auto [wa, a] = queue.top();
        queue.pop();
        const auto [wb, b] = queue.top();
        queue.pop();
        nodes.push_back({wa + wb, {a, b}, -1});
        queue.push({wa + wb, static_cast<int>(nodes.size()) - 1});
    }
    const int root = queue.top().second;
    const int symbols = static_cast<int>(nodes.size() + 1) / 2;
    const int n = 2 * (symbols - 1);
    tree.entries.assign(static_cast<std::size_t>(n), 0);
    tree.code.assign(kSymbolCount, 0);
    tree.length.assign(kSymbolCount, 0);

    // Breadth first from the root; the root takes the last pair, later internal nodes lower ones.
    struct Pending {
        int node;
        int pair;
        std::uint64_t code;
        unsigned depth;
    };
    std::vector<Pending> todo{{root, symbols - 2, 0, 0}};
    int nextPair = symbols - 3;
    for (std::size_t t = 0; t < todo.size(); ++t) {
        const Pending p = todo[t];
        for (int bit = 0; bit < 2; ++bit) {
            const Node& c =
                nodes[static_cast<std::size_t>(nodes[static_cast<std::size_t>(p.node)].child[bit])];
            const std::uint64_t code = p.code | (std::uint64_t{static_cast<unsigned>(bit)} << p.depth);
            const unsigned depth = p.depth + 1;
            if (depth > kMaxCodeBits) {
                return false;
            }
            const auto entry = static_cast<std::size_t>(2 * p.pair + bit);
            if (c.symbol >= 0) {
                tree.entries[entry] = static_cast<std::uint16_t>(n + c.symbol);
                tree.code[static_cast<std::size_t>(c.symbol)] = code;
                tree.length[static_cast<std::size_t>(c.symbol)] = static_cast<std::uint8_t>(depth);
            } else {
                const int pair = nextPair--;
                tree.entries[entry] = static_cast<std::uint16_t>(2 * pair);
                todo.push_back({nodes[static_cast<std::size_t>(p.node)].child[bit], pair, code, depth});
            }
        }
    }
    return true;
}

} // namespace

std::vector<std::uint8_t> encodeWindow(std::span<const std::uint8_t> data) {
    const std::vector<Token> tokens = findTokens(data);
    std::vector<std::uint64_t> counts(kSymbolCount, 0);
    for (const Token& t : tokens) {
        ++counts[t.symbol];
    }
    if (std::count_if(counts.begin(), counts.end(), [](std::uint64_t c) { return c > 0; }) < 2) {
        counts[kEndSymbol == 0 ? 1 : 0] = 1; // a tree needs two symbols
    }
    CodeTree tree;
    while (!buildTree(counts, tree)) {
        for (std::uint64_t& c : counts) {
            c = c == 0 ? 0 : c / 2 + 1;
        }
    }

    BitWriter w;
    const auto n = static_cast<unsigned>(tree.entries.size());
    const unsigned maxEntry = *std::max_element(tree.entries.begin(), tree.entries.end());
    const auto width = static_cast<unsigned>(std::max(1, static_cast<int>(std::bit_width(maxEntry))));
    w.put(n, 16);
    w.put(width, 8);
    for (const std::uint16_t e : tree.entries) {
        w.put(e, width);
    }
    std::size_t produced = 0;
    for (const Token& t : tokens) {
        w.put(tree.code[t.symbol], tree.length[t.symbol]);
        if (t.symbol < kEndSymbol) {
            ++produced;
        } else if (t.symbol > kEndSymbol) {
            const int nb = lowBitCount(produced);
            const unsigned d = t.distance - 1u;
            w.putSequence(kWindowUpperCodes[d >> nb]);
            w.put(d & ((1u << nb) - 1), static_cast<unsigned>(nb));
            produced += static_cast<std::size_t>(t.symbol - 254);
        }
    }
    return w.finish();
}

} // namespace vex::codec
