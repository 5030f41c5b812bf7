#include "flow/recorder.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <exception>

namespace flow {

namespace {

int Students(const model::Roster& roster) { return std::clamp<int>(roster.count, 0, model::kRosterCapacity); }

// A loaded or recorded name counts only on its own day.
std::string NameOfToday(const model::RecordMark& m, std::chrono::year_month_day today) {
  return m.recordedOn == today ? m.recordedName : std::string();
}

}  // namespace

std::string ClassOfFileName(std::string_view fileName, model::Sex sex) {
  const size_t slash = fileName.find_last_of("\\/:");
  if (slash != std::string_view::npos) fileName.remove_prefix(slash + 1);
  std::string name(fileName);
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Typed without extension, but a name typed with its own is the same class.
  const std::string_view ext = model::ConstantsFor(sex).extension;
  if (name.size() > ext.size() && name.ends_with(ext)) name.resize(name.size() - ext.size());
  return name;
}

Recording RecordingOf(const model::Roster& roster, model::Sex sex, std::chrono::year_month_day today) {
  Recording r;
  r.className = ClassOfFileName(roster.fileName, sex);
  r.sex = sex;
  r.today = today;
  for (int k = 1; k <= Students(roster); ++k) {
    const model::StudentEntry& e = roster.entries.at(static_cast<size_t>(k));
    const model::RecordMark& m = roster.marks.at(static_cast<size_t>(k));
    if (model::IsBlankName(e.name)) continue;
    (m.marked ? r.marked : r.unmarked).push_back({e, m.marked, NameOfToday(m, today)});
  }
  r.loaded = roster.loaded;
  r.loadedOn = roster.loadedOn;
  return r;
}

void MarkRecorded(model::Roster& roster, std::chrono::year_month_day today) {
  for (int k = 1; k <= Students(roster); ++k) {
    model::RecordMark& m = roster.marks.at(static_cast<size_t>(k));
    if (!m.marked && m.recordedOn != today) continue;
    m.marked = false;
    m.recordedName = roster.entries.at(static_cast<size_t>(k)).name;
    m.recordedOn = today;
  }
}

void RecordSave(Recorder* recorder, model::Roster& roster, model::Sex sex, std::chrono::year_month_day today) {
  if (recorder == nullptr) return;
  try {
    recorder->Saved(RecordingOf(roster, sex, today));
  } catch (const std::exception&) {
    // The file is saved; the history's trouble is its own to report.
  }
  MarkRecorded(roster, today);
}

std::chrono::year_month_day LocalDate(std::time_t when) {
  std::tm t{};
  localtime_r(&when, &t);
  return std::chrono::year{t.tm_year + 1900} / std::chrono::month{static_cast<unsigned>(t.tm_mon + 1)} /
         std::chrono::day{static_cast<unsigned>(t.tm_mday)};
}

}  // namespace flow
