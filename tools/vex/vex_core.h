#pragma once
// What every command of the Vex archiver shares: console messages, host files, the archive on disk
// (reading it, writing it back safely), member selection by name and member expansion.
#include "platform/dos/dos_world.h"
#include "tools/vex/archive_file.h"
#include "tools/vex/vex_tool.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vextool {

namespace fs = std::filesystem;

std::string lowerAscii(std::string s);

// Console text is Windows-1252, like every other text of the DOS world.
std::string shown(const std::string& utf8);
// An error or warning on the error stream, "vex: " in front.
void fail(Console& c, const std::string& message);
void writeLines(std::ostream& out, const std::vector<std::string>& lines);

std::optional<std::vector<std::uint8_t>> readHostFile(const fs::path& p);

// Writes bytes to a fresh file, flushed to the disk when sync is set; false (file removed) on any failure,
// a full disk included.
bool writeHostFile(const fs::path& p, std::span<const std::uint8_t> bytes, std::string& why, bool sync);
// A temporary name beside target; the leading dot keeps it out of DOS listings.
fs::path tempBeside(const fs::path& target);
// Replaces target by bytes through a temporary file and a rename, so that a failure leaves the old file.
bool replaceFile(const fs::path& target, std::span<const std::uint8_t> bytes, std::string& why, bool sync);

// DOS date and time of a host time (clamped to 1980-2107), and the host time of a DOS stamp.
void dosStamp(std::time_t t, std::uint16_t& date, std::uint16_t& time);
void setHostTime(const fs::path& p, std::uint16_t date, std::uint16_t time);

struct LoadedArchive {
    fs::path host;
    ReadResult read;
    bool exists = false;
};

// Reads an archive, plain or inside a self-extracting program.
std::optional<LoadedArchive> loadArchive(dos::World& world, const std::string& dosPath, bool mustExist,
                                         Console& c);
void reportDamage(const ReadResult& r, const std::string& dosPath, Console& c);
bool saveArchive(const LoadedArchive& la, const Archive& archive, const std::string& dosPath, Console& c);

// Names from the command line and the list files; trailing blanks of list lines are not part of a name.
std::optional<std::vector<std::string>> gatherNames(const Options& o, dos::World& world, Console& c);

// Indexes of the members named (all members when no name is given); names that match nothing are
// reported and make the result "incomplete".
std::vector<std::size_t> selectMembers(const Archive& a, const std::vector<std::string>& names,
                                       bool& incomplete, Console& c);

// The opening steps of the commands that read members out (extract, print): the archive loaded, its
// damage reported, the members named on the command line and in list files picked.
struct OpenedMembers {
    LoadedArchive archive;
    std::vector<std::size_t> picked;
    bool failed = false; // damage found or a name that matched nothing
};
std::optional<OpenedMembers> openMembers(const Options& o, dos::World& world, Console& c);

// Expands a member and checks its size and CRC.
std::optional<std::vector<std::uint8_t>> expand(const Member& m, std::string& why);

// The command verbs.
int addFiles(const Options& o, dos::World& world, Console& c); // a and m
int deleteMembers(const Options& o, dos::World& world, Console& c);
int extractMembers(const Options& o, dos::World& world, Console& c);
int testArchive(const Options& o, dos::World& world, Console& c);
int listArchive(const Options& o, dos::World& world, Console& c);
int printMembers(const Options& o, dos::World& world, Console& c);
int convertToExe(const Options& o, dos::World& world, Console& c);

// The self-extracting program beside an archive, written from the stub and the archive.
fs::path exeNameFor(const fs::path& archive);
bool makeExe(const fs::path& archiveHost, const Archive& archive, Console& c, const std::string& dosPath);

} // namespace vextool
