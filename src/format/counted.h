#pragma once
// A count and its noun in words that agree: "1 student", "0 students", "2 classes".
#include <cstddef>
#include <string>
#include <string_view>

namespace format {

// `many` is the plural when it is not `one` and an "s".
std::string Counted(size_t count, std::string_view one, std::string_view many = {});

}  // namespace format
