#include "roster/profile.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace roster_test {
namespace {

using model::Sex;
using roster::ProfileOf;

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// The screens pair each text with the field at the same place, so a text out of step with the
// field table would put a typed height into the neck.
TEST(ProfileTest, EachMeasurementTextNamesTheFieldAtItsPlace) {
  for (const Sex sex : {Sex::male, Sex::female}) {
    const roster::Profile& p = ProfileOf(sex);
    SCOPED_TRACE(std::string(p.model.bannerWord));
    EXPECT_EQ(p.sex, sex);
    EXPECT_EQ(&p.model, &model::ConstantsFor(sex));
    const auto fields = p.fields();
    ASSERT_EQ(p.measurementPrompts.size(), fields.size());
    ASSERT_EQ(p.entryCorrection.rows.size(), fields.size());
    ASSERT_EQ(p.recordCorrection.rows.size(), fields.size());
    for (size_t i = 0; i < fields.size(); ++i) {
      const std::string label = Upper(fields[i].label);
      EXPECT_NE(Upper(p.measurementPrompts[i]).find(label), std::string::npos) << p.measurementPrompts[i];
      EXPECT_NE(Upper(p.entryCorrection.rows[i].label).find(label), std::string::npos)
          << p.entryCorrection.rows[i].label;
      EXPECT_NE(Upper(p.recordCorrection.rows[i].label).find(label), std::string::npos)
          << p.recordCorrection.rows[i].label;
    }
  }
}

}  // namespace
}  // namespace roster_test
