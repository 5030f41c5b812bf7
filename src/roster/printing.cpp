#include "roster/printing.h"

#include <stdexcept>

#include "console/format/format.h"
#include "console/format/paper.h"

namespace roster {

using console::Item;
using console::Output;
using console::Sep;
using model::Roster;
using model::Sex;

namespace {

void FormFeed(Output& out) { console::PrintItems(out, {Item("\f")}); }

void Header(Output& out, Sex sex, const Roster& roster, const PrintClock& clock) {
  if (sex == Sex::male) {
    PageHeader(out, sex, roster, clock.date(), clock.time());
  } else {
    PageHeader(out, sex, roster, {}, {});
  }
  console::PrintLine(out);
}

void ShortenFemaleName(Sex sex, Roster& roster, int k) {
  std::string& name = roster.entries[static_cast<size_t>(k)].name;
  if (sex == Sex::female && name.size() > kPrintedFemaleName) name.resize(kPrintedFemaleName);
}

void CheckSlot(const Roster& roster, int k) {
  if (k < 1 || k > roster.count)
    throw std::out_of_range("no student " + std::to_string(k) + " in a roster of " +
                            std::to_string(roster.count));
}

PrintClock ConsoleClock(console::Console& con) {
  return {[&con] { return con.DateText(); }, [&con] { return con.TimeText(); }};
}

}  // namespace

std::string PrintoutTitle(Sex sex, const Roster& roster) {
  return roster.fileName + std::string(model::ConstantsFor(sex).extension);
}

void PageHeader(Output& out, Sex sex, const Roster& roster, std::string_view date, std::string_view time) {
  if (sex == Sex::male) {
    console::PrintItems(out, {Item(std::string_view(roster.fileName), Sep::Zone), Item(date, Sep::Zone),
                              Item(time, Sep::End)});
    console::PrintLine(out);
    console::PrintItems(out, {Item(kMalePrintHeader)});
  } else {
    console::PrintItems(out, {Item(kFemalePrintHeader)});
  }
}

void ReportLine(Output& out, Sex sex, const Roster& roster, int k) {
  const model::StudentEntry& e = roster.entries.at(static_cast<size_t>(k));
  const auto number = static_cast<float>(k);
  if (sex == Sex::male) {
    console::PrintFormatted(out, "##", {number}, Sep::None);
    console::PrintItems(out, {Item(". ", Sep::None), Item(std::string_view(e.name), Sep::None)});
    console::Tab(out, 20);
    console::PrintItems(out, {Item("", Sep::None)});
    console::PrintFormatted(out, "###.##", {e.abdomen}, Sep::None);
    console::Tab(out, 37);
    console::PrintFormatted(out, "###.##", {e.neck}, Sep::None);
    console::Tab(out, 50);
    console::PrintFormatted(out, "###.##", {e.height}, Sep::None);
    console::Tab(out, 59);
    console::PrintFormatted(out, "###.##", {e.composition});
  } else {
    console::PrintFormatted(out, "###", {number}, Sep::None);
    console::PrintItems(out, {Item(". ", Sep::None), Item(std::string_view(e.name), Sep::None)});
    console::Tab(out, 22);
    console::PrintItems(out, {Item("", Sep::None)});
    console::PrintFormatted(out, "###.## ",
                            {e.weight, e.hips, e.height, e.forearm, e.neck, e.wrist, e.composition});
  }
}

void WritePrintAll(Output& out, Sex sex, Roster& roster, const PrintClock& clock) {
  Header(out, sex, roster, clock);
  model::DropTrailingBlankEntry(roster);
  for (int k = 1; k <= roster.count; ++k) {
    ShortenFemaleName(sex, roster, k);
    ReportLine(out, sex, roster, k);
    // Only when another student follows: a full last page needs no page of its own header.
    if (k == kLinesPerPage && k < roster.count) {
      FormFeed(out);
      Header(out, sex, roster, clock);
    }
  }
  FormFeed(out);
}

void WritePrintOne(Output& out, Sex sex, Roster& roster, int k, const PrintClock& clock) {
  CheckSlot(roster, k);
  Header(out, sex, roster, clock);
  ShortenFemaleName(sex, roster, k);
  ReportLine(out, sex, roster, k);
  FormFeed(out);
}

std::string PrintAllBytes(Sex sex, Roster& roster, const PrintClock& clock) {
  console::PaperText paper;
  WritePrintAll(paper, sex, roster, clock);
  return paper.bytes();
}

void PrintAll(console::Console& con, Sex sex, Roster& roster) {
  con.BeginPrintout(PrintoutTitle(sex, roster));
  WritePrintAll(con.printer(), sex, roster, ConsoleClock(con));
  con.EndPrintout();
}

void PrintOne(console::Console& con, Sex sex, Roster& roster, int k) {
  CheckSlot(roster, k);
  con.BeginPrintout(PrintoutTitle(sex, roster));
  WritePrintOne(con.printer(), sex, roster, k, ConsoleClock(con));
  con.EndPrintout();
}

}  // namespace roster
