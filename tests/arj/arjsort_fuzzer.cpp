// Fuzzes ARJSORT's work on an archive of any bytes: the walk, every sort key in both directions, and the
// reordered archive written into a directory of this run's own (made with mkdtemp), which must read back
// with the same members in the order asked for.
#include "tools/arj/arj_format.h"
#include "tools/arj/arj_sort.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// A directory of this run's own, removed when the run ends.
std::filesystem::path gDir;

void removeDir() {
    std::error_code ec;
    std::filesystem::remove_all(gDir, ec);
}

const std::filesystem::path& workDir() {
    if (gDir.empty()) {
        std::string t = (std::filesystem::temp_directory_path() / "arjsort-fuzz-XXXXXX").string();
        if (::mkdtemp(t.data()) == nullptr)
            std::abort();
        gDir = t;
        std::atexit(removeDir);
    }
    return gDir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const char letters[] = "acdefopst";
    const auto key = arj::sortKeyFromLetter(letters[data[0] % 9]);
    const bool reverse = (data[0] & 0x80) != 0;
    const arj::MemorySource src({data + 1, size - 1});
    const arj::ArchiveRead read = arj::readArchive(src);
    if (!read.archive || !key)
        return 0;
    const auto order = arj::sortOrder(read.archive->members, *key, reverse);
    if (order.size() != read.archive->members.size())
        __builtin_trap();
    const std::filesystem::path out = workDir() / "sorted.arj";
    std::string why;
    if (!arj::writeReordered(src, *read.archive, order, out, why))
        return 0;
    arj::FileSource back(out.string());
    const arj::ArchiveRead again = arj::readArchive(back);
    if (!again.archive || again.archive->members.size() != order.size())
        __builtin_trap();
    for (std::size_t i = 0; i < order.size(); ++i)
        if (again.archive->members[i].headerBytes != read.archive->members[order[i]].headerBytes)
            __builtin_trap();
    return 0;
}
