#pragma once
// The history (its commands, SQLite and the crypto library) is a module installed beside the
// program and opened the first time something needs it, so the screens start without loading or
// relocating those libraries. Every use of the history goes through OpenHistoryModule.
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace console {

// One student of a save as it crosses: its name as bytes (code page 437), its measurements, and
// the name it had when recorded earlier the same day (size 0: none).
struct HistoryStudentC {
  const char* name;
  size_t nameSize;
  float abdomen, neck, height, weight, hips, forearm, wrist, composition;
  const char* formerName;
  size_t formerNameSize;
};

// One save of a roster as it crosses. sex: 0 male, 1 female. Dates are YYYY-MM-DD, loadedDate
// empty when nothing was loaded. marked is the whole day's set. The database and the state
// directory (where talvena.log and the pending file are) are named by the program.
struct HistoryRecordingC {
  const char* className;
  int sex;
  const char* date;
  const HistoryStudentC* marked;
  size_t markedCount;
  const HistoryStudentC* loaded;
  size_t loadedCount;
  const char* loadedDate;
  const char* dbPath;
  const char* stateDir;
};

// What the module hands out. Only C types cross: the module may carry its own C++ runtime.
struct HistoryModule {
  int abiVersion;
  // The history subcommand WORD ("add", ...) with argv as main has it, `first` the index of the
  // first word after WORD, `db` the --db given before WORD (null when none). Writes to standard
  // output and error itself and returns the exit status (standard output flushed and checked).
  int (*runSubcommand)(const char* word, int argc, char** argv, int first, const char* db);
  // The history's part of `talvena pages` in DIR: progress/ and families/, each page headed by
  // `title` (null or empty: none). `written` is called with `context`, each progress page's
  // class, sex word ("male") and file name under progress/. 0 when all were written; 1 after
  // messages on standard error; kNoHistoryDatabase when there is no database.
  int (*writePages)(const char* dir, const char* title, void* context,
                    void (*written)(void* context, const char* className, const char* sex, const char* file));
  // A save recorded (pending 0) or, for a roster written to a recovery file, kept to be recorded
  // later (pending 1); its log lines appended to talvena.log in the state directory. Never throws;
  // 0, or 1 when it could not run at all (a line of the log says why).
  int (*record)(const HistoryRecordingC* recording, int pending);
  // An import's students (`recording`'s marked ones, none loaded) recorded as a save's are, in
  // the database `talvena history` finds from `db` (the --db given, null when none): the
  // recording's dbPath and stateDir are not read. The screens' pending file and talvena.log are
  // used only when that database is theirs. `told` is called with `context`, 0 (standard
  // output) or 1 (standard error) and each line to print. Never throws; kImportRecorded,
  // kImportPending or kImportNotRecorded.
  int (*recordImport)(const HistoryRecordingC* recording, const char* db, void* context,
                      void (*told)(void* context, int standardError, const char* line));
};

// What became of an import's students: all recorded; some kept pending, to be recorded by the
// next recording or history command (none lost); some neither recorded nor kept.
inline constexpr int kImportRecorded = 0;
inline constexpr int kImportPending = 1;
inline constexpr int kImportNotRecorded = 2;

inline constexpr int kHistoryModuleAbi = 5;
inline constexpr int kNoHistoryDatabase = 3;
// The symbol the module exports: `const HistoryModule* talvena_history_module(void)`.
inline constexpr const char* kHistoryModuleSymbol = "talvena_history_module";
inline constexpr const char* kHistoryModuleFile = "talvena-history.so";

// Where the module is looked for, in order: beside the binary (a build tree), then in the
// program's library directory (`relativeDir` from the binary's directory, once installed).
std::vector<std::filesystem::path> HistoryModuleCandidates(const std::filesystem::path& binaryDir,
                                                           const std::filesystem::path& relativeDir);

// The module of this program (found from /proc/self/exe), opened once and kept for the life of
// the process. Null with `problem` saying why when it cannot be had.
const HistoryModule* OpenHistoryModule(std::string& problem);

// The same from an explicit list of files, the first that exists being opened.
const HistoryModule* OpenHistoryModuleFrom(const std::vector<std::filesystem::path>& candidates, std::string& problem);

}  // namespace console
