#include "import/charset.h"

namespace import {

namespace {

const iconv_t kNone = reinterpret_cast<iconv_t>(-1);
constexpr size_t kFailed = static_cast<size_t>(-1);

}  // namespace

ToUtf8::ToUtf8(const char* charset) : converter_(iconv_open("UTF-8", charset)) {}

ToUtf8::~ToUtf8() {
  if (converter_ != kNone) iconv_close(converter_);
}

bool ToUtf8::Convert(std::string_view bytes, std::string& text) {
  text.clear();
  if (converter_ == kNone) return false;
  iconv(converter_, nullptr, nullptr, nullptr, nullptr);  // from the initial state
  // iconv takes a non-const input pointer but does not write through it.
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  // Four bytes of UTF-8 at most for each byte in: one pass whatever the input.
  text.resize(bytes.size() * 4 + 4);
  char* out = text.data();
  size_t outLeft = text.size();
  const bool whole = iconv(converter_, &in, &inLeft, &out, &outLeft) != kFailed &&
                     iconv(converter_, nullptr, nullptr, &out, &outLeft) != kFailed;
  text.resize(text.size() - outLeft);
  return whole && inLeft == 0;
}

}  // namespace import
