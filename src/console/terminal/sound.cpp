#include "console/terminal/sound.h"

#include <dlfcn.h>

#include <chrono>
#include <thread>

#ifdef TALVENA_HAVE_ALSA
// Only for the types: the library itself is opened when the first tone sounds, so starting the
// program (and the batch commands) never pays for loading it.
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
// The few library functions a tone needs, looked up in the opened library.
struct Speaker::Device {
  void* library = nullptr;
  decltype(&snd_lib_error_set_handler) setErrorHandler = nullptr;
  decltype(&snd_pcm_open) open = nullptr;
  decltype(&snd_pcm_nonblock) nonblock = nullptr;
  decltype(&snd_pcm_set_params) setParams = nullptr;
  decltype(&snd_pcm_writei) writei = nullptr;
  decltype(&snd_pcm_recover) recover = nullptr;
  decltype(&snd_pcm_drain) drain = nullptr;
  decltype(&snd_pcm_prepare) prepare = nullptr;
  decltype(&snd_pcm_close) close = nullptr;
  // The library keeps its parsed configuration until told to let it go.
  decltype(&snd_config_update_free_global) freeConfig = nullptr;
  snd_pcm_t* pcm = nullptr;

  ~Device() {
    if (pcm) close(pcm);
    if (freeConfig) freeConfig();
    if (library) dlclose(library);
  }
  template <class F>
  bool Find(F& f, const char* name) {
    f = reinterpret_cast<F>(dlsym(library, name));
    return f != nullptr;
  }
  bool Load(const char* name) {
    library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (library) Find(freeConfig, "snd_config_update_free_global");
    return library && Find(setErrorHandler, "snd_lib_error_set_handler") && Find(open, "snd_pcm_open") &&
           Find(nonblock, "snd_pcm_nonblock") && Find(setParams, "snd_pcm_set_params") &&
           Find(writei, "snd_pcm_writei") && Find(recover, "snd_pcm_recover") && Find(drain, "snd_pcm_drain") &&
           Find(prepare, "snd_pcm_prepare") && Find(close, "snd_pcm_close");
  }
};
#else
struct Speaker::Device {};
#endif

Speaker::Speaker(std::string library) : library_(std::move(library)) {}
Speaker::~Speaker() = default;

bool Speaker::Open() {
  if (device_) return true;
  if (failed_) return false;
#ifdef TALVENA_HAVE_ALSA
  auto d = std::make_unique<Device>();
  // No library, or one without what we need: the tune keeps its time in silence.
  if (!d->Load(library_.c_str())) {
    failed_ = true;
    return false;
  }
  d->setErrorHandler(&Quiet);
  // Non-blocking open so a busy card does not hang the program; writes then block.
  if (d->open(&d->pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
    d->pcm = nullptr;
    failed_ = true;
    return false;
  }
  if (d->nonblock(d->pcm, 0) < 0 ||
      d->setParams(d->pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kRate, 1, 50000) < 0) {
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
  Device& d = *device_;
  snd_pcm_t* pcm = d.pcm;
  size_t done = 0;
  bool broken = false;
  while (done < samples.size()) {
    const auto n = d.writei(pcm, samples.data() + done, samples.size() - done);
    if (n < 0) {
      if (d.recover(pcm, static_cast<int>(n), 1) < 0) {
        broken = true;
        break;
      }
      continue;
    }
    done += static_cast<size_t>(n);
  }
  if (!broken) {
    d.drain(pcm);
    d.prepare(pcm);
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
