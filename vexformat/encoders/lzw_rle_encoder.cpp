// Method 10 encoder: a run-length stage (0x90 escapes and counts), then greedy dictionary coding that
// keeps an exact copy of the decoder's dictionary: the same slots, code widths, selector mode, usage
// counters and replacement scan. A code is only ever emitted for a string the decoder holds at that
// moment, reached from a literal through entries that are current, so its expansion is that string.
#include "vexformat/encoders/bit_writer.h"
#include "vexformat/encoders/codec.h"

#include <algorithm>
#include <array>
#include <vector>

namespace vex::codec {
namespace {

constexpr int kMaxCode = 7935;
constexpr int kTableEntries = kMaxCode + 1;
constexpr int kHistorySize = 500;
constexpr int kModeThreshold = 375;
constexpr std::uint8_t kRunEscape = 0x90;
// (code + 256) * 256 + byte indexes the child table: codes run from -256 (literal 0xFF) to 7,935.
constexpr int kCodeBias = 256;
// A dictionary string is a literal and at most one byte per entry on its path.
constexpr std::size_t kMaxString = kTableEntries + 1;
// Staged bytes are parsed only while a whole string can be seen ahead, and dropped in pieces of this size.
constexpr std::size_t kInputPiece = std::size_t{1} << 16;

// The run-length stage over a stream: a run is written once it ends, so a run that goes on across two
// pieces of input comes out as one.
class RunLengthStage {
public:
    explicit RunLengthStage(std::vector<std::uint8_t>& out) : out_(out) {}

    void feed(std::span<const std::uint8_t> data) {
        for (const std::uint8_t b : data) {
            if (run_ > 0 && b == byte_) {
                ++run_;
                continue;
            }
            flush();
            byte_ = b;
            run_ = 1;
        }
    }

    void flush() {
        if (run_ == 0) {
            return;
        }
        if (byte_ == kRunEscape) {
            // 0x90 never becomes the byte a count repeats, so each one is escaped on its own.
            for (std::size_t k = 0; k < run_; ++k) {
                out_.push_back(kRunEscape);
                out_.push_back(0);
            }
        } else {
            out_.push_back(byte_);
            std::size_t left = run_ - 1;
            // A count n makes the byte stand n times in all, so it adds n - 1 copies (at most 254).
            while (left >= 3) {
                const std::size_t k = std::min<std::size_t>(left, 254);
                out_.push_back(kRunEscape);
                out_.push_back(static_cast<std::uint8_t>(k + 1));
                left -= k;
            }
            out_.insert(out_.end(), left, byte_);
        }
        run_ = 0;
    }

private:
    std::vector<std::uint8_t>& out_;
    std::uint8_t byte_ = 0;
    std::size_t run_ = 0;
};

class LzwModel {
public:
    LzwModel()
        : prefix_(kTableEntries), suffix_(kTableEntries), usage_(kTableEntries), history_(kHistorySize),
          bucket_(kBuckets), next_(kTableEntries), linked_(kTableEntries) {}

    // Back to the state after construction.
    void reset() {
        std::fill(bucket_.begin(), bucket_.end(), 0);
        std::fill(linked_.begin(), linked_.end(), 0);
        std::fill(history_.begin(), history_.end(), 0);
        std::fill(usage_.begin(), usage_.end(), 0);
        codeWidth_ = 1;
        widthLimit_ = 2;
        flagMode_ = 1;
        topCode_ = 0;
        prevCode_ = 0;
        scanPos_ = 1;
        dictCount_ = 0;
        historyPos_ = 0;
    }

    // Longest string at data[pos...] the decoder can expand; returns its code and length, and records
    // the dictionary codes on its path (the decoder's walk marks them used).
    int longestMatch(const std::vector<std::uint8_t>& data, std::size_t pos, std::size_t& length) {
        int code = -static_cast<int>(data[pos]) - 1;
        path_.clear();
        std::size_t len = 1;
        while (pos + len < data.size() && len < kMaxString) {
            const int next = child(code, data[pos + len]);
            if (next == 0) {
                break;
            }
            code = next;
            path_.push_back(static_cast<std::uint16_t>(next));
            ++len;
        }
        length = len;
        return code;
    }

    void emit(BitWriter& w, int code) const {
        if (flagMode_) {
            if (code >= 0) {
                w.put(1, 1);
                w.put(static_cast<unsigned>(code), codeWidth_);
            } else {
                w.put(0, 1);
                w.put(static_cast<unsigned>(-code - 1), 8);
            }
        } else {
            w.put(static_cast<unsigned>(code + 256), codeWidth_);
        }
    }

    // The decoder's work after a code: mark the walk, then define the entry prevCode + firstByte.
    void afterCode(int code, std::uint8_t firstByte) {
        for (const std::uint16_t k : path_) {
            usage_[k] = 4;
        }
        if (prevCode_ != 0) {
            define(code, firstByte);
        }
        prevCode_ = code;
    }

private:
    // The child map: the entry that extends the string of code by byte, if any. A chained hash over
    // the slots (each slot holds one string, so it is in at most one chain) instead of a table of every
    // code and byte: 40 KiB to clear per member instead of 4 MiB to keep per thread. As in a plain
    // table, a newer entry for the same code and byte takes the place of the older one for good.
    static std::size_t bucketOf(int code, std::uint8_t byte) {
        const auto key = static_cast<std::uint32_t>((code + kCodeBias) * 256 + byte);
        return (key * 2654435761u) >> (32 - kBucketBits);
    }
    int child(int code, std::uint8_t byte) const {
        for (int s = bucket_[bucketOf(code, byte)]; s != 0; s = next_[static_cast<std::size_t>(s)]) {
            if (prefix_[static_cast<std::size_t>(s)] == code &&
                suffix_[static_cast<std::size_t>(s)] == byte) {
                return s;
            }
        }
        return 0;
    }
    // Takes slot out of the chain of its string (it is there when the map still leads to it).
    void unlink(int slot) {
        if (!linked_[static_cast<std::size_t>(slot)]) {
            return;
        }
        linked_[static_cast<std::size_t>(slot)] = 0;
        std::int16_t* at = &bucket_[bucketOf(prefix_[static_cast<std::size_t>(slot)],
                                             suffix_[static_cast<std::size_t>(slot)])];
        while (*at != slot) {
            at = &next_[static_cast<std::size_t>(*at)];
        }
        *at = next_[static_cast<std::size_t>(slot)];
    }
    void link(int slot) {
        std::int16_t& head = bucket_[bucketOf(prefix_[static_cast<std::size_t>(slot)],
                                              suffix_[static_cast<std::size_t>(slot)])];
        next_[static_cast<std::size_t>(slot)] = head;
        head = static_cast<std::int16_t>(slot);
        linked_[static_cast<std::size_t>(slot)] = 1;
    }
    static int widthLimitFor(int codeWidth, int flagMode) { return (1 << codeWidth) - (flagMode ? 0 : 256); }

    void define(int code, std::uint8_t firstByte) {
        if (history_[historyPos_]) {
            --dictCount_;
        }
        history_[historyPos_] = code > 0;
        if (code > 0) {
            ++dictCount_;
        }
        historyPos_ = historyPos_ == kHistorySize - 1 ? 0 : historyPos_ + 1;
        const int wanted = dictCount_ < kModeThreshold ? 1 : 0;
        if (wanted != flagMode_) {
            flagMode_ = wanted;
            widthLimit_ = widthLimitFor(codeWidth_, flagMode_);
        }
        int slot;
        if (topCode_ < kMaxCode) {
            slot = ++topCode_;
            if (topCode_ >= widthLimit_) {
                ++codeWidth_;
                widthLimit_ = widthLimitFor(codeWidth_, flagMode_);
            }
        } else {
            slot = scan();
            // The slot's old string is gone; entries below it now extend its new string, exactly as
            // the decoder's prefix links do.
            unlink(slot);
        }
        // An older entry of the same string is no longer reached.
        if (const int older = child(prevCode_, firstByte); older != 0) {
            unlink(older);
        }
        prefix_[slot] = static_cast<std::int16_t>(prevCode_);
        suffix_[slot] = firstByte;
        usage_[slot] = 2;
        link(slot);
    }

    int scan() {
        int best = 257;
        int slot = 1;
        int i = scanPos_;
        do {
            i = i == kMaxCode ? 1 : i + 1;
            if (usage_[i] < best) {
                best = usage_[i];
                slot = i;
            }
            --usage_[i];
            if (usage_[i] == 0) {
                break;
            }
        } while (i != scanPos_);
        scanPos_ = i;
        return slot;
    }

    int codeWidth_ = 1;
    int widthLimit_ = 2;
    int flagMode_ = 1;
    int topCode_ = 0;
    int prevCode_ = 0;
    int scanPos_ = 1;
    int dictCount_ = 0;
    int historyPos_ = 0;
    std::vector<std::int16_t> prefix_;
    std::vector<std::uint8_t> suffix_;
    std::vector<std::uint8_t> usage_;
    std::vector<std::uint8_t> history_;
    static constexpr int kBucketBits = 14;
    static constexpr std::size_t kBuckets = std::size_t{1} << kBucketBits;
    std::vector<std::int16_t> bucket_; // first slot of each chain, 0 for none
    std::vector<std::int16_t> next_;   // by slot: the next slot of its chain
    std::vector<std::uint8_t> linked_; // by slot: 1 while the slot is in a chain
    std::vector<std::uint16_t> path_;
};

} // namespace

StreamResult encodeLzwStream(ByteSource& in, ByteSink& out) {
    std::vector<std::uint8_t> staged;
    RunLengthStage stage(staged);
    thread_local LzwModel model;
    model.reset();
    BitWriter w;
    std::vector<std::uint8_t> piece(kInputPiece);
    std::size_t pos = 0;
    bool eof = false;
    while (!eof || pos < staged.size()) {
        if (!eof && staged.size() - pos < kMaxString + 1) {
            const std::ptrdiff_t n = in.get(piece);
            if (n < 0) {
                return StreamResult::ReadError;
            }
            if (n == 0) {
                eof = true;
                stage.flush();
            } else {
                stage.feed(std::span<const std::uint8_t>(piece.data(), static_cast<std::size_t>(n)));
            }
            continue;
        }
        std::size_t length = 0;
        const int code = model.longestMatch(staged, pos, length);
        model.emit(w, code);
        model.afterCode(code, staged[pos]);
        pos += length;
        if (pos >= kInputPiece) {
            staged.erase(staged.begin(), staged.begin() + static_cast<std::ptrdiff_t>(pos));
            pos = 0;
            if (!out.put(w.pendingBytes())) {
                return StreamResult::WriteError;
            }
            w.pendingBytes().clear();
        }
    }
    model.emit(w, 0);
    w.padToByte();
    return out.put(w.pendingBytes()) ? StreamResult::Ok : StreamResult::WriteError;
}

std::vector<std::uint8_t> encodeLzw(std::span<const std::uint8_t> data) {
    SpanSource in(data);
    VectorSink out;
    encodeLzwStream(in, out);
    return std::move(out.bytes());
}

} // namespace vex::codec
