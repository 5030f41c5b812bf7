#include "report/listing_text.h"

#include <charconv>

#include "format/cp437.h"
#include "format/number_text.h"
#include "format/output.h"
#include "format/print.h"

namespace report {

std::string ScreenText(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) format::AppendUtf8(text, format::Cp437ToUnicode(static_cast<uint8_t>(c)));
  return text;
}

void AppendScreenText(std::string& out, std::string_view bytes) {
  for (const char c : bytes) {
    const auto byte = static_cast<uint8_t>(c);
    // The printable ASCII letters are the PC's own.
    if (byte >= 0x20 && byte < 0x7F) {
      out += c;
    } else {
      format::AppendUtf8(out, format::Cp437ToUnicode(byte));
    }
  }
}

std::string ListingLineText(model::Sex sex, int number, const model::StudentEntry& e,
                            std::optional<float> composition) {
  // One screen row: the tab to column 20 may go back over the end of a long number and name.
  format::StringOutput row;
  format::PrintItems(row, {format::Item(format::Value(number), format::Sep::None),
                            format::Item(std::string_view(e.name), format::Sep::None)});
  row.MoveTo(20);
  for (const model::Field& f : model::ConstantsFor(sex).fields)
    format::PrintFormatted(row, f.screenPicture, {e.*f.member}, format::Sep::None);
  if (composition) {
    format::PrintFormatted(row, model::kCompositionScreenPicture, {*composition}, format::Sep::None);
  } else {
    row.Write("       ");
  }
  return ScreenText(row.bytes());
}

namespace {

// A listing line's measurements start after column 19.
constexpr size_t kMeasuresAfter = 19;

}  // namespace

void AppendListingLine(std::string& out, model::Sex sex, int number, const model::StudentEntry& e,
                       std::optional<float> composition) {
  // The number and name as plain print writes them: sign character, digits, a blank.
  char lead[16] = {' '};
  char* const digits = std::to_chars(lead + 1, lead + sizeof lead - 1, number).ptr;
  *digits = ' ';
  const auto leadSize = static_cast<size_t>(digits + 1 - lead);
  const size_t before = leadSize + e.name.size();
  if (number < 0 || before > kMeasuresAfter) {
    // The measurements overwrite the end of a long number and name, as on the screen.
    out += ListingLineText(sex, number, e, composition);
    out += '\n';
    return;
  }
  out.append(lead, leadSize);
  AppendScreenText(out, e.name);
  out.append(kMeasuresAfter - before, ' ');
  for (const model::Field& f : model::ConstantsFor(sex).fields)
    format::AppendFormatted(out, f.screenPicture, e.*f.member);
  if (composition) {
    format::AppendFormatted(out, model::kCompositionScreenPicture, *composition);
  } else {
    out += "       ";
  }
  out += '\n';
}

void AppendListing(std::string& out, model::Sex sex, const std::vector<RosterRecord>& records) {
  out += model::ConstantsFor(sex).listingHeader;
  out += '\n';
  for (size_t i = 0; i < records.size(); ++i)
    AppendListingLine(out, sex, static_cast<int>(i + 1), records[i].entry, records[i].composition);
}

std::string ListingText(model::Sex sex, const std::vector<RosterRecord>& records) {
  std::string text;
  AppendListing(text, sex, records);
  return text;
}

}  // namespace report
