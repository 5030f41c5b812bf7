#include "console/devices/disk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "console/devices/device_error.h"
#include "console/devices/disk_error.h"
#include "console/devices/dos_name.h"
#include "console/devices/drive_path.h"
#include "console/devices/open_file.h"
#include "console/devices/open_inside.h"
#include "console/devices/regular_file.h"

namespace console {

namespace fs = std::filesystem;

using dos::NameStatus;
using dos::Upper;

namespace {

// The mask can only be read by replacing it, so it is set to 0 and put back at once. It belongs to
// the whole process, not to this disk.
mode_t CurrentUmask() {
  const mode_t m = ::umask(0);
  ::umask(m);
  return m;
}

}  // namespace

// Accepts the letter with or without a colon: "c=/data" and "C:=/data" both give C and /data. A
// missing directory, as in "C:=", gives nothing; whether the directory exists is not looked at
// here.
std::optional<std::pair<char, fs::path>> ParseDriveOption(std::string_view text) {
  if (text.size() < 3) return std::nullopt;
  const char letter = Upper(text[0]);
  if (letter < 'A' || letter > 'Z') return std::nullopt;
  size_t pos = 1;
  if (text[pos] == ':') ++pos;
  if (pos >= text.size() || text[pos] != '=' || pos + 1 >= text.size()) return std::nullopt;
  return std::make_pair(letter, fs::path(std::string(text.substr(pos + 1))));
}

// Afterwards C is present and the default letter names an entry of the table, which later lookups
// by default letter rely on. Keys are folded to upper case, so if both 'C' and 'c' are given, the
// latter, sorted later in the map, sets the root.
Disk::Disk(std::map<char, fs::path> drives, char defaultDrive) : defaultDrive_('C') {
  for (auto& [letter, dir] : drives) {
    const char l = Upper(letter);
    if (l < 'A' || l > 'Z') continue;
    std::error_code ec;
    fs::path absolute = fs::absolute(dir, ec);
    // An absolute root keeps its meaning if the process later changes its working directory; if it
    // cannot be formed, the path is kept as given.
    drives_[l].root = ec ? dir : absolute;
  }
  if (!drives_.count('C')) {
    std::error_code ec;
    drives_['C'].root = fs::current_path(ec);
  }
  // An unknown default is ignored, leaving C.
  if (drives_.count(Upper(defaultDrive))) defaultDrive_ = Upper(defaultDrive);
}

// Letter 0 means the default drive. An unknown letter is a bad file name, while a known one whose
// root is unavailable is "not ready". The code after each Raise, here and below, relies on it not
// returning.
const Disk::Drive& Disk::ReadyDrive(char letter) const {
  const auto it = drives_.find(letter ? Upper(letter) : defaultDrive_);
  if (it == drives_.end()) Raise(err::kBadFileName);
  if (!drive_fs::IsReady(it->second.root)) Raise(err::kDiskNotReady);
  return it->second;
}

// Counts from 0 for A, so 2 selects C. A number without a drive changes nothing and raises
// nothing, and readiness is left for the first use.
void Disk::SelectDrive(int number) {
  if (number < 0 || number > 25) return;
  const char letter = static_cast<char>('A' + number);
  if (drives_.count(letter)) defaultDrive_ = letter;
}

// Returns 0 or DOS error 3 for the caller to handle, and raises only when the drive is not ready.
// That is why it looks the drive up itself: ReadyDrive would raise for an unknown letter. A path
// with a letter moves that drive's directory without selecting the drive.
int Disk::ChangeDirectory(std::string_view path) {
  constexpr int kPathNotFound = 3;
  const dos::NameParts parts = dos::Split(path);
  const auto it = drives_.find(parts.letter ? parts.letter : defaultDrive_);
  if (it == drives_.end()) return kPathNotFound;
  Drive& drive = it->second;
  if (!drive_fs::IsReady(drive.root)) Raise(err::kDiskNotReady);
  // Here the last part of the path is a directory too, so it is walked like the others.
  std::vector<std::string> steps = parts.dirs;
  if (!parts.leaf.empty()) steps.push_back(parts.leaf);
  // Nothing at all ("" or "C:") names no directory; "\" is the root.
  if (!parts.absolute && steps.empty()) return kPathNotFound;
  const auto at = drive_fs::Walk(drive.root, drive_fs::Canonical(drive.root),
                       parts.absolute ? std::vector<std::string>() : drive.current, steps);
  if (!at) return kPathNotFound;
  // Assigned only after the whole walk succeeded, so a failed change leaves the old directory in
  // place.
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

std::unique_ptr<InputFile> Disk::OpenForInput(std::string_view name) {
  // A name that is only an extension names no file there can be.
  const drive_fs::Resolved r =
      drive_fs::Resolve(name, false, err::kFileNotFound, [this](char l) -> const Drive& { return ReadyDrive(l); });
  const std::string& leaf = r.leaf;
  const drive_fs::Place& place = r.place;
  const auto e = drive_fs::Find(place.directory, leaf, place.rootCanonical);
  if (!e) Raise(err::kFileNotFound);
  if (e->isDirectory) Raise(err::kPathFileAccessError);
  // Without O_NONBLOCK, opening a FIFO that has no writer would hang; O_NOCTTY keeps a terminal
  // device from becoming the controlling terminal.
  const drive_fs::Fd fd(
      drive_fs::OpenInside(place.rootCanonical, place.directory / e->name, O_RDONLY | O_NOCTTY | O_NONBLOCK));
  if (fd.fd < 0) {
    // Changed into a link that leads out since it was looked up: not there.
    if (errno == EXDEV || errno == ELOOP) Raise(err::kFileNotFound);
    Raise(DiskErrorNumber(errno, DiskOp::Read));
  }
  return drive_fs::InputFrom(ReadRegularFile(fd.fd));
}

std::unique_ptr<InputFile> Disk::OpenHelpFile(std::string_view name) {
  try {
    return OpenForInput(name);
  } catch (const DeviceError& e) {
    if (e.number() != err::kFileNotFound) throw;
    const dos::NameParts parts = dos::Split(name);
    std::string leaf;
    // Only a plain name is looked for elsewhere: one with a drive or a path means that place.
    if (parts.letter || parts.absolute || !parts.dirs.empty() ||
        dos::CheckName(parts.leaf, false, &leaf) != NameStatus::Ok)
      throw;
    if (findHelpDirs_) {
      helpDirs_ = findHelpDirs_();
      findHelpDirs_ = nullptr;
    }
    for (const fs::path& dir : helpDirs_) {
      const auto found = drive_fs::Find(dir, leaf, drive_fs::Canonical(dir));
      if (found && !found->isDirectory) return drive_fs::InputFrom(ReadRegularFile((dir / found->name).string()));
    }
    throw;
  }
}

// A class file holds minors' measurements: a new one is the user's alone; a replaced one keeps
// the mode its owner gave it.
std::unique_ptr<OutputFile> Disk::OpenForOutput(std::string_view name) { return OpenOutput(name, true, 0600); }

std::unique_ptr<OutputFile> Disk::OpenForNewOutput(std::string_view name, unsigned permissions) {
  // The mask drops the set-user-ID, set-group-ID and sticky bits, leaving plain read, write and
  // execute permissions.
  return OpenOutput(name, false, static_cast<mode_t>(permissions & 0777));
}

// Settles the directory, the permissions and the host name, then hands them to the output file.
// With `replace` false, a taken name is refused.
std::unique_ptr<OutputFile> Disk::OpenOutput(std::string_view name, bool replace, unsigned permissions) {
  const drive_fs::Resolved r =
      drive_fs::Resolve(name, false, err::kBadFileName, [this](char l) -> const Drive& { return ReadyDrive(l); });
  const std::string& leaf = r.leaf;
  const drive_fs::Place& place = r.place;
  // Everything below goes through the directory itself, not its path.
  drive_fs::Fd dir(drive_fs::OpenInside(place.rootCanonical, place.directory, O_RDONLY | O_DIRECTORY));
  // EXDEV and ELOOP mean the directory turned out to lead outside the root, which is told as a
  // missing path.
  if (dir.fd < 0) Raise(errno == EXDEV || errno == ELOOP ? err::kPathNotFound : DiskErrorNumber(errno, DiskOp::Write));
  // A directory that may not be written is a write-protected disk. Its mode bits decide, so a
  // program run by root sees the protection too.
  struct stat dirStat {};
  if (::fstat(dir.fd, &dirStat) == 0 && !(dirStat.st_mode & S_IWUSR)) Raise(err::kPermissionDenied);

  // For a new file: 0666 under a umask of 022 becomes 0644. An existing file's own mode takes its
  // place below.
  mode_t mode = static_cast<mode_t>(permissions) & ~CurrentUmask();
  std::string hostName = leaf;
  if (!replace && drive_fs::NameTaken(place.directory, leaf)) {
    Raise(err::kFileAlreadyExists);
  } else if (const auto e = drive_fs::Find(place.directory, leaf, place.rootCanonical)) {
    if (e->isDirectory) Raise(err::kPathFileAccessError);
    struct stat st {};
    if (::fstatat(dir.fd, e->name.c_str(), &st, 0) == 0) {
      // A read-only file is refused as DOS refused it, even to a user who could replace it.
      if (!(st.st_mode & S_IWUSR)) Raise(err::kPathFileAccessError);
      mode = st.st_mode & 07777;
    }
    // Writing under the spelling found on the host replaces that file; using the DOS spelling
    // could leave "pe4.mal" and "PE4.MAL" side by side.
    hostName = e->name;
  } else if (drive_fs::HiddenEntryThere(dir.fd, leaf, place.directory, place.rootCanonical)) {
    Raise(err::kBadFileName);
  }
  // Can a file be made here at all? Asked now, so the trap speaks before anything is written.
  drive_fs::Fd probe(::openat(dir.fd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
  // The probe has no name, so it vanishes when closed. The three excepted errors mean that such
  // unnamed files are not supported, which says nothing about ordinary ones, so the open goes on.
  if (probe.fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
    Raise(DiskErrorNumber(errno, DiskOp::Write));
  // The directory handle passes to the output file, so `dir` must not be used after this.
  return drive_fs::NewOutputFile(r.root, place.directory, hostName, std::move(dir), mode, replace);
}

format::DirectoryListing Disk::List(std::string_view pattern) {
  dos::NameParts parts = dos::Split(pattern);
  const bool namesDirectory = parts.leaf.empty() || parts.leaf == "." || parts.leaf == "..";
  std::string wanted = "*.*";
  NameStatus status = NameStatus::Ok;
  if (!namesDirectory) {
    status = dos::CheckName(parts.leaf, true, &wanted);
    if (status == NameStatus::Bad) Raise(err::kBadFileName);
  }
  const char letter = parts.letter ? parts.letter : defaultDrive_;
  const Drive& drive = ReadyDrive(letter);
  if (namesDirectory && !parts.leaf.empty()) parts.dirs.push_back(parts.leaf);
  drive_fs::Place place = drive_fs::DirectoryOf(drive.root, drive.current, parts);
  if (status == NameStatus::Empty) Raise(err::kFileNotFound);
  if (!namesDirectory && !dos::HasWildcard(wanted)) {
    const auto e = drive_fs::Find(place.directory, wanted, place.rootCanonical);
    if (e && e->isDirectory) {
      place.directory /= e->name;
      wanted = "*.*";
    }
  }

  const std::string fcb = dos::Fcb(wanted);
  std::vector<std::pair<std::string, bool>> found;
  std::error_code ec;
  for (fs::directory_iterator it(place.directory, ec), end; !ec && it != end; it.increment(ec)) {
    std::string n = it->path().filename().string();
    if (!dos::IsHostDosName(n) || !dos::FcbMatch(fcb, dos::Fcb(n))) continue;
    if (const auto k = drive_fs::Kind(it->path(), place.rootCanonical)) found.emplace_back(std::move(n), *k);
  }
  if (ec) Raise(DiskErrorNumber(ec.value(), DiskOp::Read));
  if (found.empty()) Raise(err::kFileNotFound);
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    const std::string fa = dos::Fcb(a.first), fb = dos::Fcb(b.first);
    return fa != fb ? fa < fb : a.first < b.first;
  });

  format::DirectoryListing listing;
  listing.directory = CurrentDirectoryText(letter);
  for (const auto& [n, isDirectory] : found) {
    const size_t dot = n.find('.');
    format::DirectoryEntry entry;
    entry.name = n.substr(0, dot);
    entry.extension = dot == std::string::npos ? std::string() : n.substr(dot + 1);
    entry.isDirectory = isDirectory;
    listing.entries.push_back(std::move(entry));
  }
  listing.freeBytes = FreeBytes(letter);
  return listing;
}

void Disk::DeleteFiles(std::string_view pattern) {
  const drive_fs::Resolved r =
      drive_fs::Resolve(pattern, true, err::kFileNotFound, [this](char l) -> const Drive& { return ReadyDrive(l); });
  const std::string& wanted = r.leaf;
  const drive_fs::Place& place = r.place;

  const std::string fcb = dos::Fcb(wanted);
  // Matches are gathered before anything is removed, because deleting during the iteration could
  // make it skip or repeat entries.
  std::vector<fs::path> matches;
  std::error_code ec;
  for (fs::directory_iterator it(place.directory, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string n = it->path().filename().string();
    if (!dos::IsHostDosName(n) || !dos::FcbMatch(fcb, dos::Fcb(n))) continue;
    // Directories are never erased by a pattern.
    if (drive_fs::Kind(it->path(), place.rootCanonical) == std::optional<bool>(false)) matches.push_back(it->path());
  }
  if (ec) Raise(DiskErrorNumber(ec.value(), DiskOp::Read));
  if (matches.empty()) Raise(err::kFileNotFound);
  // Comes after the match check, so a pattern without matches is "not found" even on a protected
  // disk.
  drive_fs::RefuseIfWriteProtected(place.directory);

  // Every file that can go goes; the first refusal is reported.
  int failure = 0;
  for (const fs::path& p : matches) {
    struct stat st {};
    // Unlinking needs write permission on the directory, not on the file, so the file's own bit is
    // tested here. With three matches and the second read-only, the first and third are still
    // removed before the error is raised.
    if (::stat(p.c_str(), &st) == 0 && !(st.st_mode & S_IWUSR)) {
      if (!failure) failure = err::kPathFileAccessError;
      continue;
    }
    if (::unlink(p.c_str()) < 0 && !failure) failure = DiskErrorNumber(errno, DiskOp::Remove);
  }
  if (failure) Raise(failure);
}

// Bad spelling is reported first, then an unknown drive, different drives, an unready drive, and
// only then what is wrong with the source and the target.
void Disk::RenameFile(std::string_view from, std::string_view to) {
  const dos::NameParts a = dos::Split(from);
  const dos::NameParts b = dos::Split(to);
  std::string fromName, toName;
  const NameStatus fromStatus = dos::CheckName(a.leaf, false, &fromName);
  const NameStatus toStatus = dos::CheckName(b.leaf, false, &toName);
  if (fromStatus == NameStatus::Bad || toStatus == NameStatus::Bad) Raise(err::kBadFileName);
  const char fromLetter = a.letter ? a.letter : defaultDrive_;
  const char toLetter = b.letter ? b.letter : defaultDrive_;
  if (!drives_.count(fromLetter) || !drives_.count(toLetter)) Raise(err::kBadFileName);
  if (fromLetter != toLetter) Raise(err::kRenameAcrossDisks);
  const Drive& drive = ReadyDrive(fromLetter);
  if (fromStatus == NameStatus::Empty) Raise(err::kFileNotFound);

  const drive_fs::Place source = drive_fs::DirectoryOf(drive.root, drive.current, a);
  const auto e = drive_fs::Find(source.directory, fromName, source.rootCanonical);
  if (!e) Raise(err::kFileNotFound);
  if (e->isDirectory) Raise(err::kPathFileAccessError);
  // Left until the source is known to exist, so a missing source is reported before an empty
  // target.
  if (toStatus == NameStatus::Empty) Raise(err::kBadFileName);
  const drive_fs::Place target = drive_fs::DirectoryOf(drive.root, drive.current, b);
  // Another spelling of an existing name is that name, unless it is this very file: then the
  // rename only changes how the name is written (pe4.mal to PE4.MAL).
  if (const auto clash = drive_fs::Find(target.directory, toName, target.rootCanonical)) {
    std::error_code ec;
    // Renaming a file to exactly its present spelling is therefore refused as "already exists". If
    // the comparison fails, the result is false and the name counts as taken.
    const bool itself = clash->name != toName &&
                        fs::equivalent(target.directory / clash->name, source.directory / e->name, ec);
    if (!itself) Raise(err::kFileAlreadyExists);
  }
  drive_fs::RefuseIfWriteProtected(source.directory);
  drive_fs::RefuseIfWriteProtected(target.directory);

  const fs::path src = source.directory / e->name;
  const fs::path dst = target.directory / toName;
  // RENAME_NOREPLACE lets the kernel refuse a target that appeared after the check above, in the
  // same step as the rename.
  if (::renameat2(AT_FDCWD, src.c_str(), AT_FDCWD, dst.c_str(), RENAME_NOREPLACE) == 0) return;
  int e2 = errno;
  if (e2 == EINVAL || e2 == ENOSYS) {
    // A file system without the no-replace rename; the name was free a moment ago.
    if (::rename(src.c_str(), dst.c_str()) == 0) return;
    e2 = errno;
  }
  Raise(DiskErrorNumber(e2, DiskOp::Remove));
}

// Letter 0 means the default drive. The figure is what the host file system under the root offers
// to unprivileged users, so drives that share one file system report the same space.
uint64_t Disk::FreeBytes(char drive) const {
  const Drive& d = ReadyDrive(drive ? drive : defaultDrive_);
  std::error_code ec;
  const fs::space_info info = fs::space(d.root, ec);
  if (ec) Raise(DiskErrorNumber(ec.value(), DiskOp::Read));
  return info.available;
}

}  // namespace console
