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

// The screens pair each text with the field it stands beside, so a text of another field would
// put a typed height into the neck.
TEST(ProfileTest, EachMeasurementTextNamesItsField) {
  for (const Sex sex : model::kSexes) {
    const roster::Profile& p = ProfileOf(sex);
    SCOPED_TRACE(std::string(p.model.bannerWord));
    EXPECT_EQ(p.sex, sex);
    EXPECT_EQ(&p.model, &model::ConstantsFor(sex));
    EXPECT_EQ(p.model.sex, sex);
    for (const model::Field& field : p.fields()) {
      const std::string label = Upper(field.label);
      EXPECT_NE(Upper(field.prompt).find(label), std::string::npos) << field.prompt;
      EXPECT_NE(Upper((field.*p.entryCorrection.rows).label).find(label), std::string::npos)
          << (field.*p.entryCorrection.rows).label;
      EXPECT_NE(Upper((field.*p.recordCorrection.rows).label).find(label), std::string::npos)
          << (field.*p.recordCorrection.rows).label;
    }
  }
}

}  // namespace
}  // namespace roster_test
