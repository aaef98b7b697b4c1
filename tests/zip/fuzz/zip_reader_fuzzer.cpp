// PKUNZIP's reading path over a hostile archive: our directory walk, the member names (code pages,
// Unicode fields, aliases, the listing), and every member libzip reads streamed and checked against its
// size. Members in methods another program reads are left out: starting a program per input would make
// the fuzzer crawl, and what comes back from it goes through the same size and CRC check.
#include "memory_file.h"
#include "tools/zip/other_methods.h"
#include "tools/zip/zip_archive.h"
#include "tools/zip/zip_listing.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string why;
    const auto direct =
        ziptool::readDirectory(std::string_view(reinterpret_cast<const char*>(data), size), why);
    zipfuzz::MemoryFile file(data, size);
    if (!file.ok())
        return 0;
    auto reader = ziptool::ZipReader::open(file.path(), why);
    if (!reader)
        return 0;
    if (!direct || direct->entries.size() != reader->members().size())
        std::abort(); // the reader opened what the walk refused, or counted otherwise
    const ziptool::MemberNames names(reader->members());
    const auto listing = ziptool::verboseListing("X.ZIP", size, names, reader->comment());
    for (std::size_t i = 0; i < names.files().size(); ++i)
        (void)names.select(names.shown(i));
    for (const ziptool::Member& m : reader->members()) {
        if (m.directory || ziptool::otherReaderFor(m.method) != ziptool::OtherReader::None)
            continue;
        std::uint64_t got = 0;
        const auto status = reader->read(
            m, "",
            [&](const char*, std::size_t n) {
                got += n;
                return true;
            },
            why);
        if (got > m.size || (status == ziptool::ReadStatus::Ok && got != m.size))
            std::abort(); // more than the member's size reached the sink, or a short member passed
    }
    return 0;
}
