// The family pages as files: their names, their modes, the folder they go to, and what is
// never opened, followed or replaced there.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "cli/family_pages.h"
#include "cli/history_run.h"
#include "support/binary_run.h"
#include "support/temp_dir.h"

namespace cli {
namespace {

namespace fs = std::filesystem;
using cli_testing::Outcome;
using cli_testing::PageOf;
using testing_support::FileText;

mode_t ModeOf(const fs::path& p) {
  struct stat st {};
  if (::lstat(p.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

// The pages index.html links to, in its order.
std::vector<std::string> Listed(const fs::path& index) {
  const std::string html = FileText(index);
  std::vector<std::string> files;
  const std::regex href("href=\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), href); it != std::sregex_iterator(); ++it)
    files.push_back((*it)[1]);
  return files;
}

std::set<std::string> FilesIn(const fs::path& dir) {
  std::set<std::string> files;
  for (const auto& entry : fs::directory_iterator(dir)) files.insert(entry.path().filename().string());
  return files;
}

class PageFilesTest : public cli_testing::HistoryTest {
 protected:
  void SetUp() override {
    oldUmask_ = ::umask(022);
    Add("PE4.MAL", "2026-03-01", "\"SMITH JOHN\",33,15.25,70\r\n\"JONES BOB\",25.1,15,70\r\n");
    Add("PE4.MAL", "2026-06-01", "\"SMITH JOHN\",32.5,15.25,70\r\n\"JONES BOB\",34,15,70\r\n");
    Add("PE4.FML", "2026-03-01", "\"DOE JANE\",130,38,65,9.5,13,6\r\n");
    Add("PE5.MAL", "2026-03-01", "\"WEST TOM\",30,14,68\r\n");
  }
  void TearDown() override { ::umask(oldUmask_); }

  Outcome Students(const fs::path& out, std::vector<std::string> more = {}) {
    std::vector<std::string> args{"students", "--out", out.string()};
    args.insert(args.end(), more.begin(), more.end());
    return History(args);
  }

  // The page names the history gives its four students, learnt from a folder of their own.
  std::map<std::string, std::string> PageNames() {
    const fs::path probe = dir_.path() / "probe";
    const Outcome run = Students(probe);
    EXPECT_EQ(run.status, 0) << run.err;
    return {{"SMITH JOHN", PageOf(probe, "PE4-male", "SMITH_JOHN")},
            {"JONES BOB", PageOf(probe, "PE4-male", "JONES_BOB")},
            {"DOE JANE", PageOf(probe, "PE4-female", "DOE_JANE")},
            {"WEST TOM", PageOf(probe, "PE5-male", "WEST_TOM")}};
  }

  mode_t oldUmask_ = 022;
};

// The real program, stopped after 30 s: a page name that made it wait for ever (a FIFO opened
// for writing) fails the test instead of hanging it.
testing_support::BinaryRun StudentsBinary(const std::string& db, const fs::path& out, const fs::path& scratch) {
  return testing_support::RunBinary("/usr/bin/timeout", {"-k", "5", "30", TALVENA_BINARY, "history", "--db", db,
                                                         "students", "--out", out.string()},
                                    scratch);
}

TEST_F(PageFilesTest, OnlyARegularFileOfOurOwnIsReplaced) {
  const std::map<std::string, std::string> pages = PageNames();
  for (const auto& [student, file] : pages) ASSERT_FALSE(file.empty()) << student;
  const std::string tom = pages.at("WEST TOM");
  struct Case {
    const char* what;
    std::string name;  // the entry planted in DIR
    std::function<void(const fs::path& entry, const fs::path& outside)> plant;
    std::function<void(const fs::path& entry, const fs::path& outside)> unchanged;
  };
  const auto linkToFile = [](const fs::path& entry, const fs::path& outside) {
    std::ofstream(outside / "theirs.txt") << "another account's file";
    fs::create_symlink(outside / "theirs.txt", entry);
  };
  const auto fileKept = [](const fs::path& entry, const fs::path& outside) {
    EXPECT_TRUE(fs::is_symlink(entry));
    EXPECT_EQ(FileText(outside / "theirs.txt"), "another account's file");
    EXPECT_EQ(FilesIn(outside), std::set<std::string>{"theirs.txt"});
  };
  const auto fifo = [](const fs::path& entry, const fs::path&) { ASSERT_EQ(::mkfifo(entry.c_str(), 0600), 0); };
  const auto fifoKept = [](const fs::path& entry, const fs::path&) {
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(entry)));
  };
  const Case cases[] = {
      {"a link to a file outside under a page's name", tom, linkToFile, fileKept},
      {"a link to a file outside under index.html", "index.html", linkToFile, fileKept},
      {"a link to nowhere under a page's name", tom,
       [](const fs::path& entry, const fs::path& outside) { fs::create_symlink(outside / "made.html", entry); },
       [](const fs::path& entry, const fs::path& outside) {
         EXPECT_TRUE(fs::is_symlink(entry));
         EXPECT_TRUE(FilesIn(outside).empty());
       }},
      {"a link to a folder outside under a page's name", tom,
       [](const fs::path& entry, const fs::path& outside) { fs::create_directory_symlink(outside, entry); },
       [](const fs::path& entry, const fs::path& outside) {
         EXPECT_TRUE(fs::is_symlink(entry));
         EXPECT_TRUE(FilesIn(outside).empty());
       }},
      {"a FIFO under a page's name", tom, fifo, fifoKept},
      {"a FIFO under index.html", "index.html", fifo, fifoKept},
      {"a folder under a page's name", tom, [](const fs::path& entry, const fs::path&) { fs::create_directory(entry); },
       [](const fs::path& entry, const fs::path&) {
         EXPECT_TRUE(fs::is_directory(fs::symlink_status(entry)));
         EXPECT_TRUE(FilesIn(entry).empty());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TempDir place, outside, scratch;
    const fs::path out = place.path() / "pages";
    fs::create_directory(out);
    c.plant(out / c.name, outside.path());
    const testing_support::BinaryRun run = StudentsBinary(db_, out, scratch.path());
    ASSERT_NE(run.status, 124) << "it waited until stopped";
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find((out / c.name).string() + ": not a file of talvena's own"), std::string::npos) << run.err;
    c.unchanged(out / c.name, outside.path());
    const bool index = c.name == "index.html";
    // Every other page is written all the same.
    for (const auto& [student, file] : pages) {
      if (file == c.name) continue;
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(out / file))) << file;
      EXPECT_NE(FileText(out / file).find("<h1>" + student + "</h1>"), std::string::npos) << file;
    }
    EXPECT_EQ(run.out, std::to_string(index ? 4 : 3) + (index ? " pages written to " : " pages and index.html written to ") +
                           out.string() + "\n");
    if (!index) {
      const std::vector<std::string> listed = Listed(out / "index.html");
      EXPECT_EQ(listed.size(), 3u);
      EXPECT_EQ(std::count(listed.begin(), listed.end(), tom), 0);
    }
  }
}

TEST_F(PageFilesTest, AFolderOtherAccountsCouldChangeIsRefused) {
  const struct {
    mode_t mode;
    const char* why;
  } cases[] = {
      {0777, "other accounts can write in this folder"},
      {0770, "other accounts can write in this folder"},
      {0703, "other accounts can write in this folder"},
      {01777, "other accounts can write in this folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    testing_support::TempDir place;
    const fs::path out = place.path() / "shared";
    fs::create_directory(out);
    ASSERT_EQ(::chmod(out.c_str(), c.mode), 0);
    const Outcome run = Students(out);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "talvena history students: " + out.string() + ": " + c.why +
                           "; family pages go only to a folder that only you can change\n");
    EXPECT_TRUE(FilesIn(out).empty());
    EXPECT_EQ(ModeOf(out), c.mode);
  }
}

TEST_F(PageFilesTest, AFolderOfAnotherAccountIsRefused) {
  fs::path out = "/";
  testing_support::TempDir place;
  if (::geteuid() == 0) {
    out = place.path() / "theirs";
    fs::create_directory(out);
    ASSERT_EQ(::chown(out.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(out.c_str(), 0755), 0);
  }
  const Outcome run = Students(out);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "talvena history students: " + out.string() +
                         ": belongs to another account; family pages go only to a folder of your own\n");
  if (::geteuid() == 0) {
    EXPECT_TRUE(FilesIn(out).empty());
  }
}

TEST_F(PageFilesTest, PagesArePrivateAndAReplacedPageKeepsItsMode) {
  const fs::path made = dir_.path() / "term" / "spring" / "pages";
  const Outcome first = Students(made);
  ASSERT_EQ(first.status, 0) << first.err;
  for (const fs::path& dir : {made.parent_path().parent_path(), made.parent_path(), made}) {
    EXPECT_EQ(ModeOf(dir), 0700u) << dir;
  }
  const std::set<std::string> files = FilesIn(made);
  ASSERT_EQ(files.size(), 5u);
  for (const std::string& file : files) EXPECT_EQ(ModeOf(made / file), 0600u) << file;

  // A page the teacher opened up to others, and the index, keep what was chosen for them.
  const std::string tom = PageOf(made, "PE5-male", "WEST_TOM");
  ASSERT_FALSE(tom.empty());
  std::ofstream(made / tom) << "OLD PAGE";
  ASSERT_EQ(::chmod((made / tom).c_str(), 0644), 0);
  ASSERT_EQ(::chmod((made / "index.html").c_str(), 0640), 0);
  ASSERT_EQ(Students(made).status, 0);
  EXPECT_NE(FileText(made / tom).find("<h1>WEST TOM</h1>"), std::string::npos);
  EXPECT_EQ(ModeOf(made / tom), 0644u);
  EXPECT_EQ(ModeOf(made / "index.html"), 0640u);
  EXPECT_EQ(ModeOf(made / PageOf(made, "PE4-male", "SMITH_JOHN")), 0600u);

  // A folder that is there keeps its own mode; the new pages in it are private all the same.
  const fs::path own = dir_.path() / "own";
  fs::create_directory(own);
  ASSERT_EQ(::chmod(own.c_str(), 0750), 0);
  ASSERT_EQ(Students(own).status, 0);
  EXPECT_EQ(ModeOf(own), 0750u);
  for (const std::string& file : FilesIn(own)) EXPECT_EQ(ModeOf(own / file), 0600u) << file;
}

TEST_F(PageFilesTest, APageNameHoldsClassSexNumberAndName) {
  Add("PE6.MAL", "2026-03-01", "\"O'NEIL - ANN\",30,14,68\r\n\"M\x81LLER MAX\",31,14,68\r\n\"ONE\",32,14,68\r\n");
  const fs::path out = dir_.path() / "pages";
  ASSERT_EQ(Students(out, {"--class", "PE6", "--class", "PE4"}).status, 0);
  const std::regex page("(PE[0-9])-(male|female)-([0-9]{4,})-(.*)\\.html");
  std::map<std::string, std::set<std::string>> numbers;  // by class and sex
  std::set<std::string> names;
  for (const std::string& file : FilesIn(out)) {
    if (file == "index.html") continue;
    std::smatch m;
    ASSERT_TRUE(std::regex_match(file, m, page)) << file;
    EXPECT_TRUE(numbers[m[1].str() + m[2].str()].insert(m[3]).second) << "a number given twice: " << file;
    names.insert(m[1].str() + "-" + m[2].str() + "-" + m[4].str());
  }
  EXPECT_EQ(names, (std::set<std::string>{"PE4-male-SMITH_JOHN", "PE4-male-JONES_BOB", "PE4-female-DOE_JANE",
                                          "PE6-male-O_NEIL_-_ANN", "PE6-male-M\u00FCLLER_MAX", "PE6-male-ONE"}));
}

TEST_F(PageFilesTest, TheIndexListsEveryPageOfTheFolderTheHistoryKnows) {
  const std::map<std::string, std::string> pages = PageNames();
  const fs::path out = dir_.path() / "pages";
  ASSERT_EQ(Students(out).status, 0);
  const Outcome pe4 = Students(out, {"--class", "PE4"});
  ASSERT_EQ(pe4.status, 0) << pe4.err;
  EXPECT_EQ(pe4.out, "3 pages and index.html written to " + out.string() + "\n");
  std::vector<std::string> listed = Listed(out / "index.html");
  EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()),
            (std::set<std::string>{pages.at("SMITH JOHN"), pages.at("JONES BOB"), pages.at("DOE JANE"),
                                   pages.at("WEST TOM")}));
  EXPECT_EQ(listed.size(), 4u);

  // A page taken away is no longer listed, and a file the history does not know never is.
  fs::remove(out / pages.at("WEST TOM"));
  std::ofstream(out / "PE9-male-0001-GONE.html") << "a page of a class no longer held";
  ASSERT_EQ(Students(out, {"--class", "PE4"}).status, 0);
  listed = Listed(out / "index.html");
  EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()),
            (std::set<std::string>{pages.at("SMITH JOHN"), pages.at("JONES BOB"), pages.at("DOE JANE")}));
  EXPECT_FALSE(fs::exists(out / pages.at("WEST TOM")));
}

TEST_F(PageFilesTest, PagesOfOlderNamesAreLeftAndNamed) {
  const fs::path out = dir_.path() / "pages";
  fs::create_directory(out);
  const std::map<std::string, std::string> older = {
      {"PE4-male-SMITH_JOHN.html", "older page"},
      {"PE4-male-SMITH_JOHN-2.html", "older page of another SMITH JOHN"},
      {"PE5-male-WEST_TOM.html", "older page"},
      {"PE9-male-GONE.html", "a class no longer held"},
      {"PE4-male-SMITH_JOHN.txt", "not a page"},
      {"PE4-male-SMITH_JOHN-x.html", "not a page"},
  };
  for (const auto& [file, text] : older) std::ofstream(out / file) << text;
  const Outcome run = Students(out, {"--class", "PE5"});
  ASSERT_EQ(run.status, 0) << run.err;
  for (const auto& [file, text] : older) EXPECT_EQ(FileText(out / file), text) << file;
  const std::string line = ": a page named as an older version of talvena named them, not listed; it can be deleted\n";
  std::string expected;
  for (const char* file : {"PE4-male-SMITH_JOHN-2.html", "PE4-male-SMITH_JOHN.html", "PE5-male-WEST_TOM.html"})
    expected += "talvena history students: " + (out / file).string() + line;
  EXPECT_EQ(run.err, expected);
  EXPECT_EQ(Listed(out / "index.html"), std::vector<std::string>{PageOf(out, "PE5-male", "WEST_TOM")});
}

// A family sent last term's page must never find another child in it: a student whose name is
// written the same way in a file name, arriving later, gets a page of another number.
TEST_F(PageFilesTest, APageKeepsItsStudentWhenANameOfTheSameFileNameArrivesLater) {
  Add("PE7.MAL", "2026-03-01", "\"O'NEIL - ANN\",30,14,68\r\n");
  const fs::path out = dir_.path() / "pages";
  ASSERT_EQ(Students(out, {"--class", "PE7"}).status, 0);
  const std::string sent = PageOf(out, "PE7-male", "O_NEIL_-_ANN");
  ASSERT_FALSE(sent.empty());
  const auto about = [&](const std::string& file) {
    const std::string html = FileText(out / file);
    const size_t start = html.find("<h1>"), end = html.find("</h1>");
    return start == std::string::npos || end == std::string::npos ? std::string() : html.substr(start + 4, end - start - 4);
  };
  const std::string first = about(sent);
  ASSERT_NE(first.find("NEIL"), std::string::npos);

  Add("PE7.MAL", "2026-06-01", "\"O'NEIL - ANN\",31,14,68\r\n\"O NEIL - ANN\",29,14,68\r\n");
  ASSERT_EQ(Students(out, {"--class", "PE7"}).status, 0);
  EXPECT_EQ(about(sent), first);
  EXPECT_NE(FileText(out / sent).find("2026-03-01"), std::string::npos);
  const std::vector<std::string> both = cli_testing::PagesOf(out, "PE7-male", "O_NEIL_-_ANN");
  ASSERT_EQ(both.size(), 2u);
  const std::string other = both[0] == sent ? both[1] : both[0];
  EXPECT_NE(about(other), first);
  EXPECT_EQ(FileText(out / other).find("2026-03-01"), std::string::npos);
}

}  // namespace
}  // namespace cli
