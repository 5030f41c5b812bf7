#include <gtest/gtest.h>

#include <algorithm>
#include <set>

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

// What the golden screens cannot show: a row whose unit and rounding disagree would import a
// weight in kilograms as inches, bounds the wrong way round refuse every sheet, and a picture or
// tab stop past the next would shift a column only for a student with a long value.
TEST(FieldTable, EachRowIsConsistent) {
  for (const Sex sex : kSexes) {
    const SexConstants& c = ConstantsFor(sex);
    SCOPED_TRACE(std::string(c.word));
    EXPECT_EQ(c.sex, sex);
    EXPECT_EQ(SexOfWord(c.word), sex);
    size_t listing = 20 + kCompositionScreenPicture.size();
    int printEnd = 0;
    for (const Field& f : c.fields) {
      SCOPED_TRACE(std::string(f.name));
      EXPECT_EQ(f.unit == Unit::pound, f.rounding == Rounding::wholePound);
      EXPECT_GT(f.least, 0.0f);
      EXPECT_LT(f.least, f.most);
      listing += f.screenPicture.size();
      if (f.printColumn > 0) {
        EXPECT_GE(f.printColumn, printEnd) << "a tab stop behind the field before";
        printEnd = f.printColumn;
      }
      printEnd += static_cast<int>(f.printPicture.size());
    }
    EXPECT_LE(listing, 80u) << "a listing line wider than the screen";
    if (c.printout.compositionColumn > 0) {
      EXPECT_GE(c.printout.compositionColumn, printEnd);
    }
  }
}

// The import and the history find a measurement by its name or alias: two fields answering to
// one word would put one's values into the other.
TEST(FieldTable, EveryHeaderWordNamesOneMeasurement) {
  std::set<std::string_view> words;
  for (const Field& f : AllFields()) {
    EXPECT_TRUE(words.insert(f.name).second) << f.name;
    for (const std::string_view alias : f.aliases) EXPECT_TRUE(words.insert(alias).second) << alias;
  }
  // Every measurement of a sex is kept by the history.
  for (const Sex sex : kSexes)
    for (const Field& f : ConstantsFor(sex).fields)
      EXPECT_EQ(std::count_if(AllFields().begin(), AllFields().end(), [&f](const Field& a) { return a.member == f.member; }), 1)
          << f.name;
}

}  // namespace
}  // namespace model
