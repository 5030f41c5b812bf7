#include "roster/profile.h"

namespace roster {

namespace {

using model::Field;

const Profile kMale{
    .sex = model::Sex::male,
    .model = model::ConstantsFor(model::Sex::male),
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
