#pragma once
// What the roster screens of one sex say and how they go where the two sexes differ: the screens
// read it instead of asking which sex they serve. The measurements themselves, the file extension,
// the listing header, the printout's layout and each measurement's prompt and correction labels are
// the model's (model::ConstantsFor).
#include <cstdint>
#include <span>
#include <string_view>

#include "model/roster.h"

namespace console {
class Display;
class KeyInput;
class SoundOut;
}  // namespace console

namespace roster {

// A correction screen: the name on row 5, then one row per measurement from row 6.
struct CorrectionLayout {
  std::string_view nameLabel;
  int nameColumn;
  bool nameLineEnd;  // the current name is printed with the line ended
  bool discardBeforeName;
  int clearing;  // blanks written over an old value before it is typed again
  model::CorrectionText model::Field::*rows;  // which of each field's texts this screen shows
};

// When the review of a listing counts the roster as changed since its file was written.
enum class ReviewUnsaves {
  eachQuestion,    // every time "IS EVERYTHING O.K Y/N" is asked
  eachCorrection,  // only when a record is corrected through it
};

// What differs between the two roster menus.
struct RosterMenuLook {
  int16_t frame;  // the colour of the frames, the menu's title and prompt
  int16_t highlight;
  std::string_view switchLine;
  std::string_view fileLine;
  std::string_view title;
  std::string_view beginQuestion;  // item 1 with unsaved entries
  std::string_view loadQuestion;   // item 2 with unsaved entries
  bool clearFirst;                 // the screen cleared as the menu starts
};

struct Profile {
  model::Sex sex;
  const model::SexConstants& model;

  RosterMenuLook menu;

  // Entry of new students.
  std::string_view namePrompt;
  bool coloursBeforeCount;         // colours reset as the step starts, not at the number
  bool coloursBeforeMeasurements;  // and again once the name is in
  bool coloursOnEachRecentLine;
  bool confirmAfterEmptyLine;
  std::string_view confirmation;
  std::string_view commaNotice;
  // Enter alone at the first name goes straight back to the menu, the blank entry still counted.
  bool loneBlankEntryStays;

  // The correction screens.
  std::string_view correctionHeading;
  bool correctionHeadingInverse;  // black on white
  CorrectionLayout entryCorrection;
  CorrectionLayout recordCorrection;
  ReviewUnsaves reviewUnsaves;
  std::string_view outOfRangeNotice;
  // The dialog for an entry whose composition is out of range: true to go to the correction.
  bool (*outOfRangeDialog)(console::Display& display, console::KeyInput& keys, console::SoundOut& sound);

  // Files.
  bool bannerOnSave;
  bool saveQuestionUnderBanner;  // on row 22 below the banner, the cursor back to row 1 after
  bool declinedSaveUnsaves;
  bool clearBeforeNaming;
  std::string_view fileNamePrompt;
  bool bannerOnLoad;
  bool forgetFileBeforeLoadPrompt;  // the name emptied and any open file closed under the list
  bool countBeforeRecordRead;       // a record read from a file is counted before it is read

  std::span<const model::Field> fields() const { return model.fields; }
};

const Profile& ProfileOf(model::Sex sex);

}  // namespace roster
