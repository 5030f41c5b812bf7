#pragma once
// How a number's decimal digits are laid out as text, apart from how the digits are found. The
// conversions of number_text.h find them quickly; a slower, exact way of finding them gives the
// same text through these same layouts.
#include <string>
#include <string_view>

namespace format {

// A positive value as decimal digits: value = d0.d1d2... x 10^exponent. No trailing zeros.
struct Decimal {
  std::string digits;
  int exponent = 0;
};

// The roundings the layouts ask of a positive finite magnitude, halves away from zero.
struct DigitRounding {
  // A single to seven significant digits: kept apart so a conversion may take shortcuts
  // that hold for singles only.
  Decimal (*singleSeven)(float magnitude);
  // Any value to seven significant digits.
  Decimal (*seven)(double magnitude);
  // The value times 10^decimals, to a whole number, as its digits ("0" when it rounds to 0).
  std::string (*scaled)(double magnitude, int decimals);
};

// The sign character (blank or nothing for positive values, "-" for negative ones) and the
// fixed or exponent form of a single's seven significant digits.
std::string SingleText(float value, bool leadingBlank, const DigitRounding& rounding);
// A value through a picture, the characters around its field included. A picture without a "#"
// raises 5.
std::string PictureText(std::string_view picture, double value, const DigitRounding& rounding);

}  // namespace format
