/*
 * Reads a file whole through ReadRegularFile and turns a failure into one message line.
 * ReadHostFile writes the caller's prefix, then the reason for the status it got, with wording
 * from HostFileTexts; errors from the system go on to ReportHostError.
 */
#include "cli/host_file.h"

#include <cerrno>
#include <cstring>
#include <ostream>

#include "console/devices/regular_file.h"

namespace cli {

namespace {

// An empty result means that the error has no wording here, and ReportHostError falls back on the
// system's own text.
std::string_view HostReason(int error) {
  switch (error) {
    case ENOENT: return "no such file";
    case ELOOP: return "cannot be opened: a loop of symbolic links";
    case EACCES:
    case EPERM: return "cannot be read: permission denied";
    case ENOTDIR: return "no such file (a part of the path is not a directory)";
    default: return {};
  }
}

void ReportHostError(std::ostream& err, int error, bool reasons) {
  // Without reasons, a missing file is still told apart from one that cannot be read.
  if (!reasons) {
    err << (error == ENOENT ? "no such file" : "cannot be read") << '\n';
  } else if (const std::string_view reason = HostReason(error); !reason.empty()) {
    err << reason << '\n';
  } else {
    err << "cannot be read: " << std::strerror(error) << '\n';
  }
}

}  // namespace

std::optional<std::string> ReadHostFile(const std::string& path, std::string_view named,
                                        const HostFileTexts& texts, std::ostream& err) {
  console::RegularFileRead read = console::ReadRegularFile(path);
  using Status = console::RegularFileRead::Status;
  if (read.status == Status::Ok) return std::move(read.bytes);
  // The prefix goes out before the switch, so each failure case below has to finish the line.
  err << named;
  switch (read.status) {
    // Not reached, since Ok has returned above.
    case Status::Ok:
      break;
    case Status::Directory:
      err << "is a directory, " << texts.directory << '\n';
      break;
    case Status::NotRegular:
      err << "is not an ordinary file (a device, a pipe or a socket)" << texts.notRegular << '\n';
      break;
    case Status::TooLarge:
      err << "is larger than " << texts.tooLargeFor << " (more than " << console::kMaxTextFileBytes
          << " bytes); it was not read\n";
      break;
    case Status::HostError:
      ReportHostError(err, read.hostErrno, texts.hostReasons);
      break;
  }
  return std::nullopt;
}

}  // namespace cli
