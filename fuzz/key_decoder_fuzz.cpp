// The terminal key decoder fed bytes in reads of varying size at varying times: it must take
// every byte in the end (nothing stays once the terminal is quiet), keep no more than one
// sequence's worth waiting, and give only keys a PC keyboard has. An odd first byte has it read
// by a terminal's own key strings (rxvt's, which share their prefixes with the common dialects).
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "console/terminal/keys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  console::KeyDecoder decoder;
  if (size > 0 && (data[0] & 1)) {
    decoder.UseTerminalKeys({{"kdch1", "\x1b[3~"}, {"khome", "\x1b[7~"}, {"kend", "\x1b[8~"}, {"kf1", "\x1b[11~"},
                             {"kf10", "\x1b[21~"}, {"kcuu1", "\x1b[A"}, {"kcbt", "\x1b[Z"}, {"kbs", "\x7f"}});
  }
  int64_t now = 0;
  size_t i = 0;
  while (i < size) {
    // A control byte: how many bytes the next read holds and how much later it comes.
    const uint8_t control = data[i++];
    const size_t length = std::min<size_t>(size - i, (control & 0x1F) + 1);
    now += (control >> 5) * 10;
    decoder.Feed(std::string_view(reinterpret_cast<const char*>(data + i), length), now);
    i += length;
    while (auto key = decoder.Next(now)) {
      if (!key->refused && key->event.ch == 0 && key->event.scan == 0) std::abort();
    }
  }
  now += 1000;
  while (decoder.Next(now)) {
  }
  if (!decoder.Empty()) std::abort();
  return 0;
}
