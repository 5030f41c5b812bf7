// Text on the page: a name or host text of plain printable ASCII goes on as it is, and that
// shortcut gives what the general way (the shown text, then escaped) gives for every byte.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "report/html_report.h"
#include "report/listing_text.h"
#include "report/shown_text.h"

namespace report {
namespace {

std::string EscapedTheGeneralWay(std::string_view text) {
  std::string out;
  for (const char c : ShownHostText(text)) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string NameTheGeneralWay(std::string name) {
  name.erase(name.find_last_not_of(' ') + 1);
  return EscapedTheGeneralWay(ScreenText(name));
}

// Every byte alone, inside a name, before the trailing blanks and as the whole name.
TEST(PageText, EveryByteAsTheGeneralWayShowsIt) {
  for (int b = 0; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    for (const std::string& text : {byte, "SMITH " + byte + "JOHN", "LEE" + byte + "   ", byte + byte + " "}) {
      ASSERT_EQ(HtmlText(text), EscapedTheGeneralWay(text)) << b;
      ASSERT_EQ(HtmlName(text), NameTheGeneralWay(text)) << b;
    }
  }
  for (const std::string text : {"", " ", "               ", "O'BRIEN <AL> & \"B\"", "caf\xC3\xA9", "\xFF\xFE"}) {
    EXPECT_EQ(HtmlText(text), EscapedTheGeneralWay(text)) << text;
    EXPECT_EQ(HtmlName(text), NameTheGeneralWay(text)) << text;
  }
}

}  // namespace
}  // namespace report
