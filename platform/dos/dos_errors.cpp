/*
 * Translates host failures into a small set of DOS error numbers and gives those numbers their
 * text. A std::error_code is reduced to its errno value where its category allows that, and
 * errFromErrno then gathers several host causes under one DOS error.
 */
#include "platform/dos/dos_errors.h"

#include <cerrno>

namespace dos {

Err errFromErrno(int hostErrno) {
    switch (hostErrno) {
    case 0:
        return Err::None;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return Err::DiskFull;
    case ENAMETOOLONG:
    case EILSEQ:
        return Err::BadFileName;
    case ENXIO:
    case ENODEV:
        return Err::DeviceUnavailable;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
        return Err::PermissionDenied;
    case ENOMEDIUM:
    case ESTALE:
        return Err::DiskNotReady;
    case ENOENT:
    case ENOTDIR:
        return Err::PathNotFound;
    default:
        // EISDIR, EEXIST, ENOTEMPTY, EBUSY, ELOOP, EIO, EMFILE, ...: the file or path exists but
        // cannot be used the way it was asked for.
        return Err::PathFileAccess;
    }
}

Err errFromCode(const std::error_code& ec) {
    if (!ec)
        return Err::None;
    // The value is an errno number only in these two categories on a POSIX host; in another
    // category the same number would mean something else.
    if (ec.category() == std::generic_category() || ec.category() == std::system_category())
        return errFromErrno(ec.value());
    return Err::PathFileAccess;
}

std::string errText(Err e) {
    switch (e) {
    case Err::None:
        return "";
    case Err::DiskFull:
        return "Disk full";
    case Err::BadFileName:
        return "Bad file name";
    case Err::DeviceUnavailable:
        return "Device unavailable";
    case Err::PermissionDenied:
        return "Permission denied";
    case Err::DiskNotReady:
        return "Disk not ready";
    case Err::PathFileAccess:
        return "Path/File access error";
    case Err::PathNotFound:
        return "Path not found";
    }
    // Reached only by a value outside the enumerators, for instance one cast from an int.
    return "Error " + std::to_string(static_cast<int>(e));
}

} // namespace dos
