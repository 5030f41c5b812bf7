#pragma once
// A number as the import's help and messages write it: up to five decimals, no trailing zeros.
#include <array>
#include <cstdio>
#include <string>

namespace testing_support {

inline std::string DecimalText(double value) {
  std::array<char, 48> text{};
  std::snprintf(text.data(), text.size(), "%.5f", value);
  std::string s = text.data();
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

}  // namespace testing_support
