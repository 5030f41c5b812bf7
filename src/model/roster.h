#pragma once
// The two class rosters kept in memory for the whole run, and what differs between the sexes.
// Plain data only: the screens that show a roster live elsewhere.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace model {

enum class Sex { male, female };

// One student. Both sexes share the record; a male uses abdomen, neck and height only.
struct StudentEntry {
  std::string name;  // 15 characters padded with blanks when typed; as read from a file
  float abdomen = 0;
  float neck = 0;
  float height = 0;
  float weight = 0;
  float hips = 0;
  float forearm = 0;
  float wrist = 0;
  float composition = 0;
};

inline constexpr int kRosterSlots = 102;  // 0..101; students in 1..count
inline constexpr int kRosterCapacity = 100;

struct Roster {
  std::array<StudentEntry, kRosterSlots> entries{};
  int16_t count = 0;
  std::string fileName;  // without extension; empty until a name is asked for
  bool saved = false;
  int16_t publishedCount = 0;  // the copy of count the shell reads
};

// What typing a measurement does to it: a circumference or height goes onto the quarter-inch grid
// the male tables are keyed on; a weight is left as typed until the computation takes it to whole
// pounds.
enum class Rounding { quarterInch, wholePound };

// A measurement of the record, in the order of the entry screen, the listing and the file. This
// is the one list of what a sex measures: every screen, file, printout and report reads it.
struct Field {
  std::string_view name;   // as reports and imported headers call it: "abdomen"
  std::string_view label;  // as a column heading shows it: "Abdomen"
  float StudentEntry::*member;
  Rounding rounding;
  // A screen listing line prints the fields one after another from column 20.
  std::string_view screenPicture;
  std::string_view printPicture;
  int printColumn;  // the printout tabs here before the field; 0: straight after the one before
};

// The composition closes a listing line the same way for both sexes.
inline constexpr std::string_view kCompositionScreenPicture = "###.## ";

inline constexpr std::string_view kMalePrintHeader =
    "-----NAME----------ABDOMIN------------NECK---------HEIGHT--COMPOSITION";
inline constexpr std::string_view kFemalePrintHeader =
    " Name----------------Weight--Hips---Height-Forearm-Neck---Wrist-Compositn-";

// The printout's page header and what stands around the measurements on a student's line.
struct PrintoutLayout {
  std::string_view header;
  bool fileDateTime;  // the file name, date and time and an empty line above the header
  std::string_view numberPicture;
  size_t nameLimit;  // longer names are cut to it, in the roster too; 0: printed whole
  std::string_view compositionPicture;
  int compositionColumn;  // 0: straight after the last measurement
};

struct SexConstants {
  std::string_view extension;      // ".MAL"
  std::string_view pattern;        // "*.MAL"
  std::string_view bannerWord;     // "MALE"
  std::string_view listingHeader;  // the black-on-white line above a listing
  std::span<const Field> fields;   // after the name, in file order
  PrintoutLayout printout;
};

const SexConstants& ConstantsFor(Sex sex);

// The sex a roster file name's extension stands for, compared without regard to case.
std::optional<Sex> SexOfFileName(std::string_view fileName);

inline constexpr std::string_view kBlankName = "               ";  // 15 blanks

// A name of exactly 15 blanks: what an empty name field leaves behind. "" is not blank.
bool IsBlankName(std::string_view name);

// The entry at slot count may be the blank one an unfinished entry left; drop it.
// Returns true when it did.
bool DropTrailingBlankEntry(Roster& roster);

}  // namespace model
