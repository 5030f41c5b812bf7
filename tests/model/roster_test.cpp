/*
 * Covers the dropping of a blank last entry from a roster, the choice of a sex from a file name's
 * extension, and the list of fields measured for each sex. The rosters are built by WithNames,
 * which fills slots from 1 and sets the count to the last slot filled, the slot that
 * DropTrailingBlankEntry looks at. The other two subjects need no roster.
 */
#include <gtest/gtest.h>

#include "model/roster.h"

namespace model {
namespace {

// The slot number goes up before it is used, so slot 0 keeps its default entry; two names fill
// slots 1 and 2 and give a count of 2.
Roster WithNames(std::initializer_list<const char*> names) {
  Roster r;
  int slot = 0;
  for (const char* name : names) r.entries[static_cast<size_t>(++slot)].name = name;
  r.count = static_cast<int16_t>(slot);
  return r;
}

TEST(TrailingBlankEntry, OnlyFifteenBlanksAtSlotCountAreDropped) {
  const struct {
    const char* what;
    Roster roster;
    int16_t countAfter;
  } cases[] = {
      {"blank last entry", WithNames({"SMITH JOHN     ", "               "}), 1},
      {"only entry blank", WithNames({"               "}), 0},
      {"empty name is not blank", WithNames({"SMITH JOHN     ", ""}), 2},
      {"fourteen blanks", WithNames({"SMITH JOHN     ", "              "}), 2},
      {"sixteen blanks", WithNames({"SMITH JOHN     ", "                "}), 2},
      {"blank in the middle stays", WithNames({"               ", "SMITH JOHN     "}), 2},
      {"empty roster", WithNames({}), 0},
  };
  // Taken by copy, because the table is const and the call changes the roster.
  for (auto c : cases) {
    DropTrailingBlankEntry(c.roster);
    EXPECT_EQ(c.roster.count, c.countAfter) << c.what;
  }
}

TEST(TrailingBlankEntry, DropsOneEntryAtATime) {
  Roster r = WithNames({"SMITH JOHN     ", "               ", "               "});
  EXPECT_TRUE(DropTrailingBlankEntry(r));
  // Slot 2 is blank too, yet one call takes the count from 3 to 2 and stops.
  EXPECT_EQ(r.count, 2);
  EXPECT_EQ(r.entries[3].name, kBlankName);  // the slot keeps its leftovers
}

TEST(TrailingBlankEntry, SlotZeroIsNeverDropped) {
  Roster r;
  // With a count of 0, the slot at the count is this one. Its blank name would match, and dropping
  // it would make the count -1.
  r.entries[0].name = std::string(kBlankName);
  EXPECT_FALSE(DropTrailingBlankEntry(r));
  EXPECT_EQ(r.count, 0);
}

TEST(SexOfFileName, ExtensionInEitherCase) {
  EXPECT_EQ(SexOfFileName("PE4.MAL"), Sex::male);
  EXPECT_EQ(SexOfFileName("pe4.mal"), Sex::male);
  // The dot in the directory name must not be taken for the start of the extension.
  EXPECT_EQ(SexOfFileName("dir.x/PE10.Fml"), Sex::female);
  EXPECT_EQ(SexOfFileName(".FML"), Sex::female);
  EXPECT_EQ(SexOfFileName("PE4.MALE"), std::nullopt);
  EXPECT_EQ(SexOfFileName("PE4MAL"), std::nullopt);
  EXPECT_EQ(SexOfFileName("PE4.TXT"), std::nullopt);
}

TEST(SexConstants, FieldsInFileOrder) {
  std::string male, female;
  for (const Field& f : ConstantsFor(Sex::male).fields) male += std::string(f.name) + " ";
  for (const Field& f : ConstantsFor(Sex::female).fields) female += std::string(f.name) + " ";
  EXPECT_EQ(male, "abdomen neck height ");
  EXPECT_EQ(female, "weight hips height forearm neck wrist ");
  StudentEntry e;
  e.abdomen = 1;
  e.hips = 2;
  // The names alone would not show a field paired with the wrong member, so one from each sex is
  // read through its pointer.
  EXPECT_EQ(e.*ConstantsFor(Sex::male).fields[0].member, 1.0f);
  EXPECT_EQ(e.*ConstantsFor(Sex::female).fields[1].member, 2.0f);
}

}  // namespace
}  // namespace model
