#include "console/devices/disk_error.h"

#include <cerrno>

#include "console/devices/device_error.h"

namespace console {

namespace {

// The table fills these members by position and all of them are int, so reordering them would swap
// results without a compile error.
struct ErrnoRow {
  int host;
  int read;    // open for input, read, list, change directory
  int write;   // create, write, replace
  int remove;  // delete, rename
};

// Anything not in the table is a device error (57).
constexpr ErrnoRow kErrnoTable[] = {
    {ENOENT, err::kFileNotFound, err::kPathNotFound, err::kFileNotFound},
    {ENOTDIR, err::kPathNotFound, err::kPathNotFound, err::kPathNotFound},
    {ELOOP, err::kPathNotFound, err::kPathNotFound, err::kPathNotFound},
    {ENAMETOOLONG, err::kBadFileName, err::kBadFileName, err::kBadFileName},
    {EINVAL, err::kBadFileName, err::kBadFileName, err::kBadFileName},
    {EILSEQ, err::kBadFileName, err::kBadFileName, err::kBadFileName},
    {EEXIST, err::kFileAlreadyExists, err::kFileAlreadyExists, err::kFileAlreadyExists},
    {EISDIR, err::kPathFileAccessError, err::kPathFileAccessError, err::kPathFileAccessError},
    {EACCES, err::kPathFileAccessError, err::kPermissionDenied, err::kPathFileAccessError},
    {EPERM, err::kPathFileAccessError, err::kPermissionDenied, err::kPathFileAccessError},
    {EROFS, err::kPermissionDenied, err::kPermissionDenied, err::kPermissionDenied},
    {ETXTBSY, err::kPathFileAccessError, err::kPathFileAccessError, err::kPathFileAccessError},
    {EBUSY, err::kPathFileAccessError, err::kPathFileAccessError, err::kPathFileAccessError},
    {ENOSPC, err::kDiskFull, err::kDiskFull, err::kDiskFull},
    {EDQUOT, err::kDiskFull, err::kDiskFull, err::kDiskFull},
    {EFBIG, err::kDiskFull, err::kDiskFull, err::kDiskFull},
    {EMFILE, err::kTooManyFiles, err::kTooManyFiles, err::kTooManyFiles},
    {ENFILE, err::kTooManyFiles, err::kTooManyFiles, err::kTooManyFiles},
    {EMLINK, err::kTooManyFiles, err::kTooManyFiles, err::kTooManyFiles},
    {EXDEV, err::kRenameAcrossDisks, err::kRenameAcrossDisks, err::kRenameAcrossDisks},
    {EIO, err::kDeviceIoError, err::kDeviceIoError, err::kDeviceIoError},
    {ENXIO, err::kDiskNotReady, err::kDiskNotReady, err::kDiskNotReady},
    {ENODEV, err::kDiskNotReady, err::kDiskNotReady, err::kDiskNotReady},
    {ENOMEDIUM, err::kDiskNotReady, err::kDiskNotReady, err::kDiskNotReady},
    {ESTALE, err::kDiskNotReady, err::kDiskNotReady, err::kDiskNotReady},
    {EMEDIUMTYPE, err::kDiskMediaError, err::kDiskMediaError, err::kDiskMediaError},
    {EUCLEAN, err::kDiskMediaError, err::kDiskMediaError, err::kDiskMediaError},
};

}  // namespace

// Scans from the top and answers from the first row that has the errno, so a second row for the
// same errno would have no effect.
int DiskErrorNumber(int hostErrno, DiskOp op) {
  for (const ErrnoRow& row : kErrnoTable) {
    if (row.host != hostErrno) continue;
    // There is no default case: an operation added to DiskOp without a case here would fall out of
    // the switch, scan on and end as a device error.
    switch (op) {
      case DiskOp::Read:
        return row.read;
      case DiskOp::Write:
        return row.write;
      case DiskOp::Remove:
        return row.remove;
    }
  }
  // Reached by an errno without a row, 0 included, so a raw host number is not handed back.
  return err::kDeviceIoError;
}

}  // namespace console
