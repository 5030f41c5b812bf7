#pragma once
// The progress line of a long batch run: on standard error only when it is a terminal, only once
// the run has taken a second, redrawn at most ten times a second, and cleared at the end.
#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace cli {

class Progress {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  // `command` starts the line ("talvena report"); `fd` is where it goes, when a terminal.
  Progress(std::string_view command, long files, int fd = 2, Clock clock = std::chrono::steady_clock::now);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // One more file done, holding `students`.
  void FileDone(long students);
  // Takes the line away (before a message, and at the end); a later FileDone may draw it again.
  void Clear();
  // The same files again in a second step of the run (history add reads them all, then records
  // them): the count and the rate start over under `command`, the run's first second still counts.
  void NextStep(std::string_view command);
  bool Shown() const { return shown_; }

 private:
  void Draw(std::chrono::steady_clock::time_point now);
  void Put(const std::string& text) const;

  std::string command_;
  long files_;
  int fd_;
  bool terminal_;
  Clock clock_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point stepStart_;
  std::chrono::steady_clock::time_point drawn_{};
  long done_ = 0;
  long students_ = 0;
  bool shown_ = false;
};

}  // namespace cli
