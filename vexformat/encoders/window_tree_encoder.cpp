// Method 11 encoder: LZ77 over an 8,192-byte window that starts as spaces (hash chains, and in each block
// of 64 KiB the cheapest parse by the bits its symbols and distances cost), then a code tree built from the
// member's own symbol counts, sent as N entries of W bits, and the symbols with their distances (upper part
// in the fixed prefix code, lower bits by position).
#include "vexformat/decoders/window_distance_code.h"
#include "vexformat/encoders/bit_writer.h"
#include "vexformat/encoders/codec.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <queue>
#include <unistd.h>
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
constexpr int kGoodLength = 32;          // a match this long is seldom beaten: shorter searches after it
constexpr int kCollectChain = 64;        // chain steps per position when every position is searched
constexpr int kNiceLength = 16;          // a match this long is taken without looking inside it
constexpr std::size_t kOptBlock = 65536; // positions whose cheapest parse is chosen together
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

// Bits of each code of the distance's upper part.
const std::array<unsigned, 64> kUpperBits = [] {
    std::array<unsigned, 64> a{};
    for (std::size_t k = 0; k < 64; ++k) {
        a[k] = static_cast<unsigned>(std::strlen(kWindowUpperCodes[k]));
    }
    return a;
}();

// The largest distance the decoder can take at this output position.
int maxDistance(std::size_t produced) {
    return std::min(kWindowSize, 64 << lowBitCount(produced));
}

constexpr int kRingBits = 14; // chain links of the last 16,384 positions: more than a window and a match
constexpr std::size_t kRingMask = (std::size_t{1} << kRingBits) - 1;
constexpr std::size_t kBlock = std::size_t{1} << 20; // input read and slid in pieces of 1 MiB
constexpr std::size_t kNoPosition = 0xFFFFFFFFu;

// One symbol and its distance, as kept until the tree is known: 9 bits of symbol, 13 of distance - 1.
constexpr std::size_t kTokenBytes = 3;

// The symbols of a member until the code tree is built: in memory or in a temporary file.
class TokenStore {
public:
    explicit TokenStore(int fd) : fd_(fd) {}

    bool add(std::uint16_t symbol, std::uint16_t distance) {
        const std::uint32_t v = symbol | (static_cast<std::uint32_t>(distance == 0 ? 0 : distance - 1) << 9);
        buf_.push_back(static_cast<std::uint8_t>(v));
        buf_.push_back(static_cast<std::uint8_t>(v >> 8));
        buf_.push_back(static_cast<std::uint8_t>(v >> 16));
        if (fd_ >= 0 && buf_.size() >= kFlushAt) {
            return flush();
        }
        return true;
    }

    // Ends writing; the symbols can then be read again from the start.
    bool rewind() {
        if (fd_ < 0) {
            return true;
        }
        if (!flush()) {
            return false;
        }
        readAt_ = 0;
        return true;
    }

    // The next piece of stored symbols (a multiple of 3 bytes); empty at the end; nothing on an error.
    std::optional<std::span<const std::uint8_t>> next() {
        if (fd_ < 0) {
            if (memoryTaken_) {
                return std::span<const std::uint8_t>{};
            }
            memoryTaken_ = true;
            return std::span<const std::uint8_t>(buf_);
        }
        buf_.resize(kFlushAt);
        const ssize_t n = ::pread(fd_, buf_.data(), buf_.size(), static_cast<off_t>(readAt_));
        if (n < 0) {
            return std::nullopt;
        }
        readAt_ += static_cast<std::size_t>(n);
        return std::span<const std::uint8_t>(buf_.data(), static_cast<std::size_t>(n));
    }

private:
    static constexpr std::size_t kFlushAt = 3 * 65536;

    bool flush() {
        std::size_t done = 0;
        while (done < buf_.size()) {
            const ssize_t n =
                ::pwrite(fd_, buf_.data() + done, buf_.size() - done, static_cast<off_t>(written_ + done));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                return false;
            }
            done += static_cast<std::size_t>(n);
        }
        written_ += buf_.size();
        buf_.clear();
        return true;
    }

    int fd_;
    std::vector<std::uint8_t> buf_;
    std::size_t written_ = 0;
    std::size_t readAt_ = 0;
    bool memoryTaken_ = false;
};

// LZ77 over the input as it streams in: a buffer holding the window (8,192 spaces at first) and the
// input not yet parsed, slid by whole blocks; hash chains over absolute positions, the links kept in a
// ring of the last 16,384 positions.
class StreamParser {
public:
    StreamParser(ByteSource& in, TokenStore& store, std::vector<std::uint64_t>& counts)
        : in_(in), store_(store), counts_(counts), head_(std::size_t{1} << kHashBits, kNoPosition),
          prev_(kRingMask + 1, kNoPosition) {
        // The buffer grows with the input (fill), so a small file never holds the room of a large one.
        buf_.assign(kWindowSize, ' ');
        // The spaces of the window prefix are matchable too. Only the last ones are entered: any run of
        // spaces matches the nearest of them at least as well as a farther one, and a match that goes on
        // into the member starts within the last kMaxMatch of them.
        for (std::size_t i = kWindowSize - 2 * kMaxMatch; i + kMinMatch <= kWindowSize; ++i) {
            insert(i);
        }
    }

    // Parses the member block by block. In each block every position's matches are found first (for
    // each length the nearest distance); then the cheapest way through the block is chosen twice, by the
    // bits each literal, length and distance costs: first with costs from the symbols of the member so
    // far (or, at the start, from the block's own byte counts), then with costs that include the symbols
    // the first choice used. Distances cost what their code costs at that output position, so a short
    // match far away loses against literals.
    StreamResult run() {
        std::size_t i = kWindowSize; // absolute position of the next byte to parse
        for (;;) {
            if (!fill(i)) {
                return StreamResult::ReadError;
            }
            if (i >= end()) {
                break;
            }
            const std::size_t blockEnd = eof_ ? std::min(end(), i + kOptBlock) : i + kOptBlock;
            collect(i, blockEnd);
            Costs costs = costsFromCounts(i, blockEnd, true);
            choose(i, blockEnd, costs);
            costs = costsFromCounts(i, blockEnd, false);
            choose(i, blockEnd, costs);
            for (const Step& st : steps_) {
                if (!emit(st.length == 1 ? at(st.pos) : static_cast<std::uint16_t>(254 + st.length),
                          st.length == 1 ? 0 : st.distance)) {
                    return StreamResult::WriteError;
                }
            }
            i = blockEnd;
        }
        return emit(kEndSymbol, 0) ? StreamResult::Ok : StreamResult::WriteError;
    }

private:
    std::size_t end() const { return base_ + buf_.size(); }
    std::uint8_t at(std::size_t pos) const { return buf_[pos - base_]; }
    const std::uint8_t* ptr(std::size_t pos) const { return buf_.data() + (pos - base_); }

    bool emit(std::uint16_t symbol, std::uint16_t distance) {
        ++counts_[symbol];
        return store_.add(symbol, distance);
    }

    // Makes sure a whole match (and the lazy step's) can be read at pos, sliding the buffer so that it
    // keeps the window behind pos.
    bool fill(std::size_t pos) {
        while (!eof_ && end() < pos + kOptBlock + kMaxMatch + 2) {
            if (buf_.size() >= kWindowSize + kBlock) {
                const std::size_t keep = end() - (pos - kWindowSize);
                std::memmove(buf_.data(), buf_.data() + (buf_.size() - keep), keep);
                base_ += buf_.size() - keep;
                buf_.resize(keep);
            }
            const std::size_t have = buf_.size();
            // Reads grow with the input, so a small file does not pay for clearing the whole buffer.
            buf_.resize(
                std::min(kWindowSize + kBlock + kMaxMatch, have + std::max<std::size_t>(have, 65536)));
            const std::ptrdiff_t n = in_.get(std::span<std::uint8_t>(buf_).subspan(have));
            if (n < 0) {
                return false;
            }
            buf_.resize(have + static_cast<std::size_t>(n));
            if (n == 0) {
                eof_ = true;
            }
        }
        return true;
    }

    std::size_t hash(std::size_t pos) const {
        const std::uint8_t* p = ptr(pos);
        const std::uint32_t v = p[0] | (p[1] << 8) | (p[2] << 16);
        return (v * 2654435761u) >> (32 - kHashBits);
    }

    void insert(std::size_t pos) {
        if (pos + kMinMatch > end()) {
            return;
        }
        const std::size_t h = hash(pos);
        prev_[pos & kRingMask] = head_[h];
        head_[h] = static_cast<std::uint32_t>(pos);
    }

    // How many of the first limit bytes at a and b agree, eight at a time while eight are left.
    static std::size_t matchLength(const std::uint8_t* a, const std::uint8_t* b, std::size_t limit) {
        std::size_t len = 0;
        while (len + 8 <= limit) {
            std::uint64_t x = 0, y = 0;
            std::memcpy(&x, a + len, 8);
            std::memcpy(&y, b + len, 8);
            if (x != y) {
                return len + static_cast<std::size_t>(std::countr_zero(x ^ y) / 8);
            }
            len += 8;
        }
        while (len < limit && a[len] == b[len]) {
            ++len;
        }
        return len;
    }

    struct Candidate {
        std::uint16_t length;
        std::uint16_t distance;
    };
    struct Costs {
        std::array<std::uint32_t, 256> literal{};          // in 1/16 bit
        std::array<std::uint32_t, kMaxMatch + 1> length{}; // by match length
    };
    struct Step {
        std::size_t pos;
        std::uint16_t length; // 1 for a literal
        std::uint16_t distance;
    };

    // The matches of every position of [from, to): for each position the lengths where a nearer match
    // stops being the longest, with their distances (increasing lengths). A position inside a long match
    // is not searched: the long match is taken.
    void collect(std::size_t from, std::size_t to) {
        const std::size_t n = to - from;
        candStart_.assign(n + 1, 0);
        cands_.clear();
        std::size_t skipUntil = from;
        for (std::size_t p = from; p < to; ++p) {
            candStart_[p - from] = static_cast<std::uint32_t>(cands_.size());
            if (p < skipUntil) {
                insert(p);
                continue;
            }
            const std::size_t limit = std::min<std::size_t>(kMaxMatch, to - p);
            const int maxDist = maxDistance(p - kWindowSize);
            if (limit >= static_cast<std::size_t>(kMinMatch)) {
                const std::uint8_t* a = ptr(p);
                std::size_t best = kMinMatch - 1;
                int chain = kCollectChain;
                for (std::size_t j = head_[hash(p)]; j != kNoPosition && j < p && chain-- > 0;
                     j = prev_[j & kRingMask]) {
                    const std::size_t d = p - j;
                    if (d > static_cast<std::size_t>(maxDist)) {
                        break;
                    }
                    const std::uint8_t* b = ptr(j);
                    if (b[best] != a[best] || b[0] != a[0] || b[1] != a[1]) {
                        continue;
                    }
                    const std::size_t len = matchLength(a, b, limit);
                    if (len > best) {
                        best = len;
                        cands_.push_back({static_cast<std::uint16_t>(len), static_cast<std::uint16_t>(d)});
                        if (len == limit) {
                            break;
                        }
                        if (len >= static_cast<std::size_t>(kGoodLength)) {
                            chain = std::min(chain, kCollectChain / 4);
                        }
                    }
                }
                if (best >= static_cast<std::size_t>(kNiceLength)) {
                    skipUntil = p + best;
                }
            }
            insert(p);
        }
        candStart_[n] = static_cast<std::uint32_t>(cands_.size());
    }

    // Costs in 1/16 bit from counts: the member's symbols so far plus (first) the block's bytes as
    // literals and a flat guess for lengths, or (second) the symbols of the first choice.
    Costs costsFromCounts(std::size_t from, std::size_t to, bool first) {
        std::array<std::uint64_t, kSymbolCount> c{};
        for (int k = 0; k < kSymbolCount; ++k) {
            c[static_cast<std::size_t>(k)] = counts_[static_cast<std::size_t>(k)];
        }
        if (first) {
            for (std::size_t p = from; p < to; ++p) {
                ++c[at(p)];
            }
        } else {
            for (const Step& st : steps_) {
                ++c[st.length == 1 ? at(st.pos) : 254u + st.length];
            }
        }
        std::uint64_t lits = 0, lens = 0;
        for (int k = 0; k < 256; ++k) {
            lits += c[static_cast<std::size_t>(k)];
        }
        for (int k = 257; k < kSymbolCount; ++k) {
            lens += c[static_cast<std::size_t>(k)];
        }
        const bool guessLengths = lens == 0;
        const double total = static_cast<double>(lits + (guessLengths ? lits / 8 + 1 : lens)) + 1.0;
        const auto bits = [&](double count) {
            // An unused symbol also costs its place in the tree; a code is at least one bit long, however
            // frequent its symbol.
            return count > 0 ? std::max(1.0, std::log2(total / count)) : std::log2(total) + 4.0;
        };
        Costs k;
        for (int b = 0; b < 256; ++b) {
            k.literal[static_cast<std::size_t>(b)] =
                static_cast<std::uint32_t>(16.0 * bits(static_cast<double>(c[static_cast<std::size_t>(b)])));
        }
        for (int len = kMinMatch; len <= kMaxMatch; ++len) {
            const double count = guessLengths ? static_cast<double>(lits) / 8.0 / (len < 10 ? 12.0 : 200.0)
                                              : static_cast<double>(c[static_cast<std::size_t>(254 + len)]);
            k.length[static_cast<std::size_t>(len)] = static_cast<std::uint32_t>(16.0 * bits(count));
        }
        return k;
    }

    // The cheapest way through [from, to) by the costs; the steps in order into steps_.
    void choose(std::size_t from, std::size_t to, const Costs& costs) {
        const std::size_t n = to - from;
        price_.assign(n + 1, std::numeric_limits<std::uint32_t>::max());
        how_.assign(n + 1, Candidate{0, 0});
        price_[0] = 0;
        for (std::size_t k = 0; k < n; ++k) {
            const std::uint32_t here = price_[k];
            const std::size_t p = from + k;
            const std::uint32_t lit = here + costs.literal[at(p)];
            if (lit < price_[k + 1]) {
                price_[k + 1] = lit;
                how_[k + 1] = {1, 0};
            }
            const int nb = lowBitCount(p - kWindowSize);
            std::size_t prevLen = kMinMatch - 1;
            for (std::uint32_t c = candStart_[k]; c < candStart_[k + 1]; ++c) {
                const Candidate m = cands_[c];
                const std::uint32_t dist =
                    16u * (kUpperBits[(m.distance - 1u) >> nb] + static_cast<unsigned>(nb));
                for (std::size_t len = prevLen + 1; len <= m.length; ++len) {
                    const std::uint32_t total = here + dist + costs.length[len];
                    if (total < price_[k + len]) {
                        price_[k + len] = total;
                        how_[k + len] = {static_cast<std::uint16_t>(len), m.distance};
                    }
                }
                prevLen = m.length;
            }
        }
        steps_.clear();
        for (std::size_t k = n; k > 0;) {
            const Candidate h = how_[k];
            k -= h.length;
            steps_.push_back({from + k, h.length, h.distance});
        }
        std::reverse(steps_.begin(), steps_.end());
    }

    ByteSource& in_;
    TokenStore& store_;
    std::vector<std::uint64_t>& counts_;
    std::vector<std::uint8_t> buf_;
    std::size_t base_ = 0; // absolute position of buf_[0]
    bool eof_ = false;
    std::vector<std::uint32_t> head_;
    std::vector<std::uint32_t> prev_;
    std::vector<Candidate> cands_;
    std::vector<std::uint32_t> candStart_;
    std::vector<std::uint32_t> price_;
    std::vector<Candidate> how_;
    std::vector<Step> steps_;
};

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

StreamResult encodeWindowStream(ByteSource& in, ByteSink& out, int spillFd) {
    TokenStore store(spillFd);
    std::vector<std::uint64_t> counts(kSymbolCount, 0);
    if (const StreamResult r = StreamParser(in, store, counts).run(); r != StreamResult::Ok) {
        return r;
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
    const auto drain = [&](bool final) {
        if (final) {
            w.padToByte();
        }
        std::vector<std::uint8_t>& bytes = w.pendingBytes();
        const bool ok = out.put(bytes);
        bytes.clear();
        return ok;
    };
    const auto n = static_cast<unsigned>(tree.entries.size());
    const unsigned maxEntry = *std::max_element(tree.entries.begin(), tree.entries.end());
    const auto width = static_cast<unsigned>(std::max(1, static_cast<int>(std::bit_width(maxEntry))));
    w.put(n, 16);
    w.put(width, 8);
    for (const std::uint16_t e : tree.entries) {
        w.put(e, width);
    }
    if (!store.rewind()) {
        return StreamResult::WriteError;
    }
    std::size_t produced = 0;
    for (;;) {
        const auto piece = store.next();
        if (!piece) {
            return StreamResult::ReadError;
        }
        if (piece->empty()) {
            break;
        }
        for (std::size_t k = 0; k + kTokenBytes <= piece->size(); k += kTokenBytes) {
            const std::uint32_t v = (*piece)[k] | ((*piece)[k + 1] << 8) | ((*piece)[k + 2] << 16);
            const unsigned symbol = v & 0x1FF;
            w.put(tree.code[symbol], tree.length[symbol]);
            if (symbol < kEndSymbol) {
                ++produced;
            } else if (symbol > kEndSymbol) {
                const int nb = lowBitCount(produced);
                const unsigned d = v >> 9;
                w.putSequence(kWindowUpperCodes[d >> nb]);
                w.put(d & ((1u << nb) - 1), static_cast<unsigned>(nb));
                produced += symbol - 254;
            }
        }
        if (w.pendingBytes().size() >= 65536 && !drain(false)) {
            return StreamResult::WriteError;
        }
    }
    return drain(true) ? StreamResult::Ok : StreamResult::WriteError;
}

std::vector<std::uint8_t> encodeWindow(std::span<const std::uint8_t> data) {
    SpanSource in(data);
    VectorSink out;
    encodeWindowStream(in, out);
    return std::move(out.bytes());
}

} // namespace vex::codec
