#pragma once
// A console on the headless host, with drive C: in a fresh temporary directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "console/console.h"
#include "support/memory_printer.h"
#include "support/headless_host.h"
#include "support/temp_dir.h"

namespace testing_support {

struct ConsoleFixture : ::testing::Test {
  TempDir dir;
  console::HeadlessHost host;
  console::Disk disk{{{'C', dir.path()}}};
  console::MemoryPrinterPort printer;
  console::Console con{host, disk, printer};

  std::string Row(int row, int page = -1) const {
    return con.screen().RowText(page < 0 ? con.screen().visiblePage() : page, row);
  }
  // A row's text without trailing blanks.
  std::string Trimmed(int row, int page = -1) const {
    std::string s = Row(row, page);
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }
};

}  // namespace testing_support
