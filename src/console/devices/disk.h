#pragma once
// Drive letters over host directories, with DOS-style names and the DOS error numbers.
//
// Names: an optional drive prefix ("A:"), a path with backslashes (forward slashes do as well)
// that never leaves the drive's root, and a name of at most 8 characters with an extension of
// at most 3. Longer parts are cut to 8 and 3, as DOS did, so a long name saves and loads the
// same file. Case does not matter when a name is looked up; a new file takes the spelling given.
// A host entry whose name is not a DOS name (too long, a leading point, a blank, ...), that is
// neither a file nor a directory, or a link that leads outside the drive does not exist here, and
// a save under its name is refused (64) rather than replacing it. Files are opened one directory at
// a time from the drive's root without following links, so a link swapped in after a name was
// looked up cannot lead outside the drive. Only ordinary files of at most kMaxTextFileBytes are
// read (a larger one raises 75).
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/devices/disk_error.h"
#include "format/directory_listing.h"
#include "format/output.h"

namespace console {

// A sequential file open for reading. Byte 26 ends the file.
class InputFile : public format::ByteSource {
 public:
  virtual bool AtEnd() = 0;
  // When the file was last changed, as it was opened; nullopt when not known.
  virtual std::optional<std::time_t> Modified() const { return std::nullopt; }
};

// A sequential file open for writing. Nothing replaces the old file until Close has written the
// whole new one; a file abandoned without Close leaves the old file as it was.
class OutputFile : public format::Output {
 public:
  // Flushes the new contents and puts them in place of the old file. Raises on failure, and
  // may then be called again (Retry) or abandoned.
  virtual void Close() = 0;
};

// A drive option such as "A=/media/usb" (or "a:=/media/usb"): the letter, upper case, and the
// directory. nullopt when the text is not of that form.
std::optional<std::pair<char, std::filesystem::path>> ParseDriveOption(std::string_view text);

class Disk {
 public:
  // drives maps letters to host directories; without C, C is the directory the program started
  // in. A mapped directory that does not exist is a drive that is not ready (71).
  explicit Disk(std::map<char, std::filesystem::path> drives, char defaultDrive = 'C');

  char defaultDrive() const { return defaultDrive_; }
  // Drive number 0 for A. A letter that names no drive leaves the default as it was.
  void SelectDrive(int number);
  // DOS change-directory: 0 on success, else the DOS error code (3 path not found). The path
  // may name a drive, whose current directory then changes. A mapped drive whose directory is
  // absent raises 71.
  int ChangeDirectory(std::string_view path);
  // "C:\" or "C:\CLASSES" (host spelling) for the drive.
  std::string CurrentDirectoryText(char drive) const;

  // 53 missing (also for a name with nothing before the point), 64 bad name, 75 a directory.
  std::unique_ptr<InputFile> OpenForInput(std::string_view name);
  // Where the help texts that come with the program are, searched in this order.
  void SetHelpDirectories(std::vector<std::filesystem::path> dirs) {
    helpDirs_ = std::move(dirs);
    findHelpDirs_ = nullptr;
  }
  // The same, worked out by `find` when a help text is first looked for there (finding the
  // program's own folder is not worth its time at start-up).
  void SetHelpDirectoriesLater(std::function<std::vector<std::filesystem::path>()> find) {
    helpDirs_.clear();
    findHelpDirs_ = std::move(find);
  }
  // A help text: the current directory of the default drive first, so a school may put its own
  // there; when a plain name is not found there (53), the help directories. Errors as OpenForInput.
  std::unique_ptr<InputFile> OpenHelpFile(std::string_view name);
  // 64 bad or empty name, 75 a directory or read-only file, 70 write-protected, 61 disk full.
  std::unique_ptr<OutputFile> OpenForOutput(std::string_view name);
  // A file for a name nothing holds yet, in any spelling, whatever it is (a file, a directory,
  // a pipe, a link, a link to nowhere): 58 when it is taken, at the open or by the Close, which
  // never replaces anything nor follows a link. Otherwise as OpenForOutput. permissions are
  // the new file's mode bits before the umask.
  std::unique_ptr<OutputFile> OpenForNewOutput(std::string_view name, unsigned permissions = 0666);
  // Matching entries of a pattern such as *.MAL, in name order; none raises 53. A pattern that
  // names only a directory lists all of it.
  format::DirectoryListing List(std::string_view pattern);
  // Deletes every file matching the pattern; none raises 53, a read-only match 75.
  void DeleteFiles(std::string_view pattern);
  // Same drive, no wildcards: 53 missing, 58 target exists, 64 bad name, 74 across drives.
  void RenameFile(std::string_view from, std::string_view to);
  // Free space of the drive for this user.
  uint64_t FreeBytes(char drive) const;

 private:
  struct Drive {
    std::filesystem::path root;
    std::vector<std::string> current;  // path components below the root, as the host spells them
  };
  // The drive of a letter (0: the default drive); 64 for a letter that names no drive, 71 for a
  // drive that is not ready.
  const Drive& ReadyDrive(char letter) const;
  std::unique_ptr<OutputFile> OpenOutput(std::string_view name, bool replace, unsigned permissions);

  std::map<char, Drive> drives_;
  char defaultDrive_;
  std::vector<std::filesystem::path> helpDirs_;
  std::function<std::vector<std::filesystem::path>()> findHelpDirs_;
};

}  // namespace console
