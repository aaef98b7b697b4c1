/*
 * Tests whether an archive name can be written on its drive, and turns a failure into the message
 * for the user. testTarget screens the name as text, has the world resolve it to a host path, and
 * only then tries real open calls, whose errno becomes a dos::Err. reportTargetError takes such an
 * error and shows the text targetErrorMessage picks for it, or nothing when that text is empty.
 */
#include "frontend/core/target_check.h"

#include "frontend/core/command_words.h"
#include "frontend/core/messages.h"
#include "platform/dos/dos_world.h"

#include <QStringList>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace qb {

namespace {

// Reads errno, so it must be called straight after the failed call, before another library call
// can overwrite it.
dos::Err lastError() {
    return dos::errFromErrno(errno);
}

QString lines(std::initializer_list<const char*> parts, bool crlfAfterLast) {
    QStringList l;
    for (const char* p : parts)
        l << QString::fromUtf8(p);
    QString text = l.join(QStringLiteral("\r\n"));
    if (crlfAfterLast)
        text += QStringLiteral("\r\n");
    return text;
}

} // namespace

dos::Err testTarget(const dos::World& world, const QString& target) {
    if (target.isEmpty() || !isSingleCommandWord(target) || readsAsSwitchOrList(target))
        return dos::Err::BadFileName;
    // The world's own error is passed on unchanged, so a bad drive and a bad name can still get
    // different codes.
    const auto host = world.toHostForCreate(target.toStdString());
    if (!host)
        return host.error();
    const std::string path = host->string();

    // An existing archive is only opened for appending: the archiver adds to it afterwards.
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return dos::Err::None;
    }
    // Only a missing file goes on to the creation test. Any other error, such as a read-only file,
    // is already the answer.
    if (errno != ENOENT)
        return lastError();

    // O_EXCL makes this fail if the file has appeared since the first open, so the probe line and
    // the unlink below do not hit somebody else's file.
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return lastError();
    static const char kProbe[] = "Quillbox\r\n";
    dos::Err result = dos::Err::None;
    // Real bytes are written because an empty file can often still be created on a full disk. The
    // terminating zero is left out, which makes 10 bytes.
    if (::write(fd, kProbe, sizeof kProbe - 1) != static_cast<ssize_t>(sizeof kProbe - 1))
        result = lastError();
    // A delayed write error may surface only at close. An error already found by the write is
    // kept, as it came first.
    if (::close(fd) != 0 && result == dos::Err::None)
        result = lastError();
    ::unlink(path.c_str());
    return result;
}

QString targetErrorMessage(dos::Err e, const QString& driveText) {
    switch (e) {
    case dos::Err::DiskFull:
        return QStringLiteral("No hay espacio para comprimir en la \r\nunidad ") + driveText.left(2) +
               QStringLiteral("\r\n\r\n") +
               lines({"Inserte un disco con espacio y vuelva", "a intentar."}, true);
    case dos::Err::BadFileName:
    case dos::Err::DeviceUnavailable:
    case dos::Err::PermissionDenied:
    case dos::Err::DiskNotReady:
    case dos::Err::PathFileAccess:
    case dos::Err::PathNotFound:
        return lines({"El nombre del archivo es incorrecto.", "",
                      "Digite el nombre del archivo, según la normas", "del DOS.",
                      "Si es hacia una unidad de disco flexible",
                      "asegurese que este desprotegida, que exista",
                      "un disquette en ella y que la unidad este disponible."},
                     false);
    case dos::Err::None:
        break;
    }
    return QString();
}

bool reportTargetError(dos::Err e, const QString& driveText) {
    const QString text = targetErrorMessage(e, driveText);
    if (text.isEmpty())
        return false;
    showMessage(kMessageTitle, text, MsgIcon::Exclamation);
    return true;
}

} // namespace qb
