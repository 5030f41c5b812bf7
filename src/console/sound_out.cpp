#include "console/sound_out.h"

#include "console/console.h"
#include "format/notes.h"

namespace console {

void SoundOut::Beep() {
  c_.Step();
  c_.host_.Bell();
}

void SoundOut::PlayNotes(std::string_view notes) {
  c_.Step();
  c_.Present();
  Host& host = c_.host_;
  try {
    format::PlayNotes(
        notes, [&host](int hz, int ms) { host.Tone(hz, ms); }, [&host](int ms) { host.Rest(ms); });
  } catch (const format::Error& e) {
    // A tune it cannot read fails as the console's parts fail: by the error's number.
    throw DeviceErrorOf(e);
  }
}

}  // namespace console
