// Two schools' anonymised exports loaded into PostgreSQL with the statements of
// docs/district.md; the mean per school, class and date agrees with each school's own report.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <tuple>
#include <utility>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/history/history.h"
#include "cli/history_run.h"
#include "support/postgres_server.h"
#include "support/temp_dir.h"

namespace cli {
namespace {

using cli_testing::Outcome;

// The ```sql blocks of the district guide, in order.
std::string GuideStatements() {
  std::ifstream in(std::string(TALVENA_SOURCE_DIR) + "/docs/district.md");
  std::string sql, line;
  bool inBlock = false;
  while (std::getline(in, line)) {
    if (line == "```sql") inBlock = true;
    else if (line == "```") inBlock = false;
    else if (inBlock) sql += line + '\n';
  }
  return sql;
}

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> cells;
  std::string cell;
  bool quoted = false;
  for (const char c : line) {
    if (c == '"') quoted = !quoted;
    else if (c == ',' && !quoted) cells.push_back(std::exchange(cell, {}));
    else cell += c;
  }
  cells.push_back(cell);
  return cells;
}

// Hundredths to the text numeric's round(x, 2) prints: "15.22", "-0.05".
std::string Hundredths(long long h) {
  std::ostringstream text;
  if (h < 0) text << '-';
  const long long a = std::llabs(h);
  text << a / 100 << '.' << (a % 100 < 10 ? "0" : "") << a % 100;
  return text.str();
}

// From `history report --format csv`: "school,class,date,students,mean" per class and date, the
// mean of the in-range compositions rounded half away from zero as PostgreSQL rounds.
std::map<std::string, std::string> Means(const std::string& school, const std::string& csv) {
  std::map<std::string, std::pair<long long, long long>> sums;  // key -> students, hundredths
  std::istringstream lines(csv);
  std::string line;
  std::getline(lines, line);
  const std::vector<std::string> header = Split(line);
  const auto column = [&](const std::string& name) {
    for (size_t i = 0; i < header.size(); ++i) {
      if (header[i] == name) return i;
    }
    return header.size();
  };
  while (std::getline(lines, line)) {
    const std::vector<std::string> cells = Split(line);
    if (cells[column("in_range")] != "yes") continue;
    auto& [n, sum] = sums[school + "," + cells[0] + "," + cells[3]];
    ++n;
    sum += std::llround(std::stod(cells[column("composition")]) * 100);
  }
  std::map<std::string, std::string> means;
  for (const auto& [key, ns] : sums) {
    const auto [n, sum] = ns;
    const long long rounded = (sum >= 0 ? 2 * sum + n : 2 * sum - n) / (2 * n);
    means[key] = std::to_string(n) + "," + Hundredths(rounded);
  }
  return means;
}

using DistrictLoad = cli_testing::HistoryTest;

TEST_F(DistrictLoad, TheGuidesQueryAgreesWithEachSchoolsReport) {
  testing_support::PostgresServer server;
  ASSERT_EQ(server.failure(), "");
  const std::string north = (dir_.path() / "north.db").string();
  const std::string south = (dir_.path() / "south.db").string();
  // Both schools have a PE4 and a SMITH JOHN; one value out of range; a class of both sexes.
  Add("PE4.MAL", "2026-03-01",
      "\"SMITH JOHN     \",32.5,15.25,70\r\n\"JONES BOB      \",34,15,70\r\n\"OFF GRID\",25.1,15,70\r\n", north);
  Add("PE4.FML", "2026-03-01", "\"DOE JANE\",120.5,36,64,9,12.5,5.75\r\n\"ROE ANN\",130,38,65,9.5,13,6\r\n", north);
  Add("PE4.MAL", "2026-06-01", "\"SMITH JOHN     \",32,15.25,70\r\n\"JONES BOB      \",33.25,15,70\r\n", north);
  Add("PE4.MAL", "2026-03-02", "\"SMITH JOHN     \",30,14,68\r\n\"BROWN TOM\",36,16,71.5\r\n", south);
  Add("PE7.MAL", "2026-03-02", "\"GREEN AL\",29.75,13.5,66\r\n", south);

  std::map<std::string, std::string> expected;
  for (const auto& [school, db, file] : {std::tuple<std::string, std::string, std::string>{"North High", north, "north.csv"},
                                        {"South High", south, "south.csv"}}) {
    const Outcome exported = History({"export", "--anonymise", "--school", school}, db);
    ASSERT_EQ(exported.status, 0) << exported.err;
    std::ofstream(server.work() / file) << exported.out;
    const Outcome report = History({"report", "--format", "csv"}, db);
    ASSERT_EQ(report.status, 0) << report.err;
    expected.merge(Means(school, report.out));
  }
  ASSERT_EQ(expected.size(), 4u);

  const std::string result = server.Psql(GuideStatements());
  std::string want;
  for (const auto& [key, value] : expected) want += key + "," + value + "\n";
  EXPECT_EQ(result, want);
}

}  // namespace
}  // namespace cli
