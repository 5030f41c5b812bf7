#pragma once
// The clock: timed pauses that a key ends, and the date and time of day.
#include <chrono>
#include <string>

namespace console {

class Console;

class Clock {
 public:
  explicit Clock(Console& c) : c_(c) {}
  Clock(const Clock&) = delete;
  Clock& operator=(const Clock&) = delete;

  // n seconds, or until a key (0: only a key). The key stays in the buffer; a hot key ends it too,
  // unless dispatch is held (the error dialog), when it waits for its turn.
  void Pause(double seconds);
  std::string DateText();  // MM-DD-YYYY
  std::string TimeText();  // HH:MM:SS
  std::chrono::year_month_day Today();  // the local date; no keys are looked at

 private:
  Console& c_;
};

}  // namespace console
