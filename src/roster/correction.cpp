#include "roster/correction.h"

#include <string>

#include "bodyfat/rounding.h"
#include "format/cp437.h"
#include "format/number_text.h"
#include "format/print.h"
#include "roster/names.h"
#include "roster/screen_pieces.h"
#include "ui/text.h"

namespace roster {

namespace {

void PrintNumber(console::Display& display, float value) {
  format::PrintItems(display, {format::Item(format::Value(value), format::Sep::None)});
}

// The name again until it holds no comma but the one made a blank; an empty one keeps the old.
void CorrectName(Context& ctx, model::StudentEntry& entry, const std::string& oldName, const CorrectionLayout& layout) {
  console::Display& display = ctx.display;
  console::KeyInput& keys = ctx.keys;
  console::SoundOut& sound = ctx.sound;
  const int col = layout.nameColumn;
  for (;;) {
    display.Locate(5, 1);
    display.Write(layout.nameLabel);
    display.Locate(5, col);
    if (layout.nameLineEnd)
      display.Print(entry.name);
    else
      display.Write(entry.name);
    if (layout.discardBeforeName) keys.DiscardKeys(15);
    keys.WaitForKeyPress();
    display.Locate(5, col);
    display.Write(std::string(static_cast<size_t>(layout.clearing), ' '));
    display.Locate(5, col);
    std::string typed = format::UpperCaseInCp437(ReadNameField(display, keys).substr(0, kNameWidth));
    const bool comma = ReplaceFirstComma(typed);
    // Stored before anything else runs, so a hot key pressed in the field finds a whole record.
    if (!comma) {
      entry.name = model::IsBlankName(typed) ? oldName : typed;
      break;
    }
    entry.name = oldName;
    display.ClearScreen();
    sound.Beep();
    display.Locate(5);
    display.Print("                 You cannot use a Comma as a separator.");
    display.LineEnd();
    display.Print("                    Use a dash or space in its place.  ");
    AnyKeyPause(display, keys);
    display.ClearScreen();
  }
  display.Locate(5, col);
  display.Write(entry.name);
}

}  // namespace

void CorrectFields(Context& ctx, int n, const CorrectionLayout& layout, bool markTyped) {
  console::Display& display = ctx.display;
  console::KeyInput& keys = ctx.keys;
  model::StudentEntry& entry = ctx.roster.entries.at(static_cast<size_t>(n));
  const model::StudentEntry old = entry;
  CorrectName(ctx, entry, old.name, layout);
  const std::span<const model::Field> fields = ctx.profile.fields();
  int row = 6;
  for (size_t i = 0; i < fields.size(); ++i) {
    const model::Field& field = fields[i];
    const model::CorrectionText& r = field.*layout.rows;
    display.Locate(row, 1);
    display.Write(r.label);
    display.Locate(row, kValueColumn);
    PrintNumber(display, entry.*field.member);
    if (r.discard) keys.DiscardKeys(15);
    keys.WaitForKeyPress();
    display.Locate(row, kValueColumn);
    display.Write(std::string(static_cast<size_t>(layout.clearing), ' '));
    display.Locate(row, kValueColumn);
    float value = format::TextToSingle(keys.ReadWholeLine(" "));
    if (value == 0)
      value = old.*field.member;
    else if (markTyped)
      ctx.roster.marks.at(static_cast<size_t>(n)).marked = true;
    if (field.rounding == model::Rounding::quarterInch) bodyfat::RoundToQuarterInch(value);
    entry.*field.member = value;
    display.Locate(row, kValueColumn);
    PrintNumber(display, value);
    ++row;
  }
}

}  // namespace roster
