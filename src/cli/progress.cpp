/*
 * Keeps one progress line on a terminal, redrawn in place as files finish. FileDone counts and
 * decides whether a redraw is due, Draw writes the line, and Clear wipes it, at the latest on
 * destruction. NextStep restarts the counts and the rate but not the initial quiet second.
 */
#include "cli/progress.h"

#include <unistd.h>

#include <cerrno>

namespace cli {

namespace {

using std::chrono::milliseconds;

constexpr milliseconds kQuietFor{1000};
constexpr milliseconds kRedrawEvery{100};

}  // namespace

// start_ calls clock_ and stepStart_ copies start_, so the members must be declared in that order.
Progress::Progress(std::string_view command, long files, int fd, Clock clock)
    : command_(command), files_(files), fd_(fd), terminal_(::isatty(fd) == 1), clock_(std::move(clock)),
      start_(clock_()), stepStart_(start_) {}

Progress::~Progress() { Clear(); }

void Progress::FileDone(long students) {
  ++done_;
  students_ += students;
  if (!terminal_) return;
  const auto now = clock_();
  if (now - start_ < kQuietFor) return;
  // After Clear the next line is drawn without waiting.
  if (shown_ && now - drawn_ < kRedrawEvery) return;
  Draw(now);
}

void Progress::Draw(std::chrono::steady_clock::time_point now) {
  const double seconds = std::chrono::duration<double>(now - stepStart_).count();
  const auto rate = seconds > 0 ? static_cast<long>(static_cast<double>(students_) / seconds) : 0L;
  // Carriage return, the line, and an erase of what a longer line before it left.
  Put("\r" + command_ + ": " + std::to_string(done_) + " of " + std::to_string(files_) + " files, " +
      std::to_string(rate) + " students a second\x1b[K");
  drawn_ = now;
  shown_ = true;
}

void Progress::Clear() {
  if (!shown_) return;
  Put("\r\x1b[K");
  shown_ = false;
}

void Progress::NextStep(std::string_view command) {
  command_ = command;
  done_ = 0;
  students_ = 0;
  stepStart_ = clock_();
}

// A write may take only part of the text, so the loop continues from there.
void Progress::Put(const std::string& text) const {
  for (size_t at = 0; at < text.size();) {
    const ssize_t n = ::write(fd_, text.data() + at, text.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a terminal gone away: the run goes on without its line
    at += static_cast<size_t>(n);
  }
}

}  // namespace cli
