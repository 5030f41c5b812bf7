#pragma once
// Reading a whole file that must be an ordinary file of a sensible size: a roster or help file.
// Nothing is read past the limit, so a link to /dev/zero or a file of gigabytes costs nothing.
#include <cstddef>
#include <filesystem>
#include <ctime>
#include <string>

namespace console {

// No roster (100 lines) or help text (300 lines of 80 characters) comes near this.
inline constexpr size_t kMaxTextFileBytes = 256 * 1024;

struct RegularFileRead {
  enum class Status { Ok, NotRegular, Directory, TooLarge, HostError };
  Status status = Status::Ok;
  int hostErrno = 0;  // for HostError
  std::string bytes;  // for Ok
  std::time_t modified = 0;  // for Ok: the time of last change
};

// From an open descriptor (which is left open).
RegularFileRead ReadRegularFile(int fd, size_t limit = kMaxTextFileBytes);
// By path: looked at before it is opened, so a device or pipe is never opened at all.
RegularFileRead ReadRegularFile(const std::filesystem::path& path, size_t limit = kMaxTextFileBytes);

}  // namespace console
