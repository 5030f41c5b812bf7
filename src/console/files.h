#pragma once
// The drive letters and one sequential file channel as screens use them: open, read, write and
// close one file at a time, list, delete, rename, choose the drive and directory. A failing
// operation calls the console's error handler in place and is tried again when it returns.
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/devices/disk.h"
#include "format/output.h"

namespace console {

class Console;

class Files {
 public:
  Files(Console& c, Disk& disk);
  ~Files();
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;

  void OpenForInput(std::string_view name);
  // A help text on channel 1: the data drive's current directory, then the program's own.
  void OpenHelpForInput(std::string_view name);
  void OpenForOutput(std::string_view name);
  void Close();
  bool AtEnd();
  // When the open input file was last changed; nullopt with none open, or not known.
  std::optional<std::time_t> InputModified() const;
  // The open output file as an Output, for the print and record operations.
  format::Output& output();
  std::string ReadTextItem();
  float ReadNumberItem();
  std::string ReadFileLine();
  void ListFiles(std::string_view pattern);
  void DeleteFiles(std::string_view pattern);
  void RenameFile(std::string_view from, std::string_view to);
  void SelectDrive(int number);
  int ChangeDirectory(std::string_view path);

 private:
  friend class Console;
  class FileOutput;
  // Lets go of the open file; a save left unfinished must never replace the old file later.
  void Abandon();
  void CloseChannel();
  InputFile& OpenInput();

  Console& c_;
  Disk& disk_;
  std::unique_ptr<InputFile> input_;
  std::unique_ptr<OutputFile> output_;
  std::unique_ptr<FileOutput> fileOut_;
};

}  // namespace console
