#pragma once
// The history command on roster files written into a fresh directory, with its database there.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "cli/history/history.h"
#include "cli_run.h"
#include "support/temp_dir.h"

namespace cli_testing {

class HistoryTest : public ::testing::Test {
 protected:
  // `talvena history --db DB ARGS...`, the test's own database unless another is named.
  Outcome History(std::vector<std::string> args, const std::string& db = {}) {
    args.insert(args.begin(), {"history", "--db", db.empty() ? db_ : db});
    return cli_testing::Run(cli::RunHistoryCommand, args);
  }
  // The roster file NAME written with `bytes` and added as the session of `date`.
  void Add(const std::string& name, const std::string& date, const std::string& bytes, const std::string& db = {}) {
    const std::string path = (dir_.path() / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    const Outcome run = History({"add", path, "--date", date}, db);
    ASSERT_EQ(run.status, 0) << run.err;
  }

  testing_support::TempDir dir_;
  std::string db_ = (dir_.path() / "history.db").string();
};

}  // namespace cli_testing
