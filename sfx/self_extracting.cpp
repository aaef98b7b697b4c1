/*
 * Turns an extractor stub into a self-extracting program by writing the stub's own length into its
 * offset field and appending the archive. The path overload loads the stub and hands it to the
 * in-memory overload, which patches its copy, checks what already stands at the destination,
 * writes a temporary file and renames it into place. Patching, reading and the destination check
 * share one field search, so they agree on what counts as a stub. The order matters: nothing is
 * created on disk until the patch and the check have succeeded.
 */
#include "sfx/self_extracting.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace sfx {

namespace {

// Always returns false, so a caller can record the reason and leave in one return statement.
bool fail(std::string* error, const std::string& why) {
    if (error)
        *error = why;
    return false;
}

bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A write may accept only part of the data, so the loop resumes at done. An interrupted
        // call is retried, while a result of 0 counts as failure because retrying it might never
        // end.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A name beside outPath that nobody can guess in advance.
std::filesystem::path randomNameBeside(const std::filesystem::path& outPath) {
    static std::mt19937_64 generator{std::random_device{}()};
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string suffix;
    for (int i = 0; i < 12; ++i)
        suffix.push_back(kDigits[generator() % (sizeof kDigits - 1)]);
    std::filesystem::path temp = outPath;
    // Appends to the file name without a separator, so the temporary file stays in outPath's
    // directory and the final rename does not have to cross file systems.
    temp += ".sfx-" + suffix;
    return temp;
}

// Whether path holds a self-extracting program of this stub family, one an earlier run made: a regular
// file whose first stubSize bytes carry the signature's offset field. Only that head is read.
bool isSameKindOfProgram(const std::filesystem::path& path, Signature signature, std::size_t stubSize) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return false;
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> head(stubSize);
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    // A file shorter than the stub leaves the tail of head unread; cutting it to gcount keeps the
    // search to bytes really in the file. An unreadable file gives an empty head and so no match.
    head.resize(static_cast<std::size_t>(in.gcount()));
    return findOffsetField(head, signature) >= 0;
}

} // namespace

long long findOffsetField(std::span<const std::uint8_t> image, Signature signature) {
    if (signature.empty())
        return -1;
    auto first = std::search(image.begin(), image.end(), signature.begin(), signature.end());
    if (first == image.end())
        return -1;
    // The second search starts one byte after the first match, so even an overlapping repeat makes
    // the image ambiguous and is refused.
    auto second = std::search(first + 1, image.end(), signature.begin(), signature.end());
    if (second != image.end())
        return -1;
    // With an 8-byte signature at offset 100 the field is at 108, and the image needs at least 112
    // bytes.
    const auto fieldAt = static_cast<std::size_t>(first - image.begin()) + signature.size();
    if (fieldAt + kOffsetFieldSize > image.size())
        return -1;
    return static_cast<long long>(fieldAt);
}

bool patchOffsetField(std::vector<std::uint8_t>& image, Signature signature, std::uint32_t offset) {
    const long long at = findOffsetField(image, signature);
    if (at < 0)
        return false;
    // Lowest byte first: offset 40000 (0x9C40) is stored as 40 9C 00 00.
    for (std::size_t i = 0; i < kOffsetFieldSize; ++i)
        image[static_cast<std::size_t>(at) + i] = static_cast<std::uint8_t>(offset >> (8 * i));
    return true;
}

bool readOffsetField(std::span<const std::uint8_t> image, Signature signature, std::uint32_t& offset) {
    const long long at = findOffsetField(image, signature);
    if (at < 0)
        return false;
    offset = 0;
    // The bytes are ORed together, hence the zeroing above. Each is widened to 32 unsigned bits
    // first, since shifting a promoted int by 24 could reach its sign bit.
    for (std::size_t i = 0; i < kOffsetFieldSize; ++i)
        offset |= static_cast<std::uint32_t>(image[static_cast<std::size_t>(at) + i]) << (8 * i);
    return true;
}

bool makeSelfExtracting(std::vector<std::uint8_t> stubImage, Signature signature,
                        std::span<const std::uint8_t> archiveBytes, const std::filesystem::path& outPath,
                        std::string* error) {
    // The length has to fit the 32-bit field; a larger one would be cut by the cast below.
    if (stubImage.size() > 0xFFFFFFFFULL)
        return fail(error, "the stub is too large");
    if (!patchOffsetField(stubImage, signature, static_cast<std::uint32_t>(stubImage.size())))
        return fail(error, "the stub carries no single archive-start signature");
    // A file of that name is replaced only when it is a program of this kind (so a user can rebuild it):
    // anything else, a user's own program above all, is never destroyed.
    std::error_code ec;
    // A link of that name is itself replaced, never followed, so its target is never touched.
    if (!std::filesystem::is_symlink(outPath, ec) && std::filesystem::exists(outPath, ec) &&
        !isSameKindOfProgram(outPath, signature, stubImage.size()))
        return fail(error,
                    outPath.filename().string() +
                        " exists and is not a self-extracting program of this kind; it was left unchanged");

    std::filesystem::path temp;
    int fd = -1;
    // Only a name that is already taken is worth another try, up to 16 in all; any other error
    // ends the loop at once.
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = randomNameBeside(outPath);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return fail(error, "cannot create a file beside " + outPath.string() + ": " + std::strerror(errno));
    // The file stays private to its owner (0600) until both parts are written. fchmod then sets
    // 0755 exactly, as the umask does not apply to it.
    const bool written = writeAll(fd, stubImage) && writeAll(fd, archiveBytes) && ::fchmod(fd, 0755) == 0;
    // Closed even after a failed write, and its result counts too, because some file systems
    // report a write error only here.
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        ::unlink(temp.c_str());
        return fail(error, "cannot write " + outPath.string());
    }
    if (::rename(temp.c_str(), outPath.c_str()) != 0) {
        // The reason is saved before unlink, which may change errno.
        const std::string why = std::strerror(errno);
        ::unlink(temp.c_str());
        return fail(error, "cannot put " + outPath.string() + " in place: " + why);
    }
    return true;
}

bool makeSelfExtracting(const std::filesystem::path& stubPath, Signature signature,
                        std::span<const std::uint8_t> archiveBytes, const std::filesystem::path& outPath,
                        std::string* error) {
    std::ifstream in(stubPath, std::ios::binary);
    if (!in)
        return fail(error, "cannot read the stub " + stubPath.string());
    std::vector<std::uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return fail(error, "cannot read the stub " + stubPath.string());
    return makeSelfExtracting(std::move(image), signature, archiveBytes, outPath, error);
}

} // namespace sfx
