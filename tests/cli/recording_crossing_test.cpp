// A save's recording as it crosses to the history module in plain C structs, and back.
#include "cli/history/recording_crossing.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/history_declared.h"
#include "flow/recorder.h"
#include "flow/recording_crossing.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace cli {
namespace {

using namespace std::chrono;

model::StudentEntry Girl(const std::string& name, float weight) {
  model::StudentEntry e;
  e.name = name;
  e.weight = weight;
  e.hips = 36;
  e.height = 64;
  e.forearm = 9;
  e.neck = 12.5f;
  e.wrist = 5.75f;
  e.composition = 23.5f;
  return e;
}

std::vector<std::string> Names(const history::SaveRecord& save) {
  std::vector<std::string> names;
  for (const history::MarkedStudent& s : save.marked) names.push_back(s.entry.name + "|" + s.formerName);
  return names;
}

TEST(RecordingCrossing, TheWholeDaysSetCrossesWithItsMeasurementsAndFormerNames) {
  flow::Recording r;
  r.className = "PE4";
  r.sex = model::Sex::female;
  r.today = 2027y / January / 3d;
  // A name of code page 437 bytes (0xE1 is the German sharp s there) crosses byte for byte.
  r.marked = {{Girl("STRA\xE1" "E ANN", 120), true, {}}, {Girl("DOE JANE", 110.5f), true, "DOE JAN"}};
  r.unmarked = {{Girl("ROE MAY", 99), false, "ROE MAY"},  // recorded earlier today: still in the day
                {Girl("LOE SUE", 101), false, {}}};       // not recorded today: no part of it
  r.loaded = {Girl("ROE MAY", 98), Girl("LOE SUE", 101)};
  r.loadedOn = 2026y / December / 9d;

  const flow::FlatRecording flat(r, "/tmp/h.db", "/tmp/state");
  EXPECT_STREQ(flat.c().dbPath, "/tmp/h.db");
  EXPECT_STREQ(flat.c().stateDir, "/tmp/state");
  const history::SaveRecord save = SaveRecordOf(flat.c());
  EXPECT_EQ(save.className, "PE4");
  EXPECT_EQ(save.sex, model::Sex::female);
  EXPECT_EQ(save.date, "2027-01-03");
  EXPECT_EQ(Names(save), (std::vector<std::string>{"STRA\xE1" "E ANN|", "DOE JANE|DOE JAN", "ROE MAY|ROE MAY"}));
  ASSERT_EQ(save.marked.size(), 3u);
  const model::StudentEntry& jane = save.marked[1].entry;
  EXPECT_EQ(jane.weight, 110.5f);
  EXPECT_EQ(jane.hips, 36.0f);
  EXPECT_EQ(jane.height, 64.0f);
  EXPECT_EQ(jane.forearm, 9.0f);
  EXPECT_EQ(jane.neck, 12.5f);
  EXPECT_EQ(jane.wrist, 5.75f);
  EXPECT_EQ(jane.composition, 23.5f);
  EXPECT_EQ(save.marked[2].entry.weight, 99.0f);  // as the roster holds it now, not as loaded
  ASSERT_EQ(save.loaded.size(), 2u);
  EXPECT_EQ(save.loaded[0].name, "ROE MAY");
  EXPECT_EQ(save.loaded[0].weight, 98.0f);
  EXPECT_EQ(save.loadedDate, "2026-12-09");
}

TEST(RecordingCrossing, ABoysRosterNeverLoadedCrossesWithNoLoadedDate) {
  flow::Recording r;
  r.className = "PE10-4";
  r.sex = model::Sex::male;
  r.today = 2026y / October / 1d;
  model::StudentEntry bob;
  bob.name = "SMITH BOB      ";
  bob.abdomen = 32.5f;
  bob.neck = 15.25f;
  bob.height = 70;
  r.marked = {{bob, true, {}}};
  const flow::FlatRecording flat(r, "h.db", "s");
  const history::SaveRecord save = SaveRecordOf(flat.c());
  EXPECT_EQ(save.sex, model::Sex::male);
  EXPECT_EQ(save.date, "2026-10-01");
  EXPECT_EQ(save.loadedDate, "");
  EXPECT_TRUE(save.loaded.empty());
  ASSERT_EQ(save.marked.size(), 1u);
  EXPECT_EQ(save.marked[0].entry.name, "SMITH BOB      ");  // blanks and all
  EXPECT_EQ(save.marked[0].entry.abdomen, 32.5f);
  EXPECT_EQ(save.marked[0].formerName, "");
}

// An import's students as the module records them: the lines it hands back say what became of
// each part (two of one name key are kept, as a save's are), and the outcome the worst of them.
TEST(RecordingCrossing, AnImportsStudentsAreToldBackWhatBecameOfThem) {
  testing_support::TempDir dir;
  const testing_support::ScopedEnv db("TALVENA_HISTORY", (dir.path() / "history.db").string());
  const testing_support::ScopedEnv state("XDG_STATE_HOME", (dir.path() / "state").string());
  const model::StudentEntry ann = Girl("ANN", 120), ann2 = Girl("ann", 121), bob = Girl("BOB", 110);
  const auto c = [](const model::StudentEntry& e) {
    return console::HistoryStudentC{e.name.data(), e.name.size(), e.abdomen, e.neck, e.height, e.weight, e.hips,
                                    e.forearm, e.wrist, e.composition, nullptr, 0};
  };
  const std::vector<console::HistoryStudentC> students = {c(ann), c(ann2), c(bob)};
  const console::HistoryRecordingC recording{"PE10", 1, "2026-09-15", students.data(), students.size(),
                                             nullptr, 0, "", nullptr, nullptr};
  std::vector<std::string> lines;
  const auto told = [](void* context, int standardError, const char* line) {
    static_cast<std::vector<std::string>*>(context)->push_back((standardError ? "err: " : "out: ") + std::string(line));
  };
  EXPECT_EQ(RecordImportCrossed(&recording, nullptr, &lines, told), console::kImportPending);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "out: PE10 female 2026-09-15: 1 student recorded in the history",
                       "err: PE10 female 2026-09-15: 2 students kept pending: two students of one name; the next "
                       "recording or talvena history command records them"}));
  lines.clear();
  EXPECT_EQ(RecordImportCrossed(nullptr, nullptr, &lines, told), console::kImportNotRecorded);
}

// A save recorded in the default place of a fresh account: its folders are made, for the user
// alone, as `history add` makes them, rather than the students waiting for good.
TEST(RecordingCrossing, ASaveInTheDefaultPlaceMakesItsFolders) {
  testing_support::TempDir dir;
  const testing_support::ScopedEnv home("HOME", dir.path().string());
  const testing_support::ScopedEnv named("TALVENA_HISTORY", nullptr);
  const testing_support::ScopedEnv data("XDG_DATA_HOME", nullptr);
  const std::string db = HistoryPath(std::nullopt);
  ASSERT_EQ(db, (dir.path() / ".local" / "share" / "talvena" / "history.db").string());
  const model::StudentEntry ann = Girl("ANN", 120);
  const console::HistoryStudentC student{ann.name.data(), ann.name.size(), ann.abdomen, ann.neck, ann.height,
                                         ann.weight, ann.hips, ann.forearm, ann.wrist, ann.composition, nullptr, 0};
  const std::string state = (dir.path() / "state").string();
  const console::HistoryRecordingC recording{"PE10", 1, "2026-09-15", &student, 1, nullptr, 0, "", db.c_str(),
                                             state.c_str()};
  EXPECT_EQ(RecordCrossed(&recording, 0), 0);
  EXPECT_TRUE(std::filesystem::is_regular_file(db));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(state) / history::kPendingFileName));
  EXPECT_EQ(std::filesystem::status(std::filesystem::path(db).parent_path()).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
}

}  // namespace
}  // namespace cli
