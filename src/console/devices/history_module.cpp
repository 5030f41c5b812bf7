#include "console/devices/history_module.h"

#include <dlfcn.h>

#include <mutex>
#include <system_error>

namespace console {

std::vector<std::filesystem::path> HistoryModuleCandidates(const std::filesystem::path& binaryDir,
                                                           const std::filesystem::path& relativeDir) {
  return {binaryDir / kHistoryModuleFile, (binaryDir / relativeDir / kHistoryModuleFile).lexically_normal()};
}

const HistoryModule* OpenHistoryModuleFrom(const std::vector<std::filesystem::path>& candidates, std::string& problem) {
  static std::mutex mutex;
  static const HistoryModule* opened = nullptr;
  const std::lock_guard<std::mutex> lock(mutex);
  if (opened) return opened;
  std::error_code ec;
  const std::filesystem::path* file = nullptr;
  for (const std::filesystem::path& candidate : candidates) {
    if (std::filesystem::is_regular_file(candidate, ec)) {
      file = &candidate;
      break;
    }
  }
  if (!file) {
    problem = "the history module " + std::string(kHistoryModuleFile) + " is not installed";
    if (!candidates.empty()) problem += " (looked for " + candidates.back().string() + ")";
    return nullptr;
  }
  // Never closed: the module's C++ runtime and SQLite keep state that must not outlive its code.
  void* library = dlopen(file->c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* why = dlerror();
    problem = "cannot load the history module: " + std::string(why ? why : file->string());
    return nullptr;
  }
  using Entry = const HistoryModule* (*)();
  const auto entry = reinterpret_cast<Entry>(dlsym(library, kHistoryModuleSymbol));
  const HistoryModule* module = entry ? entry() : nullptr;
  if (!module || module->abiVersion != kHistoryModuleAbi || !module->runSubcommand || !module->writePages ||
      !module->record || !module->recordImport) {
    problem = "the history module " + file->string() + " does not belong to this program";
    return nullptr;
  }
  opened = module;
  return opened;
}

const HistoryModule* OpenHistoryModule(std::string& problem) {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) {
    problem = "cannot find the program's own file to find the history module: " + ec.message();
    return nullptr;
  }
  return OpenHistoryModuleFrom(HistoryModuleCandidates(exe.parent_path(), TALVENA_MODULE_RELDIR), problem);
}

}  // namespace console
