#pragma once
// Output held back until a run has proved good: written as it is made to an unlinked temporary
// file (the page cache holds it, not the process), then copied out whole or dropped.
#include <iosfwd>
#include <string>
#include <string_view>

namespace cli {

// $TMPDIR, else /tmp.
std::string SpoolDirectory();

// A new temporary file in `dir` that has no name (0600, unlinked at once where O_TMPFILE is
// missing), open for reading and writing; -1 when none can be made.
int OpenUnlinkedFile(const std::string& dir);

class Spool {
 public:
  // In $TMPDIR (else /tmp); when no temporary file can be made, the bytes stay in memory.
  Spool();
  ~Spool();
  Spool(const Spool&) = delete;
  Spool& operator=(const Spool&) = delete;

  // Where the next bytes go: append to it, then call Written().
  std::string& Buffer() { return buffer_; }
  // Moves a full buffer to the file. False once a write to the file has failed.
  bool Written();
  void Append(std::string_view bytes) {
    buffer_ += bytes;
    Written();
  }
  // Everything to `out` (straight to descriptor 1 when `out` is std::cout). False when the
  // temporary file or `out` failed.
  bool CopyTo(std::ostream& out);
  bool Failed() const { return failed_; }

 private:
  bool Drain();
  bool CopyToDescriptor(int to);
  bool CopyToStream(std::ostream& out);

  int fd_ = -1;
  bool failed_ = false;
  std::string buffer_;
};

}  // namespace cli
