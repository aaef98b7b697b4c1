#include "frontend/maintenance/contents/print_target.h"

#include "frontend/core/command_words.h"
#include "frontend/core/target_check.h"
#include "platform/dos/dos_world.h"

#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace qb {

namespace {

// DOS names match without regard to case, also for a file that does not exist yet; an existing file
// is also matched through links.
bool sameFile(const dos::World& world, const std::filesystem::path& host, const QString& target,
              const QString& dosPath) {
    const auto a = world.canonicalDos(target.toStdString());
    const auto b = world.canonicalDos(dosPath.toStdString());
    if (a && b && dos::equalsNoCase(*a, *b))
        return true;
    const auto other = world.toHost(dosPath.toStdString());
    std::error_code ec;
    return other && std::filesystem::equivalent(host, *other, ec);
}

} // namespace

dos::Err testPrintTarget(const dos::World& world, const QString& file, const QStringList& protectedFiles) {
    if (file.isEmpty() || !isSingleCommandWord(file))
        return dos::Err::BadFileName;
    const std::string name = file.toStdString();
    if (!dos::deviceName(name).empty())
        return dos::Err::None;
    const auto host = world.toHostForCreate(name);
    if (!host)
        return host.error();
    for (const QString& p : protectedFiles)
        if (!p.isEmpty() && sameFile(world, *host, file, p))
            return dos::Err::BadFileName;

    const int fd = ::open(host->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return dos::errFromErrno(errno);
    static const char kProbe[] = "Quillbox\r\n";
    dos::Err result = dos::Err::None;
    if (::write(fd, kProbe, sizeof kProbe - 1) != static_cast<ssize_t>(sizeof kProbe - 1))
        result = dos::errFromErrno(errno);
    // The file is left empty, as the job's redirection will find it.
    if (::ftruncate(fd, 0) != 0 && result == dos::Err::None && errno != EINVAL)
        result = dos::errFromErrno(errno);
    if (::close(fd) != 0 && result == dos::Err::None)
        result = dos::errFromErrno(errno);
    return result;
}

QString printTargetErrorMessage(dos::Err e, const QString& file) {
    if (e == dos::Err::DiskFull)
        return QStringLiteral("No hay espacio para imprimir en la \r\nunidad ") + file.left(2) +
               QStringLiteral("\r\n\r\nInserte un disco con espacio y vuelva\r\na intentar.\r\n");
    // The file-name message is the one the compress window shows for its target.
    return targetErrorMessage(e, QString());
}

} // namespace qb
