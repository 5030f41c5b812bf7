#include "console/terminal/sound.h"

#include <chrono>
#include <thread>

#ifdef TALVENA_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace console {

#ifdef TALVENA_HAVE_ALSA
namespace {
constexpr int kRate = 22050;
constexpr int16_t kAmplitude = 6000;

// ALSA reports on stderr, which is the screen while curses runs.
void Quiet(const char*, int, const char*, int, const char*, ...) {}
}  // namespace
#endif

std::vector<int16_t> SquareWave(int hz, int ms, int rate, int16_t amplitude) {
  if (ms <= 0 || rate <= 0) return {};
  const auto count = static_cast<size_t>(static_cast<int64_t>(rate) * ms / 1000);
  std::vector<int16_t> samples(count, 0);
  if (hz <= 0 || hz * 2 > rate) return samples;
  for (size_t i = 0; i < count; ++i) {
    // Which half of the period sample i falls in, counted in whole numbers to avoid drift.
    const int64_t halfPeriods = static_cast<int64_t>(i) * hz * 2 / rate;
    samples[i] = (halfPeriods % 2 == 0) ? amplitude : static_cast<int16_t>(-amplitude);
  }
  return samples;
}

#ifdef TALVENA_HAVE_ALSA
struct Speaker::Device {
  snd_pcm_t* pcm = nullptr;
  ~Device() {
    if (pcm) snd_pcm_close(pcm);
  }
};
#else
struct Speaker::Device {};
#endif

Speaker::Speaker() = default;
Speaker::~Speaker() = default;

bool Speaker::Open() {
  if (device_) return true;
  if (failed_) return false;
#ifdef TALVENA_HAVE_ALSA
  snd_lib_error_set_handler(&Quiet);
  auto d = std::make_unique<Device>();
  // Non-blocking open so a busy card does not hang the program; writes then block.
  if (snd_pcm_open(&d->pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
    d->pcm = nullptr;
    failed_ = true;
    return false;
  }
  if (snd_pcm_nonblock(d->pcm, 0) < 0 ||
      snd_pcm_set_params(d->pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kRate, 1, 50000) < 0) {
    failed_ = true;
    return false;
  }
  device_ = std::move(d);
  return true;
#else
  failed_ = true;
  return false;
#endif
}

bool Speaker::Tone(int hz, int ms) {
  if (ms <= 0) return true;
  if (!Open()) return false;
#ifdef TALVENA_HAVE_ALSA
  const auto started = std::chrono::steady_clock::now();
  const auto samples = SquareWave(hz, ms, kRate, kAmplitude);
  snd_pcm_t* pcm = device_->pcm;
  size_t done = 0;
  bool broken = false;
  while (done < samples.size()) {
    const auto n = snd_pcm_writei(pcm, samples.data() + done, samples.size() - done);
    if (n < 0) {
      if (snd_pcm_recover(pcm, static_cast<int>(n), 1) < 0) {
        broken = true;
        break;
      }
      continue;
    }
    done += static_cast<size_t>(n);
  }
  if (!broken) {
    snd_pcm_drain(pcm);
    snd_pcm_prepare(pcm);
  } else {
    // A card that stops working leaves the rest of the tune silent, but still timed.
    device_.reset();
    failed_ = true;
  }
  // Keep the tune's time even if the card took the samples faster than it plays them.
  const auto end = started + std::chrono::milliseconds(ms);
  if (std::chrono::steady_clock::now() < end) std::this_thread::sleep_until(end);
  return true;
#else
  (void)hz;
  return false;
#endif
}

}  // namespace console
