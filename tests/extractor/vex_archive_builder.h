#pragma once
// Builds small Vex archives byte by byte for the extractor tests, appends them to the built stub and runs
// the result, as a process or in this process over a DOS layer whose console, keys, memory and disk a
// test controls.
#include "extractor/dos/dos_services.h"
#include "vexformat/archive/archive_format.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vextest {

std::uint16_t crcOf(const std::string& data);

class ArchiveBuilder {
public:
    struct Member {
        std::uint8_t method = vex::kMethodStored;
        std::string name;
        std::string packed;                      // the bytes behind the header
        std::optional<std::uint16_t> crc;        // default: CRC of expanded
        std::optional<std::uint32_t> size;       // default: expanded.size()
        std::string expanded;                    // what the member expands to
        std::optional<std::uint32_t> packedSize; // default: packed.size()
    };

    // A stored member.
    ArchiveBuilder& stored(const std::string& name, const std::string& data);
    // A member of method 10 or 11 encoded by the archiver's encoders.
    ArchiveBuilder& encoded(std::uint8_t method, const std::string& name, const std::string& data);
    ArchiveBuilder& member(const Member& m);
    // Bytes put between entries as they are (damage).
    ArchiveBuilder& raw(const std::string& bytes);
    ArchiveBuilder& comment(std::uint16_t entry, const std::string& text);
    ArchiveBuilder& path(std::uint16_t entry, const std::string& storedPath);
    ArchiveBuilder& record(std::uint8_t kind, std::uint16_t entry, const std::string& data,
                           std::optional<std::uint32_t> length = std::nullopt);
    // Raw bytes among the extended records.
    ArchiveBuilder& rawRecordBytes(const std::string& bytes);
    // Leave out the end marker / the record terminator.
    ArchiveBuilder& noEndMarker();
    ArchiveBuilder& noTerminator();

    std::string bytes() const;

private:
    std::string entries_;
    std::string records_;
    bool endMarker_ = true;
    bool terminator_ = true;
};

// Stub + archive written to path (archiveStart patched); returns path.
std::filesystem::path makeSfx(const std::filesystem::path& path, const std::string& archive);

struct RunResult {
    int exitCode = -1;
    std::string out;
};

// Runs program with args in directory cwd, standard input from the bytes input (closed after them).
RunResult runProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                     const std::filesystem::path& cwd, const std::string& input);

// A DOS layer for in-process runs: console into a string, keys from a string (then the end of input),
// a chosen conventional memory, and an optional disk that holds only so many bytes of output files.
class TestDos : public vex::DosServices {
public:
    explicit TestDos(std::string keys = {}, vex::ConventionalMemory memory = vex::ConventionalMemory());
    std::string console;
    std::optional<std::uint64_t> diskSpace;      // bytes that writes to output files may still store
    std::optional<std::uint16_t> blockReadError; // DOS code for every read of a whole data block
    std::string ownPath;
    bool dosWorld = false; // run as if started inside the DOS world (the target is a DOS path)

    std::string ownFilePath() override { return ownPath; }
    std::uint16_t write(vex::DosHandle handle, const std::uint8_t* data, std::uint32_t count,
                        std::uint32_t& put) override;
    std::uint16_t read(vex::DosHandle handle, std::uint8_t* buffer, std::uint32_t count,
                       std::uint32_t& got) override;
    std::uint16_t mapRead(vex::DosHandle handle, std::uint32_t count, const std::uint8_t*& view,
                          std::uint32_t& got) override;

protected:
    void consoleOut(const char* data, std::size_t count) override;
    int readKey() override;

private:
    std::string keys_;
    std::size_t nextKey_ = 0;
};

// Runs the extractor in this process on image (the archive starting at archiveStart).
RunResult runInProcess(TestDos& dos, const std::filesystem::path& image, std::uint32_t archiveStart,
                       const std::vector<std::string>& args);

// The screen line of one member that extracts well: "Expanding ", path, blank, the bar drawn to the end
// in one step, "Finished. ".
std::string expandingLine(const std::string& path, int cellsAtOnce = 10);

} // namespace vextest
