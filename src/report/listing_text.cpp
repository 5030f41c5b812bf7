#include "report/listing_text.h"

#include "console/format/cp437.h"
#include "console/format/output.h"
#include "console/format/print.h"

namespace report {

std::string ScreenText(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) console::AppendUtf8(text, console::Cp437ToUnicode(static_cast<uint8_t>(c)));
  return text;
}

std::string ListingLineText(model::Sex sex, int number, const model::StudentEntry& e,
                            std::optional<float> composition) {
  // One screen row: the tab to column 20 may go back over the end of a long number and name.
  console::StringOutput row;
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

std::string ListingText(model::Sex sex, const std::vector<RosterRecord>& records) {
  std::string text(model::ConstantsFor(sex).listingHeader);
  text += '\n';
  for (size_t i = 0; i < records.size(); ++i) {
    text += ListingLineText(sex, static_cast<int>(i + 1), records[i].entry, records[i].composition);
    text += '\n';
  }
  return text;
}

}  // namespace report
