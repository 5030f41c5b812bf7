#include "history/session_read.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>
#include <unordered_set>

#include "bodyfat/composition.h"
#include "format/error.h"
#include "history/names.h"
#include "history/roster_blob.h"
#include "history/store.h"
#include "report/listing_text.h"
#include "report/shown_text.h"

namespace history {

using model::StudentEntry;

namespace {

// The roster reader ends a name at the end-of-file byte: no name read from a file holds one.
constexpr char kEndOfFileByte = 26;

std::string Student(size_t number, const StudentEntry& entry) {
  size_t end = entry.name.size();
  while (end > 0 && entry.name[end - 1] == ' ') --end;
  return "student " + std::to_string(number) + " \"" + report::ScreenText(std::string_view(entry.name).substr(0, end)) + "\"";
}

}  // namespace

bool IsCalendarDate(std::string_view text) { return CalendarDate(text).has_value(); }

std::string SessionName(const SessionRow& row) {
  const std::string sex = row.sex == 0 || row.sex == 1 ? SexWord(SexOfNumber(row.sex)) : "of sex " + std::to_string(row.sex);
  return report::ShownHostText(row.className) + " " + sex + " " + report::ShownHostText(row.date);
}

bool SessionDamaged::MayHold(std::string_view className, model::Sex sex, std::string_view key) const {
  return className == className_ && (!sex_ || *sex_ == sex) &&
         (!keys_ || std::find(keys_->begin(), keys_->end(), key) != keys_->end());
}

void ReadSession(const SessionRow& row, std::vector<model::RosterRecord>& records, std::vector<std::string>& keys,
                 TwoOfOneKey twoOfOneKey) {
  const bool sexKnown = row.sex == 0 || row.sex == 1;
  const std::optional<model::Sex> sex = sexKnown ? std::optional(SexOfNumber(row.sex)) : std::nullopt;
  // The first problem names the session; the students are read on past it to tell whose it is.
  std::string problem;
  const auto damaged = [&](std::optional<std::vector<std::string>> whose) {
    throw SessionDamaged(std::string(row.className), "session " + SessionName(row) + " is damaged: " + problem, sex,
                         std::move(whose));
  };
  if (!sexKnown) problem = "its sex is neither male nor female";
  else if (!IsCalendarDate(row.date)) problem = "its date is not a day of the calendar written YYYY-MM-DD";
  try {
    DecodeRoster(row.roster, records);
  } catch (const HistoryError&) {
    if (problem.empty()) problem = "its students cannot be read";
    damaged(std::nullopt);
  }
  keys.resize(records.size());
  bool namesRead = true;  // no name is itself damaged
  // Most sessions are a class of a few dozen: the set keeps its room from one to the next.
  thread_local std::unordered_set<std::string_view> seen;
  seen.clear();
  for (size_t i = 0; i < records.size(); ++i) {
    model::RosterRecord& record = records[i];
    StudentEntry& entry = record.entry;
    if (entry.name.find(kEndOfFileByte) != std::string::npos) {
      namesRead = false;
      if (problem.empty()) problem = Student(i + 1, entry) + ": the name holds a byte no roster file can (26)";
    }
    for (const model::Field& value : model::AllFields()) {
      if (!std::isfinite(entry.*value.member) && problem.empty())
        problem = Student(i + 1, entry) + ": the " + std::string(value.name) + " is not a finite number";
    }
    keys[i] = MatchKey(entry.name);
    if (!seen.insert(keys[i]).second && twoOfOneKey == TwoOfOneKey::damaged && problem.empty()) {
      size_t first = 0;
      while (keys[first] != keys[i]) ++first;
      problem = "students " + std::to_string(first + 1) + " and " + std::to_string(i + 1) + " are both \"" +
                report::ScreenText(keys[i]) + "\"";
    }
    if (!problem.empty()) continue;
    // The composition held is not trusted: the measurements give it.
    try {
      record.composition = bodyfat::ComputeStoredComposition(*sex, entry);
    } catch (const format::Error&) {
      record.composition.reset();
      entry.composition = 0;
    }
  }
  if (!problem.empty()) damaged(namesRead ? std::optional(keys) : std::nullopt);
}

}  // namespace history
