/*
 * Turns the errno of a failed system call into a VB error number and raises it with a fault that
 * carries the path. The errno entry points translate first and then share one raiser, which picks
 * the fault from the number; a refused read and an oversized file pass their own fault to
 * com::Raise directly.
 */
#include "platform/system/file_errors.h"

#include <cerrno>

#include "platform/com/error.h"

namespace qm::sys {
namespace {

// Several errno values share one number, so the original cause is lost here; an unlisted one, 0
// included, becomes kPathFileAccess.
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

// The fault of a file error with the file's path; the sentence is the number's standard
// description followed by the path.
com::FaultKind FileFaultKind(int number) {
    switch (number) {
    case com::err::kFileNotFound:
        return com::FaultKind::FileNotFoundAt;
    case com::err::kPathNotFound:
        return com::FaultKind::PathNotFoundAt;
    case com::err::kPermissionDenied:
        return com::FaultKind::PermissionDeniedAt;
    case com::err::kDeviceIO:
        return com::FaultKind::DeviceIoAt;
    case com::err::kDiskFull:
        return com::FaultKind::DiskFullAt;
    // VbFileError never yields this number; it arrives only when a caller passes it to
    // RaiseVbFileError.
    case com::err::kFileExists:
        return com::FaultKind::FileExistsAt;
    // Only the fault falls back here: the raised error keeps the number it was given.
    default:
        return com::FaultKind::PathFileAccessAt;
    }
}

} // namespace

void RaiseVbFileError(int number, TextView path, TextView source) {
    com::Raise(number, Text(source), com::Fault(FileFaultKind(number), {path}));
}

// The shift gives the bound in whole MiB, rounded down: 1572864 bytes shows as 1.
void RaiseTooLarge(TextView path, TextView source, size_t maxBytes) {
    com::Raise(com::err::kOutOfMemory, Text(source),
               com::Fault(com::FaultKind::FileTooLarge,
                          {com::Fault::Arg::Number(static_cast<long long>(maxBytes >> 20)), path}));
}

void RaiseFileError(int errnum, TextView path, TextView source) {
    RaiseVbFileError(VbFileError(errnum), path, source);
}

void RaiseReadError(int errnum, TextView path, TextView source) {
    const int number = VbFileError(errnum);
    // Error 70's standard words speak of writing; a read refused says so.
    if (number == com::err::kPermissionDenied)
        com::Raise(number, Text(source), com::Fault(com::FaultKind::ReadRefused, {path}));
    RaiseVbFileError(number, path, source);
}

} // namespace qm::sys
