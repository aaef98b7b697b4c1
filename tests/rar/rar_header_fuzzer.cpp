// Fuzzer: any bytes as a RAR archive. The block-header walk and its join with libarchive's member list,
// then the data walk of every member with its CRC check, must neither crash nor read out of bounds,
// whatever sizes and counts the headers claim; the walk finishes every member at most once.
#include "tools/rar/rar_archive.h"
#include "tools/rar/rar_headers.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

// Reads every member's data (bounded), and checks that the walk calls begin and end in pairs.
class Bounded : public rartool::MemberVisitor {
public:
    explicit Bounded(std::size_t members) : ended_(members, 0) {}
    bool wants(std::size_t) override { return true; }
    bool begin(std::size_t index) override {
        if (index >= ended_.size() || open_)
            std::abort();
        open_ = true;
        total_ = 0;
        return true;
    }
    bool data(std::string_view chunk) override {
        total_ += chunk.size();
        return total_ <= (std::uint64_t{1} << 24);
    }
    void end(std::size_t index, const std::string&) override {
        if (index >= ended_.size() || ++ended_[index] > 1)
            std::abort();
        open_ = false;
    }

private:
    std::vector<int> ended_;
    bool open_ = false;
    std::uint64_t total_ = 0;
};

} // namespace

// libarchive asks malloc for any size a header claims (a RAR 4 name size less 3 can wrap to 2^64 - 3) and
// handles the null it gets back as any program would see it; the sanitizer must return that null too
// instead of ending the run.
extern "C" const char* __asan_default_options() {
    return "allocator_may_return_null=1";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The input lives in an anonymous memory file, reached by its /proc path: no file of any fixed name
    // is written, so runs side by side never share one (and no volume set is found beside it).
    const int fd = ::memfd_create("rar_header_fuzzer", 0);
    if (fd < 0)
        return 0;
    if (size > 0 && ::write(fd, data, size) != static_cast<ssize_t>(size)) {
        ::close(fd);
        return 0;
    }
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    const rartool::HeaderScan scan = rartool::scanHeaders(path);
    for (const rartool::HeaderMember& m : scan.members)
        if (m.name.size() > size)
            std::abort();
    std::string why;
    if (const auto archive = rartool::openArchive(path, "850", why)) {
        Bounded visitor(archive->members.size());
        rartool::walkData(*archive, visitor);
    }
    ::close(fd);
    return 0;
}
