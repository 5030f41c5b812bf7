/*
 * Holds two constant tables of wording and switches, one for each sex, and hands out a reference
 * to the one asked for. The screens branch on these values, so a difference between the sexes is
 * changed here and not in the screen code. The prompt and row tables are only viewed through
 * spans, so they have to live as long as the profiles do. Rows are matched to measurements by
 * place alone.
 */
#include "roster/profile.h"

namespace roster {

namespace {

// Abdomen, neck, height: the two male correction tables below keep this order too, so a row moved
// in one must move in all three.
constexpr std::string_view kMalePrompts[] = {
    "   Abdomen in inches    (within 1/4 inch).... ",
    "   Neck in inches       (within 1/4 inch).... ",
    "   Height in inches (within 1/4 inch)........ ",
};

constexpr std::string_view kFemalePrompts[] = {
    "   Weight ................................. ", "   Hips ................................... ",
    "   Height in inches ....................... ", "   Forearm ................................ ",
    "   Neck ................................... ", "   Wrist .................................. ",
};

constexpr CorrectionRow kMaleEntryRows[] = {
    {"   Abdomen in inches......................... ", true},
    {"   Neck in inches............................ ", true},
    {"   Height in inches.......................... ", true},
};

// With discardBeforeName also false in this layout, keys typed ahead carry through the whole
// screen.
constexpr CorrectionRow kFemaleEntryRows[] = {
    {"   Weight ................................ ", false}, {"   Hips .................................. ", false},
    {"   Height in inches ...................... ", false}, {"   Forearm ............................... ", false},
    {"   Neck .................................. ", false}, {"   Wrist ................................. ", false},
};

constexpr CorrectionRow kMaleRecordRows[] = {
    {"   Abdomen in inches ...................... ", true},
    {"   Neck in inches  ........................ ", true},
    {"  Height in inches ........................ ", true},
};

// Keys typed ahead are thrown away only before the name and the weight.
constexpr CorrectionRow kFemaleRecordRows[] = {
    {"   Weight ................................ ", true},  {"   Hips .................................. ", false},
    {"   Height in inches ...................... ", false}, {"   Forearm ............................... ", false},
    {"   Neck .................................. ", false}, {"   Wrist ................................. ", false},
};

// The two layouts are filled by position: column 47, nameLineEnd false, discardBeforeName true, 30
// blanks, then the rows. The two bools would swap without a compile error. Here a declined save
// marks even a saved roster unsaved, and so does each review question, even one answered Y. As
// records are counted before they are read, a failure in record 4 leaves the count at 4 until
// ReloadRoster puts it back to 3.
const Profile kMale{
    .sex = model::Sex::male,
    .model = model::ConstantsFor(model::Sex::male),
    .namePrompt = "MALE NAME (Last - First NO Commas)........ ",
    .measurementPrompts = kMalePrompts,
    .coloursBeforeCount = false,
    .coloursBeforeMeasurements = true,
    .coloursOnEachRecentLine = true,
    .confirmAfterEmptyLine = true,
    .confirmation = "                             Is this O.K (Y/N)",
    .commaNotice = "                You cannot use a Commas (,) as a separator.",
    .loneBlankEntryStays = false,
    .correctionHeading = " TYPE THE CORRECTION, OR JUST PRESS ENTER ",
    .correctionHeadingInverse = true,
    .entryCorrection = {"   NAME .................................... ", 47, false, true, 30, kMaleEntryRows},
    .recordCorrection = {"   NAME ................................ ", 45, false, true, 30, kMaleRecordRows},
    .reviewUnsaves = ReviewUnsaves::eachQuestion,
    .outOfRangeNotice = "Number is out of possible range",
    .bannerOnSave = true,
    .saveQuestionUnderBanner = true,
    .declinedSaveUnsaves = true,
    .clearBeforeNaming = false,
    .fileNamePrompt = "FILENAME no extens.ion==>",
    .bannerOnLoad = true,
    .forgetFileBeforeLoadPrompt = false,
    .countBeforeRecordRead = true,
};

// A review answered Y leaves the saved flag alone; only a correction clears it. The file name is
// emptied before the load prompt, so if that prompt is left early the roster has no name and the
// next save asks for one. A failure in record 4 finds the count still at 3.
const Profile kFemale{
    .sex = model::Sex::female,
    .model = model::ConstantsFor(model::Sex::female),
    .namePrompt = "FMALE NAME (Last - First NO Commas)..... ",
    .measurementPrompts = kFemalePrompts,
    .coloursBeforeCount = true,
    .coloursBeforeMeasurements = false,
    .coloursOnEachRecentLine = false,
    .confirmAfterEmptyLine = false,
    .confirmation = "Is this O.K (Y/N)",
    .commaNotice = "                You cannot use a Comma (,) as a separator.",
    .loneBlankEntryStays = true,
    .correctionHeading = "TYPE IN THE CORRECTION OR JUST PRESS ENTER",
    .correctionHeadingInverse = false,
    .entryCorrection = {"   NAME .................................. ", 45, true, false, 25, kFemaleEntryRows},
    .recordCorrection = {"   NAME .................................. ", 45, true, true, 25, kFemaleRecordRows},
    .reviewUnsaves = ReviewUnsaves::eachCorrection,
    .outOfRangeNotice = "Number is out of Possible Range",
    .bannerOnSave = false,
    .saveQuestionUnderBanner = false,
    .declinedSaveUnsaves = false,
    .clearBeforeNaming = true,
    .fileNamePrompt = "FILENAME (no extens.ion)",
    .bannerOnLoad = false,
    .forgetFileBeforeLoadPrompt = true,
    .countBeforeRecordRead = false,
};

}  // namespace

const Profile& ProfileOf(model::Sex sex) { return sex == model::Sex::male ? kMale : kFemale; }

}  // namespace roster
