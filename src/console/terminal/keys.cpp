#include "console/terminal/keys.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "format/cp437.h"

namespace console {

namespace {

constexpr uint8_t kEscByte = 0x1B;

// Scan code and shift of each printable ASCII character on a US keyboard.
struct Printable {
  uint8_t scan;
  bool shifted;
};

constexpr std::array<Printable, 95> MakePrintables() {
  std::array<Printable, 95> t{};
  auto set = [&t](char c, uint8_t scanCode, bool shifted) { t[static_cast<size_t>(c - ' ')] = {scanCode, shifted}; };
  constexpr char kRows[][14] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`", "zxcvbnm,./"};
  constexpr char kShifted[][14] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"~", "ZXCVBNM<>?"};
  constexpr uint8_t kFirst[] = {0x02, 0x10, 0x1E, 0x2C};
  for (size_t r = 0; r < 4; ++r)
    for (size_t i = 0; kRows[r][i]; ++i) {
      set(kRows[r][i], static_cast<uint8_t>(kFirst[r] + i), false);
      set(kShifted[r][i], static_cast<uint8_t>(kFirst[r] + i), true);
    }
  set(' ', 0x39, false);
  set('\\', 0x2B, false);
  set('|', 0x2B, true);
  return t;
}
constexpr auto kPrintables = MakePrintables();

uint8_t LetterScan(char lower) { return kPrintables[static_cast<size_t>(lower - ' ')].scan; }

// Modifier bits of an xterm-style parameter (1 + shift 1, alt 2, ctrl 4, meta 8).
uint8_t HeldFromParameter(int m) {
  if (m < 2) return 0;
  const int bits = m - 1;
  uint8_t held = 0;
  if (bits & 1) held |= shift::kLeftShift;
  if (bits & (2 | 8)) held |= shift::kAlt;
  if (bits & 4) held |= shift::kCtrl;
  return held;
}

DecodedKey FunctionKey(int n, uint8_t held) { return {FunctionKeyEvent(n, held)}; }

// Cursor and editing keys: plain code, with Ctrl, with Alt. Shift gives the plain code.
struct EditKey {
  uint8_t plain, ctrl, alt;
};
constexpr EditKey kHome{scan::kHome, scan::kCtrlHome, 0x97};
constexpr EditKey kUp{scan::kUp, 0x8D, 0x98};
constexpr EditKey kPgUp{scan::kPgUp, 0x84, 0x99};
constexpr EditKey kLeft{scan::kLeft, scan::kCtrlLeft, 0x9B};
constexpr EditKey kRight{scan::kRight, scan::kCtrlRight, 0x9D};
constexpr EditKey kEnd{scan::kEnd, scan::kCtrlEnd, 0x9F};
constexpr EditKey kDown{scan::kDown, 0x91, 0xA0};
constexpr EditKey kPgDn{scan::kPgDn, 0x76, 0xA1};
constexpr EditKey kInsert{scan::kInsert, 0x92, 0xA2};
constexpr EditKey kDelete{scan::kDelete, 0x93, 0xA3};

DecodedKey Edit(const EditKey& k, uint8_t held) {
  const uint8_t code = (held & shift::kAlt) ? k.alt : (held & shift::kCtrl) ? k.ctrl : k.plain;
  return {KeyEvent::Extended(code, k.plain, held)};
}

DecodedKey Char(uint8_t ch, uint8_t key, uint8_t held = 0) { return {KeyEvent::Char(ch, key, held)}; }
DecodedKey Esc() { return Char(27, scan::kEsc); }
DecodedKey Enter() { return Char(13, scan::kEnter); }
DecodedKey Refused() { return {KeyEvent{}, true}; }

std::optional<DecodedKey> PrintableKey(uint8_t c) {
  const Printable p = kPrintables[c - 0x20];
  return Char(c, p.scan, p.shifted ? shift::kLeftShift : 0);
}

// A byte below 0x20 (or DEL) as the key that sends it.
std::optional<DecodedKey> ControlKey(uint8_t b) {
  switch (b) {
    case 0x0D:
    case 0x0A:  // some terminals and pastes end lines with LF
      return Enter();
    case 0x08:
    case 0x7F:
      return Char(8, scan::kBackspace);
    case 0x09:
      return Char(9, scan::kTab);
    case 0x00:
      return std::nullopt;
    case 0x1C:
      return Char(b, 0x2B, shift::kCtrl);
    case 0x1D:
      return Char(b, 0x1B, shift::kCtrl);
    case 0x1E:
      return Char(b, 0x07, shift::kCtrl);
    case 0x1F:
      return Char(b, 0x0C, shift::kCtrl);
    default:  // Ctrl+A .. Ctrl+Z
      return Char(b, LetterScan(static_cast<char>('a' + b - 1)), shift::kCtrl);
  }
}

// Esc and a letter or digit sent together: the terminal's way of saying Alt.
std::optional<DecodedKey> AltKey(uint8_t c) {
  if (c >= 'A' && c <= 'Z') c = static_cast<uint8_t>(c - 'A' + 'a');
  if (c >= 'a' && c <= 'z') {
    const uint8_t s = LetterScan(static_cast<char>(c));
    return DecodedKey{KeyEvent::Extended(s, s, shift::kAlt)};
  }
  // Many desktop terminals keep F1 and F10 for their own help and menu bar: Alt+1 .. Alt+9 and
  // Alt+0 stand in for F1 .. F10, as plain function keys wherever those are taken.
  if (c >= '0' && c <= '9') return FunctionKey(c == '0' ? 10 : c - '0', 0);
  return std::nullopt;
}

std::optional<DecodedKey> CursorLetter(uint8_t f, uint8_t held) {
  switch (f) {
    case 'A': return Edit(kUp, held);
    case 'B': return Edit(kDown, held);
    case 'C': return Edit(kRight, held);
    case 'D': return Edit(kLeft, held);
    case 'H': return Edit(kHome, held);
    case 'F': return Edit(kEnd, held);
    case 'P': return FunctionKey(1, held);
    case 'Q': return FunctionKey(2, held);
    case 'R': return FunctionKey(3, held);
    case 'S': return FunctionKey(4, held);
    default: return std::nullopt;
  }
}

// "CSI n ~" keys of the VT220 family, with rxvt's modifier finals.
std::optional<DecodedKey> TildeKey(int n, uint8_t held) {
  switch (n) {
    case 1:
    case 7: return Edit(kHome, held);
    case 2: return Edit(kInsert, held);
    case 3: return Edit(kDelete, held);
    case 4:
    case 8: return Edit(kEnd, held);
    case 5: return Edit(kPgUp, held);
    case 6: return Edit(kPgDn, held);
    case 11: case 12: case 13: case 14: case 15: return FunctionKey(n - 10, held);
    case 17: case 18: case 19: case 20: case 21: return FunctionKey(n - 11, held);
    case 23: case 24: return FunctionKey(n - 12, held);
    default: return std::nullopt;
  }
}

struct Step {
  Step() = default;
  Step(size_t n, std::optional<DecodedKey> k) : used(n), key(std::move(k)) {}
  size_t used = 0;  // 0: more bytes needed
  std::optional<DecodedKey> key;
  // A terminal's answer rather than a key.
  std::optional<std::pair<int, int>> mode;  // DECRQM: mode and its state
  bool attributes = false;                  // primary device attributes
};

Step ParseCsi(std::string_view s, bool final) {
  // s starts with ESC '['.
  if (s.size() >= 3 && s[2] == '[') {  // Linux console F1-F5: ESC [ [ A..E
    if (s.size() < 4) return final ? Step{3, std::nullopt} : Step{};
    const auto f = static_cast<uint8_t>(s[3]);
    if (f >= 'A' && f <= 'E') return {4, FunctionKey(f - 'A' + 1, 0)};
    return {4, std::nullopt};
  }
  std::vector<int> params;
  int current = -1;
  bool report = false;  // private markers and intermediates: terminal reports, not keys
  bool question = false, dollar = false;
  for (size_t i = 2; i < s.size(); ++i) {
    const auto b = static_cast<uint8_t>(s[i]);
    if (b >= '0' && b <= '9') {
      current = (current < 0 ? 0 : current) * 10 + (b - '0');
      if (current > 9999) current = 9999;
      continue;
    }
    if (b == ';' || b == ':') {
      params.push_back(current);
      current = -1;
      continue;
    }
    if ((b >= 0x3C && b <= 0x3F) || (b >= 0x20 && b <= 0x2F && (b != '$' || report))) {
      question = question || b == '?';
      dollar = dollar || b == '$';
      report = true;
      continue;
    }
    params.push_back(current);
    const int first = params[0];
    const uint8_t held = params.size() > 1 ? HeldFromParameter(params[1]) : 0;
    const size_t used = i + 1;
    if (report && b >= 0x40 && b <= 0x7E) {
      Step step{used, std::nullopt};
      if (question && dollar && b == 'y' && params.size() == 2 && first >= 0 && params[1] >= 0)
        step.mode = std::pair(first, params[1]);
      if (question && !dollar && b == 'c') step.attributes = true;
      return step;
    }
    if (b == '~') return {used, TildeKey(first, held)};
    if (b == '^') return {used, TildeKey(first, shift::kCtrl)};
    if (b == '$') return {used, TildeKey(first, shift::kLeftShift)};
    if (b == '@') return {used, TildeKey(first, shift::kCtrl | shift::kLeftShift)};
    if (b == 'Z') return {used, DecodedKey{KeyEvent::Extended(scan::kTab, scan::kTab, shift::kLeftShift)}};
    if (b >= 'a' && b <= 'd') return {used, CursorLetter(static_cast<uint8_t>("ABCD"[b - 'a']), shift::kLeftShift)};
    if (b >= 0x40 && b <= 0x7E) return {used, CursorLetter(b, held)};
    // Anything else cannot be part of a key sequence: drop what came so far.
    return {i, std::nullopt};
  }
  if (!final) return {};
  // Cut short by a pause. "ESC [" alone was Esc and then "[" typed.
  if (s.size() == 2) return {1, Esc()};
  return {s.size(), std::nullopt};
}

Step ParseSs3(std::string_view s, bool final) {
  // s starts with ESC 'O'; some terminals put a modifier digit before the final letter.
  size_t i = 2;
  int modifier = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    modifier = std::min(modifier * 10 + (s[i++] - '0'), 9999);
  }
  if (i >= s.size()) {
    if (!final) return {};
    return s.size() == 2 ? Step{1, Esc()} : Step{s.size(), std::nullopt};
  }
  const auto f = static_cast<uint8_t>(s[i]);
  const size_t used = i + 1;
  if (f >= 'a' && f <= 'd') return {used, CursorLetter(static_cast<uint8_t>("ABCD"[f - 'a']), shift::kCtrl)};
  if (f == 'M') return {used, Enter()};
  // The keypad in application mode sends its characters this way.
  if (f >= 'j' && f <= 'y') {
    const char c = "*+,-./0123456789"[f - 'j'];
    return {used, PrintableKey(static_cast<uint8_t>(c))};
  }
  return {used, CursorLetter(f, HeldFromParameter(modifier))};
}

// A typed character as the code page's byte; refused where the page lacks it. The pictures of
// the control bytes are not typed text: "←" would arrive as Esc.
Step Typed(size_t length, char32_t cp) {
  const auto byte = format::UnicodeToCp437(cp);
  if (!byte || *byte < 0x20 || *byte == 0x7F) return {length, Refused()};
  return {length, Char(*byte, 0)};
}

Step ParseUtf8(std::string_view s, bool final) {
  const auto lead = static_cast<uint8_t>(s[0]);
  size_t length;
  char32_t cp;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    cp = lead & 0x07;
  } else {
    return {1, Refused()};
  }
  for (size_t i = 1; i < length; ++i) {
    if (i >= s.size()) return final ? Step{s.size(), Refused()} : Step{};
    const auto b = static_cast<uint8_t>(s[i]);
    if ((b & 0xC0) != 0x80) return {i, Refused()};
    cp = (cp << 6) | (b & 0x3F);
  }
  const bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
  if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {length, Refused()};
  return Typed(length, cp);
}

Step Parse(std::string_view s, bool final, const std::optional<SingleByteSet>& singleByte) {
  const auto b = static_cast<uint8_t>(s[0]);
  if (b == kEscByte) {
    if (s.size() == 1) return final ? Step{1, Esc()} : Step{};
    const auto c = static_cast<uint8_t>(s[1]);
    if (c == '[') return ParseCsi(s, final);
    if (c == 'O') return ParseSs3(s, final);
    if (auto alt = AltKey(c)) return {2, alt};
    return {1, Esc()};  // Esc, then whatever followed it on its own
  }
  if (b < 0x20 || b == 0x7F) return {1, ControlKey(b)};
  if (b < 0x80) return {1, PrintableKey(b)};
  if (singleByte) return (*singleByte)[b - 0x80] ? Typed(1, (*singleByte)[b - 0x80]) : Step{1, Refused()};
  return ParseUtf8(s, final);
}

}  // namespace

void KeyDecoder::UseTerminalKeys(const std::map<std::string, std::string>& strings) {
  static const std::pair<const char*, DecodedKey> kNamed[] = {
      {"kdch1", Edit(kDelete, 0)}, {"kich1", Edit(kInsert, 0)}, {"khome", Edit(kHome, 0)},
      {"kend", Edit(kEnd, 0)},     {"kpp", Edit(kPgUp, 0)},     {"knp", Edit(kPgDn, 0)},
      {"kcuu1", Edit(kUp, 0)},     {"kcud1", Edit(kDown, 0)},   {"kcub1", Edit(kLeft, 0)},
      {"kcuf1", Edit(kRight, 0)},
      {"kcbt", DecodedKey{KeyEvent::Extended(scan::kTab, scan::kTab, shift::kLeftShift)}},
  };
  terminalKeys_.clear();
  auto add = [this, &strings](const std::string& name, const DecodedKey& key) {
    const auto it = strings.find(name);
    // Only escape sequences: a single byte (Backspace as DEL) is read as it always is.
    if (it == strings.end() || it->second.size() < 2 || it->second[0] != '\x1b') return;
    terminalKeys_.emplace_back(it->second, key);
  };
  for (const auto& [name, key] : kNamed) add(name, key);
  for (int n = 1; n <= 12; ++n) add("kf" + std::to_string(n), FunctionKey(n, 0));
  const auto f1 = strings.find("kf1");
  csiPIsDelete_ = f1 != strings.end() && !f1->second.empty() && f1->second != "\x1b[P";
  if (csiPIsDelete_) terminalKeys_.emplace_back("\x1b[P", Edit(kDelete, 0));
}

KeyDecoder::Match KeyDecoder::TerminalKey(std::string_view rest, bool final) const {
  Match best;
  for (const auto& [bytes, key] : terminalKeys_) {
    if (rest.size() < bytes.size()) {
      if (!final && std::string_view(bytes).starts_with(rest)) best.wait = true;
    } else if (rest.starts_with(bytes) && bytes.size() > best.used) {
      best.used = bytes.size();
      best.key = key;
    }
  }
  if (best.wait) best.key.reset(), best.used = 0;
  return best;
}

std::optional<int> KeyDecoder::ModeReported(int mode) const {
  const auto it = modes_.find(mode);
  if (it == modes_.end()) return std::nullopt;
  return it->second;
}

void KeyDecoder::Feed(std::string_view bytes, int64_t nowMs) {
  if (bytes.empty()) return;
  const size_t waiting = buffer_.size() - start_;
  // Bytes already waiting for longer than the delay are complete whatever follows; so is a
  // sequence being dropped.
  if (nowMs - lastByteMs_ >= kEscDelayMs) {
    if (waiting) settled_ = waiting;
    dropping_ = false;
  }
  // What has been taken goes once it is most of the buffer, so each byte is moved a bounded
  // number of times.
  if (start_ > 4096 && start_ * 2 > buffer_.size()) {
    buffer_.erase(0, start_);
    start_ = 0;
  }
  buffer_.append(bytes);
  lastByteMs_ = nowMs;
}

std::optional<DecodedKey> KeyDecoder::Next(int64_t nowMs) {
  while (start_ < buffer_.size()) {
    const std::string_view rest = std::string_view(buffer_).substr(start_);
    if (dropping_) {
      // The rest of an over-long sequence: its parameter and intermediate bytes, then its final
      // byte. Anything else ends it and is read as it comes.
      size_t n = 0;
      while (n < rest.size() && static_cast<uint8_t>(rest[n]) >= 0x20 && static_cast<uint8_t>(rest[n]) <= 0x3F) ++n;
      if (n < rest.size()) {
        const auto b = static_cast<uint8_t>(rest[n]);
        if (b >= 0x40 && b <= 0x7E) ++n;
        dropping_ = false;
      }
      Take(n);
      continue;
    }
    const bool paused = nowMs - lastByteMs_ >= kEscDelayMs;
    // No key is longer than kMaxSequence bytes, so no more than that is ever looked at: a paste
    // of an endless sequence costs time in proportion to its length.
    const size_t limit = std::min({settled_ ? settled_ : rest.size(), kMaxSequence});
    // A full view is never cut short: the sequence in it goes on past it.
    const bool final = (settled_ > 0 || paused) && limit < kMaxSequence;
    if (!terminalKeys_.empty() && static_cast<uint8_t>(rest[0]) == kEscByte) {
      const Match match = TerminalKey(rest.substr(0, limit), final);
      if (match.wait) return std::nullopt;
      if (match.key) {
        Take(match.used);
        return match.key;
      }
    }
    const Step step = Parse(rest.substr(0, limit), final, singleByte_);
    if (step.mode) modes_[step.mode->first] = step.mode->second;
    if (step.attributes) attributesReported_ = true;
    if (step.used == 0 && limit == kMaxSequence) {
      // No key: dropped, with what still belongs to it after it.
      Take(limit);
      dropping_ = true;
      continue;
    }
    if (step.used == 0) return std::nullopt;
    Take(step.used);
    if (step.key) return step.key;
  }
  return std::nullopt;
}

void KeyDecoder::Take(size_t n) {
  start_ += n;
  settled_ = settled_ > n ? settled_ - n : 0;
  if (start_ == buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  }
}

std::optional<int64_t> KeyDecoder::Deadline() const {
  if (Empty()) return std::nullopt;
  return lastByteMs_ + kEscDelayMs;
}

}  // namespace console
