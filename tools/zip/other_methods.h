#pragma once
// Members in methods libzip does not read (it reads stored, deflate and bzip2): LZMA, XZ, zstd and PPMd
// through libarchive, shrink, implode and deflate64 through Info-ZIP's unzip. Each member's packed data is
// copied into an archive of its own, with a plain name, in a file no other program can reach, so the
// outside reader never sees the member's stored name or any other member; what it gives back is checked
// against the member's size and CRC by our code.
#include "tools/zip/zip_archive.h"

#include <functional>
#include <string>
#include <string_view>

namespace ziptool {

enum class OtherReader { None, Libarchive, Unzip };

// Which reader reads a method libzip does not; None for stored, deflate, bzip2 and unknown methods.
OtherReader otherReaderFor(std::uint16_t method);

// A zip archive of one member named name holding packed (the member's data as stored), with the method,
// the general purpose bits that describe the method (1 and 2) and the CRC and size of the data.
std::string singleMemberArchive(std::string_view name, std::uint16_t method, std::uint16_t flags,
                                std::uint32_t crc, std::uint64_t size, std::string_view packed);

// Gives the member's packed data, as stored, to a sink.
using PackedCopy = std::function<ReadStatus(const DataSink& sink, std::string& why)>;

// Reads the member through reader into sink, its packed data coming from copy; the size and CRC the
// directory gives are checked. A reader that gives more than the member's size is stopped there.
ReadStatus readOtherMethod(OtherReader reader, const Member& member, const PackedCopy& copy,
                           const DataSink& sink, std::string& why);

} // namespace ziptool
