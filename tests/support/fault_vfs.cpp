#include "support/fault_vfs.h"

#include <sqlite3.h>
#include <unistd.h>

#include "history/sql.h"

namespace testing_support {

namespace {

FaultVfs* g_active = nullptr;
sqlite3_vfs* g_real = nullptr;

// Our part of a file, the real VFS's own file right after it.
struct FaultFile {
  sqlite3_file base;
  bool database;
  sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};
static_assert(sizeof(FaultFile) % 8 == 0, "the real file must stay aligned");

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<FaultFile*>(f)->real(); }

int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
int Read(sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
  return Real(f)->pMethods->xRead(Real(f), data, amount, offset);
}
int Write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
  if (g_active && g_active->Take({false, reinterpret_cast<FaultFile*>(f)->database})) return SQLITE_IOERR_WRITE;
  return Real(f)->pMethods->xWrite(Real(f), data, amount, offset);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); }
int Sync(sqlite3_file* f, int flags) {
  if (g_active && g_active->Take({true, reinterpret_cast<FaultFile*>(f)->database})) return SQLITE_IOERR_FSYNC;
  return Real(f)->pMethods->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
int CheckReservedLock(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
int FileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) { return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags); }
void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int remove) { return Real(f)->pMethods->xShmUnmap(Real(f), remove); }
int Fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
  return Real(f)->pMethods->xFetch(Real(f), offset, amount, out);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) { return Real(f)->pMethods->xUnfetch(Real(f), offset, page); }

const sqlite3_io_methods kMethods = {3,        Close,       Read,      Write,           Truncate,
                                     Sync,     FileSize,    Lock,      Unlock,          CheckReservedLock,
                                     FileControl, SectorSize, DeviceCharacteristics, ShmMap, ShmLock,
                                     ShmBarrier, ShmUnmap,  Fetch,     Unfetch};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  auto* file = reinterpret_cast<FaultFile*>(f);
  file->base.pMethods = nullptr;
  file->database = (flags & SQLITE_OPEN_MAIN_DB) != 0;
  const int code = g_real->xOpen(g_real, name, file->real(), flags, outFlags);
  // The real file's methods must have every member ours forward to.
  if (code == SQLITE_OK && file->real()->pMethods) {
    if (file->real()->pMethods->iVersion < 3) {
      file->real()->pMethods->xClose(file->real());
      return SQLITE_CANTOPEN;
    }
    file->base.pMethods = &kMethods;
  }
  return code;
}

}  // namespace

struct FaultVfs::Registration {
  sqlite3_vfs vfs{};
};

FaultVfs::FaultVfs(Fault fault, long at) : registration_(std::make_unique<Registration>()), fault_(fault), at_(at) {
  if (g_active != nullptr) return;
  g_real = sqlite3_vfs_find(nullptr);
  if (g_real == nullptr) return;
  sqlite3_vfs& vfs_ = registration_->vfs;
  vfs_ = *g_real;
  vfs_.iVersion = 2;  // no system calls to swap
  vfs_.pNext = nullptr;
  vfs_.zName = kName;
  vfs_.szOsFile = static_cast<int>(sizeof(FaultFile)) + g_real->szOsFile;
  vfs_.xOpen = Open;
  // Everything else is the real VFS's own, called with it.
  vfs_.pAppData = g_real->pAppData;
  vfs_.xDelete = [](sqlite3_vfs*, const char* name, int sync) { return g_real->xDelete(g_real, name, sync); };
  vfs_.xAccess = [](sqlite3_vfs*, const char* name, int flags, int* out) { return g_real->xAccess(g_real, name, flags, out); };
  vfs_.xFullPathname = [](sqlite3_vfs*, const char* name, int size, char* out) {
    return g_real->xFullPathname(g_real, name, size, out);
  };
  vfs_.xDlOpen = [](sqlite3_vfs*, const char* name) { return g_real->xDlOpen(g_real, name); };
  vfs_.xDlError = [](sqlite3_vfs*, int size, char* out) { g_real->xDlError(g_real, size, out); };
  vfs_.xDlSym = [](sqlite3_vfs*, void* handle, const char* symbol) { return g_real->xDlSym(g_real, handle, symbol); };
  vfs_.xDlClose = [](sqlite3_vfs*, void* handle) { g_real->xDlClose(g_real, handle); };
  vfs_.xRandomness = [](sqlite3_vfs*, int size, char* out) { return g_real->xRandomness(g_real, size, out); };
  vfs_.xSleep = [](sqlite3_vfs*, int micro) { return g_real->xSleep(g_real, micro); };
  vfs_.xCurrentTime = [](sqlite3_vfs*, double* out) { return g_real->xCurrentTime(g_real, out); };
  vfs_.xGetLastError = [](sqlite3_vfs*, int size, char* out) { return g_real->xGetLastError(g_real, size, out); };
  vfs_.xCurrentTimeInt64 = [](sqlite3_vfs*, sqlite3_int64* out) { return g_real->xCurrentTimeInt64(g_real, out); };
  // Not the default: only the wrapper's connections are to come through it.
  if (sqlite3_vfs_register(&vfs_, 0) != SQLITE_OK) return;
  history::UseVfsForTests(kName);
  g_active = this;
  registered_ = true;
}

FaultVfs::~FaultVfs() {
  if (!registered_) return;
  history::UseVfsForTests("");
  g_active = nullptr;
  sqlite3_vfs_unregister(&registration_->vfs);
}

bool FaultVfs::Take(Step step) {
  steps_.push_back(step);
  if (fault_ == Fault::none || static_cast<long>(steps_.size()) != at_) return false;
  fired_ = true;
  if (fault_ == Fault::crash) ::_exit(kCrashStatus);  // no unwinding, no flush: as a kill -9
  return true;
}

}  // namespace testing_support
