// `talvena pages` run as the desktop runs it: the pages of a class folder, their modes, the
// index's links, what is refused in the pages' folder, and the browser opened.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "browser.h"
#include "support/binary_run.h"
#include "support/history_db.h"
#include "support/shell.h"
#include "support/temp_dir.h"

namespace cli {
namespace {

namespace fs = std::filesystem;
using testing_support::BinaryRun;
using testing_support::FileText;
using testing_support::RunBinary;

const fs::path kRosters = fs::path(TALVENA_SOURCE_DIR) / "tests" / "cli" / "export_before";

mode_t ModeOf(const fs::path& p) {
  struct stat st {};
  if (::lstat(p.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

// The links of the part of the index between two headings (to the end without `to`).
std::vector<std::string> LinksBetween(const std::string& html, const std::string& from, const std::string& to = "") {
  const size_t start = html.find(from);
  if (start == std::string::npos) return {};
  const size_t end = to.empty() ? html.size() : html.find(to, start);
  const std::string part = html.substr(start, end == std::string::npos ? std::string::npos : end - start);
  std::vector<std::string> links;
  const std::regex href("href=\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(part.begin(), part.end(), href); it != std::sregex_iterator(); ++it)
    links.push_back((*it)[1]);
  return links;
}

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A class folder of two class files and a recovery file, and the runs of the real program on it.
class PagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    oldUmask_ = ::umask(022);
    fs::create_directory(data_);
    fs::copy_file(kRosters / "PE4-A.MAL", data_ / "PE4-A.MAL");
    fs::copy_file(kRosters / "PE5-B.FML", data_ / "pe5-b.fml");
    fs::copy_file(kRosters / "PE4-C.MAL", data_ / "RECOVER1.MAL");
    fs::create_directory(home_);
  }
  void TearDown() override { ::umask(oldUmask_); }

  // A fresh HOME and state directory, and no history unless `env` names one.
  BinaryRun Pages(std::vector<std::string> args, std::vector<std::string> env = {}) {
    args.insert(args.begin(), "pages");
    // The test's own entries come last and win.
    env.insert(env.begin(), {"HOME=" + home_.string(), "XDG_STATE_HOME=", "XDG_DATA_HOME=", "TALVENA_HISTORY="});
    return RunBinary(TALVENA_BINARY, args, dir_.path(), env);
  }

  std::string Index() const { return FileText(data_ / "Pages" / "index.html"); }

  testing_support::TempDir dir_;
  const fs::path data_ = dir_.path() / "class folder";
  const fs::path home_ = dir_.path() / "home";
  mode_t oldUmask_ = 0;
};

// Every page is the user's alone under umask 022, each class page is the report's page of its
// file, and the index links the classes and, apart, the recovered class.
TEST_F(PagesTest, WritesAClassPageOfEachFileAndTheIndex) {
  const BinaryRun run = Pages({"--drive", "C=" + data_.string(), "--title", "Hill & <School>"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "3 class pages and index.html written to " + (data_ / "Pages").string() + "\n");

  const fs::path pages = data_ / "Pages";
  const std::map<fs::path, mode_t> modes = {
      {pages, 0700},
      {pages / "classes", 0700},
      {pages / "index.html", 0600},
      {pages / "classes" / "PE4-A-male.html", 0600},
      {pages / "classes" / "PE5-B-female.html", 0600},
      {pages / "classes" / "RECOVER1-male.html", 0600},
  };
  for (const auto& [path, mode] : modes) EXPECT_EQ(ModeOf(path), mode) << path;

  for (const auto& [file, page] : {std::pair{"PE4-A.MAL", "PE4-A-male.html"}, {"pe5-b.fml", "PE5-B-female.html"}}) {
    // The report names the file as it was given: run it from the class folder.
    const std::string command = std::string("cd '") + data_.string() + "' && " + TALVENA_BINARY +
                                " report " + file + " --format html --title 'Hill & <School>' > '" +
                                (dir_.path() / "report.html").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(FileText(pages / "classes" / page), FileText(dir_.path() / "report.html")) << page;
  }

  const std::string index = Index();
  EXPECT_EQ(LinksBetween(index, "<h2>Classes</h2>", "<h2>Recovered classes</h2>"),
            (std::vector<std::string>{"classes/PE4-A-male.html", "classes/PE5-B-female.html"}));
  EXPECT_EQ(LinksBetween(index, "<h2>Recovered classes</h2>"), (std::vector<std::string>{"classes/RECOVER1-male.html"}));
  EXPECT_NE(index.find("<h1>Hill &amp; &lt;School&gt;</h1>"), std::string::npos) << index;
  EXPECT_EQ(index.find("<School>"), std::string::npos);
}

// --out puts them elsewhere, and a second run replaces the pages of the first.
TEST_F(PagesTest, OutNamesTheFolderAndARunAgainReplacesThePages) {
  const fs::path out = dir_.path() / "elsewhere" / "pages";
  ASSERT_EQ(Pages({"--drive", "C=" + data_.string(), "--out", out.string()}).status, 0);
  EXPECT_FALSE(fs::exists(data_ / "Pages"));
  EXPECT_EQ(ModeOf(out.parent_path()), 0700u);
  const std::string before = FileText(out / "classes" / "PE4-A-male.html");
  fs::copy_file(kRosters / "PE4-B.MAL", data_ / "PE4-A.MAL", fs::copy_options::overwrite_existing);
  const BinaryRun again = Pages({"--drive", "C=" + data_.string(), "--out", out.string()});
  ASSERT_EQ(again.status, 0) << again.err;
  const std::string after = FileText(out / "classes" / "PE4-A-male.html");
  EXPECT_NE(after, before);
  EXPECT_EQ(ModeOf(out / "classes" / "PE4-A-male.html"), 0600u);
}

// A class file deleted: its page stays, but the index no longer lists it.
TEST_F(PagesTest, APageWhoseClassFileHasGoneIsLeftAndNotListed) {
  ASSERT_EQ(Pages({"--drive", "C=" + data_.string()}).status, 0);
  fs::remove(data_ / "pe5-b.fml");
  const BinaryRun run = Pages({"--drive", "C=" + data_.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(fs::is_regular_file(data_ / "Pages" / "classes" / "PE5-B-female.html"));
  EXPECT_EQ(LinksBetween(Index(), "<h2>Classes</h2>", "<h2>Recovered classes</h2>"),
            (std::vector<std::string>{"classes/PE4-A-male.html"}));
}

// Whatever holds a page's name and is not a file of our own is left as it is and named; the
// other pages and the index are written, and the exit status is 1.
TEST_F(PagesTest, ALinkOrFolderAtAPageNameIsRefusedAndTheOthersWritten) {
  const fs::path classes = data_ / "Pages" / "classes";
  const fs::path target = dir_.path() / "elsewhere.html";
  struct Planted {
    const char* what;
    std::function<void(const fs::path&)> plant;
  };
  const Planted cases[] = {
      {"a link", [&](const fs::path& p) { fs::create_symlink(target, p); }},
      {"a dangling link", [&](const fs::path& p) { fs::create_symlink(dir_.path() / "none.html", p); }},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
      {"a pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
  };
  for (const Planted& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(data_ / "Pages");
    WriteText(target, "not a page");
    ASSERT_EQ(::mkdir((data_ / "Pages").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(classes.c_str(), 0700), 0);
    const fs::path page = classes / "PE4-A-male.html";
    c.plant(page);
    const fs::file_type before = fs::symlink_status(page).type();
    const BinaryRun run = Pages({"--drive", "C=" + data_.string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(page.string() + ": not a file of talvena's own"), std::string::npos) << run.err;
    EXPECT_EQ(fs::symlink_status(page).type(), before);
    EXPECT_EQ(FileText(target), "not a page");
    EXPECT_TRUE(fs::is_regular_file(classes / "PE5-B-female.html"));
    EXPECT_EQ(LinksBetween(Index(), "<h2>Classes</h2>", "<h2>Recovered classes</h2>"),
              (std::vector<std::string>{"classes/PE5-B-female.html"}));
  }
}

// A file that is no roster gets no page and is named; the good ones are written.
TEST_F(PagesTest, AFileThatIsNoRosterIsNamedAndGetsNoPage) {
  WriteText(data_ / "BROKEN.MAL", "\"SMITH JOHN\",33,15");
  const BinaryRun run = Pages({"--drive", "C=" + data_.string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("talvena pages: " + (data_ / "BROKEN.MAL").string() + ": "), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(data_ / "Pages" / "classes" / "BROKEN-male.html"));
  EXPECT_TRUE(fs::is_regular_file(data_ / "Pages" / "classes" / "PE4-A-male.html"));
  EXPECT_EQ(LinksBetween(Index(), "<h2>Classes</h2>", "<h2>Recovered classes</h2>"),
            (std::vector<std::string>{"classes/PE4-A-male.html", "classes/PE5-B-female.html"}));
}

// A pages folder that other accounts may write in is not used at all.
TEST_F(PagesTest, APagesFolderOpenToOthersIsRefused) {
  ASSERT_EQ(::mkdir((data_ / "Pages").c_str(), 0700), 0);
  ASSERT_EQ(::chmod((data_ / "Pages").c_str(), 0777), 0);
  const BinaryRun run = Pages({"--drive", "C=" + data_.string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("other accounts can write in this folder"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(data_ / "Pages" / "index.html"));
}

// With a history: a progress page of each class and sex, the history report's page of it, and
// the family pages as `history students` writes them, all linked from the index.
TEST_F(PagesTest, WithAHistoryWritesTheProgressAndFamilyPages) {
  const std::string db = "TALVENA_HISTORY=" + (dir_.path() / "history.db").string();
  const auto history = [&](std::vector<std::string> args) {
    args.insert(args.begin(), "history");
    return RunBinary(TALVENA_BINARY, args, dir_.path(), {db, "HOME=" + home_.string()});
  };
  const BinaryRun added = history({"add", (data_ / "PE4-A.MAL").string(), (data_ / "pe5-b.fml").string(), "--date", "2026-09-01"});
  ASSERT_EQ(added.status, 0) << added.err;
  ASSERT_EQ(history({"add", (kRosters / "PE4-B.MAL").string(), "--class", "PE4-A", "--date", "2026-12-01"}).status, 0);

  const BinaryRun run = Pages({"--drive", "C=" + data_.string()}, {db});
  ASSERT_EQ(run.status, 0) << run.err;
  const fs::path pages = data_ / "Pages";
  for (const auto& [className, page] : {std::pair{"PE4-A", "PE4-A-male.html"}, {"PE5-B", "PE5-B-female.html"}}) {
    const BinaryRun report = history({"report", "--class", className, "--format", "html"});
    ASSERT_EQ(report.status, 0) << report.err;
    EXPECT_EQ(FileText(pages / "progress" / page), report.out) << page;
    EXPECT_EQ(ModeOf(pages / "progress" / page), 0600u);
  }
  EXPECT_EQ(ModeOf(pages / "progress"), 0700u);
  EXPECT_EQ(ModeOf(pages / "families"), 0700u);
  EXPECT_EQ(ModeOf(pages / "families" / "index.html"), 0600u);
  EXPECT_EQ(ModeOf(pages / "families" / "PE4-A-male-0001-SMITH_JOHN.html"), 0600u);

  const std::string index = Index();
  EXPECT_EQ(LinksBetween(index, "<h2>Progress</h2>", "<h2>Family pages</h2>"),
            (std::vector<std::string>{"progress/PE4-A-male.html", "progress/PE5-B-female.html"}));
  EXPECT_EQ(LinksBetween(index, "<h2>Family pages</h2>"), (std::vector<std::string>{"families/index.html"}));
}

// A damaged session stops only the family pages of the students it may hold: it is named once,
// exit 1; the class pages, the progress pages and every other student's family page are written
// and listed.
TEST_F(PagesTest, ADamagedSessionLeavesOutOnlyTheFamilyPagesOfItsStudents) {
  const std::string file = (dir_.path() / "history.db").string();
  const std::string db = "TALVENA_HISTORY=" + file;
  const auto history = [&](std::vector<std::string> args) {
    args.insert(args.begin(), "history");
    return RunBinary(TALVENA_BINARY, args, dir_.path(), {db, "HOME=" + home_.string()});
  };
  ASSERT_EQ(history({"add", (data_ / "PE4-A.MAL").string(), (data_ / "pe5-b.fml").string(), "--date", "2026-09-01"}).status, 0);
  ASSERT_EQ(history({"add", (kRosters / "PE4-B.MAL").string(), "--class", "PE4-A", "--date", "2026-12-01"}).status, 0);
  history_testing::Exec(file, "UPDATE sessions SET roster = x'01' WHERE class = 'PE4-A' AND date = '2026-12-01'");

  const BinaryRun run = Pages({"--drive", "C=" + data_.string()}, {db});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "talvena pages: " + file + ": session PE4-A male 2026-12-01 is damaged: its students cannot be read\n");
  const fs::path pages = data_ / "Pages";
  for (const char* page : {"classes/PE4-A-male.html", "classes/PE5-B-female.html", "classes/RECOVER1-male.html",
                           "progress/PE4-A-male.html", "progress/PE5-B-female.html", "families/index.html"})
    EXPECT_TRUE(fs::is_regular_file(pages / page)) << page;
  std::vector<std::string> written;
  for (const fs::directory_entry& e : fs::directory_iterator(pages / "families"))
    if (e.path().filename() != "index.html") written.push_back(e.path().filename().string());
  std::sort(written.begin(), written.end());
  ASSERT_FALSE(written.empty());
  for (const std::string& page : written) EXPECT_TRUE(page.starts_with("PE5-B-female-")) << page;
  const std::string families = FileText(pages / "families" / "index.html");
  std::vector<std::string> listed = LinksBetween(families, "<tbody>");
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, written);
  EXPECT_EQ(families.find("PE4-A"), std::string::npos);
  EXPECT_EQ(LinksBetween(Index(), "<h2>Family pages</h2>"), (std::vector<std::string>{"families/index.html"}));

  // Mended with --replace, the next run writes every page again and says nothing.
  ASSERT_EQ(history({"add", (kRosters / "PE4-B.MAL").string(), "--class", "PE4-A", "--date", "2026-12-01", "--replace"}).status, 0);
  const BinaryRun mended = Pages({"--drive", "C=" + data_.string()}, {db});
  EXPECT_EQ(mended.status, 0) << mended.err;
  EXPECT_EQ(mended.err, "");
  EXPECT_NE(FileText(pages / "families" / "index.html").find("PE4-A-male-0001-SMITH_JOHN.html"), std::string::npos);
}

// --title heads every page written, the history's as well as the class pages and the index.
TEST_F(PagesTest, TheTitleHeadsEveryPageWritten) {
  const std::string db = "TALVENA_HISTORY=" + (dir_.path() / "history.db").string();
  const BinaryRun added = RunBinary(TALVENA_BINARY, {"history", "add", (data_ / "PE4-A.MAL").string(),
                                                     (data_ / "pe5-b.fml").string(), "--date", "2026-09-01"},
                                    dir_.path(), {db, "HOME=" + home_.string()});
  ASSERT_EQ(added.status, 0) << added.err;
  const BinaryRun run = Pages({"--drive", "C=" + data_.string(), "--title", "Hill & <School>"}, {db});
  ASSERT_EQ(run.status, 0) << run.err;
  const fs::path pages = data_ / "Pages";
  std::map<std::string, int> headed;  // pages headed, by folder
  for (const fs::path& folder : {pages, pages / "classes", pages / "progress", pages / "families"}) {
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
      // The families' own index is the teacher's list of them, not a page for a family.
      if (!e.is_regular_file() || e.path() == pages / "families" / "index.html") continue;
      const std::string html = FileText(e.path());
      EXPECT_NE(html.find("Hill &amp; &lt;School&gt;</"), std::string::npos) << e.path();
      EXPECT_EQ(html.find("<School>"), std::string::npos) << e.path();
      ++headed[folder.filename().string()];
    }
  }
  EXPECT_EQ(headed, (std::map<std::string, int>{{"Pages", 1}, {"classes", 3}, {"progress", 2}, {"families", 8}}));
  EXPECT_NE(FileText(pages / "progress" / "PE4-A-male.html").find("<body>\n<p class=\"title\">Hill &amp; &lt;School&gt;</p>\n"),
            std::string::npos);
}

// A link at a progress page's name is left as it is, and the other pages are written.
TEST_F(PagesTest, ALinkAtAProgressPageNameIsRefused) {
  const std::string db = "TALVENA_HISTORY=" + (dir_.path() / "history.db").string();
  ASSERT_EQ(RunBinary(TALVENA_BINARY, {"history", "add", (data_ / "PE4-A.MAL").string(), (data_ / "pe5-b.fml").string()},
                      dir_.path(), {db})
                .status,
            0);
  const fs::path progress = data_ / "Pages" / "progress";
  fs::create_directories(progress);
  fs::permissions(data_ / "Pages", fs::perms::owner_all, fs::perm_options::replace);
  fs::permissions(progress, fs::perms::owner_all, fs::perm_options::replace);
  const fs::path target = dir_.path() / "theirs.html";
  WriteText(target, "theirs");
  fs::create_symlink(target, progress / "PE4-A-male.html");
  const BinaryRun run = Pages({"--drive", "C=" + data_.string()}, {db});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find((progress / "PE4-A-male.html").string() + ": not a file of talvena's own"), std::string::npos)
      << run.err;
  EXPECT_EQ(FileText(target), "theirs");
  EXPECT_TRUE(fs::is_symlink(progress / "PE4-A-male.html"));
  EXPECT_TRUE(fs::is_regular_file(progress / "PE5-B-female.html"));
  EXPECT_EQ(LinksBetween(Index(), "<h2>Progress</h2>", "<h2>Family pages</h2>"),
            (std::vector<std::string>{"progress/PE5-B-female.html"}));
}

// A class named with markup characters: the page's name holds none, the index shows it escaped.
TEST_F(PagesTest, AClassNameWithMarkupIsEscapedInTheIndex) {
  fs::copy_file(kRosters / "PE4-B.MAL", data_ / "a&<b>.mal");
  const BinaryRun run = Pages({"--drive", "C=" + data_.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(fs::is_regular_file(data_ / "Pages" / "classes" / "A__B_-male.html"));
  const std::string index = Index();
  EXPECT_NE(index.find("<a href=\"classes/A__B_-male.html\">A&amp;&lt;B&gt; &#183; Male</a>"), std::string::npos) << index;
  EXPECT_EQ(index.find("<B>"), std::string::npos);
}

// Without a database, or without the history module, the index says why there is no history
// part and the class pages are written all the same.
TEST_F(PagesTest, WithoutAHistoryOrItsModuleTheIndexSaysSo) {
  const BinaryRun none = Pages({"--drive", "C=" + data_.string()}, {"TALVENA_HISTORY=" + (dir_.path() / "none.db").string()});
  ASSERT_EQ(none.status, 0) << none.err;
  EXPECT_FALSE(fs::exists(dir_.path() / "none.db"));
  EXPECT_FALSE(fs::exists(data_ / "Pages" / "progress"));
  EXPECT_NE(Index().find("<p>No history kept yet: "), std::string::npos) << Index();
  EXPECT_TRUE(LinksBetween(Index(), "<h2>Progress</h2>").empty());

  // The program alone, as when only the binary was copied.
  const fs::path alone = dir_.path() / "alone" / "talvena";
  fs::create_directories(alone.parent_path());
  fs::copy_file(TALVENA_BINARY, alone);
  const BinaryRun run = RunBinary(alone.string(), {"pages", "--drive", "C=" + data_.string()}, dir_.path(),
                                  {"HOME=" + home_.string(), "TALVENA_HISTORY=" + (dir_.path() / "none.db").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(Index().find("<p>No progress or family pages: the history module talvena-history.so is not installed"),
            std::string::npos)
      << Index();
  EXPECT_TRUE(fs::is_regular_file(data_ / "Pages" / "classes" / "PE4-A-male.html"));
}

// The Exec line of the pages' desktop entry, from the file itself.
std::vector<std::string> ExecWords() {
  const std::string entry = FileText(fs::path(TALVENA_SHARE_DIR) / "talvena-pages.desktop");
  std::smatch m;
  if (!std::regex_search(entry, m, std::regex("\nExec=([^\n]*)\n"))) return {};
  std::vector<std::string> words;
  std::istringstream in(m[1].str());
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// An xdg-open stand-in that writes down what it was asked to open.
fs::path PlantOpener(const fs::path& bin, const fs::path& record) {
  fs::create_directories(bin);
  const fs::path opener = bin / "xdg-open";
  WriteText(opener, "#!/bin/sh\nprintf '%s\\n' \"$1\" > '" + record.string() + ".part'\nmv '" + record.string() +
                        ".part' '" + record.string() + "'\n");
  fs::permissions(opener, fs::perms::owner_all);
  return opener;
}

// The second desktop entry's own Exec line with a fresh HOME: the pages are written in
// ~/Talvena and index.html handed to the opener.
TEST_F(PagesTest, TheDesktopEntryWritesThePagesAndOpensTheIndex) {
  std::vector<std::string> words = ExecWords();
  ASSERT_EQ(words.size(), 4u);
  ASSERT_EQ(words[0], "talvena");
  words.erase(words.begin());
  ASSERT_EQ(words[0], "pages");
  words.erase(words.begin());
  ASSERT_EQ(::mkdir((home_ / "Talvena").c_str(), 0700), 0);
  fs::copy_file(kRosters / "PE4-A.MAL", home_ / "Talvena" / "PE4-A.MAL");
  const fs::path record = dir_.path() / "opened";
  PlantOpener(dir_.path() / "bin", record);
  const BinaryRun run = Pages(words, {"PATH=" + (dir_.path() / "bin").string() + ":/usr/bin:/bin"});
  ASSERT_EQ(run.status, 0) << run.err;
  const fs::path index = home_ / "Talvena" / "Pages" / "index.html";
  ASSERT_TRUE(fs::is_regular_file(index));
  EXPECT_EQ(LinksBetween(FileText(index), "<h2>Classes</h2>"), (std::vector<std::string>{"classes/PE4-A-male.html"}));
  // Not waited for: it may finish after the command.
  for (int i = 0; i < 100 && !fs::exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(FileText(record), index.string() + "\n");
}

// With no opener on PATH the pages are written, the path goes to talvena.log, and the status is 1.
TEST_F(PagesTest, NoOpenerLogsThePathAndFails) {
  fs::create_directory(dir_.path() / "empty bin");
  const BinaryRun run = Pages({"--drive", "C=" + data_.string(), "--open"}, {"PATH=" + (dir_.path() / "empty bin").string()});
  EXPECT_EQ(run.status, 1);
  const fs::path index = data_ / "Pages" / "index.html";
  EXPECT_TRUE(fs::is_regular_file(index));
  const fs::path log = home_ / ".local" / "state" / "talvena" / "talvena.log";
  const std::string logged = FileText(log);
  EXPECT_NE(logged.find("talvena pages: no program to open " + index.string() + " (xdg-open)\n"), std::string::npos)
      << logged;
  EXPECT_EQ(ModeOf(log), 0600u);
}

TEST(PagesDesktopEntry, BothEntriesValidate) {
  for (const char* entry : {"talvena.desktop", "talvena-pages.desktop"}) {
    const std::string path = (fs::path(TALVENA_SHARE_DIR) / entry).string();
    const testing_support::Result run = testing_support::Shell("desktop-file-validate " + testing_support::Quote(path));
    EXPECT_EQ(run.status, 0) << entry << ": " << run.out;
    EXPECT_EQ(run.out, "") << entry;
  }
}

// The index and a class page as a browser reads them: the links and the class's students there.
TEST_F(PagesTest, ChromiumShowsTheIndexAndAClassPage) {
  if (!fs::exists(cli_testing::kChromium)) {
    if (std::getenv("CI")) FAIL() << "chromium is not installed (setup.sh installs it)";
    GTEST_SKIP() << "chromium is not installed; ./setup.sh test installs it";
  }
  // The browser takes the page as a URL of the path as it stands: one without blanks.
  const fs::path pages = dir_.path() / "pages";
  ASSERT_EQ(Pages({"--drive", "C=" + data_.string(), "--out", pages.string()}).status, 0);
  const fs::path log = dir_.path() / "chromium.log";
  ASSERT_EQ(cli_testing::RunChromium(dir_.path(), pages / "index.html", "--dump-dom"), "");
  const std::string index = FileText(log);
  EXPECT_NE(index.find("<a href=\"classes/PE4-A-male.html\">PE4-A · Male</a>"), std::string::npos) << index;
  EXPECT_NE(index.find("<a href=\"classes/RECOVER1-male.html\">RECOVER1 · Male</a>"), std::string::npos) << index;
  // The page the first link leads to, opened relative to the index as the browser resolves it.
  ASSERT_EQ(cli_testing::RunChromium(dir_.path(), pages / "classes" / "PE4-A-male.html", "--dump-dom"), "");
  const std::string page = FileText(log);
  EXPECT_NE(page.find("<svg"), std::string::npos);
  EXPECT_NE(page.find("PE4-A.MAL"), std::string::npos) << page;
}

}  // namespace
}  // namespace cli
