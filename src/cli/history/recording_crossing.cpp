#include "cli/history/recording_crossing.h"

#include <ctime>
#include <exception>
#include <string>

#include "cli/history/history_parts.h"
#include "console/devices/printer_log.h"
#include "format/counted.h"
#include "history/recording.h"
#include "model/rows.h"
#include "report/shown_text.h"

namespace cli {

namespace {

std::string Text(const char* bytes, size_t size) { return size ? std::string(bytes, size) : std::string(); }

model::StudentEntry EntryOf(const console::HistoryStudentC& s) {
  model::StudentEntry e;
  e.name = Text(s.name, s.nameSize);
  e.abdomen = s.abdomen;
  e.neck = s.neck;
  e.height = s.height;
  e.weight = s.weight;
  e.hips = s.hips;
  e.forearm = s.forearm;
  e.wrist = s.wrist;
  e.composition = s.composition;
  return e;
}

}  // namespace

history::SaveRecord SaveRecordOf(const console::HistoryRecordingC& c) {
  history::SaveRecord save;
  save.className = c.className ? c.className : "";
  save.sex = c.sex == 1 ? model::Sex::female : model::Sex::male;
  save.date = c.date ? c.date : "";
  for (size_t i = 0; i < c.markedCount; ++i)
    save.marked.push_back({EntryOf(c.marked[i]), Text(c.marked[i].formerName, c.marked[i].formerNameSize)});
  for (size_t i = 0; i < c.loadedCount; ++i) save.loaded.push_back(EntryOf(c.loaded[i]));
  save.loadedDate = c.loadedDate ? c.loadedDate : "";
  return save;
}

int RecordCrossed(const console::HistoryRecordingC* recording, int pending) {
  if (!recording || !recording->dbPath || !recording->stateDir) return 1;
  const std::filesystem::path state = recording->stateDir;
  try {
    const history::SaveRecord save = SaveRecordOf(*recording);
    // The screens record into the default place unless TALVENA_HISTORY names one: a fresh
    // account's first save makes its folders, as `history add` does.
    if (!pending && !save.marked.empty() && *recording->dbPath) MakeDefaultPlace(std::nullopt, recording->dbPath);
    const history::Recorder recorder{recording->dbPath, state};
    const history::RecordingResult result =
        pending ? history::RecordPending(recorder, save) : history::RecordSave(recorder, save);
    const std::time_t now = std::time(nullptr);
    for (const std::string& line : result.logLines) console::AppendToLog(state, now, line);
    return 0;
  } catch (const std::exception& e) {
    // The class alone: what() of the history never holds a student's name.
    console::AppendToLog(state, std::time(nullptr),
                         std::string("history: ") + (recording->className ? recording->className : "") +
                             ": not recorded: " + e.what());
  } catch (...) {
    console::AppendToLog(state, std::time(nullptr), "history: not recorded: an unexpected error");
  }
  return 1;
}

int RecordImportCrossed(const console::HistoryRecordingC* recording, const char* db, void* context,
                        void (*told)(void* context, int standardError, const char* line)) {
  const auto tell = [&](int standardError, const std::string& line) {
    if (told) told(context, standardError, line.c_str());
  };
  if (!recording) return console::kImportNotRecorded;
  try {
    const std::optional<std::string> given = db ? std::optional<std::string>(db) : std::nullopt;
    const std::string path = HistoryPath(given);
    if (path.empty()) {
      tell(1, "no history database: give --db PATH, or set TALVENA_HISTORY or HOME");
      return console::kImportNotRecorded;
    }
    MakeDefaultPlace(given, path);
    const history::Recorder recorder = RecorderFor(path);
    const history::SaveRecord save = SaveRecordOf(*recording);
    const history::RecordingResult result = history::RecordSave(recorder, save);
    if (recorder.keepsPending) {
      const std::time_t now = std::time(nullptr);
      for (const std::string& line : result.logLines) console::AppendToLog(recorder.pendingDir, now, line);
    }
    const history::SaveOutcome& o = result.save;
    const std::string session =
        report::ShownHostText(save.className) + " " + model::SexWord(save.sex) + " " + save.date + ": ";
    if (o.recorded > 0) tell(0, session + format::Counted(o.recorded, "student") + " recorded in the history");
    if (o.pending > 0)
      tell(1, session + format::Counted(o.pending, "student") + " kept pending: " + o.why +
                  "; the next recording or talvena history command records them");
    if (o.notKept > 0)
      tell(1, session + format::Counted(o.notKept, "student") + " not recorded in " + report::ShownHostText(path) +
                  ": " + o.why);
    if (o.notKept > 0) return console::kImportNotRecorded;
    return o.pending > 0 ? console::kImportPending : console::kImportRecorded;
  } catch (const std::exception& e) {
    tell(1, std::string("not recorded in the history: ") + e.what());
  } catch (...) {
    tell(1, "not recorded in the history: an unexpected error");
  }
  return console::kImportNotRecorded;
}

}  // namespace cli
