#pragma once
// What every command of the Vex archiver shares: the session (paths and console), the archive on disk
// (read through a mapping, written through a pending file that is renamed into place only when complete),
// member selection by name, the names members are shown and extracted under, and member expansion.
#include "tools/standin/console.h"
#include "tools/standin/dos_paths.h"
#include "tools/standin/safe_files.h"
#include "tools/vex/archive_file.h"
#include "tools/vex/vex_tool.h"

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <sys/types.h>
#include <vector>

namespace vex::codec {
class ByteSink;
}

namespace vextool {

namespace fs = std::filesystem;

// How the commands reach paths and the console.
struct Session {
    const standin::Paths& paths;
    standin::Console& console;
};

std::string lowerAscii(std::string s);

// A member as messages name it: its stored path and real name, with the DOS name of its header in
// brackets when that is an alias, so that it is found in either listing.
std::string memberLabel(const Member& m);

// An error or warning on the error stream.
void fail(Session& s, const std::string& message);

// DOS date and time of a host time (clamped to 1980-2107), and the host time of a DOS stamp.
void dosStamp(std::time_t t, std::uint16_t& date, std::uint16_t& time);
std::time_t hostTime(std::uint16_t date, std::uint16_t time);

// A file mapped for reading (an archive being read or updated).
class MappedFile {
public:
    static std::optional<MappedFile> open(const fs::path& p, std::string& why);
    MappedFile(MappedFile&& o) noexcept;
    MappedFile& operator=(MappedFile&&) = delete;
    ~MappedFile();
    std::span<const std::uint8_t> bytes() const { return {data_, size_}; }
    dev_t device() const { return dev_; }
    ino_t inode() const { return ino_; }

private:
    MappedFile() = default;
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    dev_t dev_ = 0;
    ino_t ino_ = 0;
};

struct LoadedArchive {
    fs::path host;
    std::shared_ptr<MappedFile> file; // holds the bytes the members' packed views point into
    ReadResult read;
    bool exists = false;
};

// Reads an archive, plain or inside a self-extracting program.
std::optional<LoadedArchive> loadArchive(Session& s, const std::string& arg, bool mustExist);
void reportDamage(const ReadResult& r, const std::string& arg, Session& s);

// A temporary file without a name in the directory dir (it vanishes with its descriptor), for data that
// need not stay in memory; -1 (why set) when none can be made.
standin::UniqueFd anonymousFile(const fs::path& dir, std::string& why);

// Writes an archive member by member into a pending file beside its target.
class ArchiveWriter {
public:
    static std::optional<ArchiveWriter> create(const fs::path& target, std::string& why);

    // A member as it stands (header and compressed data).
    bool copy(const Member& m, std::string& why);
    // A new member whose data write() puts into the archive from offset at (writeFd; readFd reads the same
    // file back); it fills in the member's method, CRC and size, and returns the packed size (nothing, with
    // why, on failure: the member is then not added).
    using DataWriter = std::function<std::optional<std::uint32_t>(int writeFd, int readFd, off_t at,
                                                                  Member& m, std::string& why)>;
    bool add(Member m, const DataWriter& write, std::string& why);
    // Room for n members (the writer keeps each member's header fields and records until finish).
    void reserve(std::size_t n) {
        archive_.members.reserve(n);
        packedSizes_.reserve(n);
    }
    // The members written so far (without their data).
    const std::vector<Member>& members() const { return archive_.members; }
    int fd() const { return file_.fd(); }
    // Writes the extended records and the terminator and puts the archive in place.
    bool finish(std::optional<std::string> comment, std::vector<OpaqueRecord> archiveRecords,
                std::string& why);

private:
    ArchiveWriter(standin::PendingFile f, standin::UniqueFd readFd)
        : file_(std::move(f)), readFd_(std::move(readFd)) {}
    bool writeAt(off_t at, std::span<const std::uint8_t> bytes, std::string& why);
    standin::PendingFile file_;
    standin::UniqueFd readFd_;
    off_t end_ = 0;
    Archive archive_;
    std::vector<std::uint32_t> packedSizes_;
};

// Names from the command line and the list files; trailing blanks of list lines are not part of a name.
std::optional<std::vector<std::string>> gatherNames(const Options& o, Session& s);

// What the listings show for each member: its real name (with the stored path) when it fits the column,
// has a Windows-1252 form and holds no blank or control character, and no other member is shown under
// the same name without regard to case; otherwise the DOS name of its header.
std::vector<std::string> shownNames(const Archive& a, std::size_t column, bool withPath);

// Indexes of the members named (all members when no name is given): a name or wildcard matches a member's
// DOS name (no regard to case) or its real name. Names that match nothing are reported and make the
// result "incomplete".
std::vector<std::size_t> selectMembers(const Archive& a, const std::vector<std::string>& names,
                                       bool& incomplete, Session& s);

// The opening steps of the commands that read members out (extract, print): the archive loaded, its
// damage reported, the members named on the command line and in list files picked.
struct OpenedMembers {
    LoadedArchive archive;
    std::vector<std::size_t> picked;
    bool failed = false; // damage found or a name that matched nothing
};
std::optional<OpenedMembers> openMembers(const Options& o, Session& s);

// Expands a member into out, checking its size and CRC; false with why ("CRC mismatch, file damaged").
bool expandInto(const Member& m, vex::codec::ByteSink& out, std::string& why);

// The command verbs.
int addFiles(const Options& o, Session& s); // a and m
int deleteMembers(const Options& o, Session& s);
int extractMembers(const Options& o, Session& s);
int testArchive(const Options& o, Session& s);
int listArchive(const Options& o, Session& s);
int printMembers(const Options& o, Session& s);
int convertToExe(const Options& o, Session& s);

// The self-extracting program beside an archive, written from the stub and the archive file.
fs::path exeNameFor(const fs::path& archive);
bool makeExe(const fs::path& archiveHost, Session& s, const std::string& arg);

} // namespace vextool
