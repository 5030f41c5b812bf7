// Text goes onto a page escaped unless it is put as markup by name: in element text, in an
// attribute's value and as a roster name, every markup character comes out as its entity.
#include "report/html_markup.h"

#include <gtest/gtest.h>

#include <string>

namespace report {
namespace {

template <typename Write>
std::string Page(Write write) {
  std::string page;
  {
    PageWriter out(page);
    Markup markup(out);
    write(markup);
  }
  return page;
}

TEST(Markup, TextAndAttributesAreEscapedByDefault) {
  const struct {
    const char* text;
    const char* escaped;
  } kCases[] = {
      {"<script>", "&lt;script&gt;"},
      {"Tom & Jerry", "Tom &amp; Jerry"},
      {"a\"b", "a&quot;b"},
      {"O'Brien", "O&#39;Brien"},
      {"\"><img src=x onerror=alert(1)>", "&quot;&gt;&lt;img src=x onerror=alert(1)&gt;"},
      {"2026-03-01", "2026-03-01"},
      {"", ""},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(Page([&](Markup& m) { m << c.text; }), c.escaped) << c.text;
    EXPECT_EQ(Page([&](Markup& m) { m.Raw("<a").Attribute("href", c.text).Raw(">"); }),
              std::string("<a href=\"") + c.escaped + "\">")
        << c.text;
    EXPECT_EQ(Escaped(c.text), c.escaped) << c.text;
    std::string appended = "x";
    AppendEscaped(appended, c.text);
    EXPECT_EQ(appended, std::string("x") + c.escaped) << c.text;
  }
}

// A roster name is code page 437 with blanks after it: shown as the PC shows it, then escaped.
TEST(Markup, RosterNamesAreShownThenEscaped) {
  EXPECT_EQ(Page([](Markup& m) { m.Name("O'NEIL <A&B>   "); }), "O&#39;NEIL &lt;A&amp;B&gt;");
  EXPECT_EQ(Page([](Markup& m) { m.Name("M\x81LLER"); }), "M\xC3\xBCLLER");  // ü
  EXPECT_EQ(EscapedName("   "), "");
}

// Only Raw puts markup on as it stands.
TEST(Markup, OnlyRawKeepsMarkup) {
  EXPECT_EQ(Page([](Markup& m) { m.Raw("<td>").operator<<("<b>").Raw("</td>"); }), "<td>&lt;b&gt;</td>");
}

}  // namespace
}  // namespace report
