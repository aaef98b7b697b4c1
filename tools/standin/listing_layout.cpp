/*
 * Places text at fixed 1-based character positions in a listing line, and cuts it out again by
 * such positions. ListingLine::put and at split text into cells of one UTF-8 character each and
 * write them into chars_, which text joins again, so a multi-byte character takes one position.
 * The date, time and percentage helpers return field texts.
 */
#include "tools/standin/listing_layout.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace standin {

namespace {

std::vector<std::string> characters(std::string_view utf8) {
    std::vector<std::string> out;
    for (char c : utf8) {
        if ((static_cast<unsigned char>(c) & 0xC0) == 0x80 && !out.empty())
            out.back().push_back(c);
        else
            out.emplace_back(1, c);
    }
    return out;
}

std::tm localTm(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

std::string twoDigits(int v) {
    char b[8];
    std::snprintf(b, sizeof b, "%02d", v % 100);
    return b;
}

} // namespace

std::vector<ListingLine::Cell> ListingLine::cells(std::string_view utf8) {
    std::vector<Cell> out;
    out.reserve(utf8.size());
    for (char c : utf8) {
        // The limit of 4 keeps the write inside Cell::bytes; in malformed text a further
        // continuation byte opens a new cell.
        if ((static_cast<unsigned char>(c) & 0xC0) == 0x80 && !out.empty() && out.back().size < 4) {
            Cell& last = out.back();
            last.bytes[last.size++] = c;
            continue;
        }
        Cell cell;
        cell.bytes[0] = c;
        out.push_back(cell);
    }
    return out;
}

ListingLine& ListingLine::put(const Column& column, std::string_view text) {
    std::vector<Cell> cs = cells(text);
    const auto width = static_cast<std::size_t>(column.width);
    if (cs.size() > width)
        cs.resize(width);
    // cs is no longer than width by now, so this cannot wrap below zero. For first 5, width 6,
    // Right and "123", pad is 3, start 7 and end 10: the digits land in positions 8 to 10.
    const std::size_t pad = width - cs.size();
    const std::size_t start =
        static_cast<std::size_t>(column.first - 1) + (column.align == Align::Right ? pad : 0);
    const std::size_t end = static_cast<std::size_t>(column.first - 1) + width;
    if (chars_.size() < end)
        chars_.resize(end);
    // Blank the whole field first, or a second put with a shorter text would leave characters of
    // the earlier one.
    for (std::size_t i = static_cast<std::size_t>(column.first - 1); i < end; ++i)
        chars_[i] = Cell{};
    for (std::size_t i = 0; i < cs.size(); ++i)
        chars_[start + i] = cs[i];
    return *this;
}

ListingLine& ListingLine::at(int first, std::string_view text) {
    return put(Column{first, static_cast<int>(cells(text).size()), Align::Left}, text);
}

std::string ListingLine::text() const {
    std::size_t n = chars_.size();
    while (n > 0 && chars_[n - 1].blank())
        --n;
    std::string s;
    s.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        s.append(chars_[i].bytes, chars_[i].size);
    return s;
}

std::string cut(std::string_view line, int first, int last) {
    const std::vector<std::string> cs = characters(line);
    std::string s;
    for (int i = first; i <= last && i <= static_cast<int>(cs.size()); ++i)
        if (i >= 1)
            s += cs[static_cast<std::size_t>(i - 1)];
    return s;
}

void keepLocalTimeZone() {
    // ":/etc/localtime" is the zone glibc reads when TZ is not set; with TZ set and unchanged, tzset
    // keeps what it read.
    if (std::getenv("TZ") == nullptr)
        ::setenv("TZ", ":/etc/localtime", 0);
}

std::string dateDdMmYy(std::time_t t, char separator) {
    const std::tm tm = localTm(t);
    // tm_year counts from 1900 and twoDigits keeps the last two digits: 2024 is 124 and prints as
    // "24".
    return twoDigits(tm.tm_mday) + separator + twoDigits(tm.tm_mon + 1) + separator + twoDigits(tm.tm_year);
}

std::string timeHhMm(std::time_t t) {
    const std::tm tm = localTm(t);
    return twoDigits(tm.tm_hour) + ":" + twoDigits(tm.tm_min);
}

std::string timeHhMmSs(std::time_t t) {
    const std::tm tm = localTm(t);
    return timeHhMm(t) + ":" + twoDigits(tm.tm_sec);
}

std::string percent(std::uint64_t part, std::uint64_t whole, bool withSign) {
    std::uint64_t p = 0;
    // Above UINT64_MAX / 100 the product part * 100 would overflow, so long double takes over.
    if (whole != 0)
        p = part <= UINT64_MAX / 100
                ? part * 100 / whole
                : static_cast<std::uint64_t>(static_cast<long double>(part) * 100 / whole);
    return std::to_string(p) + (withSign ? "%" : "");
}

} // namespace standin
