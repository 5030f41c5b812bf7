#pragma once
// The module's side of a save crossing from the program: back to the history's own types, then
// recorded (or kept pending), its log lines in talvena.log.
#include "console/devices/history_module.h"
#include "history/pending.h"

namespace cli {

history::SaveRecord SaveRecordOf(const console::HistoryRecordingC& recording);

// The table's `record`: never throws.
int RecordCrossed(const console::HistoryRecordingC* recording, int pending);

// The table's `recordImport`: never throws.
int RecordImportCrossed(const console::HistoryRecordingC* recording, const char* db, void* context,
                        void (*told)(void* context, int standardError, const char* line));

}  // namespace cli
