#include "format/postscript_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace format {
namespace {

size_t Count(const std::string& in, const std::string& what) {
  size_t n = 0;
  for (size_t at = in.find(what); at != std::string::npos; at = in.find(what, at + 1)) ++n;
  return n;
}

// The whole document of the printed lines.
std::string Document(const std::vector<std::string>& lines) {
  PostScriptPages pages;
  std::string out = pages.Begin("PE4.MAL");
  for (const std::string& line : lines) out += pages.Line(line);
  return out + pages.End();
}

// Each line at its own line of the page; a form feed ends the page, and the line end after it
// starts no line of the next; blank lines count, blanks alone start no page.
TEST(PostScriptPages, LinesAndPagesAsOnALinePrinter) {
  const std::string doc = Document({"PE4  04-15-1990\r\n", "\r\n", " 1. SMITH\r\n", "\f\r\n", "HEADER\r\n",
                                    " 2. JONES\r\n", "\f\r\n", "   \r\n"});
  EXPECT_TRUE(doc.starts_with("%!PS-Adobe-3.0\n%%Title: (PE4.MAL)\n")) << doc;
  EXPECT_NE(doc.find("%%Page: 1 1\n/pagesave save def P\n(PE4  04-15-1990) 0 L\n( 1. SMITH) 2 L\nshowpage"),
            std::string::npos)
      << doc;
  EXPECT_NE(doc.find("%%Page: 2 2\n/pagesave save def P\n(HEADER) 0 L\n( 2. JONES) 1 L\nshowpage"), std::string::npos)
      << doc;
  EXPECT_EQ(Count(doc, "showpage"), 2u) << doc;
  EXPECT_TRUE(doc.ends_with("%%Trailer\n%%Pages: 2\n%%EOF\n")) << doc;
}

// Letters the code page shares with Latin-1 as their Latin-1 bytes, the string's own specials
// escaped, anything else as its ASCII stand-in.
TEST(PostScriptPages, LettersInLatinOneAndTheRestAsStandIns) {
  struct Case {
    std::string cp437;
    std::string shown;  // inside the PostScript string
  };
  const Case cases[] = {
      {"M\x9A" "LLER", "M\\334LLER"},  // Ü
      {"WEI\xE1", "WEI\\337"},         // ß
      {"NU\xA5" "EZ", "NU\\321EZ"},    // Ñ
      {"(A) \\ B", "\\(A\\) \\\\ B"},
      {"SMITH-JONES", "SMITH-JONES"},
      {"\xC4\xC4", "--"},              // a line of the frame
  };
  for (const Case& c : cases) {
    PostScriptPages pages;
    pages.Begin("T");
    const std::string out = pages.Line(c.cp437 + "\r\n");
    EXPECT_NE(out.find("(" + c.shown + ") 0 L\n"), std::string::npos) << out;
  }
}

// A page full without a form feed goes on to the next, as the paper would.
TEST(PostScriptPages, AFullPageGoesOnToTheNext) {
  std::vector<std::string> lines(PostScriptPages::kLinesPerPage + 1, "X\r\n");
  const std::string doc = Document(lines);
  EXPECT_NE(doc.find("(X) " + std::to_string(PostScriptPages::kLinesPerPage - 1) + " L\nshowpage"), std::string::npos);
  EXPECT_NE(doc.find("%%Page: 2 2\n/pagesave save def P\n(X) 0 L\n"), std::string::npos);
  EXPECT_TRUE(doc.ends_with("%%Pages: 2\n%%EOF\n"));
}

}  // namespace
}  // namespace format
