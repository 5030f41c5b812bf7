#pragma once
// Drive letters over host directories, with DOS-style names and the DOS error numbers.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/listing.h"
#include "console/output.h"

namespace console {

// A sequential file open for reading. Byte 26 ends the file.
class InputFile : public ByteSource {
 public:
  virtual bool AtEnd() = 0;
};

// A sequential file open for writing. Nothing replaces the old file until Close has written the
// whole new one; a file abandoned without Close leaves the old file as it was.
class OutputFile : public Output {
 public:
  // Flushes the new contents and puts them in place of the old file. Raises on failure.
  virtual void Close() = 0;
};

class Disk {
 public:
  // drives maps upper-case letters to host directories; C: must be among them.
  explicit Disk(std::map<char, std::filesystem::path> drives, char defaultDrive = 'C');

  char defaultDrive() const { return defaultDrive_; }
  // Drive number 0 for A. A letter that names no drive leaves the default as it was.
  void SelectDrive(int number);
  // DOS change-directory: 0 on success, else the DOS error code (3 path not found).
  // A mapped drive whose directory is absent raises 71.
  int ChangeDirectory(std::string_view path);
  // "C:\" or "C:\CLASSES" for the default drive (or the drive a pattern names).
  std::string CurrentDirectoryText(char drive) const;

  std::unique_ptr<InputFile> OpenForInput(std::string_view name);
  std::unique_ptr<OutputFile> OpenForOutput(std::string_view name);
  // Matching entries of a pattern such as *.MAL; none raises 53.
  DirectoryListing List(std::string_view pattern);
  // Deletes every file matching the pattern; none raises 53.
  void DeleteFiles(std::string_view pattern);
  // Same drive, no wildcards: 53 missing, 58 target exists, 64 bad name, 74 across drives.
  void RenameFile(std::string_view from, std::string_view to);
  uint64_t FreeBytes(char drive) const;

 private:
  struct Drive {
    std::filesystem::path root;
    std::vector<std::string> current;  // path components below the root, as the host spells them
  };
  std::map<char, Drive> drives_;
  char defaultDrive_;
};

}  // namespace console
