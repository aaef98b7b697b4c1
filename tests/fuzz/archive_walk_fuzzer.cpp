// The whole self-extractor run over a hostile archive: the walk, the extended records, the decoders
// behind it and the output logic, in memory. The first byte chooses the switches and the memory, the
// rest is the archive appended to a small program image. Files "written" go nowhere; every question is
// answered yes.
#include "extractor/driver/run_extractor.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Length of the filler before the archive. It serves both as the image's prefix and as
// archiveStart, and the two must agree.
constexpr std::uint32_t kProgramSize = 16;
constexpr vex::DosHandle kFirstImageHandle = 100;
constexpr vex::DosHandle kOutputHandle = 1000;
constexpr vex::DirHandle kDirectory = 3;

// Serves reads from one in-memory image and accepts all output without keeping it. Only image
// handles are entered in positions_, which is how seek tells them from the output handle.
class MemoryDos : public vex::DosServices {
public:
    MemoryDos(std::vector<std::uint8_t> image, vex::ConventionalMemory memory)
        : vex::DosServices(std::move(memory)), image_(std::move(image)) {}

    std::string ownFilePath() override { return "VEX251.EXE"; }
    std::uint16_t openRead(const std::string& path, vex::DosHandle& handle) override {
        if (path != "VEX251.EXE")
            return vex::kDosFileNotFound;
        // The first open gives 100, a second one while that is open gives 101, each with a
        // position of its own.
        handle = kFirstImageHandle + static_cast<vex::DosHandle>(positions_.size());
        positions_[handle] = 0;
        return vex::kDosOk;
    }
    std::uint16_t read(vex::DosHandle handle, std::uint8_t* buffer, std::uint32_t count,
                       std::uint32_t& got) override {
        got = 0;
        auto it = positions_.find(handle);
        if (it == positions_.end())
            return vex::kDosInvalidHandle;
        // A seek may leave the position past the end. Without this test the unsigned subtraction
        // below would wrap; with it such a read succeeds with 0 bytes, the sign of end of file.
        if (it->second < image_.size()) {
            // With a 20-byte image, position 16 and a count of 10, this yields 4.
            got = static_cast<std::uint32_t>(std::min<std::uint64_t>(count, image_.size() - it->second));
            std::memcpy(buffer, image_.data() + it->second, got);
            it->second += got;
        }
        return vex::kDosOk;
    }
    std::uint16_t seek(vex::DosHandle handle, std::int64_t offset, vex::SeekFrom from,
                       std::uint64_t& position) override {
        auto it = positions_.find(handle);
        if (it == positions_.end())
            return vex::kDosOk; // the output file
        const std::int64_t base = from == vex::SeekFrom::Start     ? 0
                                  : from == vex::SeekFrom::Current ? static_cast<std::int64_t>(it->second)
                                                                   : static_cast<std::int64_t>(image_.size());
        // Only targets before the start are refused. In a 100-byte image, -20 from the end gives
        // 80, while -101 gives the seek error.
        if (base + offset < 0)
            return vex::kDosSeekError;
        it->second = static_cast<std::uint64_t>(base + offset);
        position = it->second;
        return vex::kDosOk;
    }
    std::uint16_t close(vex::DosHandle handle) override {
        // Erasing an unknown key does nothing, so closing the output handle succeeds too.
        positions_.erase(handle);
        return vex::kDosOk;
    }
    std::uint16_t write(vex::DosHandle, const std::uint8_t*, std::uint32_t count,
                        std::uint32_t& put) override {
        // Reports the full count as written, so the extractor never meets a full disk here.
        put = count;
        return vex::kDosOk;
    }
    std::uint16_t makeDirectory(const std::string&) override { return vex::kDosOk; }
    std::uint16_t openDirectory(const std::string&, vex::DirHandle& dir) override {
        dir = kDirectory;
        return vex::kDosOk;
    }
    std::uint16_t openSubdirectory(vex::DirHandle, const std::string&, bool, vex::DirHandle& sub) override {
        sub = kDirectory;
        return vex::kDosOk;
    }
    void closeDirectory(vex::DirHandle) override {}
    vex::FoundEntry findIn(vex::DirHandle, const std::string& name) override {
        vex::FoundEntry found;
        // The name is tested for emptiness first, since a hostile archive may yield an empty one.
        found.file = !name.empty() && name[0] == 'A'; // some members meet an existing file
        return found;
    }
    std::uint16_t createNewIn(vex::DirHandle, const std::string&, vex::DosHandle& handle) override {
        // Every created file shares this handle, which is enough because nothing written is kept.
        handle = kOutputHandle;
        return vex::kDosOk;
    }
    std::uint16_t renameIn(vex::DirHandle, const std::string&, const std::string&) override {
        return vex::kDosOk;
    }
    std::uint16_t removeIn(vex::DirHandle, const std::string&) override { return vex::kDosOk; }
    std::uint16_t setMode(vex::DosHandle, unsigned) override { return vex::kDosOk; }
    std::uint16_t setFileTime(vex::DosHandle, std::uint16_t, std::uint16_t) override { return vex::kDosOk; }

protected:
    void consoleOut(const char*, std::size_t) override {}
    // A fixed key means no prompt can block the run.
    int readKey() override { return 'y'; }

private:
    std::vector<std::uint8_t> image_;
    std::map<vex::DosHandle, std::uint64_t> positions_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    // Bits 0 to 2 add /W, /P and /N, and bit 3 picks the small memory. For example 0x09 runs with
    // /W on the small machine; the upper four bits have no effect.
    const std::uint8_t options = data[0];
    std::vector<std::uint8_t> image(kProgramSize, 'P');
    // An input of one byte appends nothing, so the extractor then sees a program without an
    // archive.
    image.insert(image.end(), data + 1, data + size);
    // A small machine now and then, so the smallest buffers (and the comment chunks) are exercised.
    vex::ConventionalMemory memory =
        (options & 0x08) ? vex::ConventionalMemory(4096 + 1024 + 2514 + 900) : vex::ConventionalMemory();
    // Built anew for each input, so no open handle or position carries over and a finding can be
    // replayed from its input alone. It must outlive state, which is constructed on it.
    MemoryDos dos(std::move(image), std::move(memory));
    vex::ExtractorState state(dos);
    state.ownPath = dos.ownFilePath();
    // The walk starts at the first byte taken from the input, just behind the filler.
    state.archiveStart = kProgramSize;
    std::vector<std::string> args{"OUT"};
    if (options & 0x01)
        args.push_back("/W");
    if (options & 0x02)
        args.push_back("/P");
    if (options & 0x04)
        args.push_back("/N");
    vex::runExtractor(state, args);
    // The outcome of the extraction is not examined: a finding shows as a crash, a hang or a
    // sanitizer report.
    return 0;
}
