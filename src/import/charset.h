#pragma once
// Text in a character set other than UTF-8 read as UTF-8, through the C library's iconv.
#include <iconv.h>

#include <string>
#include <string_view>

namespace import {

class ToUtf8 {
 public:
  // `charset` as iconv names it ("UTF-16LE", "WINDOWS-1252").
  explicit ToUtf8(const char* charset);
  ~ToUtf8();
  ToUtf8(const ToUtf8&) = delete;
  ToUtf8& operator=(const ToUtf8&) = delete;

  // The bytes as UTF-8 and true; at a sequence the character set does not define, or one cut
  // short at the end, false with `text` holding what came before it. False with nothing when the
  // C library cannot convert from the character set at all.
  bool Convert(std::string_view bytes, std::string& text);

 private:
  iconv_t converter_;
};

}  // namespace import
