#include "console/devices/disk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <random>
#include <system_error>

#include "console/devices/regular_file.h"
#include "console/format/error.h"

namespace console {

namespace fs = std::filesystem;

namespace {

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

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool IEquals(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Upper(x) == Upper(y); });
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsWildcard(char c) { return c == '*' || c == '?'; }

// Characters a DOS name can hold (the point is handled apart). Bytes above 126 are refused:
// they would reach the host in no agreed encoding.
bool IsNameChar(char ch) {
  const auto c = static_cast<unsigned char>(ch);
  if (c <= ' ' || c >= 127) return false;
  return std::string_view("\"*+,./:;<=>?[\\]|").find(ch) == std::string_view::npos;
}

enum class NameStatus { Ok, Empty, Bad };

// Checks one name and cuts it to 8.3 as DOS did. Empty: nothing before the point (".MAL").
NameStatus CheckName(std::string_view in, bool wildcards, std::string* out) {
  const size_t dot = in.find('.');
  const std::string_view base = in.substr(0, dot);
  const std::string_view ext = dot == std::string_view::npos ? std::string_view() : in.substr(dot + 1);
  const auto valid = [wildcards](std::string_view part) {
    return std::all_of(part.begin(), part.end(),
                       [wildcards](char c) { return IsNameChar(c) || (wildcards && IsWildcard(c)); });
  };
  if (!valid(base) || !valid(ext)) return NameStatus::Bad;
  if (base.empty()) return NameStatus::Empty;
  if (out) {
    *out = std::string(base.substr(0, 8));
    if (!ext.empty()) *out += "." + std::string(ext.substr(0, 3));
  }
  return NameStatus::Ok;
}

bool HasWildcard(std::string_view s) { return std::any_of(s.begin(), s.end(), IsWildcard); }

// A host name the program can see: a DOS name as it stands, nothing to cut.
bool IsHostDosName(const std::string& name) {
  std::string cut;
  return CheckName(name, false, &cut) == NameStatus::Ok && cut == name;
}

// The 11-character name-and-extension form DOS matched patterns in: a * fills the rest of its
// part with ?, and a ? matches any character or the blank padding.
void FcbField(std::string& out, std::string_view part, size_t width) {
  size_t n = 0;
  for (char c : part) {
    if (n == width) break;
    if (c == '*') {
      out.append(width - n, '?');
      n = width;
      break;
    }
    out.push_back(Upper(c));
    ++n;
  }
  out.append(width - n, ' ');
}

std::string Fcb(std::string_view name) {
  const size_t dot = name.find('.');
  std::string out;
  FcbField(out, name.substr(0, dot), 8);
  FcbField(out, dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1), 3);
  return out;
}

bool FcbMatch(const std::string& pattern, const std::string& name) {
  for (size_t i = 0; i < pattern.size(); ++i)
    if (pattern[i] != '?' && pattern[i] != name[i]) return false;
  return true;
}

fs::path Canonical(const fs::path& p) {
  std::error_code ec;
  fs::path c = fs::canonical(p, ec);
  return ec ? p : c;
}

bool Inside(const fs::path& rootCanonical, const fs::path& p) {
  std::error_code ec;
  const fs::path c = fs::canonical(p, ec);
  if (ec) return false;
  return std::mismatch(rootCanonical.begin(), rootCanonical.end(), c.begin(), c.end()).first ==
         rootCanonical.end();
}

bool IsReady(const fs::path& root) {
  std::error_code ec;
  return fs::is_directory(root, ec);
}

// What a host entry is to the program: true a directory, false a file, nullopt nothing (absent,
// a device or pipe, a broken link, or a link that leads out of the drive).
std::optional<bool> Kind(const fs::path& p, const fs::path& rootCanonical) {
  std::error_code ec;
  const fs::file_status own = fs::symlink_status(p, ec);
  if (ec || !fs::exists(own)) return std::nullopt;
  fs::file_status st = own;
  if (fs::is_symlink(own)) {
    if (!Inside(rootCanonical, p)) return std::nullopt;
    st = fs::status(p, ec);
    if (ec) return std::nullopt;
  }
  if (fs::is_directory(st)) return true;
  if (fs::is_regular_file(st)) return false;
  return std::nullopt;
}

struct HostEntry {
  std::string name;  // as the host spells it
  bool isDirectory;
};

// Looks a checked DOS name up without regard to case: the host's exact spelling first, else the
// first entry in name order that differs only in case.
std::optional<HostEntry> Find(const fs::path& dir, const std::string& wanted,
                              const fs::path& rootCanonical) {
  if (auto k = Kind(dir / wanted, rootCanonical)) return HostEntry{wanted, *k};
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string n = it->path().filename().string();
    if (IEquals(n, wanted)) names.push_back(std::move(n));
  }
  std::sort(names.begin(), names.end());
  for (const std::string& n : names)
    if (auto k = Kind(dir / n, rootCanonical)) return HostEntry{n, *k};
  return std::nullopt;
}

fs::path Join(const fs::path& root, const std::vector<std::string>& parts) {
  fs::path p = root;
  for (const std::string& s : parts) p /= s;
  return p;
}

// Follows directory parts from `at`, never above the root; nullopt when one is missing or is
// not a name.
std::optional<std::vector<std::string>> Walk(const fs::path& root, const fs::path& rootCanonical,
                                             std::vector<std::string> at,
                                             const std::vector<std::string>& parts) {
  // The current directory may have gone since it was chosen.
  if (!at.empty() && Kind(Join(root, at), rootCanonical) != std::optional<bool>(true))
    return std::nullopt;
  for (const std::string& part : parts) {
    if (part == ".") continue;
    if (part == "..") {
      if (!at.empty()) at.pop_back();
      continue;
    }
    std::string name;
    if (CheckName(part, false, &name) != NameStatus::Ok) return std::nullopt;
    const auto e = Find(Join(root, at), name, rootCanonical);
    if (!e || !e->isDirectory) return std::nullopt;
    at.push_back(e->name);
  }
  return at;
}

// A name taken apart: drive letter (0 for none), whether it starts at the root, the directory
// parts and the last part.
struct NameParts {
  char letter = 0;
  bool absolute = false;
  std::vector<std::string> dirs;
  std::string leaf;
};

NameParts Split(std::string_view text) {
  NameParts p;
  if (text.size() >= 2 && text[1] == ':' && Upper(text[0]) >= 'A' && Upper(text[0]) <= 'Z') {
    p.letter = Upper(text[0]);
    text.remove_prefix(2);
  }
  p.absolute = !text.empty() && IsSeparator(text[0]);
  std::string part;
  for (char c : text) {
    if (IsSeparator(c)) {
      if (!part.empty()) p.dirs.push_back(part);
      part.clear();
    } else {
      part.push_back(c);
    }
  }
  p.leaf = part;
  return p;
}

// Where a name's directory is on the host; 76 when a directory on the way is missing.
struct Place {
  fs::path directory;
  fs::path rootCanonical;
};

Place DirectoryOf(const fs::path& root, const std::vector<std::string>& current, const NameParts& parts) {
  Place place;
  place.rootCanonical = Canonical(root);
  const auto at = Walk(root, place.rootCanonical, parts.absolute ? std::vector<std::string>() : current,
                       parts.dirs);
  if (!at) Raise(err::kPathNotFound);
  place.directory = Join(root, *at);
  return place;
}

// A file name resolved the way every file operation resolves it: a name DOS would refuse is 64,
// then the drive must be ready, then a name that is only an extension gives `emptyError`, then
// the directories on the way must be there (76).
struct Resolved {
  NameParts parts;
  std::string leaf;  // the name as an 8.3 name
  fs::path root;
  Place place;
};

template <class ReadyDrive>
Resolved Resolve(std::string_view name, bool wildcards, int emptyError, ReadyDrive ready) {
  Resolved r;
  r.parts = Split(name);
  const NameStatus status = CheckName(r.parts.leaf, wildcards, &r.leaf);
  if (status == NameStatus::Bad) Raise(err::kBadFileName);
  const auto& drive = ready(r.parts.letter);
  if (status == NameStatus::Empty) Raise(emptyError);
  r.root = drive.root;
  r.place = DirectoryOf(drive.root, drive.current, r.parts);
  return r;
}

// A directory that may not be written is a write-protected disk. Its mode bits decide, so a
// program run by root sees the protection too.
void RefuseIfWriteProtected(const fs::path& directory) {
  struct stat st {};
  if (::stat(directory.c_str(), &st) == 0 && !(st.st_mode & S_IWUSR)) Raise(err::kPermissionDenied);
}

mode_t CurrentUmask() {
  const mode_t m = ::umask(0);
  ::umask(m);
  return m;
}

// Closes a descriptor when it goes out of scope.
struct Fd {
  int fd = -1;
  Fd() = default;
  explicit Fd(int f) : fd(f) {}
  Fd(Fd&& o) noexcept : fd(o.fd) { o.fd = -1; }
  Fd& operator=(Fd&& o) noexcept {
    if (this != &o) {
      reset();
      fd = o.fd;
      o.fd = -1;
    }
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { reset(); }
  void reset() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
};

// Opens what a path inside the drive leads to, one directory at a time from the root and never
// through a link: the path is made canonical and checked to stay inside first, so a link put in
// its place after that check makes the open fail instead of leading out of the drive.
// -1 with errno set (EXDEV when the path leads outside the drive).
int OpenInside(const fs::path& rootCanonical, const fs::path& path, int flags, mode_t mode = 0) {
  std::error_code ec;
  const fs::path target = fs::canonical(path, ec);
  if (ec) {
    errno = ec.value();
    return -1;
  }
  const auto [rootEnd, targetAt] =
      std::mismatch(rootCanonical.begin(), rootCanonical.end(), target.begin(), target.end());
  if (rootEnd != rootCanonical.end()) {
    errno = EXDEV;
    return -1;
  }
  std::vector<std::string> parts;
  for (auto it = targetAt; it != target.end(); ++it)
    if (!it->empty()) parts.push_back(it->string());
  Fd at(::open(rootCanonical.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (at.fd < 0) return -1;
  if (parts.empty()) return ::openat(at.fd, ".", flags | O_CLOEXEC, mode);
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    Fd next(::openat(at.fd, parts[i].c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (next.fd < 0) return -1;
    at = std::move(next);
  }
  return ::openat(at.fd, parts.back().c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
}

// The same directory (device and inode) as the descriptor holds.
bool SameEntry(int fd, int otherFd) {
  struct stat a {}, b {};
  return ::fstat(fd, &a) == 0 && ::fstat(otherFd, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A host entry the program does not show (a pipe, a device, a socket, a link leading out of the
// drive or nowhere) stands under the name: it is never replaced by a save.
bool HiddenEntryThere(int dirFd, const std::string& name, const fs::path& directory, const fs::path& rootCanonical) {
  struct stat st {};
  if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (S_ISREG(st.st_mode)) return false;
  if (S_ISLNK(st.st_mode)) return Kind(directory / name, rootCanonical) != std::optional<bool>(false);
  return true;
}

// Anything at all under the name, in any spelling: a file, a directory, a pipe, a link, a link
// to nowhere.
bool NameTaken(const fs::path& directory, const std::string& name) {
  std::error_code ec;
  for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec))
    if (IEquals(it->path().filename().string(), name)) return true;
  return false;
}

std::string TempName() {
  static std::mt19937_64 random{std::random_device{}()};
  static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string name = ".tv-";
  for (int i = 0; i < 10; ++i) name.push_back(kChars[random() % (sizeof kChars - 1)]);
  return name;
}

class HostInputFile final : public InputFile {
 public:
  explicit HostInputFile(std::string data) : data_(std::move(data)) {
    // Byte 26 ends the file: nothing after it is read.
    const size_t eof = data_.find('\x1a');
    if (eof != std::string::npos) data_.resize(eof);
  }
  int Peek() override { return pos_ < data_.size() ? static_cast<unsigned char>(data_[pos_]) : -1; }
  int Get() override { return pos_ < data_.size() ? static_cast<unsigned char>(data_[pos_++]) : -1; }
  bool AtEnd() override { return pos_ >= data_.size(); }

 private:
  std::string data_;
  size_t pos_ = 0;
};

// The new contents are kept until Close, which writes them whole to an unnamed file in the
// target's directory (it has no name until it is complete, so a program killed while writing
// leaves nothing behind), gives it a temporary name and renames that over the target: the old
// file stays as it was until then, and a failed Close can be tried again from the start.
class HostOutputFile final : public OutputFile {
 public:
  // replace false: a file that may only come under a free name (58 when it is taken by then).
  HostOutputFile(fs::path root, fs::path directory, std::string name, Fd dir, mode_t mode, bool replace)
      : root_(std::move(root)), directory_(std::move(directory)), name_(std::move(name)), dir_(std::move(dir)),
        mode_(mode), replace_(replace) {}
  ~HostOutputFile() override { Discard(); }
  HostOutputFile(const HostOutputFile&) = delete;
  HostOutputFile& operator=(const HostOutputFile&) = delete;

  int Column() const override { return column_; }
  int Width() const override { return 0; }
  void Write(std::string_view bytes) override {
    if (closed_) Raise(err::kBadFileNumber);
    data_.append(bytes);
    column_ += static_cast<int>(bytes.size());
  }
  void LineEnd() override {
    if (closed_) Raise(err::kBadFileNumber);
    data_ += "\r\n";
    column_ = 1;
  }

  void Close() override {
    if (closed_) return;
    // A Retry after another disk was put in finds another directory under the name: the file
    // then goes to the disk that is there now.
    FollowDirectory();
    const fs::path rootCanonical = Canonical(root_);
    // Taken since the open: the next free name is wanted, not a refusal of this one.
    if (!replace_ && NameTaken(directory_, name_)) Raise(err::kFileAlreadyExists);
    if (HiddenEntryThere(dir_.fd, name_, directory_, rootCanonical)) Raise(err::kBadFileName);
    NewFile();
    size_t done = 0;
    while (done < data_.size()) {
      const ssize_t n = ::write(file_.fd, data_.data() + done, data_.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) Fail(errno);
      if (n == 0) Fail(EIO);
      done += static_cast<size_t>(n);
    }
    if (::fsync(file_.fd) < 0) Fail(errno);
    if (!replace_) {
      PutUnderFreeName();
      return;
    }
    if (!named_) {
      // Linked in only now that it is whole.
      const std::string self = "/proc/self/fd/" + std::to_string(file_.fd);
      std::string temp = TempName();
      while (::linkat(AT_FDCWD, self.c_str(), dir_.fd, temp.c_str(), AT_SYMLINK_FOLLOW) < 0) {
        if (errno != EEXIST) Fail(errno);
        temp = TempName();
      }
      temp_ = temp;
    }
    if (::renameat(dir_.fd, temp_.c_str(), dir_.fd, name_.c_str()) < 0) Fail(errno);
    temp_.clear();
    ::fsync(dir_.fd);
    file_.reset();
    closed_ = true;
  }

 private:
  // Gives the space back, so a Retry after freeing room starts clean.
  [[noreturn]] void Fail(int hostErrno) {
    Discard();
    if (!IsReady(root_)) Raise(err::kDiskNotReady);
    Raise(DiskErrorNumber(hostErrno, DiskOp::Write));
  }

  // The whole file comes under its name only if nothing holds that name: neither a link nor a
  // rename here ever replaces an entry or follows a link.
  void PutUnderFreeName() {
    if (!named_) {
      const std::string self = "/proc/self/fd/" + std::to_string(file_.fd);
      if (::linkat(AT_FDCWD, self.c_str(), dir_.fd, name_.c_str(), AT_SYMLINK_FOLLOW) < 0) Fail(errno);
    } else if (::renameat2(dir_.fd, temp_.c_str(), dir_.fd, name_.c_str(), RENAME_NOREPLACE) < 0) {
      if (errno != EINVAL && errno != ENOSYS) Fail(errno);
      // A file system without the no-replace rename: a second link, which never replaces either.
      if (::linkat(dir_.fd, temp_.c_str(), dir_.fd, name_.c_str(), 0) < 0) Fail(errno);
      ::unlinkat(dir_.fd, temp_.c_str(), 0);
    }
    temp_.clear();
    ::fsync(dir_.fd);
    file_.reset();
    closed_ = true;
  }

  void Discard() {
    if (!temp_.empty() && dir_.fd >= 0) ::unlinkat(dir_.fd, temp_.c_str(), 0);
    temp_.clear();
    file_.reset();
  }

  void FollowDirectory() {
    if (!IsReady(root_)) Raise(err::kDiskNotReady);
    Fd now(OpenInside(Canonical(root_), directory_, O_RDONLY | O_DIRECTORY));
    if (now.fd < 0) {
      if (!IsReady(root_)) Raise(err::kDiskNotReady);
      Raise(errno == EXDEV ? err::kPathNotFound : DiskErrorNumber(errno, DiskOp::Write));
    }
    if (!SameEntry(now.fd, dir_.fd)) dir_ = std::move(now);
  }

  // An unnamed file where the file system has them (and /proc can name it for linkat), else
  // one under a temporary name.
  void NewFile() {
    static const bool procFds = ::access("/proc/self/fd", X_OK) == 0;
    errno = EOPNOTSUPP;
    file_ = Fd(procFds ? ::openat(dir_.fd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode_) : -1);
    named_ = false;
    if (file_.fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
      named_ = true;
      for (;;) {
        std::string temp = TempName();
        file_ = Fd(::openat(dir_.fd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode_));
        if (file_.fd >= 0) {
          temp_ = temp;
          break;
        }
        if (errno != EEXIST) break;
      }
    }
    if (file_.fd < 0) Fail(errno);
    ::fchmod(file_.fd, mode_);
  }

  fs::path root_;
  fs::path directory_;  // where the target is, as a path (to follow a change of disk)
  std::string name_;    // the target's name there
  Fd dir_;
  mode_t mode_;
  bool replace_;
  Fd file_;
  bool named_ = false;
  std::string temp_;    // a temporary name in use, if any
  bool closed_ = false;
  std::string data_;
  int column_ = 1;
};

}  // namespace

int DiskErrorNumber(int hostErrno, DiskOp op) {
  for (const ErrnoRow& row : kErrnoTable) {
    if (row.host != hostErrno) continue;
    switch (op) {
      case DiskOp::Read:
        return row.read;
      case DiskOp::Write:
        return row.write;
      case DiskOp::Remove:
        return row.remove;
    }
  }
  return err::kDeviceIoError;
}

std::optional<std::pair<char, fs::path>> ParseDriveOption(std::string_view text) {
  if (text.size() < 3) return std::nullopt;
  const char letter = Upper(text[0]);
  if (letter < 'A' || letter > 'Z') return std::nullopt;
  size_t pos = 1;
  if (text[pos] == ':') ++pos;
  if (pos >= text.size() || text[pos] != '=' || pos + 1 >= text.size()) return std::nullopt;
  return std::make_pair(letter, fs::path(std::string(text.substr(pos + 1))));
}

Disk::Disk(std::map<char, fs::path> drives, char defaultDrive) : defaultDrive_('C') {
  for (auto& [letter, dir] : drives) {
    const char l = Upper(letter);
    if (l < 'A' || l > 'Z') continue;
    std::error_code ec;
    fs::path absolute = fs::absolute(dir, ec);
    drives_[l].root = ec ? dir : absolute;
  }
  if (!drives_.count('C')) {
    std::error_code ec;
    drives_['C'].root = fs::current_path(ec);
  }
  if (drives_.count(Upper(defaultDrive))) defaultDrive_ = Upper(defaultDrive);
}

const Disk::Drive& Disk::ReadyDrive(char letter) const {
  const auto it = drives_.find(letter ? Upper(letter) : defaultDrive_);
  if (it == drives_.end()) Raise(err::kBadFileName);
  if (!IsReady(it->second.root)) Raise(err::kDiskNotReady);
  return it->second;
}

void Disk::SelectDrive(int number) {
  if (number < 0 || number > 25) return;
  const char letter = static_cast<char>('A' + number);
  if (drives_.count(letter)) defaultDrive_ = letter;
}

int Disk::ChangeDirectory(std::string_view path) {
  constexpr int kPathNotFound = 3;
  const NameParts parts = Split(path);
  const auto it = drives_.find(parts.letter ? parts.letter : defaultDrive_);
  if (it == drives_.end()) return kPathNotFound;
  Drive& drive = it->second;
  if (!IsReady(drive.root)) Raise(err::kDiskNotReady);
  std::vector<std::string> steps = parts.dirs;
  if (!parts.leaf.empty()) steps.push_back(parts.leaf);
  // Nothing at all ("" or "C:") names no directory; "\" is the root.
  if (!parts.absolute && steps.empty()) return kPathNotFound;
  const auto at = Walk(drive.root, Canonical(drive.root),
                       parts.absolute ? std::vector<std::string>() : drive.current, steps);
  if (!at) return kPathNotFound;
  drive.current = *at;
  return 0;
}

std::string Disk::CurrentDirectoryText(char drive) const {
  const char letter = Upper(drive);
  std::string text{letter, ':', '\\'};
  const auto it = drives_.find(letter);
  if (it == drives_.end()) return text;
  for (size_t i = 0; i < it->second.current.size(); ++i) {
    if (i) text += '\\';
    text += it->second.current[i];
  }
  return text;
}

namespace {

// What a bounded read of an ordinary file gives the program, or the error it raises.
std::unique_ptr<InputFile> InputFrom(RegularFileRead read) {
  switch (read.status) {
    case RegularFileRead::Status::Ok:
      break;
    case RegularFileRead::Status::Directory:
      Raise(err::kPathFileAccessError);
    case RegularFileRead::Status::NotRegular:
      Raise(err::kFileNotFound);  // pipes and devices are not files here
    case RegularFileRead::Status::TooLarge:
      Raise(err::kPathFileAccessError);  // far larger than any roster or help text
    case RegularFileRead::Status::HostError:
      Raise(DiskErrorNumber(read.hostErrno, DiskOp::Read));
  }
  return std::make_unique<HostInputFile>(std::move(read.bytes));
}

}  // namespace

std::unique_ptr<InputFile> Disk::OpenForInput(std::string_view name) {
  // A name that is only an extension names no file there can be.
  const Resolved r = Resolve(name, false, err::kFileNotFound, [this](char l) -> const Drive& { return ReadyDrive(l); });
  const std::string& leaf = r.leaf;
  const Place& place = r.place;
  const auto e = Find(place.directory, leaf, place.rootCanonical);
  if (!e) Raise(err::kFileNotFound);
  if (e->isDirectory) Raise(err::kPathFileAccessError);
  const Fd fd(OpenInside(place.rootCanonical, place.directory / e->name, O_RDONLY | O_NOCTTY | O_NONBLOCK));
  if (fd.fd < 0) {
    // Changed into a link that leads out since it was looked up: not there.
    if (errno == EXDEV || errno == ELOOP) Raise(err::kFileNotFound);
    Raise(DiskErrorNumber(errno, DiskOp::Read));
  }
  return InputFrom(ReadRegularFile(fd.fd));
}

std::unique_ptr<InputFile> Disk::OpenHelpFile(std::string_view name) {
  try {
    return OpenForInput(name);
  } catch (const DeviceError& e) {
    if (e.number() != err::kFileNotFound) throw;
    const NameParts parts = Split(name);
    std::string leaf;
    // Only a plain name is looked for elsewhere: one with a drive or a path means that place.
    if (parts.letter || parts.absolute || !parts.dirs.empty() ||
        CheckName(parts.leaf, false, &leaf) != NameStatus::Ok)
      throw;
    for (const fs::path& dir : helpDirs_) {
      const auto found = Find(dir, leaf, Canonical(dir));
      if (found && !found->isDirectory) return InputFrom(ReadRegularFile((dir / found->name).string()));
    }
    throw;
  }
}

std::unique_ptr<OutputFile> Disk::OpenForOutput(std::string_view name) { return OpenOutput(name, true, 0666); }

std::unique_ptr<OutputFile> Disk::OpenForNewOutput(std::string_view name, unsigned permissions) {
  return OpenOutput(name, false, static_cast<mode_t>(permissions & 0777));
}

std::unique_ptr<OutputFile> Disk::OpenOutput(std::string_view name, bool replace, unsigned permissions) {
  const Resolved r = Resolve(name, false, err::kBadFileName, [this](char l) -> const Drive& { return ReadyDrive(l); });
  const std::string& leaf = r.leaf;
  const Place& place = r.place;
  // Everything below goes through the directory itself, not its path.
  Fd dir(OpenInside(place.rootCanonical, place.directory, O_RDONLY | O_DIRECTORY));
  if (dir.fd < 0) Raise(errno == EXDEV || errno == ELOOP ? err::kPathNotFound : DiskErrorNumber(errno, DiskOp::Write));
  // A directory that may not be written is a write-protected disk. Its mode bits decide, so a
  // program run by root sees the protection too.
  struct stat dirStat {};
  if (::fstat(dir.fd, &dirStat) == 0 && !(dirStat.st_mode & S_IWUSR)) Raise(err::kPermissionDenied);

  mode_t mode = static_cast<mode_t>(permissions) & ~CurrentUmask();
  std::string hostName = leaf;
  if (!replace && NameTaken(place.directory, leaf)) {
    Raise(err::kFileAlreadyExists);
  } else if (const auto e = Find(place.directory, leaf, place.rootCanonical)) {
    if (e->isDirectory) Raise(err::kPathFileAccessError);
    struct stat st {};
    if (::fstatat(dir.fd, e->name.c_str(), &st, 0) == 0) {
      // A read-only file is refused as DOS refused it, even to a user who could replace it.
      if (!(st.st_mode & S_IWUSR)) Raise(err::kPathFileAccessError);
      mode = st.st_mode & 07777;
    }
    hostName = e->name;
  } else if (HiddenEntryThere(dir.fd, leaf, place.directory, place.rootCanonical)) {
    Raise(err::kBadFileName);
  }
  // Can a file be made here at all? Asked now, so the trap speaks before anything is written.
  Fd probe(::openat(dir.fd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
  if (probe.fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
    Raise(DiskErrorNumber(errno, DiskOp::Write));
  return std::make_unique<HostOutputFile>(r.root, place.directory, hostName, std::move(dir), mode, replace);
}

DirectoryListing Disk::List(std::string_view pattern) {
  NameParts parts = Split(pattern);
  const bool namesDirectory = parts.leaf.empty() || parts.leaf == "." || parts.leaf == "..";
  std::string wanted = "*.*";
  NameStatus status = NameStatus::Ok;
  if (!namesDirectory) {
    status = CheckName(parts.leaf, true, &wanted);
    if (status == NameStatus::Bad) Raise(err::kBadFileName);
  }
  const char letter = parts.letter ? parts.letter : defaultDrive_;
  const Drive& drive = ReadyDrive(letter);
  if (namesDirectory && !parts.leaf.empty()) parts.dirs.push_back(parts.leaf);
  Place place = DirectoryOf(drive.root, drive.current, parts);
  if (status == NameStatus::Empty) Raise(err::kFileNotFound);
  if (!namesDirectory && !HasWildcard(wanted)) {
    const auto e = Find(place.directory, wanted, place.rootCanonical);
    if (e && e->isDirectory) {
      place.directory /= e->name;
      wanted = "*.*";
    }
  }

  const std::string fcb = Fcb(wanted);
  std::vector<std::pair<std::string, bool>> found;
  std::error_code ec;
  for (fs::directory_iterator it(place.directory, ec), end; !ec && it != end; it.increment(ec)) {
    std::string n = it->path().filename().string();
    if (!IsHostDosName(n) || !FcbMatch(fcb, Fcb(n))) continue;
    if (const auto k = Kind(it->path(), place.rootCanonical)) found.emplace_back(std::move(n), *k);
  }
  if (ec) Raise(DiskErrorNumber(ec.value(), DiskOp::Read));
  if (found.empty()) Raise(err::kFileNotFound);
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    const std::string fa = Fcb(a.first), fb = Fcb(b.first);
    return fa != fb ? fa < fb : a.first < b.first;
  });

  DirectoryListing listing;
  listing.directory = CurrentDirectoryText(letter);
  for (const auto& [n, isDirectory] : found) {
    const size_t dot = n.find('.');
    DirectoryEntry entry;
    entry.name = n.substr(0, dot);
    entry.extension = dot == std::string::npos ? std::string() : n.substr(dot + 1);
    entry.isDirectory = isDirectory;
    listing.entries.push_back(std::move(entry));
  }
  listing.freeBytes = FreeBytes(letter);
  return listing;
}

void Disk::DeleteFiles(std::string_view pattern) {
  const Resolved r = Resolve(pattern, true, err::kFileNotFound, [this](char l) -> const Drive& { return ReadyDrive(l); });
  const std::string& wanted = r.leaf;
  const Place& place = r.place;

  const std::string fcb = Fcb(wanted);
  std::vector<fs::path> matches;
  std::error_code ec;
  for (fs::directory_iterator it(place.directory, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string n = it->path().filename().string();
    if (!IsHostDosName(n) || !FcbMatch(fcb, Fcb(n))) continue;
    // Directories are never erased by a pattern.
    if (Kind(it->path(), place.rootCanonical) == std::optional<bool>(false)) matches.push_back(it->path());
  }
  if (ec) Raise(DiskErrorNumber(ec.value(), DiskOp::Read));
  if (matches.empty()) Raise(err::kFileNotFound);
  RefuseIfWriteProtected(place.directory);

  // Every file that can go goes; the first refusal is reported.
  int failure = 0;
  for (const fs::path& p : matches) {
    struct stat st {};
    if (::stat(p.c_str(), &st) == 0 && !(st.st_mode & S_IWUSR)) {
      if (!failure) failure = err::kPathFileAccessError;
      continue;
    }
    if (::unlink(p.c_str()) < 0 && !failure) failure = DiskErrorNumber(errno, DiskOp::Remove);
  }
  if (failure) Raise(failure);
}

void Disk::RenameFile(std::string_view from, std::string_view to) {
  const NameParts a = Split(from);
  const NameParts b = Split(to);
  std::string fromName, toName;
  const NameStatus fromStatus = CheckName(a.leaf, false, &fromName);
  const NameStatus toStatus = CheckName(b.leaf, false, &toName);
  if (fromStatus == NameStatus::Bad || toStatus == NameStatus::Bad) Raise(err::kBadFileName);
  const char fromLetter = a.letter ? a.letter : defaultDrive_;
  const char toLetter = b.letter ? b.letter : defaultDrive_;
  if (!drives_.count(fromLetter) || !drives_.count(toLetter)) Raise(err::kBadFileName);
  if (fromLetter != toLetter) Raise(err::kRenameAcrossDisks);
  const Drive& drive = ReadyDrive(fromLetter);
  if (fromStatus == NameStatus::Empty) Raise(err::kFileNotFound);

  const Place source = DirectoryOf(drive.root, drive.current, a);
  const auto e = Find(source.directory, fromName, source.rootCanonical);
  if (!e) Raise(err::kFileNotFound);
  if (e->isDirectory) Raise(err::kPathFileAccessError);
  if (toStatus == NameStatus::Empty) Raise(err::kBadFileName);
  const Place target = DirectoryOf(drive.root, drive.current, b);
  // Another spelling of an existing name is that name, unless it is this very file: then the
  // rename only changes how the name is written (pe4.mal to PE4.MAL).
  if (const auto clash = Find(target.directory, toName, target.rootCanonical)) {
    std::error_code ec;
    const bool itself = clash->name != toName &&
                        fs::equivalent(target.directory / clash->name, source.directory / e->name, ec);
    if (!itself) Raise(err::kFileAlreadyExists);
  }
  RefuseIfWriteProtected(source.directory);
  RefuseIfWriteProtected(target.directory);

  const fs::path src = source.directory / e->name;
  const fs::path dst = target.directory / toName;
  if (::renameat2(AT_FDCWD, src.c_str(), AT_FDCWD, dst.c_str(), RENAME_NOREPLACE) == 0) return;
  int e2 = errno;
  if (e2 == EINVAL || e2 == ENOSYS) {
    // A file system without the no-replace rename; the name was free a moment ago.
    if (::rename(src.c_str(), dst.c_str()) == 0) return;
    e2 = errno;
  }
  Raise(DiskErrorNumber(e2, DiskOp::Remove));
}

uint64_t Disk::FreeBytes(char drive) const {
  const Drive& d = ReadyDrive(drive ? drive : defaultDrive_);
  std::error_code ec;
  const fs::space_info info = fs::space(d.root, ec);
  if (ec) Raise(DiskErrorNumber(ec.value(), DiskOp::Read));
  return info.available;
}

}  // namespace console
