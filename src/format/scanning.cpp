// The item and number scanners, and text to number.
#include "format/scanning.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <system_error>

#include "format/error.h"
#include "format/exact_double.h"
#include "format/number_text.h"

namespace format {
namespace scanning {
namespace {

bool LeadingBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool InnerBlank(char c) { return LeadingBlank(c) || c == '\r'; }
bool IsDigit(int c) { return c >= '0' && c <= '9'; }
int Upper(int c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

int DigitValue(int c, int base) {
  int v = -1;
  if (IsDigit(c)) v = c - '0';
  else if (Upper(c) >= 'A' && Upper(c) <= 'F') v = Upper(c) - 'A' + 10;
  return v < base ? v : -1;
}

// Out of range for the type: infinite when the first significant digit stands above 10^0.
template <typename T>
T OutOfRange(std::string_view decimal) {
  const size_t e = decimal.find('e');
  const std::string_view mantissa = decimal.substr(0, e);
  long exponent = 0;
  if (e != std::string_view::npos) {
    const std::string_view digits = decimal.substr(e + 1);
    const bool negative = !digits.empty() && digits[0] == '-';
    for (const char c : digits.substr(negative ? 1 : 0)) {
      if (exponent < 100000) exponent = exponent * 10 + (c - '0');
    }
    if (negative) exponent = -exponent;
  }
  const size_t point = mantissa.find('.') == std::string_view::npos ? mantissa.size() : mantissa.find('.');
  const size_t first = mantissa.find_first_of("123456789");
  if (first == std::string_view::npos) return 0;
  const long position = first < point ? static_cast<long>(point - first) - 1 : -static_cast<long>(first - point);
  return position + exponent > 0 ? std::numeric_limits<T>::infinity() : 0;
}

template <typename T>
T Convert(const NumberScan& s) {
  if (!s.found) return 0;
  T value = 0;
  if (s.radix) {
    value = s.radixValue > std::numeric_limits<T>::max() ? std::numeric_limits<T>::infinity()
                                                          : static_cast<T>(s.radixValue);
  } else {
    // from_chars does not follow the locale, so a decimal comma set by the host cannot creep in.
    const char* first = s.decimal.data();
    const char* last = first + s.decimal.size();
    const auto r = std::from_chars(first, last, value, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) value = OutOfRange<T>(s.decimal);
  }
  return s.negative ? -value : value;
}

}  // namespace

void TakeLineEnd(ByteSource& in) {
  if (in.Get() == '\r' && in.Peek() == '\n') in.Get();
}

void SkipSpaces(ByteSource& in) {
  while (in.Peek() == ' ') in.Get();
}

Stop TakeSeparator(ByteSource& in) {
  SkipSpaces(in);
  const int c = in.Peek();
  if (c == ',') {
    in.Get();
    return Stop::Comma;
  }
  if (IsLineEnd(c)) {
    TakeLineEnd(in);
    return Stop::LineEnd;
  }
  return AtEnd(c) ? Stop::EndOfFile : Stop::Other;
}

std::string TextItem(ByteSource& in, Stop& stop) {
  std::string text;
  if (in.Peek() == '"') {
    in.Get();
    while (!AtEnd(in.Peek()) && in.Peek() != '"') text.push_back(static_cast<char>(in.Get()));
    if (in.Peek() == '"') in.Get();
    stop = TakeSeparator(in);
    return text;
  }
  for (;;) {
    const int c = in.Peek();
    if (AtEnd(c)) {
      stop = Stop::EndOfFile;
      break;
    }
    if (c == ',') {
      in.Get();
      stop = Stop::Comma;
      break;
    }
    if (IsLineEnd(c)) {
      TakeLineEnd(in);
      stop = Stop::LineEnd;
      break;
    }
    text.push_back(static_cast<char>(in.Get()));
  }
  const size_t last = text.find_last_not_of(' ');
  text.erase(last == std::string::npos ? 0 : last + 1);
  return text;
}

namespace {

// Walks a number's text: blanks inside it are passed over, and `end` follows what was taken.
struct NumberCursor {
  std::string_view text;
  NumberScan& scan;
  size_t i = 0;
  size_t at = 0;  // where the character peek() found stands

  // The next character that counts, or -1.
  int Peek() {
    at = i;
    while (at < text.size() && InnerBlank(text[at])) ++at;
    return at < text.size() ? static_cast<unsigned char>(text[at]) : -1;
  }
  void Take() {
    i = at + 1;
    scan.end = i;
  }
};

// After the ampersand: &H or &O and its digits. A lone ampersand is no number.
void ScanRadix(NumberCursor& cur) {
  NumberScan& s = cur.scan;
  const int kind = Upper(cur.Peek());
  const int base = kind == 'H' ? 16 : kind == 'O' ? 8 : 0;
  if (base == 0) {
    s.end = 0;
    return;
  }
  cur.Take();
  // Not cut short: a constant too large for a single must overflow as a decimal one does.
  // Past the double range the value becomes infinite, which is as large as it needs to be.
  for (int d = DigitValue(cur.Peek(), base); d >= 0; d = DigitValue(cur.Peek(), base)) {
    cur.Take();
    s.found = true;
    s.radixValue = s.radixValue * base + d;
  }
  // Hexadecimal and octal constants are 16-bit integers: &HFFFF is -1.
  if (s.radixValue > 32767 && s.radixValue <= 65535) s.radixValue -= 65536;
  s.radix = true;
}

// E or D, an optional sign and digits; without a digit the exponent is not part of the number.
void ScanExponent(NumberCursor& cur) {
  cur.Take();
  std::string exponent = "e";
  int c = cur.Peek();
  if (c == '+' || c == '-') {
    if (c == '-') exponent.push_back('-');
    cur.Take();
    c = cur.Peek();
  }
  bool digits = false;
  for (; IsDigit(c); c = cur.Peek()) {
    exponent.push_back(static_cast<char>(c));
    digits = true;
    cur.Take();
  }
  if (digits) cur.scan.decimal += exponent;
}

}  // namespace

NumberScan ScanNumber(std::string_view text) {
  NumberScan s;
  NumberCursor cur{text, s};
  while (cur.i < text.size() && LeadingBlank(text[cur.i])) ++cur.i;
  cur.at = cur.i;

  int c = cur.Peek();
  if (c == '+' || c == '-') {
    s.negative = c == '-';
    cur.Take();
    c = cur.Peek();
  }
  if (c == '&') {
    cur.Take();
    ScanRadix(cur);
    return s;
  }
  bool point = false;
  for (;; c = cur.Peek()) {
    if (IsDigit(c)) {
      s.found = true;
      s.decimal.push_back(static_cast<char>(c));
    } else if (c == '.' && !point) {
      point = true;
      s.decimal.push_back('.');
    } else {
      break;
    }
    cur.Take();
  }
  if (s.found && (Upper(c) == 'E' || Upper(c) == 'D')) ScanExponent(cur);
  return s;
}

double ScannedDouble(const NumberScan& s) { return Convert<double>(s); }
float ScannedSingle(const NumberScan& s) { return Convert<float>(s); }

double RoundHalfEven(double v) {
  const double down = std::floor(v);
  const double diff = v - down;
  if (diff > 0.5) return down + 1;
  if (diff < 0.5) return down;
  return IsEvenWhole(down) ? down : down + 1;
}

bool OnlyBlanks(std::string_view rest) {
  for (const char c : rest) {
    if (!InnerBlank(c)) return false;
  }
  return true;
}

}  // namespace scanning

using namespace scanning;

double TextToNumber(std::string_view text) { return ScannedDouble(ScanNumber(text)); }

namespace {

// Digits, then at most two decimals, naming a quarter below 100000 ("32.5", "15.25", ".75", "70"):
// exactly a single, so it needs no conversion. Anything else is nullopt.
std::optional<float> QuarterValue(std::string_view text) {
  size_t i = 0;
  uint32_t whole = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i < 5) whole = whole * 10 + static_cast<uint32_t>(text[i++] - '0');
  const size_t wholeDigits = i;
  uint32_t hundredths = 0;
  if (i < text.size() && text[i] == '.') {
    ++i;
    int decimals = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && decimals < 2) {
      hundredths = hundredths * 10 + static_cast<uint32_t>(text[i++] - '0');
      ++decimals;
    }
    if (decimals == 1) hundredths *= 10;
    if (decimals == 0 && wholeDigits == 0) return std::nullopt;
  } else if (wholeDigits == 0) {
    return std::nullopt;
  }
  if (i != text.size() || hundredths % 25 != 0) return std::nullopt;
  return static_cast<float>(whole * 4 + hundredths / 25) / 4.0f;
}

}  // namespace

float TextToSingle(std::string_view text) {
  if (const auto quarter = QuarterValue(text)) return *quarter;
  return ScannedSingle(ScanNumber(text));
}

const char* ReadPlainDecimal(const char* p, const char* end, float& value) {
  // The digits as an integer and a power of ten are both exact singles, so one division rounds
  // the decimal to the nearest single as from_chars does, ties to even included.
  static constexpr float kPowers[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f};
  const char* const first = p;
  uint32_t digits = 0;
  for (; p != end && *p >= '0' && *p <= '9'; ++p) digits = digits * 10 + static_cast<uint32_t>(*p - '0');
  size_t decimals = 0;
  if (p != end && *p == '.') {
    const char* const point = p;
    for (++p; p != end && *p >= '0' && *p <= '9'; ++p) digits = digits * 10 + static_cast<uint32_t>(*p - '0');
    decimals = static_cast<size_t>(p - point - 1);
  }
  const auto length = p - first;
  // A second point, a lone point, more than nine characters or digits past 2^24 are not plain.
  if ((p != end && *p == '.') || length == 0 || (length == 1 && *first == '.') || length > 9 ||
      digits > (uint32_t{1} << 24))
    return nullptr;
  value = static_cast<float>(digits) / kPowers[decimals];
  return p;
}

std::optional<float> PlainDecimalSingle(std::string_view text) {
  float value = 0;
  const char* const end = text.data() + text.size();
  if (ReadPlainDecimal(text.data(), end, value) != end) return std::nullopt;
  return value;
}

int ToInteger16(double value) {
  if (std::isnan(value)) Fail(ErrorCode::kOverflow);
  const double r = RoundHalfEven(value);
  if (r < -32768 || r > 32767) Fail(ErrorCode::kOverflow);
  return static_cast<int>(r);
}

}  // namespace format
