#pragma once
// Sorting the members of an ARJ archive: the new order is written as a new archive whose headers and
// member data are the old ones, byte for byte, only in another order.
#include "tools/arj/arj_format.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace arj {

enum class SortKey {
    None,       // keep the order (with reverse: turn it round)
    Attributes, // the stored attributes (or UNIX mode)
    Crc,        // CRC-32 of the original data
    DateTime,   // modification date and time
    Extension,  // the name's extension, then the name
    FileName,   // the last path component, without regard to case
    Ratio,      // compressed size / original size
    Path,       // the whole stored path, without regard to case
    Size,       // original size
    Time,       // time of day only
};

// Parses a switch letter of the sort command line ("a", "c", "d", "e", "f", "o", "p", "s", "t").
std::optional<SortKey> sortKeyFromLetter(char letter);

// The members' new order, as indexes into members: ascending by key (ties keep their order), turned
// round when reverse is set.
std::vector<std::size_t> sortOrder(const std::vector<Entry>& members, SortKey key, bool reverse);

// Writes the archive read from src with its members in order to outPath, safely (a new file beside the
// target, renamed into place when complete). What stands before the main header (a self-extractor's
// program) is kept; anything behind the end marker is dropped, because it describes the old order. False
// with why on failure.
bool writeReordered(const ByteSource& src, const Archive& archive, const std::vector<std::size_t>& order,
                    const std::filesystem::path& outPath, std::string& why);

} // namespace arj
