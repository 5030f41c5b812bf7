// Finding and opening the history module: where it is looked for, and what is said when it cannot
// be had.
#include "console/devices/history_module.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/temp_dir.h"

namespace console {
namespace {

namespace fs = std::filesystem;

TEST(HistoryModule, LookedForBesideTheBinaryThenInTheLibraryDirectory) {
  const auto found = HistoryModuleCandidates("/opt/t/bin", "../lib/talvena");
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0], fs::path("/opt/t/bin/talvena-history.so"));
  EXPECT_EQ(found[1], fs::path("/opt/t/lib/talvena/talvena-history.so"));
}

TEST(HistoryModule, WhatCannotBeOpenedIsNamed) {
  testing_support::TempDir dir;
  const fs::path missing = dir.path() / "bin" / "talvena-history.so";
  const fs::path notALibrary = dir.path() / "lib" / "talvena-history.so";
  fs::create_directories(notALibrary.parent_path());
  std::ofstream(notALibrary) << "not a shared object\n";
  // The C library is a shared object without the module's entry.
  const fs::path libc = "/lib/x86_64-linux-gnu/libc.so.6";
  struct Case {
    std::vector<fs::path> candidates;
    std::string problemStart;
  } cases[] = {
      {{missing, dir.path() / "none.so"},
       "the history module talvena-history.so is not installed (looked for " + (dir.path() / "none.so").string() + ")"},
      {{missing, notALibrary}, "cannot load the history module: " + notALibrary.string()},
      {{libc}, "the history module " + libc.string() + " does not belong to this program"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.candidates.back().string());
    if (c.candidates.back() == libc && !fs::exists(libc)) continue;  // another multiarch layout
    std::string problem;
    EXPECT_EQ(OpenHistoryModuleFrom(c.candidates, problem), nullptr);
    EXPECT_EQ(problem.rfind(c.problemStart, 0), 0u) << problem;
  }
}

}  // namespace
}  // namespace console
