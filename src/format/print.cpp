// Plain printing with print zones and Tab, and numbers through a picture.
#include "format/print.h"

#include "format/number_text.h"

namespace format {
namespace {

// Moves to the next print zone, or ends the line when that zone would be cut short by the width.
void NextZone(Output& out) {
  constexpr int kZone = 14;
  const int column = out.Column();
  const int target = ((column - 1) / kZone + 1) * kZone + 1;
  const int width = out.Width();
  if (width > 0 && target + kZone - 1 > width) {
    out.LineEnd();
    return;
  }
  out.Write(std::string(static_cast<size_t>(target - column), ' '));
}

void Separator(Output& out, Sep sep) {
  switch (sep) {
    case Sep::None:
      break;
    case Sep::Zone:
      NextZone(out);
      break;
    case Sep::End:
      out.LineEnd();
      break;
  }
}

std::string PlainText(const Value& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  if (const auto* i = std::get_if<int>(&value)) return IntegerText(*i) + " ";
  return RealText(std::get<float>(value)) + " ";
}

}  // namespace

void PrintItems(Output& out, std::initializer_list<Item> items) {
  PrintItems(out, std::span<const Item>(items.begin(), items.size()));
}

void PrintItems(Output& out, std::span<const Item> items) {
  if (items.empty()) {
    out.LineEnd();
    return;
  }
  for (const Item& item : items) {
    const std::string text = PlainText(item.value);
    EndLineUnlessFits(out, text.size());
    out.Write(text);
    Separator(out, item.sep);
  }
}

void PrintLine(Output& out) { out.LineEnd(); }

void Tab(Output& out, int n) {
  if (n < 1) n = 1;
  const int width = out.Width();
  const int target = width > 0 ? (n - 1) % width + 1 : n;
  if (out.Column() > target) out.LineEnd();
  const int column = out.Column();
  if (column < target) out.Write(std::string(static_cast<size_t>(target - column), ' '));
}

void PrintFormatted(Output& out, std::string_view picture, std::initializer_list<float> values, Sep last) {
  PrintFormatted(out, picture, std::span<const float>(values.begin(), values.size()), last);
}

void PrintFormatted(Output& out, std::string_view picture, std::span<const float> values, Sep last) {
  for (const float v : values) out.Write(FormatNumber(picture, v));
  Separator(out, last);
}

}  // namespace format
