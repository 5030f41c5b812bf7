#pragma once
// The speaker: square-wave tones through the sound card, opened when the first tone sounds.
#include <cstdint>
#include <memory>
#include <vector>

namespace console {

// ms milliseconds of a square wave at hz, as signed 16-bit samples at `rate` per second.
// A frequency of 0 (or one too high to play) gives silence of the same length.
std::vector<int16_t> SquareWave(int hz, int ms, int rate, int16_t amplitude);

class Speaker {
 public:
  Speaker();
  ~Speaker();
  Speaker(const Speaker&) = delete;
  Speaker& operator=(const Speaker&) = delete;

  // Plays the tone and returns when it has ended; false at once when there is no sound card,
  // so the caller can keep the time itself.
  bool Tone(int hz, int ms);

 private:
  struct Device;
  bool Open();
  std::unique_ptr<Device> device_;
  bool failed_ = false;
};

}  // namespace console
