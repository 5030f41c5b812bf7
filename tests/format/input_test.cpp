// Prompted input: the check of a typed answer.
#include <gtest/gtest.h>

#include <string>

#include "format/answer.h"

namespace format {
namespace {

using Status = ParsedAnswer::Status;

struct AnswerCase {
  const char* line;
  InputKind kind;
  Status status;
  Value value;  // checked only when Ok
};

// Integer answers drop blanks even between digits, so "1 2" is 12, and a blank answer counts as 0.
// Halves go to the even neighbour here: 12.5 gives 12 and 13.5 gives 14, unlike the printed
// pictures, where 2.5 gives 3. The range check follows rounding, so 32767.5 becomes 32768 and
// overflows. &HFFFF is taken as a 16-bit pattern, 65535 - 65536 = -1.
TEST(ParseAnswer, Cases) {
  // A well-formed number too large for its kind is Overflow, not Redo: 40000 overflows as Integer
  // but is fine as Single. For Text, blanks outside quotes are trimmed and those inside kept; a
  // missing closing quote is accepted, but a comma outside quotes or text after the closing quote
  // means Redo.
  const AnswerCase cases[] = {
      {"12.5", InputKind::Integer, Status::Ok, 12},
      {"13.5", InputKind::Integer, Status::Ok, 14},
      {"1 2", InputKind::Integer, Status::Ok, 12},
      {"  7  ", InputKind::Integer, Status::Ok, 7},
      {"-32768", InputKind::Integer, Status::Ok, -32768},
      {"&HFFFF", InputKind::Integer, Status::Ok, -1},
      {"", InputKind::Integer, Status::Ok, 0},
      {"   ", InputKind::Integer, Status::Ok, 0},
      {"abc", InputKind::Integer, Status::Redo, {}},
      {"12abc", InputKind::Integer, Status::Redo, {}},
      {"12,13", InputKind::Integer, Status::Redo, {}},
      {"12,", InputKind::Integer, Status::Redo, {}},
      {"\"12\"", InputKind::Integer, Status::Redo, {}},
      {"-", InputKind::Integer, Status::Redo, {}},
      {"40000", InputKind::Integer, Status::Overflow, {}},
      {"32767.5", InputKind::Integer, Status::Overflow, {}},
      {"-32769", InputKind::Integer, Status::Overflow, {}},
      {"1E400", InputKind::Integer, Status::Overflow, {}},

      {"17.83", InputKind::Single, Status::Ok, 17.83f},
      {" .3333333 ", InputKind::Single, Status::Ok, 0.3333333f},
      {"40000", InputKind::Single, Status::Ok, 40000.0f},
      {"-1.5E-3", InputKind::Single, Status::Ok, -0.0015f},
      {"", InputKind::Single, Status::Ok, 0.0f},
      {"abc", InputKind::Single, Status::Redo, {}},
      {"1 2 x", InputKind::Single, Status::Redo, {}},
      {"1E39", InputKind::Single, Status::Overflow, {}},

      {"  JOHN SMITH  ", InputKind::Text, Status::Ok, std::string("JOHN SMITH")},
      {"\"  quoted, kept \"  ", InputKind::Text, Status::Ok, std::string("  quoted, kept ")},
      {"\"unclosed", InputKind::Text, Status::Ok, std::string("unclosed")},
      {"", InputKind::Text, Status::Ok, std::string()},
      {"    ", InputKind::Text, Status::Ok, std::string()},
      {"12", InputKind::Text, Status::Ok, std::string("12")},
      {"SMITH, JOHN", InputKind::Text, Status::Redo, {}},
      {"SMITH,", InputKind::Text, Status::Redo, {}},
      {"\"A\"B", InputKind::Text, Status::Redo, {}},
      {"\"A\",", InputKind::Text, Status::Redo, {}},
  };
  for (const AnswerCase& c : cases) {
    // The kind is part of the trace because the same line, such as "40000" or "abc", appears under
    // more than one kind.
    SCOPED_TRACE(::testing::Message() << '"' << c.line << "\" as kind " << static_cast<int>(c.kind));
    const ParsedAnswer answer = ParseAnswer(c.line, c.kind);
    EXPECT_EQ(answer.status, c.status);
    if (c.status == Status::Ok) {
      EXPECT_EQ(answer.value, c.value);
    }
  }
}

}  // namespace
}  // namespace format
