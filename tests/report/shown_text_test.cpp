// Host paths as messages and reports show them.
#include "report/shown_text.h"

#include <gtest/gtest.h>

#include <string>

namespace report {
namespace {

// Printable ASCII is kept; the bytes just outside it (control bytes, DEL) become the PC's pictures,
// UTF-8 stays, and a byte that is not UTF-8 becomes U+FFFD.
TEST(ShownHostText, KeepsPrintableTextAndShowsTheRest) {
  struct Case {
    std::string path;
    std::string shown;
  };
  const Case cases[] = {
      {"F000000.FML", "F000000.FML"},
      {" !~/x y.MAL", " !~/x y.MAL"},
      {"", ""},
      {"a\tb.MAL", "a\xe2\x97\x8b" "b.MAL"},
      {"\x1b[2J.MAL", "\xe2\x86\x90[2J.MAL"},
      {"del\x7f.MAL", "del\xe2\x8c\x82.MAL"},
      {"caf\xc3\xa9.FML", "caf\xc3\xa9.FML"},
      {"bad\xff.MAL", "bad\xef\xbf\xbd.MAL"},
  };
  for (const Case& c : cases) EXPECT_EQ(ShownHostText(c.path), c.shown) << testing::PrintToString(c.path);
}

}  // namespace
}  // namespace report
