/*
 * Works out a new order for an archive's members and copies the archive in that order. A switch
 * letter becomes a key, the key gives a list of indexes into the members, and the writer copies
 * one byte range per index. Nothing is unpacked, so the offsets and sizes in the Archive must have
 * been read from the same source that is copied.
 */
#include "tools/arj/arj_sort.h"

#include "tools/standin/safe_files.h"

#include <algorithm>
#include <cctype>
#include <numeric>
#include <tuple>

namespace arj {
namespace {

std::string lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The path goes through memberPath first, so DIR\A.TXT from a DOS archiver gives A.TXT too.
std::string lastComponent(const Header& h) {
    const std::string p = memberPath(h);
    const auto slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

// A name without a dot gives "", and so does one that ends in a dot; "a.tar.gz" gives "gz".
std::string extensionOf(const std::string& name) {
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

// Seconds since midnight of the stamp.
int timeOfDay(const Header& h) {
    const StampFields f = stampFields(h);
    return (f.hour * 60 + f.minute) * 60 + f.second;
}

// std::stable_sort needs a strict ordering, so equal keys give false both ways round. None gives
// false for every pair, which leaves the order as it was.
bool less(const Header& a, const Header& b, SortKey key) {
    switch (key) {
    case SortKey::None:
        return false;
    case SortKey::Attributes:
        return a.accessMode < b.accessMode;
    case SortKey::Crc:
        return a.crc < b.crc;
    case SortKey::DateTime:
        // The stamp is a DOS word or UNIX seconds depending on the host, so the raw fields cannot
        // be compared.
        return stampSeconds(a) < stampSeconds(b);
    case SortKey::Extension: {
        const std::string na = lower(lastComponent(a)), nb = lower(lastComponent(b));
        const std::string ea = extensionOf(na), eb = extensionOf(nb);
        return std::tie(ea, na) < std::tie(eb, nb);
    }
    case SortKey::FileName:
        return lower(lastComponent(a)) < lower(lastComponent(b));
    case SortKey::Ratio: {
        // a.compressed / a.original < b.compressed / b.original, without division; an empty member
        // counts as ratio 0.
        const auto ra = a.originalSize == 0 ? 0ull : static_cast<unsigned long long>(a.compressedSize);
        const auto rb = b.originalSize == 0 ? 0ull : static_cast<unsigned long long>(b.compressedSize);
        // With 0 here an empty member would tie with every other one and the ordering would break,
        // so it counts as 0 / 1.
        const unsigned long long da = a.originalSize == 0 ? 1 : a.originalSize;
        const unsigned long long db = b.originalSize == 0 ? 1 : b.originalSize;
        // 50 of 100 against 30 of 40 compares 50 * 40 = 2000 with 30 * 100 = 3000, so the first
        // sorts lower. The factors are 32-bit values, so the products fit in 64 bits.
        return ra * db < rb * da;
    }
    case SortKey::Path:
        return lower(memberPath(a)) < lower(memberPath(b));
    case SortKey::Size:
        return a.originalSize < b.originalSize;
    case SortKey::Time:
        return timeOfDay(a) < timeOfDay(b);
    }
    return false;
}

// Copies in pieces of at most buf.size() bytes, so buf must not be empty. A short read means the
// range runs past the end of the archive and fails the copy.
bool copyRange(const ByteSource& src, std::uint64_t from, std::uint64_t size, standin::PendingFile& out,
               std::vector<char>& buf, std::string& why) {
    while (size > 0) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(size, buf.size()));
        const std::size_t got = src.readAt(from, buf.data(), want);
        if (got != want) {
            why = "the archive could not be read";
            return false;
        }
        if (!out.write(std::string_view(buf.data(), got), why))
            return false;
        from += got;
        size -= got;
    }
    return true;
}

} // namespace

std::optional<SortKey> sortKeyFromLetter(char letter) {
    switch (std::tolower(static_cast<unsigned char>(letter))) {
    case 'a':
        return SortKey::Attributes;
    case 'c':
        return SortKey::Crc;
    case 'd':
        return SortKey::DateTime;
    case 'e':
        return SortKey::Extension;
    case 'f':
        return SortKey::FileName;
    case 'o':
        return SortKey::Ratio;
    case 'p':
        return SortKey::Path;
    case 's':
        return SortKey::Size;
    case 't':
        return SortKey::Time;
    default:
        return std::nullopt;
    }
}

std::vector<std::size_t> sortOrder(const std::vector<Entry>& members, SortKey key, bool reverse) {
    std::vector<std::size_t> order(members.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
        return less(members[x].header, members[y].header, key);
    });
    if (reverse) {
        // Descending by key, members of equal key still in their old order.
        if (key == SortKey::None) {
            // Under None all members tie, so swapping the operands would change nothing; the list
            // itself is turned round.
            std::reverse(order.begin(), order.end());
        } else {
            // Sizes 5, 9, 5 give 0, 2, 1 ascending and 1, 0, 2 here; plainly reversing the list
            // would give 1, 2, 0 and swap the ties.
            std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
                return less(members[y].header, members[x].header, key);
            });
        }
    }
    return order;
}

bool writeReordered(const ByteSource& src, const Archive& archive, const std::vector<std::size_t>& order,
                    const std::filesystem::path& outPath, std::string& why) {
    auto out = standin::PendingFile::create(outPath, why);
    if (!out)
        return false;
    std::vector<char> buf(256 * 1024);
    // Everything up to the first member: a program in front, the main header and its extended headers.
    if (!copyRange(src, 0, archive.main.dataOffset, *out, buf, why))
        return false;
    for (const std::size_t i : order) {
        // Just the listed members are written, so order must hold each index once; at() throws on
        // one out of range.
        const Entry& e = archive.members.at(i);
        const std::uint64_t end = e.dataOffset + e.header.compressedSize;
        if (!copyRange(src, e.offset, end - e.offset, *out, buf, why))
            return false;
    }
    // The marker is the header id with a basic header size of 0. Its length is passed below
    // because the zero bytes would end a C string early.
    const char endMarker[4] = {static_cast<char>(kIdLow), static_cast<char>(kIdHigh), 0, 0};
    if (!out->write(std::string_view(endMarker, 4), why))
        return false;
    return out->commit(why);
}

} // namespace arj
