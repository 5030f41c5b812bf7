// The history's pages: the progress report as HTML, and the family pages, each about one
// student only; looked at in headless Chromium as a screenshot and as a PDF.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "cli/browser.h"
#include "cli/cli_run.h"
#include "cli/history/history.h"
#include "cli/family_pages.h"
#include "cli/history_run.h"
#include "support/temp_dir.h"

namespace cli {
namespace {

namespace fs = std::filesystem;
using cli_testing::Outcome;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Values of one attribute on the chart's points, in order.
std::vector<std::string> PointValues(const std::string& html) {
  std::vector<std::string> values;
  const std::regex point("<circle class=\"point\" data-date=\"[^\"]*\" data-value=\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), point); it != std::sregex_iterator(); ++it)
    values.push_back((*it)[1]);
  return values;
}

class HistoryPagesTest : public cli_testing::HistoryTest {
 protected:
  void SetUp() override {
    Add("PE4.MAL", "2026-03-01",
        "\"SMITH JOHN     \",33,15.25,70\r\n\"JONES BOB      \",25.1,15,70\r\n\"KING LEO\",30,14,68\r\n");
    Add("PE4.MAL", "2026-06-01", "\"SMITH JOHN     \",32.5,15.25,70\r\n\"JONES BOB      \",34,15,70\r\n");
    Add("PE4.MAL", "2026-09-01", "\"SMITH JOHN     \",31,15.25,70\r\n\"JONES BOB      \",33,15,70\r\n");
    Add("PE4.FML", "2026-03-01", "\"M\x81LLER ANN\",120.5,36,64,9,12.5,5.75\r\n\"DOE JANE\",130,38,65,9.5,13,6\r\n");
    Add("PE5.MAL", "2026-03-01", "\"WEST TOM\",30,14,68\r\n");
  }
};

const std::vector<std::string> kStudents = {"SMITH JOHN", "JONES BOB", "KING LEO", "M\u00FCLLER ANN", "DOE JANE",
                                            "WEST TOM"};

TEST_F(HistoryPagesTest, EachFamilyPageIsAboutItsOwnStudentOnly) {
  const fs::path out = dir_.path() / "pages" / "new";
  const Outcome run = History({"students", "--out", out.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "6 pages and index.html written to " + out.string() + "\n");
  const struct {
    std::string start, part, student;
    size_t sessions, points;
  } pages[] = {
      {"PE4-male", "SMITH_JOHN", "SMITH JOHN", 3, 3},   {"PE4-male", "JONES_BOB", "JONES BOB", 3, 2},
      {"PE4-male", "KING_LEO", "KING LEO", 1, 1},       {"PE4-female", "M\u00FCLLER_ANN", "M\u00FCLLER ANN", 1, 1},
      {"PE4-female", "DOE_JANE", "DOE JANE", 1, 1},     {"PE5-male", "WEST_TOM", "WEST TOM", 1, 1},
  };
  for (const auto& p : pages) {
    const std::string file = cli_testing::PageOf(out, p.start, p.part);
    ASSERT_FALSE(file.empty()) << p.start << " " << p.part;
    const std::string html = ReadAll(out / file);
    EXPECT_NE(html.find("<h1>" + p.student + "</h1>"), std::string::npos) << file;
    for (const std::string& other : kStudents) {
      if (other == p.student) continue;
      EXPECT_EQ(html.find(other), std::string::npos) << other << " in " << file;
      EXPECT_EQ(file.find(other.substr(0, other.find(' '))), std::string::npos) << other << " in the name " << file;
    }
    EXPECT_EQ(Count(html, "<td class=\"date\">"), p.sessions) << file;
    EXPECT_EQ(PointValues(html).size(), p.points) << file;
    EXPECT_EQ(Count(html, "<script"), 0u);
    EXPECT_EQ(Count(html, "src="), 0u);
    EXPECT_EQ(Count(html, "<svg"), 1u);
    EXPECT_EQ(Count(html, "</svg>"), 1u);
  }
  // The teacher's index names every page, and only those files are there.
  const std::string index = ReadAll(out / "index.html");
  size_t files = 0;
  for (const auto& entry : fs::directory_iterator(out)) {
    ++files;
    if (entry.path().filename() != "index.html") {
      EXPECT_NE(index.find("href=\"" + entry.path().filename().string() + "\""), std::string::npos) << entry.path();
    }
  }
  EXPECT_EQ(files, std::size(pages) + 1);
}

TEST_F(HistoryPagesTest, PagesOfTheSameNamesAreReplacedAndNothingElseIsTouched) {
  const fs::path out = dir_.path() / "pages";
  ASSERT_EQ(History({"students", "--out", out.string(), "--class", "pe5"}).status, 0);
  const std::string page = cli_testing::PageOf(out, "PE5-male", "WEST_TOM");
  ASSERT_FALSE(page.empty());
  std::ofstream(out / page) << "OLD PAGE";
  std::ofstream(out / "notes.txt") << "the teacher's notes";
  std::ofstream(out / "PE9-male-0001-GONE.html") << "a page of another year";
  ASSERT_EQ(History({"students", "--out", out.string(), "--class", "pe5"}).status, 0);
  EXPECT_NE(ReadAll(out / page).find("<h1>WEST TOM</h1>"), std::string::npos);
  EXPECT_EQ(ReadAll(out / "notes.txt"), "the teacher's notes");
  EXPECT_EQ(ReadAll(out / "PE9-male-0001-GONE.html"), "a page of another year");
  EXPECT_TRUE(cli_testing::PagesOf(out, "PE4-male", "SMITH_JOHN").empty());
  const Outcome missing = History({"students"});
  EXPECT_EQ(missing.status, 2);
}

// JONES BOB's March value is out of range: marked in his table and chart, never a point.
TEST_F(HistoryPagesTest, TheReportPageHasATableAndAChartPerClassAndStudent) {
  const Outcome run = History({"report", "--format", "html", "--class", "PE4"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string& html = run.out;
  EXPECT_EQ(Count(html, "<section class=\"class\">"), 2u);
  EXPECT_EQ(Count(html, "<figure class=\"progress\">"), 5u);
  EXPECT_EQ(Count(html, "<td class=\"date\">"), 3u + 3 + 1 + 1 + 1);
  EXPECT_EQ(Count(html, "<tr class=\"out\">"), 1u);
  EXPECT_EQ(Count(html, "out of range</text>"), 1u);
  EXPECT_EQ(html.find("WEST TOM"), std::string::npos);
  const std::vector<std::string> points = PointValues(html);
  EXPECT_EQ(points.size(), 8u);
  for (const std::string& v : points) EXPECT_NE(v, "-79.83");
  // The class page's own style sheet.
  EXPECT_NE(html.find("section.class + section.class { break-before: page;"), std::string::npos);
}

// Headless Chromium: the family page draws its line, and prints on one sheet even with a
// year of monthly sessions.
TEST_F(HistoryPagesTest, ChromiumDrawsTheFamilyPageOnOneSheet) {
  const char* chromium = "/usr/bin/chromium";
  if (!fs::exists(chromium)) {
    if (std::getenv("CI")) FAIL() << "chromium is not installed (setup.sh installs it)";
    GTEST_SKIP() << "chromium is not installed; ./setup.sh test installs it";
  }
  for (int month = 1; month <= 12; ++month) {
    char date[16];
    std::snprintf(date, sizeof date, "2025-%02d-15", month);
    Add("PE6.MAL", date, "\"LONG YEAR\"," + std::to_string(30 + month % 4) + ",14,68\r\n");
  }
  const fs::path out = dir_.path() / "pages";
  ASSERT_EQ(History({"students", "--out", out.string(), "--class", "PE6"}).status, 0);
  const std::string file = cli_testing::PageOf(out, "PE6-male", "LONG_YEAR");
  ASSERT_FALSE(file.empty());
  const fs::path page = out / file;
  const fs::path shot = dir_.path() / "shot.png", pdf = dir_.path() / "page.pdf", log = dir_.path() / "chromium.log";
  const std::string browser = "timeout 60 " + std::string(chromium) +
                              " --headless --no-sandbox --disable-gpu --disable-dev-shm-usage --hide-scrollbars"
                              " --no-first-run --user-data-dir=" + (dir_.path() / "profile").string();
  ASSERT_EQ(std::system((browser + " --screenshot=" + shot.string() + " --window-size=900,1200 file://" +
                         page.string() + " > " + log.string() + " 2>&1").c_str()),
            0)
      << ReadAll(log);
  ASSERT_EQ(std::system((browser + " --no-pdf-header-footer --print-to-pdf=" + pdf.string() + " file://" +
                         page.string() + " >> " + log.string() + " 2>&1").c_str()),
            0)
      << ReadAll(log);
  if (const char* keep = std::getenv("TALVENA_KEEP_SCREENSHOT")) fs::copy_file(shot, keep, fs::copy_options::overwrite_existing);
  EXPECT_GT(fs::file_size(shot), 10'000u);
  const fs::path info = dir_.path() / "pdfinfo.txt";
  ASSERT_EQ(std::system(("pdfinfo " + pdf.string() + " > " + info.string()).c_str()), 0);
  const std::string text = ReadAll(info);
  EXPECT_TRUE(std::regex_search(text, std::regex("Pages: +1\n"))) << text;
  // The PDF holds the student's name and the chart's axis text as text.
  const fs::path words = dir_.path() / "page.txt";
  ASSERT_EQ(std::system(("pdftotext " + pdf.string() + " " + words.string()).c_str()), 0);
  const std::string pageText = ReadAll(words);
  EXPECT_NE(pageText.find("LONG YEAR"), std::string::npos);
  EXPECT_NE(pageText.find("2025-12-15"), std::string::npos);
}

// What a browser measures of a page at 1,200 pixels, read through a wrapper page that holds it
// in an iframe: the page itself carries no script. Per figure "caption bottom <= chart top", per
// section the charts' axis labels, and the page's scroll width against its window's.
constexpr const char* kMeasure = R"(<!DOCTYPE html><html><body style="margin:0">
<iframe id="f" src="PAGE" style="width:1200px;height:900px;border:0"></iframe>
<script>
document.getElementById('f').onload = function () {
  var d = this.contentDocument, out = [];
  var s = d.scrollingElement;
  out.push('scroll ' + s.scrollWidth + ' ' + s.clientWidth);
  d.querySelectorAll('figure.progress').forEach(function (f) {
    var c = f.querySelector('figcaption'), g = f.querySelector('svg');
    out.push('above ' + (c !== null && c.getBoundingClientRect().bottom <= g.getBoundingClientRect().top));
  });
  d.querySelectorAll('section.class').forEach(function (sec) {
    var scales = [];
    sec.querySelectorAll('svg.progress').forEach(function (g) {
      var labels = [];
      g.querySelectorAll('text[text-anchor="end"]').forEach(function (t) { labels.push(t.textContent); });
      scales.push(labels.join('/'));
    });
    out.push('scales ' + scales.join(' '));
  });
  var p = document.createElement('pre');
  p.id = 'measured';
  p.textContent = out.join('\n');
  document.body.appendChild(p);
};
</script></body></html>
)";

// The lines the wrapper wrote, after Chromium dumped its DOM into `log`.
std::vector<std::string> Measured(const std::string& dom) {
  std::vector<std::string> lines;
  const size_t from = dom.find("<pre id=\"measured\">");
  if (from == std::string::npos) return lines;
  const size_t start = from + std::string("<pre id=\"measured\">").size();
  const std::string body = dom.substr(start, dom.find("</pre>", start) - start);
  size_t at = 0;
  while (at <= body.size()) {
    const size_t end = std::min(body.find('\n', at), body.size());
    lines.push_back(body.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

class ChromiumPagesTest : public HistoryPagesTest {
 protected:
  void SetUp() override {
    if (!fs::exists(cli_testing::kChromium)) {
      if (std::getenv("CI")) FAIL() << "chromium is not installed (setup.sh installs it)";
      GTEST_SKIP() << "chromium is not installed; ./setup.sh test installs it";
    }
    HistoryPagesTest::SetUp();
    // A girl with the widest numbers each column takes, so the female table is at its widest.
    Add("PE4.FML", "2026-09-01",
        "\"WIDE-NUMBER ANN\",499,79.75,95.75,19.75,29.75,11.75\r\n\"M\x81LLER ANN\",121,36.25,64,9,12.5,5.75\r\n");
  }

  // The wrapper's lines for `page`, measured at 1,200 pixels.
  std::vector<std::string> MeasureAt1200(const fs::path& page) {
    const fs::path wrapper = page.parent_path() / ("measure-" + page.filename().string());
    std::string text = kMeasure;
    text.replace(text.find("PAGE"), 4, page.filename().string());
    std::ofstream(wrapper) << text;
    const std::string failed = cli_testing::RunChromium(
        dir_.path(), wrapper,
        "--allow-file-access-from-files --window-size=1200,900 --virtual-time-budget=5000 --dump-dom");
    EXPECT_EQ(failed, "");
    return Measured(ReadAll(dir_.path() / "chromium.log"));
  }

  // Shown 1,200 pixels wide, `page` is no wider than the window.
  void ExpectNoSidewaysScrollAt1200(const fs::path& page) {
    const std::vector<std::string> lines = MeasureAt1200(page);
    ASSERT_FALSE(lines.empty()) << ReadAll(dir_.path() / "chromium.log");
    int width = -1, window = -1;
    ASSERT_EQ(std::sscanf(lines.front().c_str(), "scroll %d %d", &width, &window), 2) << lines.front();
    EXPECT_LE(width, window);
  }

  // Pages of `page` printed on `paper` ("A4" or "Letter"), and the PDF's text.
  std::pair<int, std::string> Printed(const fs::path& page, const std::string& paper) {
    const fs::path styled = page.parent_path() / (paper + "-" + page.filename().string());
    std::string html = ReadAll(page);
    html.replace(html.find("</style>"), 8, "@page { size: " + paper + "; }</style>");
    std::ofstream(styled) << html;
    const fs::path pdf = dir_.path() / (paper + "-" + page.stem().string() + ".pdf");
    EXPECT_EQ(cli_testing::RunChromium(dir_.path(), styled, "--no-pdf-header-footer --print-to-pdf=" + pdf.string()), "");
    const fs::path info = dir_.path() / "pdfinfo.txt", words = dir_.path() / "pdf.txt";
    if (std::system(("pdfinfo " + pdf.string() + " > " + info.string()).c_str()) != 0) return {0, ""};
    if (std::system(("pdftotext -layout " + pdf.string() + " " + words.string()).c_str()) != 0) return {0, ""};
    std::smatch m;
    const std::string said = ReadAll(info);
    if (!std::regex_search(said, m, std::regex("Pages: +([0-9]+)\n"))) return {0, ""};
    return {std::stoi(m[1]), ReadAll(words)};
  }
};

TEST_F(ChromiumPagesTest, TheProgressPageFitsAWindowAndThePaperWithEachNameAboveOneScalePerClass) {
  const Outcome run = History({"report", "--format", "html", "--class", "PE4"});
  ASSERT_EQ(run.status, 0) << run.err;
  const fs::path page = dir_.path() / "progress.html";
  std::ofstream(page) << run.out;
  const std::vector<std::string> lines = MeasureAt1200(page);
  ASSERT_FALSE(lines.empty()) << ReadAll(dir_.path() / "chromium.log");
  int widths[2] = {-1, -1}, above = 0;
  std::vector<std::string> classes;
  for (const std::string& line : lines) {
    if (std::sscanf(line.c_str(), "scroll %d %d", &widths[0], &widths[1]) == 2) continue;
    if (line.rfind("above ", 0) == 0) {
      EXPECT_EQ(line, "above true");
      ++above;
    }
    if (line.rfind("scales ", 0) == 0) classes.push_back(line.substr(7));
  }
  EXPECT_EQ(widths[1], 1200);
  EXPECT_LE(widths[0], widths[1]) << "the page scrolls sideways at 1,200 pixels";
  EXPECT_EQ(above, 6);  // three boys and three girls
  ASSERT_EQ(classes.size(), 2u);
  for (const std::string& scales : classes) {
    std::vector<std::string> each;
    for (size_t at = 0; at < scales.size();) {
      const size_t end = std::min(scales.find(' ', at), scales.size());
      each.push_back(scales.substr(at, end - at));
      at = end + 1;
    }
    ASSERT_GE(each.size(), 2u) << scales;
    for (const std::string& s : each) EXPECT_EQ(s, each.front()) << "charts of one class on different scales: " << scales;
  }
  // Printed, every column stands whole on the page: the last heading and the widest numbers.
  for (const std::string paper : {"A4", "Letter"}) {
    const auto [pages, text] = Printed(page, paper);
    EXPECT_GE(pages, 1) << paper;
    EXPECT_NE(text.find("WIDE-NUMBER ANN"), std::string::npos) << paper;
    EXPECT_NE(text.find("499"), std::string::npos) << paper;
    EXPECT_NE(text.find("11.75"), std::string::npos) << paper << " loses the last measurement column";
    EXPECT_NE(text.find("Since first"), std::string::npos) << paper;
  }
}

TEST_F(ChromiumPagesTest, AFamilyPageWithItsTitleFitsAWindowAndOneSheetOfA4OrLetter) {
  const fs::path out = dir_.path() / "pages";
  const Outcome run = History({"students", "--out", out.string(), "--class", "PE4", "--title", "Hill School <Ms Ray & Mr Oz>"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string file = cli_testing::PageOf(out, "PE4-female", "WIDE-NUMBER_ANN");
  ASSERT_FALSE(file.empty());
  const fs::path page = out / file;
  const std::string html = ReadAll(page);
  EXPECT_NE(html.find("<p class=\"title\">Hill School &lt;Ms Ray &amp; Mr Oz&gt;</p>"), std::string::npos);
  ASSERT_NO_FATAL_FAILURE(ExpectNoSidewaysScrollAt1200(page));
  for (const std::string paper : {"A4", "Letter"}) {
    const auto [pages, text] = Printed(page, paper);
    EXPECT_EQ(pages, 1) << paper;
    EXPECT_NE(text.find("Hill School <Ms Ray & Mr Oz>"), std::string::npos) << paper;
    EXPECT_NE(text.find("percentage points"), std::string::npos) << paper;
    EXPECT_NE(text.find("11.75"), std::string::npos) << paper;
  }
}

TEST_F(ChromiumPagesTest, TheClassPageFitsAWindowAndThePaper) {
  const fs::path roster = dir_.path() / "P3.FML";
  std::ofstream(roster, std::ios::binary)
      << "\"WIDE-NUMBER ANN\",499,79.75,95.75,19.75,29.75,11.75\r\n\"DOE JANE\",130,38,65,9.5,13,6\r\n";
  const Outcome run = cli_testing::RunReport({roster.string(), "--format", "html"});
  ASSERT_EQ(run.status, 0) << run.err;
  const fs::path page = dir_.path() / "class.html";
  std::ofstream(page) << run.out;
  ASSERT_NO_FATAL_FAILURE(ExpectNoSidewaysScrollAt1200(page));
  for (const std::string paper : {"A4", "Letter"}) {
    const auto [pages, text] = Printed(page, paper);
    EXPECT_GE(pages, 1) << paper;
    EXPECT_NE(text.find("P3"), std::string::npos) << paper;
    EXPECT_NE(text.find("OUT OF RANGE"), std::string::npos) << paper << " loses the Note column";
  }
}

}  // namespace
}  // namespace cli
