#include "roster/profile.h"

#include <stdexcept>

#include "roster/screening.h"

namespace roster {

namespace {

using model::Field;

const Profile kMale{
    .sex = model::Sex::male,
    .model = model::ConstantsFor(model::Sex::male),
    .menu = {1, 9, "        Press [ F5  ] to switch to Female", "        MALE   FILE ==> ", " M A L E   M E N U  ",
             "File has not been saved, saveit Y/N/", "File has not been saved, save it Y/N?", false},
    .namePrompt = "MALE NAME (Last - First NO Commas)........ ",
    .coloursBeforeCount = false,
    .coloursBeforeMeasurements = true,
    .coloursOnEachRecentLine = true,
    .confirmAfterEmptyLine = true,
    .confirmation = "                             Is this O.K (Y/N)",
    .commaNotice = "                You cannot use a Commas (,) as a separator.",
    .loneBlankEntryStays = false,
    .correctionHeading = " TYPE THE CORRECTION, OR JUST PRESS ENTER ",
    .correctionHeadingInverse = true,
    .entryCorrection = {"   NAME .................................... ", 47, false, true, 30, &Field::entryCorrection},
    .recordCorrection = {"   NAME ................................ ", 45, false, true, 30, &Field::recordCorrection},
    .reviewUnsaves = ReviewUnsaves::eachQuestion,
    .outOfRangeNotice = "Number is out of possible range",
    .outOfRangeDialog = MaleOutOfRangeDialog,
    .bannerOnSave = true,
    .saveQuestionUnderBanner = true,
    .declinedSaveUnsaves = true,
    .clearBeforeNaming = false,
    .fileNamePrompt = "FILENAME no extens.ion==>",
    .bannerOnLoad = true,
    .forgetFileBeforeLoadPrompt = false,
    .countBeforeRecordRead = true,
};

const Profile kFemale{
    .sex = model::Sex::female,
    .model = model::ConstantsFor(model::Sex::female),
    .menu = {4, 12, "        Press [ F5  ] to switch to male.", "        FEMALE   FILE ==> ", " F E M A L E   M E N U  ",
             "File has not been saved, SAVE it Y/N?", "File has not been saved, SAVE IT Y/N?", true},
    .namePrompt = "FMALE NAME (Last - First NO Commas)..... ",
    .coloursBeforeCount = true,
    .coloursBeforeMeasurements = false,
    .coloursOnEachRecentLine = false,
    .confirmAfterEmptyLine = false,
    .confirmation = "Is this O.K (Y/N)",
    .commaNotice = "                You cannot use a Comma (,) as a separator.",
    .loneBlankEntryStays = true,
    .correctionHeading = "TYPE IN THE CORRECTION OR JUST PRESS ENTER",
    .correctionHeadingInverse = false,
    .entryCorrection = {"   NAME .................................. ", 45, true, false, 25, &Field::entryCorrection},
    .recordCorrection = {"   NAME .................................. ", 45, true, true, 25, &Field::recordCorrection},
    .reviewUnsaves = ReviewUnsaves::eachCorrection,
    .outOfRangeNotice = "Number is out of Possible Range",
    .outOfRangeDialog = FemaleOutOfRangeDialog,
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

const Profile& ProfileOf(model::Sex sex) {
  for (const Profile* profile : {&kMale, &kFemale})
    if (profile->sex == sex) return *profile;
  throw std::logic_error("no roster profile for a sex");
}

}  // namespace roster
