#include "history/pending.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <charconv>
#include <iterator>
#include <sstream>
#include <system_error>


namespace history {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kHeader = "talvena pending 1\n";

// Names are code page 437 bytes of any value: written as hex, so a line holds one field each.
std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out = "x";  // never empty, so a field is never missing
  for (const unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

std::optional<std::string> Unhex(std::string_view text) {
  if (text.empty() || text[0] != 'x' || text.size() % 2 == 0) return std::nullopt;
  std::string out;
  for (size_t i = 1; i < text.size(); i += 2) {
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(text.data() + i, text.data() + i + 2, value, 16);
    if (ec != std::errc() || end != text.data() + i + 2) return std::nullopt;
    out += static_cast<char>(value);
  }
  return out;
}

// Measurements in hexadecimal floating point, whatever the locale: read back to the same value.
std::string Measurements(const model::StudentEntry& entry) {
  std::string out;
  for (const model::Field& field : model::AllFields()) {
    char text[64];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, entry.*field.member, std::chars_format::hex);
    out += ' ';
    out.append(text, ec == std::errc() ? end : text);
  }
  return out;
}

void Student(std::string& out, char tag, const model::StudentEntry& entry, std::string_view former) {
  out += tag;
  out += ' ' + Hex(entry.name) + ' ' + Hex(former) + Measurements(entry) + '\n';
}

bool ReadStudent(std::istringstream& line, model::StudentEntry& entry, std::string& former) {
  std::string name, was;
  if (!(line >> name >> was)) return false;
  auto n = Unhex(name);
  auto f = Unhex(was);
  if (!n || !f) return false;
  entry.name = std::move(*n);
  former = std::move(*f);
  for (const model::Field& field : model::AllFields()) {
    std::string word;
    if (!(line >> word)) return false;
    float value = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value, std::chars_format::hex);
    if (ec != std::errc() || end != word.data() + word.size()) return false;
    entry.*field.member = value;
  }
  std::string rest;
  return !(line >> rest);
}

std::string SystemText(int error) { return std::error_code(error, std::generic_category()).message(); }

// The directory, made for the user alone with its missing parents (0700); one that is there
// must be the user's own and closed to other accounts, as it holds minors' measurements.
int OpenDirectory(const fs::path& dir, std::string& problem) {
  fs::path made;
  for (const fs::path& part : dir) {
    made /= part;
    if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) {
      problem = made.string() + ": " + SystemText(errno);
      return -1;
    }
  }
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    problem = dir.string() + ": " + SystemText(errno);
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    ::close(fd);
    problem = dir.string() + " is not a directory of your own closed to other accounts";
    return -1;
  }
  return fd;
}

// What stands at the name is the program's own file, or nothing: 0, else why not.
std::string PlaceProblem(int dirFd, const fs::path& path) {
  struct stat st {};
  if (::fstatat(dirFd, kPendingFileName, &st, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT ? "" : path.string() + ": " + SystemText(errno);
  if (!S_ISREG(st.st_mode)) return path.string() + " is not a regular file; it was left as it is";
  return "";
}

// `bytes` written whole to a new file made exclusively, then renamed to `name`: over the pending
// file, or (`replace` false) only where nothing is.
std::string WriteWhole(int dirFd, const fs::path& path, const std::string& bytes, const std::string& name,
                       bool replace) {
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = std::string(kPendingFileName) + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    fd = ::openat(dirFd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) return path.string() + ": " + SystemText(errno);
  }
  if (fd < 0) return path.string() + ": no temporary name is free";
  int error = 0;
  for (size_t done = 0; done < bytes.size() && error == 0;) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) error = n < 0 ? errno : EIO;
    else done += static_cast<size_t>(n);
  }
  if (error == 0 && ::fchmod(fd, 0600) != 0) error = errno;
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  std::string problem = error == 0 ? "" : path.string() + ": " + SystemText(error);
  if (problem.empty() && replace) {
    // Checked again just before: a link or FIFO put there since is never replaced either.
    problem = PlaceProblem(dirFd, path);
    if (problem.empty() && ::renameat(dirFd, temp.c_str(), dirFd, name.c_str()) != 0)
      problem = path.string() + ": " + SystemText(errno);
  } else if (problem.empty()) {
    int renamed = ::renameat2(dirFd, temp.c_str(), dirFd, name.c_str(), RENAME_NOREPLACE);
    // A file system without it: the name is one no other run makes (its time, process and try).
    if (renamed != 0 && errno == EINVAL) renamed = ::renameat(dirFd, temp.c_str(), dirFd, name.c_str());
    if (renamed != 0) problem = path.string() + ": " + SystemText(errno);
  }
  if (!problem.empty()) ::unlinkat(dirFd, temp.c_str(), 0);
  else ::fsync(dirFd);
  return problem;
}

// The whole of an open file, or why not.
std::string ReadAll(int fd, const fs::path& path, std::string& bytes) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return path.string() + ": " + SystemText(errno);
    if (n == 0) return "";
    bytes.append(buffer, static_cast<size_t>(n));
  }
}

// The records of one file kept apart, opened only when it is a regular file.
std::string ReadApart(int dirFd, const fs::path& dir, const std::string& name, std::vector<PendingRecord>& records) {
  const fs::path path = dir / name;
  const int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return path.string() + (errno == ELOOP ? " is a symbolic link; it was not read" : ": " + SystemText(errno));
  struct stat st {};
  std::string bytes;
  std::string problem = ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ? path.string() + " is not a regular file; it was not read"
                                                                       : ReadAll(fd, path, bytes);
  ::close(fd);
  if (!problem.empty()) return problem;
  auto read = DecodePending(bytes);
  if (!read) return path.string() + " is damaged; it was left as it is";
  records.insert(records.end(), std::make_move_iterator(read->begin()), std::make_move_iterator(read->end()));
  return "";
}

// The names of the files kept apart in the directory, oldest first.
std::vector<std::string> ApartNames(int dirFd) {
  std::vector<std::string> names;
  const int fd = ::dup(dirFd);
  DIR* d = fd < 0 ? nullptr : ::fdopendir(fd);
  if (!d) {
    if (fd >= 0) ::close(fd);
    return names;
  }
  while (const dirent* e = ::readdir(d)) {
    if (std::string_view(e->d_name).starts_with(kApartPrefix)) names.emplace_back(e->d_name);
  }
  ::closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

std::string EncodePending(const std::vector<PendingRecord>& records) {
  std::string out(kHeader);
  for (const PendingRecord& r : records) {
    const SaveRecord& s = r.save;
    out += std::string("S ") + (r.kind == PendingKind::wholeDay ? "whole" : "added") + ' ' + Hex(s.className) + ' ' +
           std::to_string(static_cast<int>(s.sex)) + ' ' + Hex(s.date) + ' ' + Hex(s.loadedDate) + '\n';
    for (const MarkedStudent& m : s.marked) Student(out, 'M', m.entry, m.formerName);
    for (const model::StudentEntry& e : s.loaded) Student(out, 'L', e, {});
  }
  return out;
}

std::optional<std::vector<PendingRecord>> DecodePending(std::string_view bytes) {
  if (bytes.substr(0, kHeader.size()) != kHeader) return std::nullopt;
  std::istringstream in(std::string(bytes.substr(kHeader.size())));
  std::vector<PendingRecord> records;
  std::string text;
  while (std::getline(in, text)) {
    std::istringstream line(text);
    std::string tag;
    line >> tag;
    if (tag == "S") {
      std::string kind, className, date, loadedDate;
      int sex = -1;
      if (!(line >> kind >> className >> sex >> date >> loadedDate) || (kind != "whole" && kind != "added") ||
          (sex != 0 && sex != 1))
        return std::nullopt;
      auto c = Unhex(className), d = Unhex(date), l = Unhex(loadedDate);
      if (!c || !d || !l) return std::nullopt;
      PendingRecord& r = records.emplace_back();
      r.kind = kind == "whole" ? PendingKind::wholeDay : PendingKind::added;
      r.save = {std::move(*c), static_cast<model::Sex>(sex), std::move(*d), {}, {}, std::move(*l)};
    } else if ((tag == "M" || tag == "L") && !records.empty()) {
      model::StudentEntry entry;
      std::string former;
      if (!ReadStudent(line, entry, former)) return std::nullopt;
      if (tag == "M") {
        records.back().save.marked.push_back({std::move(entry), std::move(former)});
      } else {
        records.back().save.loaded.push_back(std::move(entry));
      }
    } else {
      return std::nullopt;
    }
  }
  return records;
}

PendingRead ReadPendingFile(const fs::path& dir) {
  PendingRead read;
  const fs::path path = dir / kPendingFileName;
  // No link followed, and a FIFO is not waited on: it is looked at, then refused.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0 && errno != ENOENT && errno != ENOTDIR) {
    read.problem = path.string() + (errno == ELOOP ? " is a symbolic link; it was not read" : ": " + SystemText(errno));
    return read;
  }
  if (fd >= 0) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      read.problem = path.string() + " is not a regular file; it was not read";
      return read;
    }
    std::string bytes;
    read.problem = ReadAll(fd, path, bytes);
    ::close(fd);
    if (!read.problem.empty()) return read;
    auto records = DecodePending(bytes);
    if (!records) {
      read.problem = path.string() + " is damaged; it was left as it is";
      return read;
    }
    read.records = std::move(*records);
  }
  // Those kept apart wait while the pending file cannot be written back.
  const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dirFd < 0) return read;
  for (const std::string& name : ApartNames(dirFd)) {
    if (std::string problem = ReadApart(dirFd, dir, name, read.records); problem.empty()) {
      read.apart.push_back(name);
    } else {
      read.apartProblems.push_back(std::move(problem));
    }
  }
  ::close(dirFd);
  return read;
}

std::string WritePendingFile(const fs::path& dir, const std::vector<PendingRecord>& records,
                             const std::vector<std::string>& apartRead) {
  const fs::path path = dir / kPendingFileName;
  std::string problem;
  const int dirFd = OpenDirectory(dir, problem);
  if (dirFd < 0) return problem;
  problem = PlaceProblem(dirFd, path);
  if (problem.empty()) {
    if (!records.empty()) {
      problem = WriteWhole(dirFd, path, EncodePending(records), kPendingFileName, true);
    } else if (::unlinkat(dirFd, kPendingFileName, 0) != 0 && errno != ENOENT) {
      problem = path.string() + ": " + SystemText(errno);
    }
  }
  // Only once their records are safe in the pending file: a crash between keeps them twice,
  // never none.
  if (problem.empty()) {
    for (const std::string& name : apartRead) ::unlinkat(dirFd, name.c_str(), 0);
    if (!apartRead.empty()) ::fsync(dirFd);
  }
  ::close(dirFd);
  return problem;
}

bool AnyPending(const fs::path& dir) {
  struct stat st {};
  if (::lstat((dir / kPendingFileName).c_str(), &st) == 0) return true;
  const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dirFd < 0) return false;
  const bool any = !ApartNames(dirFd).empty();
  ::close(dirFd);
  return any;
}

std::string KeepApart(const fs::path& dir, const std::vector<PendingRecord>& records) {
  std::string problem;
  const int dirFd = OpenDirectory(dir, problem);
  if (dirFd < 0) return problem;
  static std::atomic<int> made = 0;
  char stamp[32];
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  std::snprintf(stamp, sizeof stamp, "%020lld",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
  const std::string name = std::string(kApartPrefix) + stamp + "-" + std::to_string(::getpid()) + "-" + std::to_string(made++);
  problem = WriteWhole(dirFd, dir / name, EncodePending(records), name, false);
  ::close(dirFd);
  return problem;
}

PendingLock::PendingLock(const fs::path& dir, std::chrono::steady_clock::time_point deadline) {
  const fs::path path = dir / kPendingLockName;
  const int dirFd = OpenDirectory(dir, problem_);
  if (dirFd < 0) return;
  struct stat st {};
  if (::fstatat(dirFd, kPendingLockName, &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode)) {
    problem_ = path.string() + " is not a regular file; it was left as it is";
  } else {
    fd_ = ::openat(dirFd, kPendingLockName, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd_ < 0) {
      problem_ = path.string() + (errno == ELOOP ? " is a symbolic link; it was left as it is" : ": " + SystemText(errno));
    } else if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
      problem_ = path.string() + " is not a regular file of your own; it was left as it is";
    }
  }
  ::close(dirFd);
  if (!problem_.empty()) return;
  for (;;) {
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
      held_ = true;
      return;
    }
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) {
      problem_ = path.string() + ": " + SystemText(errno);
      return;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      busy_ = true;
      problem_ = "the pending file is in use by another run";
      return;
    }
    ::usleep(2000);
  }
}

PendingLock::~PendingLock() {
  if (fd_ >= 0) ::close(fd_);  // lets the lock go
}

}  // namespace history
