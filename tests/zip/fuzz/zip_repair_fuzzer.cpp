// PKZIPFIX's own work on a hostile archive: the scan of the damaged file's local headers for UTF-8
// marks, the marks set again on a rebuilt archive (here the input itself), and the check of every
// member that decides what the repaired copy keeps. Info-ZIP's zip -FF, which rebuilds the directory,
// is an outside program and not run here.
#include "memory_file.h"
#include "tools/zip/other_methods.h"
#include "tools/zip/zip_archive.h"
#include "tools/zip/zip_repair.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zipfuzz::MemoryFile file(data, size);
    if (!file.ok())
        return 0;
    const auto marked = ziptool::utf8MarkedNames(file.path());
    std::string why;
    if (!ziptool::restoreUtf8Flags(file.path(), marked, why))
        return 0;
    auto reader = ziptool::ZipReader::open(file.path(), why);
    if (!reader)
        return 0;
    for (const ziptool::Member& m : reader->members()) {
        if (m.directory || m.encrypted || ziptool::otherReaderFor(m.method) != ziptool::OtherReader::None)
            continue;
        (void)reader->read(
            m, "", [](const char*, std::size_t) { return true; }, why);
    }
    return 0;
}
