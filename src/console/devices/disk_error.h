#pragma once
// The DOS error numbers of failed host file calls.

namespace console {

// What a host call was doing when it failed: the same errno means different things.
enum class DiskOp { Read, Write, Remove };
// The DOS error number for a host errno.
int DiskErrorNumber(int hostErrno, DiskOp op);

}  // namespace console
