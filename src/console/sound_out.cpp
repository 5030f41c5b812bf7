/*
 * Sounds the host's bell and plays note strings as host tones and rests, taking a console step
 * before either.
 */
#include "console/sound_out.h"

#include "console/console.h"
#include "console/format/notes.h"

namespace console {

void SoundOut::Beep() {
  c_.Step();
  c_.host_.Bell();
}

void SoundOut::PlayNotes(std::string_view notes) {
  c_.Step();
  c_.Present();
  Host& host = c_.host_;
  // The qualification is needed: inside the class the plain name would find this method instead of
  // the free function.
  console::PlayNotes(
      notes, [&host](int hz, int ms) { host.Tone(hz, ms); }, [&host](int ms) { host.Rest(ms); });
}

}  // namespace console
