// The small text helpers the windows share.
#include "ui/text.h"

#include <gtest/gtest.h>

#include <string>

namespace ui {
namespace {

// A window line that would pass its frame is cut with "..." standing for the rest.
TEST(ShortenedTest, LinesPastTheMostAreCutWithDots) {
  struct Case {
    std::string line;
    size_t most;
    std::string shown;
  } cases[] = {
      {"FILE ==> PE4", 12, "FILE ==> PE4"},     // exactly fits: whole
      {"FILE ==> PE4", 20, "FILE ==> PE4"},
      {"FILE ==> PE10", 12, "FILE ==> ..."},    // one over: the last three give way
      {"FILE ==> ABCDEFGHIJ", 12, "FILE ==> ..."},
      {"", 3, ""},
      {"ABCD", 3, "..."},
  };
  for (const Case& c : cases) EXPECT_EQ(Shortened(c.line, c.most), c.shown) << c.line << " in " << c.most;
}

}  // namespace
}  // namespace ui
