#include "roster/correction.h"

#include <string>

#include "bodyfat/rounding.h"
#include "console/format/number_text.h"
#include "console/format/print.h"
#include "roster/names.h"
#include "roster/screens.h"
#include "ui/text.h"

namespace roster {

namespace {

void PrintNumber(console::Console& con, float value) {
  console::PrintItems(con, {console::Item(console::Value(value), console::Sep::None)});
}

// The name again until it holds no comma but the one made a blank; an empty one keeps the old.
void CorrectName(Context& ctx, model::StudentEntry& entry, const std::string& oldName, const CorrectionLayout& layout) {
  console::Console& con = ctx.con;
  const int col = layout.nameColumn;
  for (;;) {
    con.Locate(5, 1);
    con.Write(layout.nameLabel);
    con.Locate(5, col);
    if (layout.nameLineEnd)
      con.Print(entry.name);
    else
      con.Write(entry.name);
    if (layout.discardBeforeName) con.DiscardKeys(15);
    con.WaitForKeyPress();
    con.Locate(5, col);
    con.Write(std::string(static_cast<size_t>(layout.clearing), ' '));
    con.Locate(5, col);
    std::string typed = ui::UpperCase(ReadNameField(con).substr(0, kNameWidth));
    const bool comma = ReplaceFirstComma(typed);
    // Stored before anything else runs, so a hot key pressed in the field finds a whole record.
    if (!comma) {
      entry.name = model::IsBlankName(typed) ? oldName : typed;
      break;
    }
    entry.name = oldName;
    con.ClearScreen();
    con.Beep();
    con.Locate(5);
    con.Print("                 You cannot use a Comma as a separator.");
    con.LineEnd();
    con.Print("                    Use a dash or space in its place.  ");
    AnyKeyPause(con);
    con.ClearScreen();
  }
  con.Locate(5, col);
  con.Write(entry.name);
}

}  // namespace

void CorrectFields(Context& ctx, int n, const CorrectionLayout& layout) {
  console::Console& con = ctx.con;
  model::StudentEntry& entry = ctx.roster.entries.at(static_cast<size_t>(n));
  const model::StudentEntry old = entry;
  CorrectName(ctx, entry, old.name, layout);
  const std::span<const model::Field> fields = ctx.profile.fields();
  int row = 6;
  for (size_t i = 0; i < fields.size(); ++i) {
    const model::Field& field = fields[i];
    const CorrectionRow& r = layout.rows[i];
    con.Locate(row, 1);
    con.Write(r.label);
    con.Locate(row, kValueColumn);
    PrintNumber(con, entry.*field.member);
    if (r.discard) con.DiscardKeys(15);
    con.WaitForKeyPress();
    con.Locate(row, kValueColumn);
    con.Write(std::string(static_cast<size_t>(layout.clearing), ' '));
    con.Locate(row, kValueColumn);
    float value = console::TextToSingle(con.ReadWholeLine(" "));
    if (value == 0) value = old.*field.member;
    if (field.rounding == model::Rounding::quarterInch) bodyfat::RoundToQuarterInch(value);
    entry.*field.member = value;
    con.Locate(row, kValueColumn);
    PrintNumber(con, value);
    ++row;
  }
}

}  // namespace roster
