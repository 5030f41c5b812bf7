#include "format/cp437.h"

#include <array>
#include <unordered_map>
#include <utility>

namespace format {

namespace {

constexpr std::array<char32_t, 256> kGlyphs = {
    // 0x00: the control bytes show as the PC's pictures.
    U'\u2007', U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
    // 0x20: ASCII.
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'\u2302',
    // 0x80: accented letters and currency.
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    // 0xB0: shades, lines and boxes.
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    // 0xE0: Greek and mathematics.
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',
};

// The stand-ins for the bytes outside ASCII's printable range: the pictures of 0x00 to 0x1F,
// then 0x80 to 0xFF; lines and corners become "-|=+", blocks and shades "#%:".
constexpr char kAsciiLow[] = " @@****o#o#mfdd*><|!PS_|^v><L-^v";
constexpr char kAsciiHigh[] =
    "CueaaaaceeeiiiAA" "EaAooouuyOUcLYPf" "aiounNao?--%%!<>"
    ":%#|++++++|+++++" "++++-++++++++=++" "+++++++++++#####"
    "aBGpSsutFTOd8fen" "=+><()/~o..Vn2# ";
static_assert(sizeof kAsciiLow == 33 && sizeof kAsciiHigh == 129);

const std::unordered_map<char32_t, uint8_t>& Reverse() {
  static const std::unordered_map<char32_t, uint8_t> table = [] {
    std::unordered_map<char32_t, uint8_t> t;
    for (size_t b = 0; b < kGlyphs.size(); ++b) t.emplace(kGlyphs[b], static_cast<uint8_t>(b));
    return t;
  }();
  return table;
}

}  // namespace

char32_t Cp437ToUnicode(uint8_t byte) { return kGlyphs[byte]; }

std::optional<uint8_t> UnicodeToCp437(char32_t codePoint) {
  const auto& t = Reverse();
  if (auto it = t.find(codePoint); it != t.end()) return it->second;
  return std::nullopt;
}

namespace {

// The code page's lower-case letters and their capitals: ü Ü, é É, ä Ä, å Å, æ Æ, ö Ö, ñ Ñ,
// ç Ç, σ Σ, φ Φ. The one table for typed names, imported names and the history's name keys, so
// that one student is never spelled two ways.
constexpr std::pair<uint8_t, uint8_t> kCasePairs[] = {{0x81, 0x9A}, {0x82, 0x90}, {0x84, 0x8E}, {0x86, 0x8F},
                                                      {0x91, 0x92}, {0x94, 0x99}, {0xA4, 0xA5}, {0x87, 0x80},
                                                      {0xE5, 0xE4}, {0xED, 0xE8}};

constexpr std::array<uint8_t, 256> UpperBytes() {
  std::array<uint8_t, 256> table{};
  for (size_t b = 0; b < table.size(); ++b) table[b] = static_cast<uint8_t>(b);
  for (size_t b = 'a'; b <= 'z'; ++b) table[b] = static_cast<uint8_t>(b - 'a' + 'A');
  for (const auto& [lower, upper] : kCasePairs) table[lower] = upper;
  return table;
}

constexpr std::array<uint8_t, 256> kUpperBytes = UpperBytes();

}  // namespace

char32_t UpperCaseInCp437(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - U'a' + U'A';
  for (const auto& [lower, upper] : kCasePairs) {
    if (c == kGlyphs[lower]) return kGlyphs[upper];
  }
  return c;
}

uint8_t UpperCaseByteInCp437(uint8_t byte) { return kUpperBytes[byte]; }

std::string UpperCaseInCp437(std::string bytes) {
  for (char& c : bytes) c = static_cast<char>(kUpperBytes[static_cast<uint8_t>(c)]);
  return bytes;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  auto put = [&](uint32_t v) { out.push_back(static_cast<char>(v)); };
  const auto v = static_cast<uint32_t>(c);
  if (v < 0x80) {
    put(v);
  } else if (v < 0x800) {
    put(0xC0 | (v >> 6));
    put(0x80 | (v & 0x3F));
  } else if (v < 0x10000) {
    put(0xE0 | (v >> 12));
    put(0x80 | ((v >> 6) & 0x3F));
    put(0x80 | (v & 0x3F));
  } else {
    put(0xF0 | (v >> 18));
    put(0x80 | ((v >> 12) & 0x3F));
    put(0x80 | ((v >> 6) & 0x3F));
    put(0x80 | (v & 0x3F));
  }
}

std::string Cp437ToUtf8(uint8_t byte) {
  std::string s;
  AppendUtf8(s, Cp437ToUnicode(byte));
  return s;
}

char Cp437ToAscii(uint8_t byte) {
  if (byte < 0x20) return kAsciiLow[byte];
  if (byte == 0x7F) return '^';
  if (byte < 0x80) return static_cast<char>(byte);
  return kAsciiHigh[byte - 0x80];
}

}  // namespace format
