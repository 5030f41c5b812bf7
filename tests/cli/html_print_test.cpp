// The class page printed by headless Chromium on A4 and on Letter, and drawn on a screen: each
// class's summary and chart stay together after its table, each class starts a new printed
// page, no printer's overflow marker reaches the page, and classes stand apart on screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/browser.h"
#include "cli/cli_run.h"
#include "support/files.h"
#include "support/markup.h"
#include "support/temp_dir.h"

namespace cli {
namespace {

namespace fs = std::filesystem;

// Standard output of a shell command, or nullopt when it fails.
std::optional<std::string> Output(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return std::nullopt;
  std::string out;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
  return pclose(pipe) == 0 ? std::optional<std::string>(out) : std::nullopt;
}

class HtmlPrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(cli_testing::kChromium) || !fs::exists("/usr/bin/pdftotext")) {
      if (std::getenv("CI")) FAIL() << "chromium or poppler-utils is missing (setup.sh installs them)";
      GTEST_SKIP() << "chromium or poppler-utils is missing; ./setup.sh test installs them";
    }
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    console::WriteFile(dir_.path() / name, bytes);
    return (dir_.path() / name).string();
  }
  // The page for the files named, as `talvena report --format html` writes it.
  std::string Page(const std::vector<std::string>& files) {
    std::vector<std::string> args = {"report"};
    args.insert(args.end(), files.begin(), files.end());
    args.insert(args.end(), {"--format", "html", "--title", "Northside High, Period 3"});
    const auto run = cli_testing::Run(cli_testing::ReportCommand, args);
    EXPECT_EQ(run.status, 0) << run.err;
    return run.out;
  }
  // Kept for a person to look at when TALVENA_KEEP_PAGES names a directory.
  void Keep(const fs::path& file) {
    if (const char* keep = std::getenv("TALVENA_KEEP_PAGES"))
      fs::copy_file(file, fs::path(keep) / file.filename(), fs::copy_options::overwrite_existing);
  }
  testing_support::TempDir dir_;
};

// A boy a line: abdomen, neck, height 70. With a neck of 15 an abdomen of 28 to 41 gives 5 to
// 28; an abdomen of 18 with a neck of 28 gives -131.39, too wide for the printer's field.
std::string MaleFile(const std::vector<std::pair<int, float>>& abdomenAndNeck) {
  std::string text;
  for (size_t i = 0; i < abdomenAndNeck.size(); ++i) {
    char line[80];
    std::snprintf(line, sizeof line, "\"STUDENT %-7zu\",%d,%g,70\r\n", i + 1, abdomenAndNeck[i].first,
                  static_cast<double>(abdomenAndNeck[i].second));
    text += line;
  }
  return text;
}

std::vector<std::pair<int, float>> Class(int students) {
  std::vector<std::pair<int, float>> c;
  for (int i = 0; i < students; ++i) c.push_back({28 + i % 14, 15});
  return c;
}

struct PaperCase {
  const char* size;  // as CSS names it
  const char* pdfinfo;  // as pdfinfo names it
};

class HtmlPaperTest : public HtmlPrintTest, public ::testing::WithParamInterface<PaperCase> {};

// 27 in range and one far below 0 make a table that fills the first page: summary and chart go on
// together to the next one, the second class starts a page of its own.
TEST_P(HtmlPaperTest, SummaryAndChartStayTogether) {
  std::vector<std::pair<int, float>> big = Class(27);
  big.push_back({18, 28});
  const std::string p3 = Write("P3.MAL", MaleFile(big));
  const std::string p4 = Write("P4.MAL", MaleFile(Class(3)));
  std::string html = Page({p3, p4});
  // The teacher's choice of paper, as the print dialog would make it.
  html.replace(html.find("</head>"), 0, "<style>@page { size: " + std::string(GetParam().size) + "; }</style>\n");
  const std::string page = Write("page.html", html);
  const fs::path pdf = dir_.path() / ("class-" + std::string(GetParam().size) + ".pdf");
  ASSERT_EQ(cli_testing::RunChromium(dir_.path(), page, "--no-pdf-header-footer --print-to-pdf=" + pdf.string()), "");
  Keep(pdf);

  const std::optional<std::string> info = Output("pdfinfo " + pdf.string());
  ASSERT_TRUE(info);
  EXPECT_NE(info->find(GetParam().pdfinfo), std::string::npos) << *info;
  std::vector<std::string> pages;
  for (int n = 1;; ++n) {
    const auto text = Output("pdftotext -layout -f " + std::to_string(n) + " -l " + std::to_string(n) + " " +
                             pdf.string() + " - 2>/dev/null");
    if (!text) break;
    pages.push_back(*text);
  }
  ASSERT_EQ(pages.size(), 3u) << *info;
  auto has = [&](size_t k, const std::string& what) { return pages[k].find(what) != std::string::npos; };
  // The table on the first page, the summary with the chart on the second, the next class on the third.
  EXPECT_TRUE(has(0, "P3.MAL") && has(0, "STUDENT 1 ")) << pages[0];
  EXPECT_TRUE(has(1, "Summary") && has(1, "Median") && has(1, "Students per 5-point band")) << pages[1];
  EXPECT_FALSE(has(1, "P4.MAL"));
  EXPECT_TRUE(has(2, "Northside High, Period 3") && has(2, "P4.MAL") && has(2, "Summary") && has(2, "Students per"));
  EXPECT_FALSE(has(2, "STUDENT 28"));
  for (size_t k = 0; k < pages.size(); ++k) EXPECT_EQ(pages[k].find('%'), std::string::npos) << pages[k];
  EXPECT_TRUE(has(0, "-131.39") && has(0, "OUT OF RANGE")) << pages[0];

  // The printed chart: bar heights in the counts' proportions.
  const fs::path picture = dir_.path() / "chart";
  ASSERT_TRUE(Output("pdftoppm -r 96 -f 2 -l 2 -singlefile -png " + pdf.string() + " " + picture.string()));
  const auto image = cli_testing::ReadPng(picture.string() + ".png");
  ASSERT_TRUE(image);
  const cli_testing::Bars bars = cli_testing::FindBars(*image);
  std::string problem;
  const auto elements = testing_support::ParseMarkup(html, problem);
  ASSERT_EQ(problem, "");
  std::vector<int> counts;
  for (const auto* bar : testing_support::All(elements, "rect", "bar")) {
    if (counts.size() == 100) break;
    counts.push_back(std::stoi(bar->attributes.at("data-count")));
  }
  // The first class's bars only: they come first in the page.
  std::vector<int> first;
  for (size_t k = 0; k < counts.size() && first.size() < bars.heights.size(); ++k)
    if (counts[k] > 0) first.push_back(counts[k]);
  ASSERT_EQ(first.size(), bars.heights.size());
  const int maxCount = *std::max_element(first.begin(), first.end());
  const int maxHeight = *std::max_element(bars.heights.begin(), bars.heights.end());
  for (size_t k = 0; k < first.size(); ++k)
    EXPECT_NEAR(static_cast<double>(bars.heights[k]) / maxHeight, static_cast<double>(first[k]) / maxCount, 0.05) << k;
}

INSTANTIATE_TEST_SUITE_P(Paper, HtmlPaperTest,
                         ::testing::Values(PaperCase{"A4", "(A4)"}, PaperCase{"letter", "(letter)"}));

// On screen the classes follow one another down the page, with room between one class's chart
// and the next class's heading.
TEST_F(HtmlPrintTest, ClassesStandApartOnScreen) {
  const std::string page = Write("page.html", Page({Write("P3.MAL", MaleFile(Class(3))), Write("P4.MAL", MaleFile(Class(3)))}));
  const fs::path shot = dir_.path() / "classes.png";
  ASSERT_EQ(cli_testing::RunChromium(dir_.path(), page, "--screenshot=" + shot.string() + " --window-size=1024,2000"), "");
  Keep(shot);
  const auto image = cli_testing::ReadPng(shot);
  ASSERT_TRUE(image);
  // The rows holding bars, as two bands: the two charts.
  const cli_testing::Bars all = cli_testing::FindBars(*image);
  ASSERT_GE(all.bottom, 0);
  auto white = [&](int y) {
    for (int x = 0; x < image->width; ++x)
      if (image->At(x, y)[0] < 245) return false;
    return true;
  };
  int firstEnd = -1, secondStart = -1;
  for (int y = all.top, gap = 0; y <= all.bottom; ++y) {
    int grey = 0;  // the edges of letters are grey too, but never a bar's width of them
    for (int x = all.left; x <= all.right; ++x) grey += cli_testing::BarGrey(image->At(x, y));
    const bool bar = grey >= 30;
    if (bar && gap > 100) {
      secondStart = y;
      break;
    }
    if (bar) firstEnd = y, gap = 0; else ++gap;
  }
  ASSERT_GT(secondStart, firstEnd) << "two charts";
  int longest = 0;
  for (int y = firstEnd, run = 0; y < secondStart; ++y) {
    run = white(y) ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  EXPECT_GE(longest, 40) << "between the charts of " << firstEnd << " and " << secondStart;
}

}  // namespace
}  // namespace cli
