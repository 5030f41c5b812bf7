// Text collected in memory through the Output the formats write to.
#include <gtest/gtest.h>

#include <string>

#include "format/output.h"
#include "format/print.h"

namespace format {
namespace {

// The column moves back over what was written, as on a screen row, and forward over blanks;
// a line end is CR LF and starts the next line at column 1.
TEST(StringOutputTest, WritesOverwritesAndEndsLines) {
  StringOutput out;
  out.Write("ABCDEF");
  EXPECT_EQ(out.Column(), 7);
  out.MoveTo(3);
  out.Write("x");
  EXPECT_EQ(out.bytes(), "ABxDEF");
  EXPECT_EQ(out.Column(), 4);
  out.MoveTo(9);
  EXPECT_EQ(out.bytes(), "ABxDEF  ");
  out.Write("yz");
  out.LineEnd();
  EXPECT_EQ(out.Column(), 1);
  out.Write("Q");
  out.MoveTo(1);
  out.Write("R");  // only the open line is written over
  EXPECT_EQ(out.bytes(), "ABxDEF  yz\r\nR");
}

// The width decides where printing breaks lines: 0 is a file's, without limit.
TEST(StringOutputTest, WidthAsGiven) {
  StringOutput file;
  StringOutput narrow(10);
  EXPECT_EQ(file.Width(), 0);
  EXPECT_EQ(narrow.Width(), 10);
  for (StringOutput* out : {&file, &narrow})
    PrintItems(*out, {Item("ABCDEFGH", Sep::None), Item("IJKL")});
  EXPECT_EQ(file.bytes(), "ABCDEFGHIJKL\r\n");
  EXPECT_EQ(narrow.bytes(), "ABCDEFGH\r\nIJKL\r\n");
}

}  // namespace
}  // namespace format
