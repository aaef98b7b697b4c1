#include "tools/arj/arj_decoder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace arj {
namespace {

// Dictionary and code sizes of methods 1 to 4.
constexpr std::size_t kDicSize = 26624;
constexpr int kMaxMatch = 256;
constexpr int kThreshold = 3;
constexpr int kNc = 255 + kMaxMatch + 2 - kThreshold; // literals, then match lengths 3..256
constexpr int kNp = 17;                               // position codes (bit lengths 0..16)
constexpr int kNt = 19;                               // code-length codes
constexpr int kCBit = 9;
constexpr int kPBit = 5;
constexpr int kTBit = 5;
constexpr int kNpt = kNt > kNp ? kNt : kNp;

// Bits most significant first, from a buffered window of the compressed bytes. Past the member's end
// the stream continues with zero bytes.
class BitReader {
public:
    BitReader(const ByteSource& src, std::uint64_t offset, std::uint32_t size, std::vector<std::uint8_t>& buf)
        : src_(src), pos_(offset), left_(size), buf_(buf) {
        const std::size_t want = std::max<std::size_t>(kPad, std::min<std::size_t>(size, kBufSize));
        if (buf_.size() < want)
            buf_.resize(want);
    }

    // The next 16 bits, not consumed.
    std::uint32_t peek16() {
        if (count_ < 16)
            refill();
        return static_cast<std::uint32_t>(bits_ >> 48);
    }
    void skip(int n) {
        if (count_ < n)
            refill();
        bits_ <<= n;
        count_ -= n;
    }
    // n in 0..16.
    std::uint32_t get(int n) {
        if (n == 0)
            return 0;
        if (count_ < n)
            refill();
        const auto v = static_cast<std::uint32_t>(bits_ >> (64 - n));
        bits_ <<= n;
        count_ -= n;
        return v;
    }

    // True once the decoder has read well past the member's compressed bytes: a sound stream ends within
    // the few bytes of the bit buffer, a damaged one (or a size claim the data cannot give) would go on
    // producing bytes from zeros. Cheap enough to ask at every code.
    bool spent() const { return spent_; }

private:
    static constexpr std::size_t kBufSize = 64 * 1024;
    static constexpr std::size_t kPad = 16;

    void refill() {
        while (count_ <= 56) {
            if (at_ == have_)
                fill();
            bits_ |= static_cast<std::uint64_t>(buf_[at_++]) << (56 - count_);
            count_ += 8;
        }
    }
    void fill() {
        at_ = 0;
        const std::size_t want = static_cast<std::size_t>(
            std::min<std::uint64_t>(left_, std::min<std::size_t>(buf_.size(), kBufSize)));
        std::size_t got = want > 0 ? src_.readAt(pos_, buf_.data(), want) : 0;
        pos_ += got;
        left_ -= got;
        if (got < want)
            left_ = 0; // the archive ends early: the rest reads as zeros
        if (got == 0) {
            // Zero padding, a little at a time so a damaged member cannot make us allocate.
            got = kPad;
            std::fill_n(buf_.begin(), got, std::uint8_t{0});
            padding_ += got;
            spent_ = padding_ > 64;
        }
        have_ = got;
    }

    const ByteSource& src_;
    std::uint64_t padding_ = 0;
    bool spent_ = false;
    std::uint64_t pos_;
    std::uint64_t left_;
    std::vector<std::uint8_t>& buf_;
    std::size_t at_ = 0, have_ = 0;
    std::uint64_t bits_ = 0;
    int count_ = 0;
};

// The expanded bytes: a linear buffer that keeps at least the dictionary behind the write position and
// hands finished bytes to the sink in large chunks.
class Output {
public:
    Output(std::uint32_t total, const Sink& sink, std::vector<std::uint8_t>& buf)
        : total_(total), sink_(sink), buf_(buf),
          size_(std::min<std::size_t>(kBufSize, std::size_t{total} + kMaxMatch + 1)) {
        if (buf_.size() < size_)
            buf_.resize(size_);
    }

    std::uint8_t* room() { return buf_.data(); }
    std::size_t pos() const { return r_; }
    // A member that fits the room whole never fills it: the loop ends at its size first.
    bool full() const { return r_ >= size_ - kMaxMatch; }
    std::uint64_t produced() const { return base_ + r_; }
    // Bytes produced so far that a match may still reach back to.
    std::size_t history() const { return r_; }

    void put(std::uint8_t c) { buf_[r_++] = c; }
    // Copies len bytes from distance+1 behind the write position; the caller checked the distance.
    void copy(std::size_t distance, int len) {
        std::uint8_t* d = buf_.data() + r_;
        const std::uint8_t* s = d - distance - 1;
        if (distance + 1 >= static_cast<std::size_t>(len)) {
            std::memcpy(d, s, static_cast<std::size_t>(len));
        } else {
            for (int i = 0; i < len; ++i)
                d[i] = s[i];
        }
        r_ += static_cast<std::size_t>(len);
    }

    // Hands the bytes not yet given to the sink (at most up to the member's size) and keeps the
    // dictionary. False when the sink refused.
    bool flush(bool last) {
        std::uint64_t end = base_ + r_;
        if (end > total_)
            end = total_;
        if (end > given_) {
            const std::size_t from = static_cast<std::size_t>(given_ - base_);
            const std::size_t n = static_cast<std::size_t>(end - given_);
            crc_ = crc32(crc_, buf_.data() + from, n);
            if (!sink_(buf_.data() + from, n))
                return false;
            given_ = end;
        }
        if (!last && r_ > kKeep) {
            std::memmove(buf_.data(), buf_.data() + r_ - kKeep, kKeep);
            base_ += r_ - kKeep;
            r_ = kKeep;
        }
        return true;
    }
    std::uint32_t crc() const { return crc_; }
    std::uint64_t given() const { return given_; }

private:
    static constexpr std::size_t kKeep = 64 * 1024;
    static constexpr std::size_t kBufSize = 1024 * 1024;

    std::uint32_t total_;
    const Sink& sink_;
    std::vector<std::uint8_t>& buf_;
    std::size_t size_; // of the room used in buf_
    std::size_t r_ = 0;
    std::uint64_t base_ = 0;  // produced offset of buf_[0]
    std::uint64_t given_ = 0; // bytes handed to the sink
    std::uint32_t crc_ = 0;
};

// Canonical Huffman tables as the format builds them: a direct table of tableBits bits, longer codes
// continued in a binary tree (left/right) whose nodes are numbered from nchar up.
struct Tables {
    std::array<std::uint8_t, kNc> cLen{};
    std::array<std::uint8_t, kNpt> ptLen{};
    std::array<std::uint16_t, 4096> cTable{};
    std::array<std::uint16_t, 256> ptTable{};
    std::array<std::uint16_t, 2 * kNc - 1> left{};
    std::array<std::uint16_t, 2 * kNc - 1> right{};
};

// False when the lengths do not form a complete prefix code.
bool makeTable(Tables& t, int nchar, const std::uint8_t* bitlen, int tableBits, std::uint16_t* table,
               std::size_t tableSize) {
    std::uint16_t count[17] = {};
    std::uint32_t weight[17] = {};
    std::uint32_t start[18] = {};
    for (int i = 0; i < nchar; ++i) {
        if (bitlen[i] > 16)
            return false;
        count[bitlen[i]]++;
    }
    for (int i = 1; i <= 16; ++i)
        start[i + 1] = start[i] + (static_cast<std::uint32_t>(count[i]) << (16 - i));
    if (start[17] != (1u << 16))
        return false;
    const int jutBits = 16 - tableBits;
    int i = 1;
    for (; i <= tableBits; ++i) {
        start[i] >>= jutBits;
        weight[i] = 1u << (tableBits - i);
    }
    for (; i <= 16; ++i)
        weight[i] = 1u << (16 - i);
    std::fill_n(table, tableSize, std::uint16_t{0});
    std::uint32_t avail = static_cast<std::uint32_t>(nchar);
    const std::uint32_t mask = 1u << (15 - tableBits);
    for (int ch = 0; ch < nchar; ++ch) {
        const int len = bitlen[ch];
        if (len == 0)
            continue;
        std::uint32_t k = start[len];
        const std::uint32_t next = k + weight[len];
        if (len <= tableBits) {
            if (next > tableSize)
                return false;
            for (std::uint32_t j = k; j < next; ++j)
                table[j] = static_cast<std::uint16_t>(ch);
        } else {
            std::uint32_t idx = k >> jutBits;
            if (idx >= tableSize)
                return false;
            std::uint16_t* p = &table[idx];
            for (int n = len - tableBits; n != 0; --n) {
                if (*p == 0) {
                    if (avail >= t.left.size())
                        return false;
                    t.left[avail] = t.right[avail] = 0;
                    *p = static_cast<std::uint16_t>(avail++);
                }
                if (*p >= t.left.size())
                    return false;
                p = (k & mask) ? &t.right[*p] : &t.left[*p];
                k <<= 1;
            }
            *p = static_cast<std::uint16_t>(ch);
        }
        start[len] = next;
    }
    return true;
}

// Walks the tree below a table entry; bit is the mask of the first bit below the table's bits.
inline bool walk(const Tables& t, std::uint32_t& j, int limit, std::uint32_t bits, std::uint32_t bit) {
    while (j >= static_cast<std::uint32_t>(limit)) {
        if (bit == 0 || j >= t.left.size())
            return false;
        j = (bits & bit) ? t.right[j] : t.left[j];
        bit >>= 1;
    }
    return true;
}

class Method1Decoder {
public:
    Method1Decoder(BitReader& in) : in_(in) {}

    bool readPtLen(int nn, int nbit, int special) {
        const int n = static_cast<int>(in_.get(nbit));
        if (n == 0) {
            const std::uint32_t c = in_.get(nbit);
            if (c >= static_cast<std::uint32_t>(nn))
                return false;
            std::fill_n(t_.ptLen.begin(), nn, std::uint8_t{0});
            std::fill(t_.ptTable.begin(), t_.ptTable.end(), static_cast<std::uint16_t>(c));
            return true;
        }
        if (n > nn)
            return false;
        int i = 0;
        while (i < n) {
            const std::uint32_t bits = in_.peek16();
            std::uint32_t c = bits >> 13;
            if (c == 7) {
                std::uint32_t mask = 1u << 12;
                while (mask & bits) {
                    mask >>= 1;
                    ++c;
                }
                if (c > 16)
                    return false;
            }
            in_.skip(c < 7 ? 3 : static_cast<int>(c - 3));
            t_.ptLen[i++] = static_cast<std::uint8_t>(c);
            if (i == special) {
                int z = static_cast<int>(in_.get(2));
                if (i + z > nn)
                    return false;
                while (z-- > 0)
                    t_.ptLen[i++] = 0;
            }
        }
        while (i < nn)
            t_.ptLen[i++] = 0;
        return makeTable(t_, nn, t_.ptLen.data(), 8, t_.ptTable.data(), t_.ptTable.size());
    }

    bool readCLen() {
        const int n = static_cast<int>(in_.get(kCBit));
        if (n == 0) {
            const std::uint32_t c = in_.get(kCBit);
            if (c >= static_cast<std::uint32_t>(kNc))
                return false;
            t_.cLen.fill(0);
            t_.cTable.fill(static_cast<std::uint16_t>(c));
            return true;
        }
        if (n > kNc)
            return false;
        int i = 0;
        while (i < n) {
            const std::uint32_t bits = in_.peek16();
            std::uint32_t c = t_.ptTable[bits >> 8];
            if (!walk(t_, c, kNt, bits, 1u << 7))
                return false;
            in_.skip(t_.ptLen[c]);
            if (c <= 2) {
                int z;
                if (c == 0)
                    z = 1;
                else if (c == 1)
                    z = static_cast<int>(in_.get(4)) + 3;
                else
                    z = static_cast<int>(in_.get(kCBit)) + 20;
                if (i + z > kNc)
                    return false;
                while (z-- > 0)
                    t_.cLen[i++] = 0;
            } else {
                t_.cLen[i++] = static_cast<std::uint8_t>(c - 2);
            }
        }
        while (i < kNc)
            t_.cLen[i++] = 0;
        return makeTable(t_, kNc, t_.cLen.data(), 12, t_.cTable.data(), t_.cTable.size());
    }

    // The next literal or length code; false on damaged data.
    bool decodeC(std::uint32_t& out) {
        if (blockSize_ == 0) {
            // A block holds at least one code; a count of 0 is damage (and would run on for 65536).
            blockSize_ = in_.get(16);
            if (blockSize_ == 0)
                return false;
            if (!readPtLen(kNt, kTBit, 3) || !readCLen() || !readPtLen(kNp, kPBit, -1))
                return false;
        }
        --blockSize_;
        const std::uint32_t bits = in_.peek16();
        std::uint32_t j = t_.cTable[bits >> 4];
        if (!walk(t_, j, kNc, bits, 1u << 3))
            return false;
        in_.skip(t_.cLen[j]);
        out = j;
        return true;
    }

    bool decodeP(std::uint32_t& out) {
        const std::uint32_t bits = in_.peek16();
        std::uint32_t j = t_.ptTable[bits >> 8];
        if (!walk(t_, j, kNp, bits, 1u << 7))
            return false;
        in_.skip(t_.ptLen[j]);
        if (j != 0) {
            --j;
            j = (1u << j) + in_.get(static_cast<int>(j));
        }
        out = j;
        return true;
    }

private:
    BitReader& in_;
    Tables t_;
    std::uint32_t blockSize_ = 0;
};

DecodeStatus runMethod1(BitReader& in, Output& out, std::uint32_t total) {
    // The block's tables live on the heap: they are a few kilobytes and the decoder may run on a small
    // stack.
    auto dec = std::make_unique<Method1Decoder>(in);
    while (out.produced() < total) {
        if (in.spent())
            return DecodeStatus::Damaged;
        if (out.full() && !out.flush(false))
            return DecodeStatus::SinkFailed;
        std::uint32_t c;
        if (!dec->decodeC(c))
            return DecodeStatus::Damaged;
        if (c <= 255) {
            out.put(static_cast<std::uint8_t>(c));
            continue;
        }
        const int len = static_cast<int>(c) - (256 - kThreshold);
        std::uint32_t p;
        if (!dec->decodeP(p))
            return DecodeStatus::Damaged;
        if (p >= out.history() || p >= kDicSize)
            return DecodeStatus::Damaged;
        out.copy(p, len);
    }
    if (in.spent())
        return DecodeStatus::Damaged;
    return out.flush(true) ? DecodeStatus::Ok : DecodeStatus::SinkFailed;
}

// Method 4: a length code of unary prefix plus that many bits (0 is a literal), then a position code of
// unary prefix (at most 4 more bits over a start width of 9) plus the width's bits.
DecodeStatus runMethod4(BitReader& in, Output& out, std::uint32_t total) {
    while (out.produced() < total) {
        if (in.spent())
            return DecodeStatus::Damaged;
        if (out.full() && !out.flush(false))
            return DecodeStatus::SinkFailed;
        std::uint32_t plus = 0, pwr = 1;
        int width = 0;
        for (; width < 7; ++width) {
            if (in.get(1) == 0)
                break;
            plus += pwr;
            pwr <<= 1;
        }
        const std::uint32_t c = plus + in.get(width);
        if (c == 0) {
            out.put(static_cast<std::uint8_t>(in.get(8)));
            continue;
        }
        const int len = static_cast<int>(c) - 1 + kThreshold;
        plus = 0;
        pwr = 1u << 9;
        width = 9;
        for (; width < 13; ++width) {
            if (in.get(1) == 0)
                break;
            plus += pwr;
            pwr <<= 1;
        }
        const std::uint32_t p = plus + in.get(width);
        if (p >= out.history() || p >= kDicSize)
            return DecodeStatus::Damaged;
        out.copy(p, len);
    }
    if (in.spent())
        return DecodeStatus::Damaged;
    return out.flush(true) ? DecodeStatus::Ok : DecodeStatus::SinkFailed;
}

DecodeStatus runStored(const ByteSource& src, std::uint64_t offset, std::uint32_t size, const Sink& sink,
                       std::vector<std::uint8_t>& buf, std::uint32_t& crc, std::uint64_t& produced) {
    constexpr std::size_t kChunk = 256 * 1024;
    const std::size_t room = std::max<std::size_t>(1, std::min<std::size_t>(size, kChunk));
    if (buf.size() < room)
        buf.resize(room);
    std::uint32_t left = size;
    while (left > 0) {
        const std::size_t want = std::min<std::size_t>(left, room);
        const std::size_t got = src.readAt(offset, buf.data(), want);
        if (got == 0)
            return DecodeStatus::Damaged;
        crc = crc32(crc, buf.data(), got);
        if (!sink(buf.data(), got))
            return DecodeStatus::SinkFailed;
        produced += got;
        offset += got;
        left -= static_cast<std::uint32_t>(got);
    }
    return DecodeStatus::Ok;
}

} // namespace

std::uint64_t largestExpansion(std::uint8_t method, std::uint32_t compressedSize) {
    // The bit reader gives a sound stream at most a few bytes of zeros behind its packed bytes.
    const std::uint64_t bits = (std::uint64_t{compressedSize} + 8) * 8;
    switch (method) {
    case 0:
        return compressedSize;
    case 1:
    case 2:
    case 3: {
        // A block can give each of its up to 65535 codes zero bits (a table of one code), so the block
        // headers bound the output: each takes at least its symbol count (16 bits), three table sizes
        // with their one code (2 x (5 + 5) + 2 x 9 bits), none of them free.
        constexpr std::uint64_t kBlockBits = 16 + 2 * (kTBit + kTBit) + 2 * kCBit;
        return (bits / kBlockBits + 1) * 65535u * kMaxMatch;
    }
    case 4:
        // Every code takes at least one bit and gives at most kMaxMatch bytes.
        return bits * kMaxMatch;
    default:
        return 0;
    }
}

std::size_t GarbledSource::readAt(std::uint64_t offset, void* buffer, std::size_t n) const {
    const std::size_t got = inner_.readAt(offset, buffer, n);
    if (password_.empty() || offset + got <= dataOffset_)
        return got;
    auto* p = static_cast<std::uint8_t*>(buffer);
    std::size_t i = offset < dataOffset_ ? static_cast<std::size_t>(dataOffset_ - offset) : 0;
    std::size_t k = static_cast<std::size_t>((offset + i - dataOffset_) % password_.size());
    for (; i < got; ++i) {
        p[i] ^= static_cast<std::uint8_t>(static_cast<std::uint8_t>(password_[k]) + modifier_);
        if (++k == password_.size())
            k = 0;
    }
    return got;
}

Decoder::Decoder() = default;
Decoder::~Decoder() = default;

DecodeResult Decoder::decode(const ByteSource& src, std::uint64_t dataOffset, std::uint32_t compressedSize,
                             std::uint32_t originalSize, std::uint8_t method, const Sink& sink) {
    DecodeResult r;
    if (method > 4) {
        r.status = DecodeStatus::UnknownMethod;
        return r;
    }
    if (originalSize > largestExpansion(method, compressedSize) ||
        (method == 0 && compressedSize != originalSize)) {
        r.status = DecodeStatus::Damaged;
        return r;
    }
    if (method == 0) {
        r.status = runStored(src, dataOffset, compressedSize, sink, out_, r.crc, r.produced);
        return r;
    }
    BitReader in(src, dataOffset, compressedSize, in_);
    Output out(originalSize, sink, out_);
    r.status = method == 4 ? runMethod4(in, out, originalSize) : runMethod1(in, out, originalSize);
    r.crc = out.crc();
    r.produced = out.given();
    return r;
}

DecodeResult decodeMember(const ByteSource& src, std::uint64_t dataOffset, std::uint32_t compressedSize,
                          std::uint32_t originalSize, std::uint8_t method, const Sink& sink) {
    Decoder d;
    return d.decode(src, dataOffset, compressedSize, originalSize, method, sink);
}

} // namespace arj
