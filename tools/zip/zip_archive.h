#pragma once
// Zip archives over libzip: reading the members of an archive any common tool wrote (deflate, stored,
// zip64, data descriptors, UTF-8 or DOS code-page names), streaming a member's data out, and writing an
// archive (add, replace, delete, comment, traditional PKWARE encryption).
//
// Everything here works on host paths; the programs resolve DOS paths before they get here.
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/zip/zip_member.h"

struct zip;

namespace ziptool {

namespace fs = std::filesystem;

enum class ReadStatus {
    Ok,
    WrongPassword, // no password, or one that does not open the member
    Damaged,       // a CRC or data error, or the data runs past the end of the file
    Unsupported,   // a compression or encryption method libzip cannot read
    SinkFailed,    // the sink refused the data (a write error)
};

// Receives a member's data in pieces; returns false to stop (a write failed).
using DataSink = std::function<bool(const char* data, std::size_t size)>;

// A zip archive opened for reading.
class ZipReader {
public:
    // Opens an archive, also one behind other bytes (a self-extracting program). Nothing (why set to one
    // plain sentence) when the file is missing, unreadable or not a zip archive. codePage: the DOS code page
    // of names that carry no UTF-8 mark ("850" by default).
    static std::unique_ptr<ZipReader> open(const fs::path& archive, std::string& why,
                                           std::string_view codePage = "850");
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    const std::vector<Member>& members() const { return members_; }
    // The archive comment as stored (bytes).
    std::string comment() const;
    // Streams the data of one member into the sink, checking its CRC. why names the failure.
    ReadStatus read(const Member& member, const std::string& password, const DataSink& sink,
                    std::string& why);

private:
    ZipReader() = default;
    // The member's data through libzip: decoded (flags 0) or as stored (ZIP_FL_COMPRESSED).
    ReadStatus readFrom(const Member& member, const char* password, unsigned flags, const DataSink& sink,
                        std::string& why);
    // The member's data through our own reader (no libzip).
    ReadStatus readOwn(const Member& member, const DataSink& sink, std::string& why);
    zip* za_ = nullptr;
    std::vector<Member> members_;
    std::string comment_;
    fs::path path_;
    std::uint64_t shift_ = 0; // bytes in front of the archive's own start
    // Without libzip (it refused an archive our walk reads) the data is read by our own code from here.
    int fd_ = -1;
    std::uint64_t fileSize_ = 0;
};

// Something to put into an archive.
struct AddItem {
    fs::path host;          // the host file
    std::string storedName; // UTF-8, "/" between directories
};

struct WriteOptions {
    int level = 9;                      // 0 stores, 1 to 9 deflate from fastest to smallest
    std::string password;               // traditional PKWARE encryption when not empty
    std::optional<std::string> comment; // replaces the archive comment when set
};

// Progress of a write: called when libzip starts reading a file (stored: it goes in uncompressed, as
// data that does not shrink does) and when it is done with it.
struct WriteProgress {
    std::function<void(const AddItem&, bool stored)> started;
    std::function<void(const AddItem&, bool ok)> finished;
};

// Makes or updates an archive: members named by storedName are replaced, the others added; members whose
// raw names are in remove are deleted. The new archive is written beside the old one and renamed into
// place only when complete (libzip's commit), so a failure leaves the old archive as it was. A missing or
// empty archive file is a new archive. Returns false with why set on failure.
bool writeArchive(const fs::path& archive, const std::vector<AddItem>& add,
                  const std::vector<std::string>& remove, const WriteOptions& options,
                  const WriteProgress& progress, std::string& why);

// The DOS date/time text of a time: "dd-mm-yyyy hh:mm".
std::string formatDateTime(std::time_t t);

} // namespace ziptool
