#include "history/session_read.h"

#include <chrono>
#include <cmath>
#include <iterator>
#include <unordered_set>

#include "bodyfat/composition.h"
#include "console/format/error.h"
#include "history/names.h"
#include "history/roster_blob.h"
#include "history/store.h"
#include "report/listing_text.h"
#include "report/shown_text.h"

namespace history {

using model::StudentEntry;

namespace {

constexpr struct {
  float StudentEntry::*member;
  const char* name;
} kValues[] = {{&StudentEntry::abdomen, "abdomen"}, {&StudentEntry::neck, "neck"},       {&StudentEntry::height, "height"},
               {&StudentEntry::weight, "weight"},   {&StudentEntry::hips, "hips"},       {&StudentEntry::forearm, "forearm"},
               {&StudentEntry::wrist, "wrist"}};

// The roster reader ends a name at the end-of-file byte: no name read from a file holds one.
constexpr char kEndOfFileByte = 26;

int Digits(std::string_view text) {
  int value = 0;
  for (const char c : text) value = value * 10 + (c - '0');
  return value;
}

std::string Student(size_t number, const StudentEntry& entry) {
  size_t end = entry.name.size();
  while (end > 0 && entry.name[end - 1] == ' ') --end;
  return "student " + std::to_string(number) + " \"" + report::ScreenText(std::string_view(entry.name).substr(0, end)) + "\"";
}

}  // namespace

bool IsCalendarDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (const size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  const std::chrono::year_month_day day{std::chrono::year(Digits(text.substr(0, 4))),
                                        std::chrono::month(static_cast<unsigned>(Digits(text.substr(5, 2)))),
                                        std::chrono::day(static_cast<unsigned>(Digits(text.substr(8, 2))))};
  return day.ok();
}

std::string SessionName(const SessionRow& row) {
  const std::string sex = row.sex == 0 || row.sex == 1 ? SexWord(SexOfNumber(row.sex)) : "of sex " + std::to_string(row.sex);
  return report::ShownHostText(row.className) + " " + sex + " " + report::ShownHostText(row.date);
}

void ReadSession(const SessionRow& row, std::vector<model::RosterRecord>& records, std::vector<std::string>& keys) {
  const auto damaged = [&](const std::string& what) {
    throw SessionDamaged("session " + SessionName(row) + " is damaged: " + what);
  };
  if (row.sex != 0 && row.sex != 1) damaged("its sex is neither male nor female");
  if (!IsCalendarDate(row.date)) damaged("its date is not a day of the calendar written YYYY-MM-DD");
  try {
    DecodeRoster(row.roster, records);
  } catch (const HistoryError&) {
    damaged("its students cannot be read");
  }
  const model::Sex sex = SexOfNumber(row.sex);
  keys.resize(records.size());
  // Most sessions are a class of a few dozen: the set keeps its room from one to the next.
  thread_local std::unordered_set<std::string_view> seen;
  seen.clear();
  for (size_t i = 0; i < records.size(); ++i) {
    model::RosterRecord& record = records[i];
    StudentEntry& entry = record.entry;
    if (entry.name.find(kEndOfFileByte) != std::string::npos)
      damaged(Student(i + 1, entry) + ": the name holds a byte no roster file can (26)");
    for (const auto& value : kValues) {
      if (!std::isfinite(entry.*value.member))
        damaged(Student(i + 1, entry) + ": the " + value.name + " is not a finite number");
    }
    keys[i] = MatchKey(entry.name);
    if (!seen.insert(keys[i]).second) {
      size_t first = 0;
      while (keys[first] != keys[i]) ++first;
      damaged("students " + std::to_string(first + 1) + " and " + std::to_string(i + 1) + " are both \"" +
              report::ScreenText(keys[i]) + "\"");
    }
    // The composition held is not trusted: the measurements give it.
    try {
      record.composition = bodyfat::ComputeStoredComposition(sex, entry);
    } catch (const console::DeviceError&) {
      record.composition.reset();
      entry.composition = 0;
    }
  }
}

}  // namespace history
