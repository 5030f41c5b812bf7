// Numbers to text: the quick rounding of a value to the digits its forms need, laid out by
// number_layout.cpp.
#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <cmath>
#include <limits>
#include <optional>
#include <system_error>

#include "format/exact_double.h"
#include "format/number_layout.h"
#include "format/number_text.h"

namespace format {
namespace {

// Adds one unit in the last place of a digit string; true when it carried out of the front.
bool Increment(std::string& digits) {
  for (size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return false;
    }
    digits[i] = '0';
  }
  digits.insert(digits.begin(), '1');
  return true;
}

// Enough room for any double in fixed or scientific form with every digit it has.
constexpr size_t kTextRoom = 1500;
constexpr int kExactPrecision = 1100;

// Whether a value whose correctly rounded digits end in a 5 just past the rounding position lies
// above that midpoint (up), below it (down), or on it (a tie: away from zero, so up as well).
// format(p) gives the value's digits with p after the point, the 5 being the last at p = places.
template <class Format>
bool RoundsUpFromFive(const Format& format, int places) {
  // Sixteen more digits tell above from below unless the value is within 10^-16 of the midpoint;
  // only then, which in practice means an exact tie, are all of its digits needed.
  for (const int more : {16, kExactPrecision}) {
    const std::string_view finer = format(places + more);
    const size_t at = finer.size() - static_cast<size_t>(more) - 1;
    if (finer[at] != '5') return finer[at] > '5';  // it came from ...4999 rounded up
    for (size_t i = at + 1; i < finer.size(); ++i)
      if (finer[i] != '0') return true;
  }
  return true;  // exactly half: away from zero
}

__extension__ typedef unsigned __int128 Wide;

constexpr std::array<Wide, 39> kPowersOfTen = [] {
  std::array<Wide, 39> p{};
  p[0] = 1;
  for (size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
  return p;
}();

// A positive finite value as m x 2^k with m odd.
void Binary(double value, uint64_t& m, int& k) {
  const auto bits = std::bit_cast<uint64_t>(value);
  const auto biased = static_cast<int>((bits >> 52) & 0x7FF);
  m = bits & ((uint64_t{1} << 52) - 1);
  if (biased == 0) {
    k = -1074;  // subnormal
  } else {
    m |= uint64_t{1} << 52;
    k = biased - 1075;
  }
  const int zeros = std::countr_zero(m);
  m >>= zeros;
  k += zeros;
}

int BitWidth(Wide v) {
  const auto high = static_cast<uint64_t>(v >> 64);
  return static_cast<int>(high ? 64 + std::bit_width(high) : std::bit_width(static_cast<uint64_t>(v)));
}

// m x 2^k x 10^s rounded to a whole number, halves away from zero, worked out exactly in 128 bits;
// nothing when the numbers do not fit (values far from those the program prints).
std::optional<Wide> ScaledRounded(uint64_t m, int k, int s) {
  constexpr Wide kMax = ~Wide{0};
  if (s < -38 || s > 38) return std::nullopt;
  if (s >= 0 && s < 20 && k < 0 && k > -64 &&
      std::bit_width(m) + std::bit_width(static_cast<uint64_t>(kPowersOfTen[static_cast<size_t>(s)])) <= 64) {
    // The usual case, in one machine word: a fraction of a few bits scaled by a small power of ten.
    const uint64_t num = m * static_cast<uint64_t>(kPowersOfTen[static_cast<size_t>(s)]);
    const int shift = -k;
    const uint64_t q = num >> shift;
    const uint64_t rest = num & ((uint64_t{1} << shift) - 1);
    return q + (rest >= (uint64_t{1} << (shift - 1)) ? 1 : 0);
  }
  if (s >= 0) {
    if (static_cast<int>(std::bit_width(m)) + BitWidth(kPowersOfTen[static_cast<size_t>(s)]) > 128) return std::nullopt;
    const Wide num = m * kPowersOfTen[static_cast<size_t>(s)];
    if (k >= 0) {
      if (k >= 127 || num > (kMax >> k)) return std::nullopt;
      return num << k;  // a whole number already
    }
    if (-k >= 127) return std::nullopt;
    // Dividing by a power of two: the bits shifted out say whether it rounds up.
    const int shift = -k;
    const Wide q = num >> shift;
    const Wide rest = num - (q << shift);
    return q + (rest >= (Wide{1} << (shift - 1)) ? 1 : 0);
  }
  Wide num = m;
  Wide den = kPowersOfTen[static_cast<size_t>(-s)];
  if (k >= 0) {
    if (k >= 127 || num > (kMax >> (k + 1))) return std::nullopt;
    num <<= k;
  } else {
    if (-k >= 126 || den > (kMax >> (-k + 1))) return std::nullopt;
    den <<= -k;
  }
  const Wide q = num / den;
  const Wide rem = num - q * den;
  return q + (rem >= den - rem ? 1 : 0);
}

std::string WideDigits(Wide v) {
  char buf[48];
  if (v <= std::numeric_limits<uint64_t>::max()) {
    const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<uint64_t>(v));
    return std::string(buf, static_cast<size_t>(r.ptr - buf));
  }
  char* p = buf + sizeof buf;
  do {
    *--p = static_cast<char>('0' + static_cast<int>(v % 10));
    v /= 10;
  } while (v != 0);
  return std::string(p, static_cast<size_t>(buf + sizeof buf - p));
}

// Rounded to n significant digits (1 to 17), halves away from zero, trailing zeros dropped.
// Correctly rounded conversions to n + 1 digits decide it; only a value very close to a
// midpoint looks further.
Decimal SignificantDigits(double value, int n) {
  {
    // Exactly, in whole numbers: the digits are value x 10^s rounded, for the s that leaves n.
    uint64_t m;
    int k;
    Binary(value, m, k);
    // floor(log10(value)), or one less: log10(2) is about 78913 / 2^18.
    const int binaryExponent = k + static_cast<int>(std::bit_width(m)) - 1;
    int e10 = (binaryExponent * 78913) >> 18;
    for (int attempt = 0; attempt < 3; ++attempt) {
      const auto scaled = ScaledRounded(m, k, n - 1 - e10);
      if (!scaled) break;
      if (*scaled < kPowersOfTen[static_cast<size_t>(n - 1)]) {
        --e10;
        continue;
      }
      if (*scaled > kPowersOfTen[static_cast<size_t>(n)]) {
        ++e10;
        continue;
      }
      Decimal d;
      if (*scaled == kPowersOfTen[static_cast<size_t>(n)]) {
        // Rounded up to the next power of ten.
        d.digits = "1";
        d.exponent = e10 + 1;
        return d;
      }
      // At most 17 digits: one machine word.
      auto digits = static_cast<uint64_t>(*scaled);
      while (digits % 10 == 0) digits /= 10;
      char buf[24];
      d.digits.assign(buf, static_cast<size_t>(std::to_chars(buf, buf + sizeof buf, digits).ptr - buf));
      d.exponent = e10;
      return d;
    }
  }
  // Beyond 128 bits: correctly rounded decimal conversions decide it.
  std::array<char, kTextRoom> buf;
  std::string_view mantissa;
  int exponent = 0;
  auto format = [&](int precision) {
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::scientific, precision);
    const std::string_view text(buf.data(), static_cast<size_t>(r.ptr - buf.data()));
    const size_t e = text.find('e');
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
    mantissa = text.substr(0, e);
    return mantissa;
  };
  format(n);
  Decimal d;
  d.digits.reserve(static_cast<size_t>(n) + 1);
  for (const char c : mantissa)
    if (c != '.') d.digits.push_back(c);
  d.exponent = exponent;
  const char next = d.digits.back();
  d.digits.pop_back();
  const bool up = next > '5' || (next == '5' && RoundsUpFromFive(format, n));
  if (up && Increment(d.digits)) {
    d.digits.pop_back();
    ++d.exponent;
  }
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

// The value times 10^decimals, rounded half away from zero, as a digit string.
std::string ScaledDigits(double magnitude, int decimals) {
  if (magnitude == 0) return "0";
  {
    uint64_t m;
    int k;
    Binary(magnitude, m, k);
    if (const auto scaled = ScaledRounded(m, k, decimals)) return WideDigits(*scaled);
  }
  std::array<char, kTextRoom> buf;
  auto format = [&](int places) {
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), magnitude, std::chars_format::fixed, places);
    return std::string_view(buf.data(), static_cast<size_t>(r.ptr - buf.data()));
  };
  const std::string_view text = format(decimals + 1);
  std::string digits;
  digits.reserve(text.size());
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] != '.') digits.push_back(text[i]);
  const char next = text.back();
  if (next > '5' || (next == '5' && RoundsUpFromFive(format, decimals + 1))) Increment(digits);
  const size_t first = digits.find_first_not_of('0');
  return first == std::string::npos ? "0" : digits.substr(first);
}

// Hundredths h (at least 1) as decimal digits: exact, as h has at most seven digits.
Decimal Hundredths(uint32_t h) {
  int last = -2;  // the power of ten of the last digit kept
  while (h % 10 == 0) {
    h /= 10;
    ++last;
  }
  char buf[12];
  Decimal d;
  d.digits.assign(buf, static_cast<size_t>(std::to_chars(buf, buf + sizeof buf, h).ptr - buf));
  d.exponent = last + static_cast<int>(d.digits.size()) - 1;
  return d;
}

Decimal QuickSingleSeven(float single) {
  const double magnitude = single;
  // Quarter inches, the values rosters are made of, below 100000: their decimals are exact and
  // at most seven digits, so they need no rounding.
  if (magnitude < 100000 && magnitude * 4 == std::floor(magnitude * 4))
    return Hundredths(static_cast<uint32_t>(magnitude * 4) * 25);
  // Hundredths as the compositions are stored (h / 100 in single precision) below 400: seven
  // significant digits give the hundredths back exactly.
  if (magnitude < 400) {
    const auto h = static_cast<uint32_t>(RoundHalfAway(magnitude * 100));
    if (static_cast<float>(h) / 100.0f == single) return Hundredths(h);
  }
  return SignificantDigits(magnitude, 7);
}

Decimal QuickSeven(double magnitude) { return SignificantDigits(magnitude, 7); }

constexpr DigitRounding kQuick{QuickSingleSeven, QuickSeven, ScaledDigits};

// The digits of a whole number, at least `width` of them (leading zeros), at `end` going back.
char* DigitsBefore(char* end, uint64_t value, int width) {
  for (int written = 0; value != 0 || written < width; ++written) {
    *--end = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return end;
}

// Below this magnitude a single times 100 and rounded stays exact in a double (31 bits at most).
constexpr double kShortWayLimit = 1e7;

// The hundredths of a single, rounded half away from zero from its exact value: times 100 is
// exact in a double, and adding one half is too at this size.
uint64_t RoundedHundredths(double magnitude) { return static_cast<uint64_t>(magnitude * 100 + 0.5); }

// A picture of the shapes the listings use: "#" digits, then ".#" or ".##" or nothing, then text.
struct ShortPicture {
  int wholeDigits = 0;
  int decimals = 0;
  bool point = false;
  std::string_view after;
};

std::optional<ShortPicture> ShortShape(std::string_view picture) {
  ShortPicture p;
  size_t i = 0;
  while (i < picture.size() && picture[i] == '#') ++i;
  p.wholeDigits = static_cast<int>(i);
  if (i < picture.size() && picture[i] == '.') {
    p.point = true;
    for (++i; i < picture.size() && picture[i] == '#'; ++i) ++p.decimals;
  }
  p.after = picture.substr(i);
  if (p.wholeDigits == 0 || p.decimals > 2) return std::nullopt;
  return p;
}

constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The digits of a whole number at `end` going back, two at a time; "0" for zero.
char* PairsBefore(char* end, uint64_t value) {
  while (value >= 100) {
    end -= 2;
    std::memcpy(end, kPairs + 2 * (value % 100), 2);
    value /= 100;
  }
  if (value >= 10) {
    end -= 2;
    std::memcpy(end, kPairs + 2 * value, 2);
  } else {
    *--end = static_cast<char>('0' + value);
  }
  return end;
}

// How many decimal digits `value` has (1 for zero).
int DigitCount(uint64_t value) {
  int count = 1;
  for (uint64_t power = 10; count < 20 && value >= power; power *= 10) ++count;
  return count;
}

// A minus when `negative`, the whole part, then `places` (0 to 2) digits of `fraction` after a
// point, at `at`; the end of it.
char* FixedAt(char* at, bool negative, uint64_t whole, uint64_t fraction, int places) {
  const size_t size = (negative ? 1 : 0) + static_cast<size_t>(DigitCount(whole)) +
                      (places > 0 ? static_cast<size_t>(places) + 1 : 0);
  char* p = at + size;
  if (places == 2) {
    p -= 2;
    std::memcpy(p, kPairs + 2 * fraction, 2);
    *--p = '.';
  } else if (places == 1) {
    *--p = static_cast<char>('0' + fraction);
    *--p = '.';
  }
  p = PairsBefore(p, whole);
  if (negative) *--p = '-';
  return at + size;
}

// A whole number below 1000 at `at`, the end of it.
char* BelowThousandAt(char* at, uint32_t whole) {
  if (whole >= 100) {
    *at++ = static_cast<char>('0' + whole / 100);
    std::memcpy(at, kPairs + 2 * (whole % 100), 2);
    return at + 2;
  }
  if (whole >= 10) {
    std::memcpy(at, kPairs + 2 * whole, 2);
    return at + 2;
  }
  *at = static_cast<char>('0' + whole);
  return at + 1;
}

// A minus when `negative`, then hundredths below 100000 as whole.cents: every usual measurement
// and composition on a page.
char* SmallHundredthsAt(char* at, bool negative, uint32_t hundredths) {
  *at = '-';
  at = BelowThousandAt(at + (negative ? 1 : 0), hundredths / 100);
  *at++ = '.';
  std::memcpy(at, kPairs + 2 * (hundredths % 100), 2);
  return at + 2;
}

// The charts' coordinates are small and positive; the general conversion takes the rest.
constexpr double kChartShortLimit = 1e9;

}  // namespace

void AppendFormatted(std::string& out, std::string_view picture, float value) {
  const double magnitude = std::fabs(static_cast<double>(value));
  const std::optional<ShortPicture> shape = ShortShape(picture);
  if (!shape || !(magnitude < kShortWayLimit)) {
    out += FormatNumber(picture, value);
    return;
  }
  const ShortPicture& p = *shape;
  const uint64_t unit = p.decimals == 0 ? 1 : p.decimals == 1 ? 10 : 100;
  const auto scaled = static_cast<uint64_t>(magnitude * static_cast<double>(unit) + 0.5);
  const bool negative = value < 0;
  const uint64_t whole = scaled / unit;
  char buf[32];
  char* const end = buf + sizeof buf;
  char* p0 = end;
  if (p.point) {
    if (p.decimals > 0) p0 = DigitsBefore(p0, scaled % unit, p.decimals);
    *--p0 = '.';
  }
  char* const point = p0;
  // A field without a point still shows the zero.
  if (whole > 0 || !p.point) p0 = DigitsBefore(p0, whole, 1);
  const int wholeShown = static_cast<int>(point - p0);
  const int needed = wholeShown + (negative ? 1 : 0);
  if (needed <= p.wholeDigits) {
    if (wholeShown == 0 && needed < p.wholeDigits) *--p0 = '0';  // a free position before the point
    if (negative) *--p0 = '-';
    while (point - p0 < p.wholeDigits) *--p0 = ' ';
  } else if (needed - p.wholeDigits > 4) {
    out += FormatNumber(picture, value);  // the exponent form after the "%"
    return;
  } else {
    if (negative) *--p0 = '-';
    *--p0 = '%';
  }
  out.append(p0, static_cast<size_t>(end - p0));
  out += p.after;
}

// What follows the whole digits for each count of hundredths: ".25", ".5", nothing for 0; four
// bytes each, the fifth the length. One table copy instead of a branch per shape of decimals.
constexpr std::array<std::array<char, 5>, 100> kCentsTexts = [] {
  std::array<std::array<char, 5>, 100> t{};
  for (int c = 1; c < 100; ++c) {
    t[c] = {'.', static_cast<char>('0' + c / 10), static_cast<char>('0' + c % 10), 0, 3};
    if (c % 10 == 0) t[c][4] = 2;
  }
  return t;
}();

// The texts of the quarters below 256 (every measurement and most weights), ready to copy: eight
// bytes each and the length. "0" for zero, ".25" for a quarter.
struct QuarterText {
  std::array<char, 8> text;
  uint8_t length;
};
constexpr int kQuarterTexts = 1024;
constexpr std::array<QuarterText, kQuarterTexts> kQuarters = [] {
  std::array<QuarterText, kQuarterTexts> t{};
  for (int q = 0; q < kQuarterTexts; ++q) {
    QuarterText& e = t[q];
    const int whole = q / 4;
    int n = 0;
    if (whole >= 100) e.text[n++] = static_cast<char>('0' + whole / 100);
    if (whole >= 10) e.text[n++] = static_cast<char>('0' + whole / 10 % 10);
    if (whole >= 1 || q == 0) e.text[n++] = static_cast<char>('0' + whole % 10);
    constexpr std::array<std::string_view, 4> kFractions{"", ".25", ".5", ".75"};
    for (const char c : kFractions[q % 4]) e.text[n++] = c;
    e.length = static_cast<uint8_t>(n);
  }
  return t;
}();

char* PutRecordSingle(char* at, float value) {
  const float magnitude = std::fabs(value);
  // Quarter inches below 100000 and whole hundredths below 10000: exact in hundredths, seven digits
  // at most, so the fixed form without trailing zeros is the whole text. Four times a single is
  // exact, so the quarters are tested in single precision.
  uint32_t whole = 0;
  uint32_t cents = 0;
  const float quarters = magnitude * 4;
  if (magnitude < 100000 && static_cast<float>(static_cast<int32_t>(quarters)) == quarters) {
    const auto q = static_cast<uint32_t>(static_cast<int32_t>(quarters));
    if (q < kQuarterTexts) {
      *at = '-';
      at += value < 0 && q != 0 ? 1 : 0;
      std::memcpy(at, kQuarters[q].text.data(), 8);
      return at + kQuarters[q].length;
    }
    whole = q / 4;
    cents = q % 4 * 25;
  } else if (magnitude < 10000 &&
             static_cast<float>(RoundedHundredths(static_cast<double>(magnitude))) / 100.0f == magnitude) {
    const auto h = static_cast<uint32_t>(RoundedHundredths(static_cast<double>(magnitude)));
    whole = h / 100;
    cents = h % 100;
  } else {
    return nullptr;
  }
  if (whole == 0 && cents == 0) {  // zero, of either sign
    *at = '0';
    return at + 1;
  }
  *at = '-';
  at += value < 0 ? 1 : 0;
  // Five digits always, in text order in one word, shifted past the leading zeros (all of them
  // below 1: ".25"); one eight-byte store that may run past the text, which the room allows.
  // Each digit comes from `whole` itself, so that none waits for the one before.
  const unsigned count = static_cast<unsigned>((whole >= 1) + (whole >= 10) + (whole >= 100) + (whole >= 1000) +
                                               (whole >= 10000));
  constexpr bool kLittle = std::endian::native == std::endian::little;
  const uint32_t digits[5] = {whole / 10000, whole / 1000 % 10, whole / 100 % 10, whole / 10 % 10, whole % 10};
  uint64_t word = 0;
  for (int i = 0; i < 5; ++i) word |= static_cast<uint64_t>('0' + digits[i]) << (kLittle ? 8 * i : 8 * (7 - i));
  word = kLittle ? word >> (8 * (5 - count)) : word << (8 * (5 - count));
  std::memcpy(at, &word, 8);
  at += count;
  const std::array<char, 5>& text = kCentsTexts[cents];
  std::memcpy(at, text.data(), 4);
  return at + text[4];
}

void AppendRecordSingle(std::string& out, float value) {
  char text[kRecordSingleRoom];
  if (const char* end = PutRecordSingle(text, value)) {
    out.append(text, static_cast<size_t>(end - text));
  } else {
    out += SingleText(value, false, kQuick);
  }
}

char* PutChangeText(char* at, int hundredths) {
  if (hundredths != 0) *at++ = hundredths > 0 ? '+' : '-';
  // Through unsigned so the most negative value keeps its digits.
  const unsigned long magnitude =
      hundredths < 0 ? 0UL - static_cast<unsigned long>(hundredths) : static_cast<unsigned long>(hundredths);
  char reversed[20];
  int count = 0;
  unsigned long whole = magnitude / 100;
  do reversed[count++] = static_cast<char>('0' + whole % 10);
  while ((whole /= 10) != 0);
  while (count > 0) *at++ = reversed[--count];
  *at++ = '.';
  *at++ = static_cast<char>('0' + magnitude / 10 % 10);
  *at++ = static_cast<char>('0' + magnitude % 10);
  return at;
}

void AppendChangeText(std::string& out, int hundredths) {
  char text[kRecordSingleRoom];
  out.append(text, static_cast<size_t>(PutChangeText(text, hundredths) - text));
}

std::string ChangeText(int hundredths) {
  std::string text;
  AppendChangeText(text, hundredths);
  return text;
}

std::string IntegerText(long value) {
  // Through unsigned so the most negative value keeps its digits.
  const unsigned long magnitude = value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  std::string text(1, value < 0 ? '-' : ' ');
  return text += std::to_string(magnitude);
}

std::string RealText(float value) { return SingleText(value, true, kQuick); }

std::string RecordNumberText(const Value& number) {
  if (const auto* text = std::get_if<std::string>(&number)) {
    std::string field(1, '"');
    field += *text;
    return field += '"';
  }
  if (const auto* i = std::get_if<int>(&number)) return std::to_string(*i);
  return SingleText(std::get<float>(number), false, kQuick);
}

std::string FormatNumber(std::string_view picture, double value) {
  return PictureText(picture, value, kQuick);
}

char* PutIntegerText(char* at, long value) {
  // Through unsigned so the most negative value keeps its digits.
  const bool negative = value < 0;
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  if (!negative && magnitude < 1000) return BelowThousandAt(at, static_cast<uint32_t>(magnitude));  // counts
  return FixedAt(at, negative, magnitude, 0, 0);
}

char* PutShortFixed(char* at, double value, int decimals) {
  // Only a value in a single's range is brought to a single.
  const auto single = [value] { return static_cast<double>(static_cast<float>(value)) == value; };
  const double magnitude = std::fabs(value);
  if (decimals == 2 && value > -99.99 && value < 999.99 && single()) {
    // The picture "###.##" by its own short way's arithmetic: hundredths rounded half away from
    // zero, the zero before the point kept, "-0.00" for a negative value that rounds to nothing.
    return SmallHundredthsAt(at, value < 0, static_cast<uint32_t>(RoundedHundredths(magnitude)));
  }
  if (decimals == 0 && magnitude < 1e7 && single()) {
    // A weight: whole pounds, halves away from zero; "-0" for a small negative value.
    return FixedAt(at, value < 0, static_cast<uint64_t>(magnitude + 0.5), 0, 0);
  }
  return nullptr;
}

std::string FixedText(double value, int decimals) {
  std::string picture(41, '#');
  if (decimals > 0) picture += "." + std::string(static_cast<size_t>(decimals), '#');
  std::string text = FormatNumber(picture, value);
  text.erase(0, std::min(text.size(), text.find_first_not_of(' ')));
  return text;
}

char* PutShortChartText(char* at, double value) {
  if (std::signbit(value) || !(value < kChartShortLimit)) return nullptr;  // "-0" stays
  // The exact value times 100 is x + error, |error| at most half x's last place, so at most
  // x * 2^-53. Farther than that from a half, x alone decides the nearest whole number (the test
  // leaves a factor of two); near one, the product's error is worked out exactly, so that ties
  // go to even without any rounding of its own.
  const double x = value * 100;
  auto hundredths = static_cast<uint64_t>(x);  // below 1e11: the floor, exactly
  const double past = (x - static_cast<double>(hundredths)) - 0.5;  // exact: both are multiples of x's last place
  if (std::fabs(past) > x * 0x1p-52) {
    hundredths += past > 0 ? 1 : 0;
  } else {
    const double error = ProductError(value, 100);
    if (past > -error || (past == -error && hundredths % 2 == 1)) ++hundredths;
  }
  const uint64_t whole = hundredths / 100;
  const auto cents = static_cast<uint32_t>(hundredths % 100);
  at = whole < 1000 ? BelowThousandAt(at, static_cast<uint32_t>(whole)) : FixedAt(at, false, whole, 0, 0);
  if (cents == 0) return at;
  // Both digits of the cents always; a trailing zero is then left out.
  *at = '.';
  std::memcpy(at + 1, kPairs + 2 * cents, 2);
  return at + (cents % 10 == 0 ? 2 : 3);
}

std::string ChartText(double value) {
  char room[kShortNumberRoom];
  if (const char* end = PutShortChartText(room, value)) return std::string(room, static_cast<size_t>(end - room));
  char buffer[400];
  const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
  std::string_view text(buffer, static_cast<size_t>(r.ptr - buffer));
  if (text.find('.') != std::string_view::npos) {
    text = text.substr(0, text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.remove_suffix(1);
  }
  return std::string(text);
}

}  // namespace format
