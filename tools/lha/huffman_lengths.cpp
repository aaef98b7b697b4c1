#include "tools/lha/huffman_lengths.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace lha {

std::vector<std::uint8_t> huffmanLengths(std::span<const std::uint32_t> freq, unsigned maxLength) {
    std::vector<std::uint8_t> lengths(freq.size(), 0);
    std::vector<std::uint32_t> used;
    for (std::uint32_t s = 0; s < freq.size(); ++s)
        if (freq[s] != 0)
            used.push_back(s);
    if (used.size() < 2)
        return lengths;

    // Two-queue Huffman construction over the symbols sorted by frequency: leaves in one queue,
    // merged nodes (created in non-decreasing weight order) in the other.
    std::stable_sort(used.begin(), used.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return freq[a] < freq[b]; });
    const std::size_t n = used.size();
    std::vector<std::uint64_t> weight(2 * n - 1);
    std::vector<std::uint32_t> parent(2 * n - 1, 0);
    for (std::size_t i = 0; i < n; ++i)
        weight[i] = freq[used[i]];
    std::size_t leaf = 0;
    std::size_t node = n;
    std::size_t next = n;
    auto take = [&]() {
        if (leaf < n && (node >= next || weight[leaf] <= weight[node]))
            return leaf++;
        return node++;
    };
    for (; next < 2 * n - 1; ++next) {
        const std::size_t a = take();
        const std::size_t b = take();
        weight[next] = weight[a] + weight[b];
        parent[a] = static_cast<std::uint32_t>(next);
        parent[b] = static_cast<std::uint32_t>(next);
    }
    // Depths from the root down (parents always have higher indices than their children).
    std::vector<std::uint32_t> depth(2 * n - 1, 0);
    std::array<std::uint32_t, 64> count{};
    for (std::size_t i = 2 * n - 2; i-- > 0;)
        depth[i] = depth[parent[i]] + 1;
    unsigned longest = 0;
    for (std::size_t i = 0; i < n; ++i) {
        ++count[depth[i]];
        longest = std::max<unsigned>(longest, depth[i]);
    }
    // Too long: move leaves up, keeping the code complete (each step takes two leaves of the
    // longest length i, gives one of them length i-1 and hangs the other with a shorter leaf that
    // becomes an inner node at j).
    for (unsigned i = longest; i > maxLength; --i) {
        while (count[i] > 0) {
            unsigned j = i - 2;
            while (count[j] == 0)
                --j;
            count[i] -= 2;
            count[i - 1] += 1;
            count[j + 1] += 2;
            count[j] -= 1;
        }
    }
    // The rarest symbols (front of `used`) take the longest codes.
    std::size_t k = 0;
    for (unsigned len = std::min(longest, maxLength); len >= 1; --len)
        for (std::uint32_t c = 0; c < count[len]; ++c)
            lengths[used[k++]] = static_cast<std::uint8_t>(len);
    return lengths;
}

std::vector<std::uint16_t> canonicalCodes(std::span<const std::uint8_t> lengths) {
    std::array<std::uint32_t, kMaxCodeLength + 2> count{};
    for (const std::uint8_t len : lengths)
        ++count[len];
    count[0] = 0;
    std::array<std::uint32_t, kMaxCodeLength + 2> start{};
    std::uint32_t code = 0;
    for (unsigned len = 1; len <= kMaxCodeLength; ++len) {
        code = (code + count[len - 1]) << 1;
        start[len] = code;
    }
    std::vector<std::uint16_t> codes(lengths.size(), 0);
    for (std::size_t s = 0; s < lengths.size(); ++s)
        if (lengths[s] != 0)
            codes[s] = static_cast<std::uint16_t>(start[lengths[s]]++);
    return codes;
}

} // namespace lha
