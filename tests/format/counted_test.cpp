// A count and its noun agree in every message that gives one.
#include "format/counted.h"

#include <gtest/gtest.h>

namespace format {
namespace {

TEST(Counted, TheNounAgreesWithTheCount) {
  const struct {
    size_t count;
    const char* one;
    const char* many;
    const char* text;
  } cases[] = {
      {0, "student", "", "0 students"},  {1, "student", "", "1 student"},     {2, "student", "", "2 students"},
      {1, "class", "classes", "1 class"}, {2, "class", "classes", "2 classes"}, {0, "class", "classes", "0 classes"},
      {11, "page", "", "11 pages"},        {21, "page", "", "21 pages"},
  };
  for (const auto& c : cases) EXPECT_EQ(Counted(c.count, c.one, c.many), c.text);
}

}  // namespace
}  // namespace format
