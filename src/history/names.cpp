#include "history/names.h"

#include <array>
#include <cstdint>

#include "console/format/cp437.h"
#include "report/shown_text.h"

namespace history {

namespace {

// Lower-case letter of code page 437 and its capital: ü Ü, ö Ö, ä Ä, é É, ç Ç, ñ Ñ, å Å, æ Æ.
constexpr std::array<std::array<uint8_t, 2>, 8> kCp437Pairs{{
    {0x81, 0x9A}, {0x94, 0x99}, {0x84, 0x8E}, {0x82, 0x90},
    {0x87, 0x80}, {0xA4, 0xA5}, {0x86, 0x8F}, {0x91, 0x92},
}};

constexpr std::array<uint8_t, 256> UpperTable() {
  std::array<uint8_t, 256> table{};
  for (int b = 0; b < 256; ++b) table[b] = static_cast<uint8_t>(b);
  for (int b = 'a'; b <= 'z'; ++b) table[b] = static_cast<uint8_t>(b - 'a' + 'A');
  for (const auto& pair : kCp437Pairs) table[pair[0]] = pair[1];
  return table;
}

constexpr std::array<uint8_t, 256> kUpper = UpperTable();

}  // namespace

std::string MatchKey(std::string_view name) {
  size_t end = name.size();
  while (end > 0 && name[end - 1] == ' ') --end;
  std::string key(name.substr(0, end));
  for (char& c : key) c = static_cast<char>(kUpper[static_cast<uint8_t>(c)]);
  return key;
}

bool SameStudentName(std::string_view a, std::string_view b) {
  const auto trimmed = [](std::string_view name) {
    size_t end = name.size();
    while (end > 0 && name[end - 1] == ' ') --end;
    return name.substr(0, end);
  };
  a = trimmed(a);
  b = trimmed(b);
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (kUpper[static_cast<uint8_t>(a[i])] != kUpper[static_cast<uint8_t>(b[i])]) return false;
  }
  return true;
}

std::optional<std::string> RosterName(std::string_view utf8) {
  const std::optional<std::u32string> points = report::DecodeUtf8(utf8);
  if (!points) return std::nullopt;
  std::string bytes;
  for (const char32_t point : *points) {
    const std::optional<uint8_t> byte = point < 0x80 ? std::optional(static_cast<uint8_t>(point)) : console::UnicodeToCp437(point);
    if (!byte) return std::nullopt;
    bytes += static_cast<char>(*byte);
  }
  return bytes;
}

}  // namespace history
