#include "report/page_writer.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ostream>

#include "format/number_text.h"

namespace report {

namespace {

// The page grows by this much past what is asked, so that most cells find room already made.
constexpr size_t kGrowth = 4096;

constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The digits of a whole number at `end` going back, two at a time; "0" for zero.
char* DigitsBefore(char* end, uint64_t value) {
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
  p = DigitsBefore(p, whole);
  if (negative) *--p = '-';
  return at + size;
}

void PutFixed(PageWriter& out, bool negative, uint64_t whole, uint64_t fraction, int places) {
  out.Wrote(FixedAt(out.Room(kShortMost), negative, whole, fraction, places));
}

// A minus when `negative`, then hundredths below 100000 as whole.cents: every usual
// measurement and composition.
char* SmallHundredthsAt(char* at, bool negative, uint32_t hundredths) {
  *at = '-';
  at += negative ? 1 : 0;
  const uint32_t whole = hundredths / 100;
  if (whole >= 100) {
    *at++ = static_cast<char>('0' + whole / 100);
    std::memcpy(at, kPairs + 2 * (whole % 100), 2);
    at += 2;
  } else if (whole >= 10) {
    std::memcpy(at, kPairs + 2 * whole, 2);
    at += 2;
  } else {
    *at++ = static_cast<char>('0' + whole);
  }
  *at++ = '.';
  std::memcpy(at, kPairs + 2 * (hundredths % 100), 2);
  return at + 2;
}

void PutGeneral(PageWriter& out, double value, int decimals) {
  std::string picture(41, '#');
  if (decimals > 0) picture += "." + std::string(static_cast<size_t>(decimals), '#');
  const std::string text = format::FormatNumber(picture, value);
  out << std::string_view(text).substr(std::min(text.size(), text.find_first_not_of(' ')));
}

// The chart's coordinates are small and positive; the general conversion takes the rest.
constexpr double kChartShortLimit = 1e9;

}  // namespace

PageWriter::PageWriter(std::ostream& out, size_t block)
    : block_(block, '\0'), out_(&out), page_(block_), at_(block_.data()), end_(at_ + block_.size()) {}

PageWriter::~PageWriter() {
  if (out_) out_->write(page_.data(), at_ - page_.data());
  else page_.resize(static_cast<size_t>(at_ - page_.data()));
}

void PageWriter::Grow(size_t n) {
  if (out_) {
    // The block goes out; a text larger than a block is taken whole by a larger one.
    out_->write(page_.data(), at_ - page_.data());
    if (block_.size() < n) block_.resize(n);
    at_ = block_.data();
    end_ = at_ + block_.size();
    return;
  }
  const auto used = static_cast<size_t>(at_ - page_.data());
  page_.resize(used + n + kGrowth);
  at_ = page_.data() + used;
  end_ = page_.data() + page_.size();
}

char* IntegerAt(char* at, long value) {
  // Through unsigned so the most negative value keeps its digits.
  const bool negative = value < 0;
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  return FixedAt(at, negative, magnitude, 0, 0);
}

void PutInteger(PageWriter& out, long value) { out.Wrote(IntegerAt(out.Room(kShortMost), value)); }

char* ShortNumberAt(char* at, double value, int decimals) {
  // Only a value in a single's range is brought to a single.
  const auto single = [value] { return static_cast<double>(static_cast<float>(value)) == value; };
  const double magnitude = std::fabs(value);
  if (decimals == 2 && value > -99.99 && value < 999.99 && single()) {
    // The picture "###.##" by its own short way's arithmetic: hundredths rounded half away from
    // zero, the zero before the point kept, "-0.00" for a negative value that rounds to nothing.
    return SmallHundredthsAt(at, value < 0, static_cast<uint32_t>(magnitude * 100 + 0.5));
  }
  if (decimals == 0 && magnitude < 1e7 && single()) {
    // A weight: whole pounds, halves away from zero; "-0" for a small negative value.
    return FixedAt(at, value < 0, static_cast<uint64_t>(magnitude + 0.5), 0, 0);
  }
  return nullptr;
}

void PutNumber(PageWriter& out, double value, int decimals) {
  if (char* const end = ShortNumberAt(out.Room(kShortMost), value, decimals)) {
    out.Wrote(end);
  } else {
    PutGeneral(out, value, decimals);
  }
}

void PutChartNumber(PageWriter& out, double value) {
  if (std::signbit(value) || !(value < kChartShortLimit)) {  // "-0" stays
    char buffer[400];
    const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    std::string_view text(buffer, static_cast<size_t>(r.ptr - buffer));
    if (text.find('.') != std::string_view::npos) {
      text = text.substr(0, text.find_last_not_of('0') + 1);
      if (text.back() == '.') text.remove_suffix(1);
    }
    out << text;
    return;
  }
  // The exact value times 100 is x + error (fma gives the product's rounding error exactly), so
  // the nearest whole number, ties to even, is decided without any rounding of its own.
  const double x = value * 100;
  const double error = std::fma(value, 100, -x);
  const double below = std::floor(x);
  const double past = (x - below) - 0.5;  // exact: both are multiples of x's last place
  auto hundredths = static_cast<uint64_t>(below);
  if (past > -error || (past == -error && hundredths % 2 == 1)) ++hundredths;
  const uint64_t cents = hundredths % 100;
  if (cents == 0) {
    PutFixed(out, false, hundredths / 100, 0, 0);
  } else if (cents % 10 == 0) {
    PutFixed(out, false, hundredths / 100, cents / 10, 1);
  } else {
    PutFixed(out, false, hundredths / 100, cents, 2);
  }
}

}  // namespace report
