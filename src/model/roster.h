#pragma once
// The two class rosters kept in memory for the whole run, and what differs between the sexes.
// Plain data only: the screens that show a roster live elsewhere.
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace model {

// The numbers are the history's: a session row holds its sex as 0 or 1.
enum class Sex : uint8_t { male = 0, female = 1 };

inline constexpr Sex kSexes[] = {Sex::male, Sex::female};

// What the history is still to be told of a student: beside its entry (Roster::marks), moved with
// it by sort and delete; no file, printout or report reads it.
struct RecordMark {
  bool marked = false;       // measured in this run since it was last recorded
  std::string recordedName;  // the name it was last recorded (or loaded) under; empty: none
  std::chrono::year_month_day recordedOn{};
};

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
  std::array<RecordMark, kRosterSlots> marks{};  // marks[k] is the mark of entries[k]
  int16_t count = 0;
  std::string fileName;  // without extension; empty until a name is asked for
  bool saved = false;
  int16_t publishedCount = 0;  // the copy of count the shell reads
  // The students as the last load read them, and the date the file had then: a history that
  // does not hold the class yet may want them.
  std::vector<StudentEntry> loaded;
  std::optional<std::chrono::year_month_day> loadedOn;
};

// What typing a measurement does to it: a circumference or height goes onto the quarter-inch grid
// the male tables are keyed on; a weight is left as typed until the computation takes it to whole
// pounds.
enum class Rounding { quarterInch, wholePound };

enum class Unit { inch, pound };
std::string_view UnitSymbol(Unit unit);  // "in", "lb"

// One measurement row of a correction screen.
struct CorrectionText {
  std::string_view label;
  bool discard;  // keys typed ahead are thrown away before the wait
};

// A measurement of the record, in the order of the entry screen, the listing and the file. This
// is the one list of what a sex measures: every screen, file, printout, report, the import and the
// history read it.
struct Field {
  std::string_view name;   // as reports and imported headers call it: "abdomen"
  std::string_view label;  // as a column heading shows it: "Abdomen"
  float StudentEntry::*member;
  Unit unit;
  Rounding rounding;
  // A screen listing line prints the fields one after another from column 20.
  std::string_view screenPicture;
  std::string_view printPicture;
  int printColumn;  // the printout tabs here before the field; 0: straight after the one before
  // Other header words an imported sheet may use, lower case without blanks ("abdo").
  std::span<const std::string_view> aliases;
  // What a student can measure as the roster stores it, both ends included: far outside any
  // student, so that only a slip of the hand (another unit, a split decimal comma) falls outside.
  float least;
  float most;
  std::string_view prompt;  // the entry screen's question
  CorrectionText entryCorrection;
  CorrectionText recordCorrection;

  int Decimals() const { return rounding == Rounding::wholePound ? 0 : 2; }  // as pages show it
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
  Sex sex;
  std::string_view word;           // "male": the command line, the history, CSV cells
  std::string_view title;          // "Male": pages
  std::string_view extension;      // ".MAL"
  std::string_view pattern;        // "*.MAL"
  std::string_view bannerWord;     // "MALE"
  std::string_view listingHeader;  // the black-on-white line above a listing
  std::span<const Field> fields;   // after the name, in file order
  PrintoutLayout printout;
  // What the measurements are and what takes them, for a family: "the circumferences and height
  // measured with a tape" (boys are never weighed).
  std::string_view measuredWith;
};

const SexConstants& ConstantsFor(Sex sex);

// The sex whose word (as SexConstants::word) this is.
std::optional<Sex> SexOfWord(std::string_view word);

// Every measurement of either sex once, the male ones first, in field order: what the history
// keeps of a student. kMeasurementCount is checked against the tables where they are defined.
inline constexpr size_t kMeasurementCount = 7;
std::span<const Field> AllFields();

// The sex a roster file name's extension stands for, compared without regard to case.
std::optional<Sex> SexOfFileName(std::string_view fileName);

inline constexpr std::string_view kBlankName = "               ";  // 15 blanks

// A name of exactly 15 blanks: what an empty name field leaves behind. "" is not blank.
bool IsBlankName(std::string_view name);

// The entry at slot count may be the blank one an unfinished entry left; drop it.
// Returns true when it did.
bool DropTrailingBlankEntry(Roster& roster);

}  // namespace model
