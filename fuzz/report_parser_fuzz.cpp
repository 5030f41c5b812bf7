// The report command over a roster file of fuzzed bytes, in both layouts and both sexes: it must
// end with status 0 or 1, print nothing on failure, and put out only UTF-8 without control bytes
// other than the line ends.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "cli/report.h"
#include "fuzz/clean_text.h"

namespace {

std::string TempPath(const char* extension) {
  return "/tmp/talvena-fuzz-" + std::to_string(getpid()) + extension;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool female = data[0] & 1;
  const bool text = data[0] & 2;
  const std::string path = TempPath(female ? ".FML" : ".MAL");
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);
  } else {
    return 0;
  }
  std::vector<std::string> args = {"talvena", "report", path};
  if (text) args.insert(args.end(), {"--format", "text"});
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::ostringstream out, err;
  const int status = cli::RunReportCommand(static_cast<int>(args.size()), argv.data(), out, err);
  std::remove(path.c_str());
  if (status != 0 && status != 1) std::abort();
  if (status == 1 && !out.str().empty()) std::abort();
  if (!fuzz::CleanText(out.str()) || !fuzz::CleanText(err.str())) std::abort();
  return 0;
}
