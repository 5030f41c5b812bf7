// The history module: the `talvena history` subcommands with SQLite and the crypto library,
// opened by the program the first time a subcommand runs (console/devices/history_module.h).
#include <exception>
#include <iostream>
#include <optional>
#include <string>

#include "cli/history/history.h"
#include "cli/history/history_pages.h"
#include "cli/history/recording_crossing.h"
#include "console/devices/history_module.h"
#include "model/rows.h"

namespace {

int RunSubcommand(const char* word, int argc, char** argv, int first, const char* db) {
  try {
    const std::optional<std::string> shared = db ? std::optional<std::string>(db) : std::nullopt;
    const int status = cli::RunHistorySubcommand(word, {argc, argv, first, std::cout, std::cerr, shared});
    // The program's own streams are not these ones: nothing may be left in a buffer on return.
    std::cout.flush();
    std::cerr.flush();
    return status;
  } catch (const std::exception& e) {
    std::cerr << "talvena history: " << e.what() << "\n";
  } catch (...) {
    std::cerr << "talvena history: an unexpected error\n";
  }
  return 1;
}

int WritePages(const char* dir, const char* title, void* context,
               void (*written)(void* context, const char* className, const char* sex, const char* file)) {
  try {
    const int status = cli::WriteHistoryPages(dir, title ? title : "", std::cout, std::cerr,
                                              [&](const std::string& className, model::Sex sex, const std::string& file) {
                                                written(context, className.c_str(), model::SexWord(sex), file.c_str());
                                              });
    std::cout.flush();
    std::cerr.flush();
    return status;
  } catch (const std::exception& e) {
    std::cerr << "talvena pages: " << e.what() << "\n";
  } catch (...) {
    std::cerr << "talvena pages: an unexpected error\n";
  }
  return 1;
}

constexpr console::HistoryModule kModule{console::kHistoryModuleAbi, RunSubcommand, WritePages, cli::RecordCrossed,
                                         cli::RecordImportCrossed};

}  // namespace

extern "C" __attribute__((visibility("default"))) const console::HistoryModule* talvena_history_module() {
  return &kModule;
}
