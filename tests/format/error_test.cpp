// The formats' one error: which code each failure carries, its message, and the number the
// program has always shown for it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "format/error.h"
#include "format/notes.h"
#include "format/number_text.h"
#include "format/output.h"
#include "format/record.h"

namespace format {
namespace {

TEST(FormatError, EachFailureCarriesItsCodeMessageAndNumber) {
  struct Case {
    const char* name;
    std::function<void()> operation;
    ErrorCode code;
    const char* message;
    int number;
  };
  const Case cases[] = {
      {"a 16-bit whole too large", [] { ToInteger16(32767.5); }, ErrorCode::kOverflow, "overflow", 6},
      {"a NaN to a whole", [] { ToInteger16(std::nan("")); }, ErrorCode::kOverflow, "overflow", 6},
      {"a number past a single",
       [] {
         StringSource in("1E39\r\n");
         ReadNumberItem(in);
       },
       ErrorCode::kOverflow, "overflow", 6},
      {"a number read at the end",
       [] {
         StringSource in("\x1a");
         ReadNumberItem(in);
       },
       ErrorCode::kPastEnd, "input past end", 62},
      {"a line read at the end",
       [] {
         StringSource in("");
         ReadWholeLine(in);
       },
       ErrorCode::kPastEnd, "input past end", 62},
      {"a picture without a digit place", [] { FormatNumber("abc", 1); }, ErrorCode::kBadArgument, "bad argument", 5},
      {"a tune it cannot read", [] { ParseNotes("T31 A"); }, ErrorCode::kBadArgument, "bad argument", 5},
  };
  for (const Case& c : cases) {
    try {
      c.operation();
      ADD_FAILURE() << c.name << ": no error";
    } catch (const Error& e) {
      EXPECT_EQ(e.code(), c.code) << c.name;
      EXPECT_STREQ(e.what(), c.message) << c.name;
      EXPECT_EQ(ErrorNumber(e.code()), c.number) << c.name;
    }
  }
}

}  // namespace
}  // namespace format
