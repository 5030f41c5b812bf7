/*
 * Resolves DOS paths to host directories within a drive and decides which entries count as
 * present. DirectoryOf makes the root canonical and hands the parts to Walk, which looks up each
 * name with Find; Find asks Kind about its candidates, and Kind drops links that leave the root.
 * Host errors during these lookups read as "not there". The answers describe the moment of the
 * lookup only, since no directory is held open here.
 */
#include "console/devices/drive_path.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <system_error>

namespace console::drive_fs {

namespace {

// Compares whole path components, so /data/ab is not inside /data/a. The root has to be canonical
// already, and a link to nowhere has no canonical form and counts as outside.
bool Inside(const fs::path& rootCanonical, const fs::path& p) {
  std::error_code ec;
  const fs::path c = fs::canonical(p, ec);
  if (ec) return false;
  return std::mismatch(rootCanonical.begin(), rootCanonical.end(), c.begin(), c.end()).first ==
         rootCanonical.end();
}

}  // namespace

fs::path Canonical(const fs::path& p) {
  std::error_code ec;
  fs::path c = fs::canonical(p, ec);
  return ec ? p : c;
}

bool IsReady(const fs::path& root) {
  std::error_code ec;
  return fs::is_directory(root, ec);
}

std::optional<bool> Kind(const fs::path& p, const fs::path& rootCanonical) {
  std::error_code ec;
  const fs::file_status own = fs::symlink_status(p, ec);
  if (ec || !fs::exists(own)) return std::nullopt;
  fs::file_status st = own;
  // Only links are compared with the root; for a plain entry the caller must already know that its
  // parent lies in the drive.
  if (fs::is_symlink(own)) {
    if (!Inside(rootCanonical, p)) return std::nullopt;
    st = fs::status(p, ec);
    if (ec) return std::nullopt;
  }
  if (fs::is_directory(st)) return true;
  if (fs::is_regular_file(st)) return false;
  return std::nullopt;
}

std::optional<HostEntry> Find(const fs::path& dir, const std::string& wanted, const fs::path& rootCanonical) {
  // The exact spelling wins and saves the scan. If that entry is hidden, such as a pipe, the scan
  // may still find another spelling.
  if (auto k = Kind(dir / wanted, rootCanonical)) return HostEntry{wanted, *k};
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string n = it->path().filename().string();
    if (dos::IEquals(n, wanted)) names.push_back(std::move(n));
  }
  // The host lists entries in no fixed order; sorting makes the choice repeatable, so for "DATA"
  // the entry "Data" comes before "data".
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

// Works on its own copy of the current directory, so a failed walk leaves the caller's unchanged.
std::optional<std::vector<std::string>> Walk(const fs::path& root, const fs::path& rootCanonical,
                                             std::vector<std::string> at, const std::vector<std::string>& parts) {
  // The current directory may have gone since it was chosen.
  if (!at.empty() && Kind(Join(root, at), rootCanonical) != std::optional<bool>(true))
    return std::nullopt;
  for (const std::string& part : parts) {
    if (part == ".") continue;
    if (part == "..") {
      // Drops the last name as text: after a linked directory this returns to where the link
      // stands, not to the parent of its target. At the root it does nothing.
      if (!at.empty()) at.pop_back();
      continue;
    }
    std::string name;
    if (dos::CheckName(part, false, &name) != dos::NameStatus::Ok) return std::nullopt;
    const auto e = Find(Join(root, at), name, rootCanonical);
    if (!e || !e->isDirectory) return std::nullopt;
    // Keeps the host's spelling, because Join builds a path for a host that may tell case apart.
    at.push_back(e->name);
  }
  return at;
}

Place DirectoryOf(const fs::path& root, const std::vector<std::string>& current, const dos::NameParts& parts) {
  Place place;
  place.rootCanonical = Canonical(root);
  const auto at = Walk(root, place.rootCanonical, parts.absolute ? std::vector<std::string>() : current,
                       parts.dirs);
  if (!at) Raise(err::kPathNotFound);
  place.directory = Join(root, *at);
  return place;
}

void RefuseIfWriteProtected(const fs::path& directory) {
  // A failed stat raises nothing here. Only the owner's write bit is looked at.
  struct stat st {};
  if (::stat(directory.c_str(), &st) == 0 && !(st.st_mode & S_IWUSR)) Raise(err::kPermissionDenied);
}

bool HiddenEntryThere(int dirFd, const std::string& name, const fs::path& directory, const fs::path& rootCanonical) {
  struct stat st {};
  if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (S_ISREG(st.st_mode)) return false;
  // Only a link to a file within the drive may be saved over; one to a directory counts as hidden.
  if (S_ISLNK(st.st_mode)) return Kind(directory / name, rootCanonical) != std::optional<bool>(false);
  // Directories reach this line as well as pipes and devices, so they block the name too.
  return true;
}

// Goes by names alone, without asking what an entry is, so a broken link counts and "readme"
// blocks "README". A directory that cannot be listed gives false.
bool NameTaken(const fs::path& directory, const std::string& name) {
  std::error_code ec;
  for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec))
    if (dos::IEquals(it->path().filename().string(), name)) return true;
  return false;
}

}  // namespace console::drive_fs
