/*
 * Entries and extended records collect in two separate strings that bytes() joins, so calls for
 * members and calls for records may come in any order; only the order within each kind counts. The
 * resulting string goes to makeSfx(), which joins it to the stub for runProcess(), or into an
 * image file for runInProcess(). The first runs a child process with its standard streams in
 * files, the second calls the extractor over a TestDos that can cut writes short, fail large reads
 * and script the keys. Both return a RunResult with the exit code and the output.
 */
#include "vex_archive_builder.h"

#include "extractor/dos/extractor_state.h"
#include "extractor/driver/run_extractor.h"
#include "sfx/vex_self_extracting.h"
#include "temp_home.h"
#include "vexformat/archive/crc16.h"
#include "vexformat/encoders/codec.h"

#include <fcntl.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace vextest {

namespace {

std::string toString(const vex::EntryHeaderBytes& b) {
    return std::string(reinterpret_cast<const char*>(b.data()), b.size());
}

std::string toString(const vex::ExtRecordHeaderBytes& b) {
    return std::string(reinterpret_cast<const char*>(b.data()), b.size());
}

} // namespace

std::uint16_t crcOf(const std::string& data) {
    return vex::crc16Update(reinterpret_cast<const std::uint8_t*>(data.data()), data.size(), 0);
}

// Packed and expanded bytes are the same here, so both header sizes agree and the CRC fits; the
// method keeps the default of Member.
ArchiveBuilder& ArchiveBuilder::stored(const std::string& name, const std::string& data) {
    Member m;
    m.name = name;
    m.packed = data;
    m.expanded = data;
    return member(m);
}

ArchiveBuilder& ArchiveBuilder::encoded(std::uint8_t method, const std::string& name,
                                        const std::string& data) {
    std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
    // Anything but kMethodLzw goes to the window encoder, while the header carries the method as
    // given. Pass one of the two encoded methods, or header and data disagree.
    const std::vector<std::uint8_t> packed =
        method == vex::kMethodLzw ? vex::codec::encodeLzw(bytes) : vex::codec::encodeWindow(bytes);
    Member m;
    m.method = method;
    m.name = name;
    m.packed.assign(packed.begin(), packed.end());
    m.expanded = data;
    return member(m);
}

// Each header value not set in m is computed from its strings, so a test can make header and data
// disagree. For example, 200,000 packed bytes with 100 expanded bytes give packedSize 200000, size
// 100 and the CRC of those 100. A name that does not fit throws before entries_ changes.
ArchiveBuilder& ArchiveBuilder::member(const Member& m) {
    vex::EntryHeader h;
    h.method = m.method;
    if (!vex::setEntryName(h, m.name))
        throw std::invalid_argument("member name too long");
    h.packedSize = m.packedSize.value_or(static_cast<std::uint32_t>(m.packed.size()));
    // A fixed date and time keep the bytes the same from one run to the next.
    h.date = vex::dosDate(2024, 5, 17);
    h.time = vex::dosTime(13, 45, 30);
    h.crc = m.crc.value_or(crcOf(m.expanded));
    h.size = m.size.value_or(static_cast<std::uint32_t>(m.expanded.size()));
    entries_ += toString(vex::serializeEntryHeader(h)) + m.packed;
    return *this;
}

ArchiveBuilder& ArchiveBuilder::raw(const std::string& bytes) {
    entries_ += bytes;
    return *this;
}

// Tests number members from 1 in the order they were added, and use 0 for the comment that comes
// out ahead of them. The number is not checked against the members present.
ArchiveBuilder& ArchiveBuilder::comment(std::uint16_t entry, const std::string& text) {
    return record(vex::kExtComment, entry, text);
}

ArchiveBuilder& ArchiveBuilder::path(std::uint16_t entry, const std::string& storedPath) {
    return record(vex::kExtPath, entry, storedPath);
}

// The data is appended whole even when length says otherwise: "abc" with length 10 puts three
// bytes behind a header that claims ten.
ArchiveBuilder& ArchiveBuilder::record(std::uint8_t kind, std::uint16_t entry, const std::string& data,
                                       std::optional<std::uint32_t> length) {
    vex::ExtRecordHeader r;
    r.kind = kind;
    r.entry = entry;
    r.length = length.value_or(static_cast<std::uint32_t>(data.size()));
    records_ += toString(vex::serializeExtRecordHeader(r)) + data;
    return *this;
}

ArchiveBuilder& ArchiveBuilder::rawRecordBytes(const std::string& bytes) {
    records_ += bytes;
    return *this;
}

ArchiveBuilder& ArchiveBuilder::noEndMarker() {
    endMarker_ = false;
    return *this;
}

ArchiveBuilder& ArchiveBuilder::noTerminator() {
    terminator_ = false;
    return *this;
}

std::string ArchiveBuilder::bytes() const {
    std::string out = entries_;
    // The explicit count of 2 is needed because the second byte is zero; built from the literal
    // alone, the string would stop after one byte.
    if (endMarker_)
        out += std::string("\x1A\x00", 2);
    out += records_;
    if (terminator_)
        out += std::string("\xFE\x00", 2);
    return out;
}

std::filesystem::path makeSfx(const std::filesystem::path& path, const std::string& archive) {
    std::string error;
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(archive.data()),
                                              archive.size());
    if (!vex::makeSelfExtracting(qbtest::binDir() / "vex251-stub", bytes, path, &error))
        throw std::runtime_error(error);
    return path;
}

// Files instead of pipes let the child write any amount while the parent sits in waitpid(). Both
// are removed before returning, so tests that list cwd do not find them.
RunResult runProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                     const std::filesystem::path& cwd, const std::string& input) {
    const std::filesystem::path inFile = cwd / ".stdin", outFile = cwd / ".stdout";
    qbtest::writeFile(inFile, input);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Opened before chdir(), so a relative cwd still leads to the right files.
        const int in = ::open(inFile.c_str(), O_RDONLY);
        const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || ::chdir(cwd.c_str()) != 0)
            ::_exit(126);
        ::dup2(in, 0);
        ::dup2(out, 1);
        // All strings are in place before pointers to them are taken, since a growing vector would
        // move them.
        std::vector<std::string> argvStrings{program.string()};
        argvStrings.insert(argvStrings.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : argvStrings)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    RunResult result;
    int status = 0;
    // A failed fork or a child ended by a signal leaves exitCode at -1. The child reports 126 when
    // its setup fails and 127 when execv() does.
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    result.out = qbtest::readFile(outFile);
    std::filesystem::remove(inFile);
    std::filesystem::remove(outFile);
    return result;
}

TestDos::TestDos(std::string keys, vex::ConventionalMemory memory)
    : vex::DosServices(std::move(memory)), keys_(std::move(keys)) {}

std::uint16_t TestDos::write(vex::DosHandle handle, const std::uint8_t* data, std::uint32_t count,
                             std::uint32_t& put) {
    if (!diskSpace)
        return vex::DosServices::write(handle, data, count, put);
    // The minimum is taken in 64 bits, so the narrowed result never exceeds count. With 100 bytes
    // left and a count of 65536, the base class is asked for 100, and the caller sees the
    // shortfall in put.
    const auto allowed = static_cast<std::uint32_t>(std::min<std::uint64_t>(count, *diskSpace));
    const std::uint16_t code = vex::DosServices::write(handle, data, allowed, put);
    *diskSpace -= put;
    return code;
}

std::uint16_t TestDos::read(vex::DosHandle handle, std::uint8_t* buffer, std::uint32_t count,
                            std::uint32_t& got) {
    // Smaller requests still reach the base class, so short reads can succeed while block reads
    // fail. mapRead() uses the same limit, so the error appears whichever way a block is fetched.
    if (blockReadError && count >= 1024) {
        got = 0;
        return *blockReadError;
    }
    return vex::DosServices::read(handle, buffer, count, got);
}

std::uint16_t TestDos::mapRead(vex::DosHandle handle, std::uint32_t count, const std::uint8_t*& view,
                               std::uint32_t& got) {
    if (blockReadError && count >= 1024) {
        got = 0;
        return *blockReadError;
    }
    return vex::DosServices::mapRead(handle, count, view, got);
}

void TestDos::consoleOut(const char* data, std::size_t count) {
    console.append(data, count);
}

int TestDos::readKey() {
    if (nextKey_ >= keys_.size())
        return -1;
    // The cast keeps a key of 0xFF at 255, distinct from the -1 that marks the end of input.
    return static_cast<unsigned char>(keys_[nextKey_++]);
}

RunResult runInProcess(TestDos& dos, const std::filesystem::path& image, std::uint32_t archiveStart,
                       const std::vector<std::string>& args) {
    vex::ExtractorState state(dos);
    dos.ownPath = image.string();
    // ownFilePath() returns dos.ownPath, so that must be set first.
    state.ownPath = dos.ownFilePath();
    state.archiveStart = archiveStart;
    state.dosWorld = dos.dosWorld;
    RunResult result;
    result.exitCode = vex::runExtractor(state, args);
    // Flushed before the copy, or buffered output could be absent from the result. The console
    // string is not cleared, so a second run on the same TestDos would return the output of both.
    dos.flushConsole();
    result.out = dos.console;
    return result;
}

std::string expandingLine(const std::string& path, int cellsAtOnce) {
    // Ten backspaces return to the start of the empty bar, and as many as the cells drawn return
    // there again. "Finished. " is ten characters long and so covers the whole bar.
    std::string line = "Expanding " + path + " " + std::string(10, '\xB0') + std::string(10, '\b');
    line += std::string(static_cast<std::size_t>(cellsAtOnce), '\xDB');
    line += std::string(static_cast<std::size_t>(cellsAtOnce), '\b');
    return line + "Finished. \r\n";
}

} // namespace vextest
