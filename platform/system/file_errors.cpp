#include "platform/system/file_errors.h"

#include <cerrno>
#include <string>

#include "platform/com/error.h"

namespace qm::sys {
namespace {

int VbFileError(int errnum) {
    switch (errnum) {
    case ENOENT:
        return com::err::kFileNotFound;
    case ENOTDIR:
        return com::err::kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
        return com::err::kPermissionDenied;
    case EIO:
        return com::err::kDeviceIO;
    case ENOSPC:
    case EDQUOT:
        return com::err::kDiskFull;
    default:
        return com::err::kPathFileAccess;
    }
}

} // namespace

void RaiseVbFileError(int number, TextView path, TextView source) {
    Text description = com::StdDescription(number);
    description += u": ";
    description += path;
    com::Raise(number, Text(source), std::move(description));
}

void RaiseTooLarge(TextView path, TextView source, size_t maxBytes) {
    Text description = u"ファイルが大きすぎて読み込めません (上限 ";
    description += com::FromUtf8(std::to_string(maxBytes >> 20));
    description += u" MiB): ";
    description += path;
    com::Raise(com::err::kOutOfMemory, Text(source), std::move(description));
}

void RaiseFileError(int errnum, TextView path, TextView source) {
    RaiseVbFileError(VbFileError(errnum), path, source);
}

void RaiseReadError(int errnum, TextView path, TextView source) {
    const int number = VbFileError(errnum);
    // Error 70's standard words speak of writing; a read refused says so.
    if (number == com::err::kPermissionDenied)
        com::Raise(number, Text(source),
                   u"読み込みできません (アクセスが拒否されました): " + Text(path));
    RaiseVbFileError(number, path, source);
}

} // namespace qm::sys
