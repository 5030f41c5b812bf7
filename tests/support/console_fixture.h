#pragma once
// A console on a headless host, with drive C: in a fresh temporary directory and a memory
// printer. The UI and shell fixtures build on it with hosts that watch more.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "console/console.h"
#include "support/headless_host.h"
#include "support/memory_printer.h"
#include "support/temp_dir.h"

namespace testing_support {

template <class HostType>
struct BasicConsoleFixture : ::testing::Test {
  TempDir dir;
  // A: a second drive; D: a drive whose directory is not there (not ready).
  TempDir driveA;
  HostType host;
  console::Disk disk{{{'C', dir.path()}, {'A', driveA.path()}, {'D', driveA.path() / "gone"}}};
  console::MemoryPrinterPort printer;
  console::Console con{host, disk, printer};

  const console::Screen& screen() const { return con.display().screen(); }
  std::string Row(int row, int page = -1) const {
    return con.display().screen().RowText(page < 0 ? con.display().screen().visiblePage() : page, row);
  }
  // A row's text without trailing blanks.
  std::string Trimmed(int row, int page = -1) const {
    std::string s = Row(row, page);
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }
  uint8_t Ch(int row, int col) const { return screen().At(screen().visiblePage(), row, col).ch; }
  uint8_t Attr(int row, int col) const { return screen().At(screen().visiblePage(), row, col).attr; }
};

using ConsoleFixture = BasicConsoleFixture<console::HeadlessHost>;

}  // namespace testing_support
