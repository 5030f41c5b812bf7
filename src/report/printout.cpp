#include "report/printout.h"

#include <stdexcept>

#include "format/paper.h"
#include "format/print.h"

namespace report {

using format::Item;
using format::Output;
using format::Sep;
using model::Roster;
using model::Sex;

namespace {

const model::PrintoutLayout& LayoutOf(Sex sex) { return model::ConstantsFor(sex).printout; }

void FormFeed(Output& out) { format::PrintItems(out, {Item("\f")}); }

void Header(Output& out, Sex sex, const Roster& roster, const PrintClock& clock) {
  // Only a header that shows them asks the clock.
  if (LayoutOf(sex).fileDateTime) {
    PageHeader(out, sex, roster, clock.date(), clock.time());
  } else {
    PageHeader(out, sex, roster, {}, {});
  }
  format::PrintLine(out);
}

void ShortenName(Sex sex, Roster& roster, int k) {
  std::string& name = roster.entries[static_cast<size_t>(k)].name;
  const size_t limit = LayoutOf(sex).nameLimit;
  if (limit > 0 && name.size() > limit) name.resize(limit);
}

}  // namespace

void RequireStudent(const Roster& roster, int k) {
  if (k < 1 || k > roster.count)
    throw std::out_of_range("no student " + std::to_string(k) + " in a roster of " +
                            std::to_string(roster.count));
}

std::string PrintoutTitle(Sex sex, const Roster& roster) {
  // A class with no file must not pass for one: a bare ".MAL" says nothing on a queue.
  if (roster.fileName.empty()) return "unsaved " + std::string(model::ConstantsFor(sex).word) + " class";
  return roster.fileName + std::string(model::ConstantsFor(sex).extension);
}

void PageHeader(Output& out, Sex sex, const Roster& roster, std::string_view date, std::string_view time) {
  const model::PrintoutLayout& layout = LayoutOf(sex);
  if (layout.fileDateTime) {
    format::PrintItems(out, {Item(std::string_view(roster.fileName), Sep::Zone), Item(date, Sep::Zone),
                              Item(time, Sep::End)});
    format::PrintLine(out);
  }
  format::PrintItems(out, {Item(layout.header)});
}

void ReportLine(Output& out, Sex sex, const Roster& roster, int k) {
  const model::StudentEntry& e = roster.entries.at(static_cast<size_t>(k));
  const auto number = static_cast<float>(k);
  const model::PrintoutLayout& layout = LayoutOf(sex);
  format::PrintFormatted(out, layout.numberPicture, {number}, Sep::None);
  format::PrintItems(out, {Item(". ", Sep::None), Item(std::string_view(e.name), Sep::None)});
  bool first = true;
  for (const model::Field& f : model::ConstantsFor(sex).fields) {
    if (f.printColumn > 0) format::Tab(out, f.printColumn);
    // An empty print after the tab past the name: it ends a line the name filled.
    if (first) format::PrintItems(out, {Item("", Sep::None)});
    first = false;
    format::PrintFormatted(out, f.printPicture, {e.*f.member}, Sep::None);
  }
  if (layout.compositionColumn > 0) format::Tab(out, layout.compositionColumn);
  format::PrintFormatted(out, layout.compositionPicture, {e.composition});
}

void WritePrintAll(Output& out, Sex sex, Roster& roster, const PrintClock& clock) {
  Header(out, sex, roster, clock);
  model::DropTrailingBlankEntry(roster);
  for (int k = 1; k <= roster.count; ++k) {
    ShortenName(sex, roster, k);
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
  RequireStudent(roster, k);
  Header(out, sex, roster, clock);
  ShortenName(sex, roster, k);
  ReportLine(out, sex, roster, k);
  FormFeed(out);
}

std::string PrintAllBytes(Sex sex, Roster& roster, const PrintClock& clock) {
  format::PaperText paper;
  WritePrintAll(paper, sex, roster, clock);
  return paper.bytes();
}

}  // namespace report
