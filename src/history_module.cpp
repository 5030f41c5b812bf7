// The history module: `talvena history` with SQLite and the crypto library, opened by the
// program the first time the history is used (console/devices/history_module.h).
#include <exception>
#include <iostream>

#include "cli/history/history.h"
#include "console/devices/history_module.h"

namespace {

int RunCommand(int argc, char** argv) {
  try {
    const int status = cli::RunHistoryCommand(argc, argv, std::cout, std::cerr);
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

constexpr console::HistoryModule kModule{console::kHistoryModuleAbi, RunCommand};

}  // namespace

extern "C" __attribute__((visibility("default"))) const console::HistoryModule* talvena_history_module() {
  return &kModule;
}
