/*
 * Writes, reads and deletes the text files exchanged with the DOS programs, turning each DOS path
 * into a host path through the world first. Writing builds the whole content in memory before the
 * file is opened, and an incomplete write is reported as failure. Reading appends to the caller's
 * list and leaves it untouched on failure. The listing is used up by loading it, while the
 * directory list stays on disk.
 */
#include "frontend/jobs/work_files.h"

#include "platform/dos/cp1252.h"
#include "platform/dos/dos_world.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace qb {

namespace fs = std::filesystem;

std::optional<fs::path> workFileHostPath(const dos::World& world, const QString& dosPath) {
    const auto host = world.toHost(dosPath.toStdString());
    if (!host)
        return std::nullopt;
    return *host;
}

bool writeWorkFile(const fs::path& hostPath, const QStringList& lines) {
    std::string bytes;
    for (const QString& line : lines) {
        bytes += dos::utf8ToCp1252Lossy(line.toStdString());
        bytes += "\r\n";
    }
    // Created for the user only: a job's command line may carry a password.
    const int fd = ::open(hostPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // The mode given to open counts only for a new file; fchmod also narrows one that already
    // existed, before any byte goes in.
    bool ok = ::fchmod(fd, 0600) == 0;
    std::string_view rest(bytes);
    // write may take fewer bytes than offered: if 60 of 100 go out, the next round sends the
    // remaining 40. An interrupted call is simply repeated.
    while (ok && !rest.empty()) {
        const ssize_t n = ::write(fd, rest.data(), rest.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ok = false;
        else
            rest.remove_prefix(static_cast<std::size_t>(n));
    }
    // close can report a delayed write error, so its result counts as well.
    if (::close(fd) != 0)
        ok = false;
    return ok;
}

bool writeFileList(const QuillboxState& s, const dos::World& world, const QString& dirPath,
                   const QStringList& items, bool multiDirMode) {
    QString dir = dirPath;
    if (!dir.endsWith(u'\\'))
        dir += u'\\';
    QStringList lines;
    lines.reserve(items.size());
    for (const QString& item : items)
        lines << (multiDirMode ? item : dir + item);
    const auto host = workFileHostPath(world, s.fileFilesTxt);
    return host && writeWorkFile(*host, lines);
}

namespace {

bool appendLines(const std::optional<fs::path>& host, QStringList& list) {
    if (!host)
        return false;
    const auto lines = dos::readTextLines(*host);
    if (!lines)
        return false;
    list.reserve(list.size() + static_cast<qsizetype>(lines->size()));
    for (const auto& line : *lines)
        list << QString::fromStdString(line);
    return true;
}

} // namespace

void removeWorkFile(const dos::World& world, const QString& dosPath) {
    if (const auto host = workFileHostPath(world, dosPath)) {
        std::error_code ec;
        fs::remove(*host, ec);
    }
}

bool loadListing(const QuillboxState& s, const dos::World& world, QStringList& list) {
    const bool ok = appendLines(workFileHostPath(world, s.fileArchivosLst), list);
    // Deleted even when reading failed, so that an old listing cannot pass for the result of a
    // later job.
    removeWorkFile(world, s.fileArchivosLst);
    return ok;
}

bool loadDirList(const QuillboxState& s, const dos::World& world, QStringList& list) {
    return appendLines(workFileHostPath(world, s.fileDirsTxt), list);
}

void deleteWorkFiles(const QuillboxState& s, const dos::World& world) {
    for (const QString* f : {&s.fileFilesExc, &s.fileErrorErr, &s.fileArchivosLst, &s.fileFilesTxt,
                             &s.fileBatch, &s.fileDirsTxt})
        removeWorkFile(world, *f);
}

} // namespace qb
