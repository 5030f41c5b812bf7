#include "console/devices/open_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "console/devices/device_error.h"
#include "console/devices/disk.h"
#include "console/devices/disk_error.h"
#include "console/devices/drive_path.h"
#include "console/devices/private_file.h"

namespace console::drive_fs {

namespace {

class HostInputFile final : public InputFile {
 public:
  HostInputFile(std::string data, std::time_t modified) : data_(std::move(data)), modified_(modified) {
    // Byte 26 ends the file: nothing after it is read.
    const size_t eof = data_.find('\x1a');
    if (eof != std::string::npos) data_.resize(eof);
  }
  int Peek() override { return pos_ < data_.size() ? static_cast<unsigned char>(data_[pos_]) : -1; }
  int Get() override { return pos_ < data_.size() ? static_cast<unsigned char>(data_[pos_++]) : -1; }
  bool AtEnd() override { return pos_ >= data_.size(); }
  std::optional<std::time_t> Modified() const override { return modified_; }

 private:
  std::string data_;
  std::time_t modified_;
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
  ~HostOutputFile() override = default;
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
    if (const int e = PutWholeFile(dir_.fd, name_, data_, mode_, replace_)) Fail(e);
    closed_ = true;
  }

 private:
  [[noreturn]] void Fail(int hostErrno) {
    if (!IsReady(root_)) Raise(err::kDiskNotReady);
    Raise(DiskErrorNumber(hostErrno, DiskOp::Write));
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

  fs::path root_;
  fs::path directory_;  // where the target is, as a path (to follow a change of disk)
  std::string name_;    // the target's name there
  Fd dir_;
  mode_t mode_;
  bool replace_;
  bool closed_ = false;
  std::string data_;
  int column_ = 1;
};

}  // namespace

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
  return std::make_unique<HostInputFile>(std::move(read.bytes), read.modified);
}

std::unique_ptr<OutputFile> NewOutputFile(fs::path root, fs::path directory, std::string name, Fd dir, mode_t mode,
                                          bool replace) {
  return std::make_unique<HostOutputFile>(std::move(root), std::move(directory), std::move(name), std::move(dir),
                                          mode, replace);
}

}  // namespace console::drive_fs
