// Reading records and lines back, text to number, and the check of a prompted answer.
#include <charconv>
#include <cmath>
#include <optional>
#include <cstdint>
#include <limits>
#include <system_error>

#include "console/format/error.h"
#include "console/format/format.h"

namespace console {
namespace {

constexpr int kEndOfFileByte = 26;

bool AtEnd(int c) { return c < 0 || c == kEndOfFileByte; }

// A line end is CR, with an LF directly after it belonging to it, or an LF alone: files from
// Linux editors and spreadsheet exports end their lines so. The program's own files never hold
// a bare LF, so nothing they rely on changes.
bool IsLineEnd(int c) { return c == '\r' || c == '\n'; }

void TakeLineEnd(ByteSource& in) {
  if (in.Get() == '\r' && in.Peek() == '\n') in.Get();
}

void SkipSpaces(ByteSource& in) {
  while (in.Peek() == ' ') in.Get();
}

// What ended an item.
enum class Stop { Comma, LineEnd, EndOfFile, Other };

// Spaces after an item are skipped up to the comma or line end, which is taken. Anything else
// is left for the next item.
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

// One text item; the caller has skipped leading spaces and checked that a byte is there.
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


// A number as far as it goes in a text. Blanks between its characters do not count.
struct NumberScan {
  bool found = false;     // at least one digit
  bool negative = false;
  bool radix = false;     // &H or &O
  double radixValue = 0;
  std::string decimal;    // digits, point and exponent, cleaned for conversion
  size_t end = 0;         // just past the last character used
};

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

NumberScan ScanNumber(std::string_view text) {
  NumberScan s;
  size_t i = 0;
  while (i < text.size() && LeadingBlank(text[i])) ++i;
  // The next character that counts, or -1; `at` is where it stands.
  size_t at = i;
  auto peek = [&]() -> int {
    at = i;
    while (at < text.size() && InnerBlank(text[at])) ++at;
    return at < text.size() ? static_cast<unsigned char>(text[at]) : -1;
  };
  auto take = [&]() {
    i = at + 1;
    s.end = i;
  };

  int c = peek();
  if (c == '+' || c == '-') {
    s.negative = c == '-';
    take();
    c = peek();
  }
  if (c == '&') {
    const size_t before = i;
    take();
    const int kind = Upper(peek());
    const int base = kind == 'H' ? 16 : kind == 'O' ? 8 : 0;
    if (base == 0) {
      i = before;  // a lone ampersand is no number
      s.end = 0;
      return s;
    }
    take();
    // Not cut short: a constant too large for a single must overflow as a decimal one does.
    // Past the double range the value becomes infinite, which is as large as it needs to be.
    for (int d = DigitValue(peek(), base); d >= 0; d = DigitValue(peek(), base)) {
      take();
      s.found = true;
      s.radixValue = s.radixValue * base + d;
    }
    // Hexadecimal and octal constants are 16-bit integers: &HFFFF is -1.
    if (s.radixValue > 32767 && s.radixValue <= 65535) s.radixValue -= 65536;
    s.radix = true;
    return s;
  }
  bool point = false;
  for (;; c = peek()) {
    if (IsDigit(c)) {
      s.found = true;
      s.decimal.push_back(static_cast<char>(c));
    } else if (c == '.' && !point) {
      point = true;
      s.decimal.push_back('.');
    } else {
      break;
    }
    take();
  }
  if (!s.found) return s;
  if (Upper(c) == 'E' || Upper(c) == 'D') {
    take();
    std::string exponent = "e";
    c = peek();
    if (c == '+' || c == '-') {
      if (c == '-') exponent.push_back('-');
      take();
      c = peek();
    }
    bool digits = false;
    for (; IsDigit(c); c = peek()) {
      exponent.push_back(static_cast<char>(c));
      digits = true;
      take();
    }
    if (digits) s.decimal += exponent;
  }
  return s;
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

// Half to even, as every store into an integer does.
double RoundHalfEven(double v) {
  const double down = std::floor(v);
  const double diff = v - down;
  if (diff > 0.5) return down + 1;
  if (diff < 0.5) return down;
  return std::fmod(down, 2.0) == 0 ? down : down + 1;
}

bool OnlyBlanks(std::string_view rest) {
  for (const char c : rest) {
    if (!InnerBlank(c)) return false;
  }
  return true;
}

}  // namespace

bool AtEndOfFile(ByteSource& in) { return AtEnd(in.Peek()); }

std::string ReadTextItem(ByteSource& in) {
  SkipSpaces(in);
  if (AtEnd(in.Peek())) Raise(err::kInputPastEnd);
  Stop stop{};
  return TextItem(in, stop);
}

float ReadNumberItem(ByteSource& in) {
  SkipSpaces(in);
  if (AtEnd(in.Peek())) Raise(err::kInputPastEnd);
  std::string text;
  for (int c = in.Peek(); !AtEnd(c) && c != ' ' && c != ',' && !IsLineEnd(c); c = in.Peek()) {
    text.push_back(static_cast<char>(in.Get()));
  }
  // The line end after the last number is taken too, so the end of the file shows at once.
  TakeSeparator(in);
  const float value = TextToSingle(text);
  // A number past the single-precision range cannot be held: the overflow error.
  if (std::isinf(value)) Raise(err::kOverflow);
  return value;
}

std::string ReadWholeLine(ByteSource& in) {
  if (AtEnd(in.Peek())) Raise(err::kInputPastEnd);
  std::string line;
  for (int c = in.Peek(); !AtEnd(c); c = in.Peek()) {
    if (IsLineEnd(c)) {
      TakeLineEnd(in);
      break;
    }
    in.Get();
    if (c != 0) line.push_back(static_cast<char>(c));
  }
  return line;
}

double TextToNumber(std::string_view text) { return Convert<double>(ScanNumber(text)); }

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
  return Convert<float>(ScanNumber(text));
}

int ToInteger16(double value) {
  if (std::isnan(value)) Raise(err::kOverflow);
  const double r = RoundHalfEven(value);
  if (r < -32768 || r > 32767) Raise(err::kOverflow);
  return static_cast<int>(r);
}

ParsedAnswer ParseAnswer(std::string_view line, InputKind kind) {
  using Status = ParsedAnswer::Status;
  const bool empty = line.find_first_not_of(' ') == std::string_view::npos;
  if (kind == InputKind::Text) {
    if (empty) return {Status::Ok, std::string()};
    StringSource src{std::string(line)};
    SkipSpaces(src);
    Stop stop{};
    std::string text = TextItem(src, stop);
    if (stop == Stop::Comma || stop == Stop::Other || !OnlyBlanks(src.rest())) return {Status::Redo, {}};
    return {Status::Ok, std::move(text)};
  }
  if (empty) return kind == InputKind::Integer ? ParsedAnswer{Status::Ok, 0} : ParsedAnswer{Status::Ok, 0.0f};
  const NumberScan s = ScanNumber(line);
  if (!s.found || !OnlyBlanks(line.substr(s.end))) return {Status::Redo, {}};
  if (kind == InputKind::Integer) {
    const double r = RoundHalfEven(Convert<double>(s));
    if (!(r >= -32768 && r <= 32767)) return {Status::Overflow, {}};
    return {Status::Ok, static_cast<int>(r)};
  }
  const float f = Convert<float>(s);
  if (std::isinf(f)) return {Status::Overflow, {}};
  return {Status::Ok, f};
}

}  // namespace console
