#pragma once
// A file named on the command line, read whole: only an ordinary file of a size the command's
// input can have, and never past that size (a link to /dev/zero or a huge file is refused at once).
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace cli {

// How the messages call what the file should have been.
struct HostFileTexts {
  std::string_view directory;    // after "is a directory, "
  std::string_view notRegular;   // after "is not an ordinary file (a device, a pipe or a socket)"
  std::string_view tooLargeFor;  // after "is larger than "
  bool hostReasons;              // say why the system refused it, beyond "cannot be read"
};

// The bytes, or nullopt with one message line on `err` that starts with `named`.
std::optional<std::string> ReadHostFile(const std::string& path, std::string_view named,
                                        const HostFileTexts& texts, std::ostream& err);

}  // namespace cli
