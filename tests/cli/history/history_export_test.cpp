// `talvena history export`: one row per measurement; anonymised, no name anywhere and the same
// pseudonym for one student in every session and every export of one database.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cli/history/history.h"
#include "cli/history_run.h"
#include "history/export.h"
#include "support/temp_dir.h"

namespace cli {
namespace {

using cli_testing::Outcome;

std::vector<std::vector<std::string>> CsvRows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
    std::vector<std::string> cells;
    const std::string line = text.substr(at, end - at);
    for (size_t from = 0;;) {
      const size_t comma = line.find(',', from);
      cells.push_back(line.substr(from, comma - from));
      if (comma == std::string::npos) break;
      from = comma + 1;
    }
    rows.push_back(cells);
  }
  return rows;
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

class HistoryExportTest : public cli_testing::HistoryTest {
 protected:
  Outcome Export(const std::string& db, std::vector<std::string> args) {
    args.insert(args.begin(), "export");
    return History(args, db);
  }
  void Fill(const std::string& db) {
    Add("PE4.MAL", "2026-03-01", "\"SMITH JOHN     \",32.5,15.25,70\r\n\"JONES BOB      \",34,15,70\r\n", db);
    Add("PE4.MAL", "2026-06-01", "\"Smith John\",32,15.25,70\r\n\"JONES BOB      \",33,15,70\r\n", db);
    Add("PE5.MAL", "2026-03-01", "\"SMITH JOHN     \",30,14,68\r\n", db);
    Add("PE4.FML", "2026-03-01", "\"M\x81LLER ANN\",120.5,36,64,9,12.5,5.75\r\n", db);
  }
};

TEST_F(HistoryExportTest, OneRowPerSiteWithItsUnitAndTheSchool) {
  Fill(db_);
  const Outcome run = Export(db_, {"--school", "North High"});
  EXPECT_EQ(run.status, 0) << run.err;
  const auto rows = CsvRows(run.out);
  ASSERT_EQ(rows.size(), 1u + 3 * 5 + 6);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"school", "student", "class", "sex", "date", "site", "value", "unit",
                                               "composition", "method", "in_range"}));
  // The female session: every site in its order, the weight in whole pounds.
  const std::string female = "\"North High\",\"M\u00FCLLER ANN\",\"PE4\",female,2026-03-01,";
  for (const std::string site : {"weight,120,lb", "hips,36,in", "height,64,in", "forearm,9,in", "neck,12.5,in",
                                 "wrist,5.75,in"})
    EXPECT_NE(run.out.find(female + site + ",23.5,table,yes\n"), std::string::npos) << site;
  EXPECT_NE(run.out.find("\"North High\",\"SMITH JOHN\",\"PE4\",male,2026-03-01,abdomen,32.5,in,14.74,table,yes\n"),
            std::string::npos);
  for (size_t i = 1; i < rows.size(); ++i) EXPECT_EQ(rows[i].size(), 11u) << i;
  // Without a school its cell is empty.
  EXPECT_EQ(CsvRows(Export(db_, {}).out)[1][0], "");
}

TEST_F(HistoryExportTest, AnonymisedNoNameAnywhereAndOnePseudonymPerStudent) {
  Fill(db_);
  const Outcome run = Export(db_, {"--anonymise", "--school", "North High"});
  EXPECT_EQ(run.status, 0) << run.err;
  for (const std::string word : {"smith", "john", "jones", "bob", "ller", "m\u00FCller", "ann"})
    EXPECT_EQ(Lower(run.out).find(word), std::string::npos) << word;
  EXPECT_EQ(run.out.find('\x81'), std::string::npos);

  std::map<std::string, std::set<std::string>> pseudonymsOf;  // class and sex -> pseudonyms
  std::map<std::string, std::set<std::string>> datesOf;       // pseudonym -> dates
  const auto rows = CsvRows(run.out);
  for (size_t i = 1; i < rows.size(); ++i) {
    pseudonymsOf[rows[i][2] + rows[i][3]].insert(rows[i][1]);
    datesOf[rows[i][1]].insert(rows[i][4]);
  }
  EXPECT_EQ(pseudonymsOf["\"PE4\"male"].size(), 2u);
  EXPECT_EQ(pseudonymsOf["\"PE5\"male"].size(), 1u);
  EXPECT_EQ(pseudonymsOf["\"PE4\"female"].size(), 1u);
  // Both PE4 boys keep one pseudonym over their two sessions; SMITH JOHN of PE5 has another.
  EXPECT_EQ(datesOf.size(), 4u);
  for (const std::string& p : pseudonymsOf["\"PE4\"male"]) EXPECT_EQ(datesOf[p].size(), 2u) << p;
  EXPECT_EQ(pseudonymsOf["\"PE5\"male"].count(*pseudonymsOf["\"PE4\"male"].begin()), 0u);
  EXPECT_EQ(pseudonymsOf["\"PE5\"male"].count(*pseudonymsOf["\"PE4\"male"].rbegin()), 0u);

  // A later session and a later export: the same pseudonyms.
  Add("PE5.MAL", "2026-09-01", "\"smith john\",29,14,68\r\n");
  const Outcome later = Export(db_, {"--anonymise"});
  const std::string pe5 = *pseudonymsOf["\"PE5\"male"].begin();
  EXPECT_NE(later.out.find("," + pe5 + ",\"PE5\",male,2026-09-01,abdomen,29,"), std::string::npos) << later.out;
  for (const auto& [pseudonym, dates] : datesOf) EXPECT_NE(later.out.find("," + pseudonym + ","), std::string::npos);

  // Another database has a key of its own: the same students under other pseudonyms.
  const std::string other = (dir_.path() / "other.db").string();
  Fill(other);
  const std::string elsewhere = Export(other, {"--anonymise"}).out;
  for (const auto& [pseudonym, dates] : datesOf) EXPECT_EQ(elsewhere.find(pseudonym), std::string::npos);
}

TEST(Pseudonym, TheKeyAndEveryPartOfTheStudentCount) {
  const std::string key(32, 'k');
  const std::string base = history::Pseudonym(key, "PE4", 0, "SMITH");
  EXPECT_EQ(base, history::Pseudonym(key, "PE4", 0, "SMITH"));
  EXPECT_EQ(base.size(), 17u);
  for (const std::string& other :
       {history::Pseudonym(std::string(32, 'j'), "PE4", 0, "SMITH"), history::Pseudonym(key, "PE5", 0, "SMITH"),
        history::Pseudonym(key, "PE4", 1, "SMITH"), history::Pseudonym(key, "PE4", 0, "SMITHS"),
        history::Pseudonym(key, "PE4S", 0, "MITH")})
    EXPECT_NE(other, base);
}

}  // namespace
}  // namespace cli
