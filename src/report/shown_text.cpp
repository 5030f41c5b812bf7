#include "report/shown_text.h"

#include <algorithm>
#include <cstdint>

#include "format/cp437.h"

namespace report {

std::optional<std::u32string> DecodeUtf8(std::string_view s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    int extra = 0;
    char32_t c = 0;
    if (b < 0x80) {
      c = b;
    } else if (b >= 0xC2 && b <= 0xDF) {
      extra = 1, c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      extra = 2, c = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      extra = 3, c = b & 0x07;
    } else {
      return std::nullopt;
    }
    if (extra > 0 && i + static_cast<size_t>(extra) >= s.size()) return std::nullopt;
    for (int k = 1; k <= extra; ++k) {
      const auto cb = static_cast<unsigned char>(s[i + k]);
      if ((cb & 0xC0) != 0x80) return std::nullopt;
      c = (c << 6) | (cb & 0x3F);
    }
    // Overlong forms, surrogates and code points past Unicode are not UTF-8.
    if ((extra == 2 && c < 0x800) || (extra == 3 && (c < 0x10000 || c > 0x10FFFF)) ||
        (c >= 0xD800 && c <= 0xDFFF))
      return std::nullopt;
    out += c;
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

namespace {

// Up to `limit` characters of `text`: UTF-8 kept as it is, control characters as the glyphs the
// PC shows for them, a byte that is not UTF-8 as U+FFFD. Returns how many bytes were taken.
size_t AppendShown(std::string& out, std::string_view text, size_t limit) {
  size_t i = 0;
  for (size_t shown = 0; i < text.size() && shown < limit; ++shown) {
    size_t len = 1;
    const auto b = static_cast<unsigned char>(text[i]);
    if (b >= 0xF0) {
      len = 4;
    } else if (b >= 0xE0) {
      len = 3;
    } else if (b >= 0xC0) {
      len = 2;
    }
    len = std::min(len, text.size() - i);
    const std::string_view one = text.substr(i, len);
    const auto decoded = DecodeUtf8(one);
    if (!decoded || decoded->size() != 1) {
      format::AppendUtf8(out, 0xFFFD);
      i += 1;
      continue;
    }
    const char32_t c = (*decoded)[0];
    if (c < 0x20 || c == 0x7F) {
      out += format::Cp437ToUtf8(static_cast<uint8_t>(c));
    } else {
      out += one;
    }
    i += len;
  }
  return i;
}

}  // namespace

std::string ShownCell(std::string_view text) {
  std::string out;
  if (AppendShown(out, text, 40) < text.size()) out += "...";
  return out;
}

std::string ShownHostText(std::string_view path) {
  // Printable ASCII is shown as it is: most paths are nothing else.
  if (std::all_of(path.begin(), path.end(), [](char c) { return c >= 0x20 && c < 0x7F; })) return std::string(path);
  std::string text;
  AppendShown(text, path, path.size());
  return text;
}

}  // namespace report
