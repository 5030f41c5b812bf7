// The layouts of numbers as text, from their digits: the fixed and exponent forms, and pictures.
#include "format/number_layout.h"

#include <cmath>
#include <limits>

#include "format/error.h"

namespace format {
namespace {

double Finite(double value) {
  if (std::isnan(value)) return 0.0;
  if (std::isinf(value)) return std::copysign(std::numeric_limits<double>::max(), value);
  return value;
}

// "E+07", "E-05", "E+100": the sign and at least two digits.
void AppendExponent(std::string& text, int exponent) {
  text += 'E';
  text += exponent < 0 ? '-' : '+';
  const int magnitude = exponent < 0 ? -exponent : exponent;
  if (magnitude < 10) text += '0';
  text += std::to_string(magnitude);
}

// Seven significant digits in exponent form, without a sign.
void AppendExponentForm(std::string& text, const Decimal& d) {
  text += d.digits[0];
  if (d.digits.size() > 1) {
    text += '.';
    text.append(d.digits, 1);
  }
  AppendExponent(text, d.exponent);
}

// Fixed form while it stays short, else exponent form; without a sign.
void AppendSevenDigits(std::string& text, const Decimal& d) {
  const std::string_view digits = d.digits;
  const int n = static_cast<int>(digits.size());
  const int e = d.exponent - (n - 1);  // value = D x 10^e
  if (e < -7 || e > 7 || n + e > 7) {
    AppendExponentForm(text, d);
  } else if (e >= 0) {
    text.append(digits).append(static_cast<size_t>(e), '0');
  } else if (n + e > 0) {
    const auto whole = static_cast<size_t>(n + e);
    text.append(digits.substr(0, whole)).append(1, '.').append(digits.substr(whole));
  } else {
    text.append(1, '.').append(static_cast<size_t>(-(n + e)), '0').append(digits);
  }
}

// Where the numeric field of a picture lies, and its shape.
struct Picture {
  std::string_view before, after;
  int wholeDigits = 0;
  int decimals = 0;
  bool point = false;
};

Picture ParsePicture(std::string_view picture) {
  size_t start = 0;
  while (start < picture.size()) {
    if (picture[start] == '#') break;
    if (picture[start] == '.' && start + 1 < picture.size() && picture[start + 1] == '#') break;
    ++start;
  }
  if (start == picture.size()) Fail(ErrorCode::kBadArgument);
  Picture p;
  size_t i = start;
  for (; i < picture.size(); ++i) {
    if (picture[i] == '#') {
      ++(p.point ? p.decimals : p.wholeDigits);
    } else if (picture[i] == '.' && !p.point) {
      p.point = true;
    } else {
      break;
    }
  }
  p.before = picture.substr(0, start);
  p.after = picture.substr(i);
  return p;
}

}  // namespace

std::string SingleText(float value, bool leadingBlank, const DigitRounding& rounding) {
  // No single-precision value is infinite here; one that got through prints as the largest.
  float v = value;
  if (std::isnan(v)) v = 0;
  if (std::isinf(v)) v = std::copysign(std::numeric_limits<float>::max(), v);
  std::string text;
  if (v < 0)
    text += '-';
  else if (leadingBlank)
    text += ' ';
  if (v == 0)
    text += '0';
  else
    AppendSevenDigits(text, rounding.singleSeven(std::fabs(v)));
  return text;
}

std::string PictureText(std::string_view picture, double value, const DigitRounding& rounding) {
  const Picture p = ParsePicture(picture);
  value = Finite(value);
  const bool negative = value < 0;
  const std::string scaled = value == 0 ? "0" : rounding.scaled(std::fabs(value), p.decimals);

  const auto decimals = static_cast<size_t>(p.decimals);
  std::string whole = scaled.size() > decimals ? scaled.substr(0, scaled.size() - decimals) : "";
  std::string fraction = scaled.size() > decimals ? scaled.substr(scaled.size() - decimals)
                                                  : std::string(decimals - scaled.size(), '0') + scaled;
  const size_t firstDigit = whole.find_first_not_of('0');
  whole = firstDigit == std::string::npos ? "" : whole.substr(firstDigit);
  if (!p.point && whole.empty()) whole = "0";  // a field without a point still shows the zero

  std::string field;
  const int needed = static_cast<int>(whole.size()) + (negative ? 1 : 0);
  if (needed <= p.wholeDigits) {
    if (whole.empty() && needed < p.wholeDigits) whole = "0";
    const int used = static_cast<int>(whole.size()) + (negative ? 1 : 0);
    field = std::string(static_cast<size_t>(p.wholeDigits - used), ' ');
    if (negative) field += '-';
    field += whole;
    if (p.point) field.append(1, '.').append(fraction);
  } else if (needed - p.wholeDigits > 4) {
    // Too far out for the field: the seven-digit exponent form after the marker.
    field = negative ? "%-" : "%";
    AppendExponentForm(field, rounding.seven(std::fabs(value)));
  } else {
    field = negative ? "%-" : "%";
    field += whole;
    if (p.point) field.append(1, '.').append(fraction);
  }
  return std::string(p.before) + field + std::string(p.after);
}

}  // namespace format
