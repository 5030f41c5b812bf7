/*
 * Builds a listing line by printing into a row held in memory, so that column moves and
 * overprinting act as on a screen. ListingLineText prints the number and name, moves to column 20
 * and prints the figures over whatever stands there. Conversion to UTF-8 comes last, because
 * columns are counted in bytes, one per character.
 */
#include "cli/listing.h"

#include <string_view>

#include "console/format/cp437.h"
#include "console/format/print.h"

namespace cli {

namespace {

// One screen row as the listing leaves it: the cursor can be sent back along the row, and what
// is printed there overwrites what stood there.
class RowOutput : public console::Output {
 public:
  int Column() const override { return column_; }
  int Width() const override { return 0; }
  void Write(std::string_view bytes) override {
    // Columns start at 1, so MoveTo must not be given less. Writing "x" at column 5 after "ab"
    // fills the gap with blanks: "ab  x".
    const size_t at = static_cast<size_t>(column_ - 1);
    if (row_.size() < at + bytes.size()) row_.resize(at + bytes.size(), ' ');
    row_.replace(at, bytes.size(), bytes);
    column_ += static_cast<int>(bytes.size());
  }
  void LineEnd() override {}
  void MoveTo(int column) { column_ = column; }
  const std::string& bytes() const { return row_; }

 private:
  std::string row_;
  int column_ = 1;
};

}  // namespace

std::string ScreenText(std::string_view bytes) {
  std::string text;
  // Without the cast, bytes from 0x80 up could be negative.
  for (const char c : bytes) console::AppendUtf8(text, console::Cp437ToUnicode(static_cast<uint8_t>(c)));
  return text;
}

std::string ListingLineText(model::Sex sex, int number, const model::StudentEntry& e,
                            std::optional<float> composition) {
  RowOutput row;
  console::PrintItems(row, {console::Item(console::Value(number), console::Sep::None),
                            console::Item(std::string_view(e.name), console::Sep::None)});
  row.MoveTo(20);
  for (const model::Field& f : model::ConstantsFor(sex).fields)
    console::PrintFormatted(row, f.screenPicture, {e.*f.member}, console::Sep::None);
  if (composition) {
    console::PrintFormatted(row, model::kCompositionScreenPicture, {*composition}, console::Sep::None);
  } else {
    row.Write("       ");
  }
  return ScreenText(row.bytes());
}

}  // namespace cli
