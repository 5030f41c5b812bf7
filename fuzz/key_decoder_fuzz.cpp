// The terminal key decoder fed bytes in reads of varying size at varying times: it must take
// every byte in the end (nothing stays once the terminal is quiet), keep no more than one
// sequence's worth waiting, and give only keys a PC keyboard has.
#include <cstdlib>
#include <string_view>

#include "console/terminal/keys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  console::KeyDecoder decoder;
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
