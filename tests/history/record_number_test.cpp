// The reports' quick number text against the roster record's own conversion.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "console/format/number_text.h"
#include "history/progress.h"

namespace history {
namespace {

std::string Quick(float v) {
  std::string text;
  AppendRecordNumber(text, v);
  return text;
}

TEST(AppendRecordNumber, WritesWhatTheRecordFormWrites) {
  // Every quarter inch and pound a roster holds, every hundredth a composition takes, and
  // values off both grids.
  for (int q = -400; q <= 40000; ++q) {
    const float v = static_cast<float>(q) / 4;
    ASSERT_EQ(Quick(v), console::RecordNumberText(console::Value(v))) << v;
  }
  for (int h = -40000; h <= 40000; ++h) {
    const float v = static_cast<float>(h) / 100;
    ASSERT_EQ(Quick(v), console::RecordNumberText(console::Value(v))) << v;
  }
  for (const float v : {25.1f, 1.0f / 3, 9999.99f, 99999.99f, 123456.8f, 1e-7f, -0.001f, 3e38f, 1e10f, 0.005f})
    EXPECT_EQ(Quick(v), console::RecordNumberText(console::Value(v))) << v;
}

}  // namespace
}  // namespace history
