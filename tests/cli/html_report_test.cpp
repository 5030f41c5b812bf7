// The HTML class report: a page that parses, one row per student, one bar per band with the
// heights of its counts; and the page as headless Chromium draws it.
#include "report/html_report.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bodyfat/composition.h"
#include "cli/browser.h"
#include "cli/cli_run.h"
#include "cli/clock.h"
#include "cli/report.h"
#include "support/files.h"
#include "support/markup.h"
#include "support/students.h"
#include "support/temp_dir.h"

namespace cli {
namespace {

namespace fs = std::filesystem;
using model::Sex;
using report::BinCompositions;
using report::Histogram;
using report::HtmlReport;
using report::RosterRead;
using model::RosterRecord;
using testing_support::All;
using testing_support::Element;
using testing_support::Inside;
using testing_support::ParseMarkup;

// --- classes to report ---

RosterRecord Male(const std::string& name, float abdomen, float neck, float height) {
  RosterRecord r{testing_support::Boy(name, abdomen, neck, height), std::nullopt};
  r.composition = bodyfat::ComputeStoredComposition(Sex::male, r.entry);
  return r;
}

// Fifteen boys whose compositions spread over about 30 points, and two out of range.
RosterRead MaleClass() {
  RosterRead read;
  read.sex = Sex::male;
  const float abdomens[] = {28, 29, 30, 30.5f, 31, 32, 32.5f, 33, 34, 34, 35, 36, 38, 40, 42};
  int n = 0;
  for (const float a : abdomens) read.records.push_back(Male("STUDENT " + std::to_string(++n), a, 15, 70));
  read.records.push_back(Male("LOW", 26, 17.5f, 70));
  RosterRecord huge;
  huge.entry.name = "HUGE";
  huge.entry.abdomen = 420, huge.entry.neck = 15, huge.entry.height = 70;  // overflows
  read.records.push_back(huge);
  read.records.push_back(Male("<B&B> \"Q\" \x81\x94\x01", 34, 15, 70));
  return read;
}

TEST(HtmlReport, WellFormedWithARowPerStudentAndABarPerBand) {
  const RosterRead read = MaleClass();
  const std::string html = HtmlReport({{"CLASS <1>.MAL", &read}}, "12-24-2026");
  std::string problem;
  const std::vector<Element> elements = ParseMarkup(html, problem);
  ASSERT_EQ(problem, "") << html;

  // Self-contained: nothing fetched, nothing run.
  EXPECT_TRUE(All(elements, "script").empty());
  EXPECT_TRUE(All(elements, "link").empty());
  EXPECT_TRUE(All(elements, "img").empty());
  for (const Element& e : elements) {
    EXPECT_FALSE(e.attributes.count("src") || e.attributes.count("href")) << e.name;
  }
  EXPECT_EQ(html.find("url("), std::string::npos);
  EXPECT_NE(html.find("@page"), std::string::npos);

  const auto h1 = All(elements, "h1");
  ASSERT_EQ(h1.size(), 1u);
  // The class by its name, its file below.
  EXPECT_EQ(h1[0]->text, "CLASS <1>");
  EXPECT_NE(html.find("</h1>\n<p class=\"file\">CLASS &lt;1&gt;.MAL</p>"), std::string::npos);
  EXPECT_NE(html.find("12-24-2026"), std::string::npos);

  // One row per student in the body of the students' table, in roster order.
  std::vector<const Element*> rows;
  for (const Element* tr : All(elements, "tr"))
    if (Inside(*tr, "tbody")) rows.push_back(tr);
  ASSERT_EQ(rows.size(), read.records.size());
  std::vector<std::string> names, marked;
  for (const Element& e : elements) {
    if (e.name == "td" && e.attributes.count("class") && e.attributes.at("class") == "name") names.push_back(e.text);
  }
  ASSERT_EQ(names.size(), read.records.size());
  EXPECT_EQ(names[0], "STUDENT 1");
  // Markup escaped; code-page-437 letters and control bytes as the glyphs the PC shows.
  EXPECT_EQ(names.back(), "<B&B> \"Q\" \xC3\xBC\xC3\xB6\xE2\x98\xBA");
  int outRows = 0;
  for (const Element* tr : rows) outRows += tr->attributes.count("class") && tr->attributes.at("class") == "out";
  EXPECT_EQ(outRows, 2);  // LOW out of range, HUGE not computed

  // The bars: 5-point bands over the in-range compositions, counted here independently.
  std::vector<float> in;
  for (const RosterRecord& r : read.records)
    if (r.composition && bodyfat::CompositionInRange(*r.composition)) in.push_back(*r.composition);
  ASSERT_EQ(in.size(), 16u);
  const float lo = *std::min_element(in.begin(), in.end()), hi = *std::max_element(in.begin(), in.end());
  ASSERT_GT(hi - lo, 20.0f);
  std::map<int, int> expected;
  for (const float v : in) ++expected[static_cast<int>(std::floor(v / 5)) * 5];

  const auto bars = All(elements, "rect", "bar");
  const int firstBand = expected.begin()->first, lastBand = expected.rbegin()->first;
  ASSERT_EQ(static_cast<int>(bars.size()), (lastBand - firstBand) / 5 + 1);
  double unit = 0;
  int total = 0, maxCount = 0;
  for (size_t k = 0; k < bars.size(); ++k) {
    const auto& a = bars[k]->attributes;
    const int from = std::stoi(a.at("data-from"));
    EXPECT_EQ(from, firstBand + 5 * static_cast<int>(k));
    EXPECT_EQ(std::stoi(a.at("data-to")), from + 5);
    const int count = std::stoi(a.at("data-count"));
    EXPECT_EQ(count, expected.count(from) ? expected[from] : 0) << "band " << from;
    const double height = std::stod(a.at("height"));
    if (count == 0) {
      EXPECT_EQ(height, 0) << "band " << from;
    } else {
      if (unit == 0) unit = height / count;
      EXPECT_NEAR(height / count, unit, 0.02) << "band " << from;
    }
    // Every bar stands on the same base line.
    EXPECT_NEAR(std::stod(a.at("y")) + height, std::stod(bars[0]->attributes.at("y")) + std::stod(bars[0]->attributes.at("height")), 0.02);
    total += count;
    maxCount = std::max(maxCount, count);
  }
  EXPECT_EQ(total, 16);
  EXPECT_GT(unit, 0);
}

std::string SummaryValue(const std::vector<Element>& elements, const std::string& label) {
  for (size_t i = 0; i + 1 < elements.size(); ++i) {
    if (elements[i].name == "th" && elements[i].text == label && Inside(elements[i], "table") &&
        elements[i + 1].name == "td")
      return elements[i + 1].text;
  }
  return "(no " + label + ")";
}

TEST(HtmlReport, SummaryOfTheInRangeCompositions) {
  RosterRead read;
  read.sex = Sex::female;
  auto female = [](float weight, float hips, float composition) {
    RosterRecord r;
    r.entry.name = "X";
    r.entry.weight = weight, r.entry.hips = hips;
    r.entry.height = 64, r.entry.forearm = 9, r.entry.neck = 12.5f, r.entry.wrist = 5.75f;
    r.composition = composition;
    return r;
  };
  // Compositions as stored: 18.5, 22.25, 20, 30.75, and one out of range that counts nowhere.
  read.records = {female(120, 36, 18.5f), female(121, 37, 22.25f), female(122, 38, 20),
                  female(123, 39, 30.75f), female(124, 40, 104.5f)};
  const std::string html = HtmlReport({{"PE10.FML", &read}}, "01-02-2027");
  std::string problem;
  const auto elements = ParseMarkup(html, problem);
  ASSERT_EQ(problem, "");
  EXPECT_EQ(SummaryValue(elements, "Students"), "5");
  EXPECT_EQ(SummaryValue(elements, "Compositions in range"), "4");
  EXPECT_EQ(SummaryValue(elements, "Out of range or not computed (left out below)"), "1");
  EXPECT_EQ(SummaryValue(elements, "Mean"), "22.88");    // 91.5 / 4 = 22.875, halves away from 0
  EXPECT_EQ(SummaryValue(elements, "Median"), "21.13");  // (20 + 22.25) / 2
  EXPECT_EQ(SummaryValue(elements, "Lowest"), "18.50");
  EXPECT_EQ(SummaryValue(elements, "Highest"), "30.75");
  // The female table: weight first, as the printout has it.
  std::vector<std::string> headings;
  for (const Element* th : All(elements, "th"))
    if (Inside(*th, "thead")) headings.push_back(th->text);
  EXPECT_EQ(headings, (std::vector<std::string>{"No.", "Name", "Weight", "Hips", "Height", "Forearm",
                                                "Neck", "Wrist", "Composition", "Note"}));
  // Span 12.25 points: 2-point bands from 18 to 32, the last band holding 30.75.
  const auto bars = All(elements, "rect", "bar");
  ASSERT_EQ(bars.size(), 7u);
  EXPECT_EQ(bars.front()->attributes.at("data-from"), "18");
  EXPECT_EQ(bars.back()->attributes.at("data-to"), "32");
}

TEST(HtmlReport, Bands) {
  const struct {
    std::vector<float> sorted;
    int width, from;
    std::vector<int> counts;
  } cases[] = {
      // Five bands at least: empty ones added above and below in turn, none below 0.
      {{14.74f}, 2, 10, {0, 0, 1, 0, 0}},
      {{0.5f, 1}, 2, 0, {2, 0, 0, 0, 0}},
      {{3}, 2, 0, {0, 1, 0, 0, 0}},
      // A value on a band's edge belongs to the band above.
      {{14, 15.99f, 16, 20}, 2, 14, {2, 1, 0, 1, 0}},
      {{10, 30}, 2, 10, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},  // a span of exactly 20: still 2 points
      {{10, 30.01f}, 5, 10, {1, 0, 0, 0, 1}},
      {{0.01f, 99.99f}, 5, 0, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
  };
  for (const auto& c : cases) {
    const Histogram h = BinCompositions(c.sorted);
    EXPECT_EQ(h.width, c.width) << c.sorted.back();
    EXPECT_EQ(h.from, c.from) << c.sorted.back();
    EXPECT_EQ(h.counts, c.counts) << c.sorted.back();
  }
}

TEST(HtmlReport, AClassWithNothingToChart) {
  RosterRead empty;
  RosterRead allOut;
  allOut.records.push_back(Male("LOW", 26, 17.5f, 70));
  const std::string html = HtmlReport({{"EMPTY.MAL", &empty}, {"OUT.MAL", &allOut}}, "12-24-2026");
  std::string problem;
  const auto elements = ParseMarkup(html, problem);
  ASSERT_EQ(problem, "");
  EXPECT_EQ(All(elements, "section", "class").size(), 2u);
  EXPECT_TRUE(All(elements, "svg").empty());
  EXPECT_NE(html.find("No students."), std::string::npos);
  EXPECT_NE(html.find("No composition in range to chart."), std::string::npos);
}

// What the table shows of each value: never the printer's "%" for a value too wide for its
// field, and a female weight in whole pounds.
TEST(HtmlReport, ValuesAsThePageShowsThem) {
  RosterRead boys, girls;
  boys.sex = Sex::male;
  girls.sex = Sex::female;
  auto add = [](RosterRead& read, float measurement, float composition) {
    RosterRecord r;
    r.entry.name = "X";
    r.entry.abdomen = r.entry.weight = measurement;
    r.entry.neck = r.entry.hips = 15;
    r.entry.height = 70;
    r.entry.forearm = 9, r.entry.wrist = 6;
    r.composition = composition;
    read.records.push_back(r);
  };
  const struct {
    float measurement, composition;
    const char* shownBoy;   // abdomen
    const char* shownGirl;  // weight
    const char* composed;
    const char* note;
  } cases[] = {
      {130, 21.5f, "130.00", "130", "21.50", ""},
      {32.25f, -145.39f, "32.25", "32", "-145.39", "OUT OF RANGE"},
      {1234.5f, 104.5f, "1234.50", "1235", "104.50", "OUT OF RANGE"},
      {0.25f, -0.5f, "0.25", "0", "-0.50", "OUT OF RANGE"},
      {-3, 99.99f, "-3.00", "-3", "99.99", "OUT OF RANGE"},  // a measurement below 0
      {1e12f, 0.01f, "999999995904.00", "999999995904", "0.01", ""},
  };
  for (const auto& c : cases) {
    add(boys, c.measurement, c.composition);
    add(girls, c.measurement, c.composition);
  }
  const std::string html = HtmlReport({{"BOYS.MAL", &boys}, {"GIRLS.FML", &girls}}, "2026-12-25");
  std::string problem;
  const auto elements = ParseMarkup(html, problem);
  ASSERT_EQ(problem, "");
  // Each row's cells, in order: No., Name, the measurements, Composition, Note.
  std::vector<std::vector<std::string>> rows;
  for (const Element& e : elements) {
    if (e.name == "tr" && Inside(e, "tbody")) rows.emplace_back();
    if (e.name == "td" && Inside(e, "tbody")) rows.back().push_back(e.text);
  }
  ASSERT_EQ(rows.size(), 2 * std::size(cases));
  for (size_t k = 0; k < std::size(cases); ++k) {
    const auto& c = cases[k];
    const auto& boy = rows[k];
    const auto& girl = rows[std::size(cases) + k];
    ASSERT_EQ(boy.size(), 7u);
    ASSERT_EQ(girl.size(), 10u);
    EXPECT_EQ(boy[2], c.shownBoy) << k;
    EXPECT_EQ(girl[2], c.shownGirl) << k;
    EXPECT_EQ(girl[3], "15.00") << k;  // hips keep their hundredths
    EXPECT_EQ(boy[5], c.composed) << k;
    EXPECT_EQ(girl[8], c.composed) << k;
    EXPECT_EQ(boy[6], c.note) << k;
    EXPECT_EQ(girl[9], c.note) << k;
  }
  for (const Element* td : All(elements, "td", "num")) EXPECT_EQ(td->text.find('%'), std::string::npos) << td->text;
}

// Above each class: the title given, the file, and the two dates, each labelled.
TEST(HtmlReport, HeadingOfEachClass) {
  RosterRead boys, girls;
  girls.sex = Sex::female;
  boys.records.push_back(Male("A", 32, 15, 70));
  girls.records = boys.records;
  const struct {
    std::string title;
    std::vector<std::string> titles;  // the title lines shown
  } cases[] = {{"Northside High <PE> & Ms. Ortiz, Period 3", {"Northside High <PE> & Ms. Ortiz, Period 3", "Northside High <PE> & Ms. Ortiz, Period 3"}},
               {"", {}}};
  for (const auto& c : cases) {
    const std::string html = HtmlReport({{"P3.MAL", &boys, "2026-03-14"}, {"P3.FML", &girls}}, "2026-12-25", c.title);
    std::string problem;
    const auto elements = ParseMarkup(html, problem);
    ASSERT_EQ(problem, "");
    std::vector<std::string> titles, meta;
    for (const Element* p : All(elements, "p", "title")) titles.push_back(p->text);
    for (const Element* p : All(elements, "p", "meta")) meta.push_back(p->text);
    EXPECT_EQ(titles, c.titles);
    // The title stands before the file's heading, inside the class.
    const auto sections = All(elements, "section", "class");
    ASSERT_EQ(sections.size(), 2u);
    for (size_t i = 0; i < elements.size() && !c.title.empty(); ++i) {
      if (elements[i].name != "h1") continue;
      ASSERT_GT(i, 0u);
      EXPECT_EQ(elements[i - 1].name, "p");
      EXPECT_EQ(elements[i - 1].text, c.title);
      EXPECT_TRUE(Inside(elements[i - 1], "section"));
    }
    // A file whose date is not known says nothing of it.
    EXPECT_EQ(meta, (std::vector<std::string>{"Male roster \xC2\xB7 Measured 2026-03-14 \xC2\xB7 Printed 2026-12-25",
                                              "Female roster \xC2\xB7 Printed 2026-12-25"}));
  }
}

TEST(HtmlReport, TheClassIsHeadedByItsNameAndItsFileBelow) {
  RosterRead boys;
  boys.records.push_back(Male("A", 32, 15, 70));
  const struct {
    std::string file, heading;
  } cases[] = {{"P3.FML", "P3"},
               {"/home/ortiz/classes/PE 4.MAL", "PE 4"},
               {"classes/2026.spring.MAL", "2026.spring"},
               {"NOEXTENSION", "NOEXTENSION"}};
  for (const auto& c : cases) {
    const std::string html = HtmlReport({{c.file, &boys}}, "2026-12-25");
    std::string problem;
    const auto elements = ParseMarkup(html, problem);
    ASSERT_EQ(problem, "") << c.file;
    const auto h1 = All(elements, "h1");
    ASSERT_EQ(h1.size(), 1u);
    EXPECT_EQ(h1[0]->text, c.heading) << c.file;
    const auto file = All(elements, "p", "file");
    ASSERT_EQ(file.size(), 1u) << c.file;
    EXPECT_EQ(file[0]->text, c.file);
  }
}

// The Note column stands in a class only when one of its rows has a note, each class on its own.
TEST(HtmlReport, TheNoteColumnOnlyWhereARowHasANote) {
  RosterRead inRange, outOfRange, notComputed;
  inRange.records = {Male("A", 32, 15, 70), Male("B", 34, 15, 70)};
  outOfRange.records = {Male("A", 32, 15, 70), Male("LOW", 26, 17.5f, 70)};
  RosterRecord huge;
  huge.entry.name = "HUGE";
  huge.entry.abdomen = 420, huge.entry.neck = 15, huge.entry.height = 70;
  notComputed.records = {huge, Male("A", 32, 15, 70)};
  const struct {
    const RosterRead* read;
    std::vector<std::string> notes;  // the Note column's cells; none when there is no column
  } cases[] = {{&inRange, {}}, {&outOfRange, {"", "OUT OF RANGE"}}, {&notComputed, {"cannot be computed", ""}}};
  for (const auto& c : cases) {
    // Each class beside one with no note, which keeps its table without the column.
    const std::string html = HtmlReport({{"X.MAL", c.read}, {"Y.MAL", &inRange}}, "2026-12-25");
    std::string problem;
    const auto elements = ParseMarkup(html, problem);
    ASSERT_EQ(problem, "");
    std::vector<std::string> notes, headings;
    for (const Element* td : All(elements, "td", "note")) notes.push_back(td->text);
    for (const Element* th : All(elements, "th"))
      if (Inside(*th, "thead")) headings.push_back(th->text);
    EXPECT_EQ(notes, c.notes);
    const std::vector<std::string> plain = {"No.", "Name", "Abdomen", "Neck", "Height", "Composition"};
    std::vector<std::string> expected = plain;
    if (!c.notes.empty()) expected.push_back("Note");
    expected.insert(expected.end(), plain.begin(), plain.end());
    EXPECT_EQ(headings, expected);
  }
}

// --- the command, and the page in a browser ---

class HtmlCommandTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) {
    console::WriteFile(dir_.path() / name, bytes);
    return (dir_.path() / name).string();
  }
  testing_support::TempDir dir_;
};

// Boys of neck 15 and height 70; each abdomen of 28 to 41 inches gives a composition of 5.34
// to 28.36, about 2 points apart.
std::string MaleFile(const std::vector<int>& abdomens) {
  std::string text;
  for (size_t i = 0; i < abdomens.size(); ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "\"STUDENT %-7zu\",%d,15,70\r\n", i + 1, abdomens[i]);
    text += line;
  }
  return text;
}

TEST_F(HtmlCommandTest, ReportCommandWritesThePage) {
  std::vector<int> abdomens;
  for (int i = 0; i < 20; ++i) abdomens.push_back(28 + i % 14);
  const std::string file = Write("PE4.MAL", MaleFile(abdomens));
  const auto run = cli_testing::Run(cli_testing::ReportCommand, {"report", file, "--format", "html"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::string problem;
  const auto elements = ParseMarkup(run.out, problem);
  ASSERT_EQ(problem, "");
  const auto h1 = All(elements, "h1");
  ASSERT_EQ(h1.size(), 1u);
  EXPECT_EQ(h1[0]->text, "PE4");
  EXPECT_NE(run.out.find("<p class=\"file\">" + file + "</p>"), std::string::npos);
  int rows = 0;
  for (const Element* tr : All(elements, "tr")) rows += Inside(*tr, "tbody");
  EXPECT_EQ(rows, 20);
  EXPECT_NE(run.out.find("Printed " + TodayIsoText()), std::string::npos);
}

// The page's title comes from --title, given at most once; the other layouts take it and leave
// it out.
TEST_F(HtmlCommandTest, TitleOption) {
  const std::string file = Write("P3.MAL", MaleFile({30, 34}));
  const std::string title = "Northside High \xC2\xB7 Ms. Ortiz \xC2\xB7 Period 3";
  const auto run = cli_testing::Run(cli_testing::ReportCommand, {"report", file, "--format", "html", "--title", title});
  ASSERT_EQ(run.status, 0) << run.err;
  std::string problem;
  const auto elements = ParseMarkup(run.out, problem);
  ASSERT_EQ(problem, "");
  const auto titles = All(elements, "p", "title");
  ASSERT_EQ(titles.size(), 1u);
  EXPECT_EQ(titles[0]->text, title);

  const auto twice = cli_testing::Run(cli_testing::ReportCommand,
                                      {"report", file, "--format", "html", "--title", "A", "--title=B"});
  EXPECT_EQ(twice.status, 2);
  EXPECT_EQ(twice.out, "");
  EXPECT_NE(twice.err.find("--title"), std::string::npos) << twice.err;

  for (const char* format : {"csv", "text", "printout"}) {
    const auto plain = cli_testing::Run(cli_testing::ReportCommand, {"report", file, "--format", format});
    const auto titled = cli_testing::Run(cli_testing::ReportCommand, {"report", file, "--format", format, "--title", title});
    EXPECT_EQ(titled.status, 0) << format << titled.err;
    // The printout's clock may tick between the two runs: compare what comes after its header.
    EXPECT_EQ(titled.out.substr(titled.out.find('\n')), plain.out.substr(plain.out.find('\n'))) << format;
  }
  const auto help = cli_testing::Run(cli_testing::ReportCommand, {"report", "--help"});
  EXPECT_NE(help.out.find("  --title TEXT "), std::string::npos);
}

// "Measured" is the roster file's last change on the local clock, in ISO order.
TEST_F(HtmlCommandTest, MeasuredIsTheFilesLocalDate) {
  const std::string file = Write("P3.MAL", MaleFile({30, 34}));
  std::tm noon{};
  noon.tm_year = 2026 - 1900, noon.tm_mon = 2, noon.tm_mday = 14, noon.tm_hour = 12;
  const std::time_t changed = timegm(&noon);  // 2026-03-14 12:00 UTC
  const timespec times[2] = {{changed, 0}, {changed, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  const char* zone = std::getenv("TZ");
  const std::optional<std::string> saved = zone ? std::optional<std::string>(zone) : std::nullopt;
  const struct {
    const char* tz;
    const char* date;
  } cases[] = {{"UTC0", "2026-03-14"}, {"AAA-14", "2026-03-15"}, {"BBB+13", "2026-03-13"}};
  for (const auto& c : cases) {
    setenv("TZ", c.tz, 1);
    tzset();
    const auto run = cli_testing::Run(cli_testing::ReportCommand, {"report", file, "--format", "html"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(std::string("Measured ") + c.date + " &#183; Printed " + TodayIsoText()), std::string::npos) << c.tz;
  }
  if (saved) setenv("TZ", saved->c_str(), 1); else unsetenv("TZ");
  tzset();
  EXPECT_EQ(FileChangeDateText((dir_.path() / "NONE.MAL").string()), "");
}

// The chart is drawn: headless Chromium renders the page, and in the screenshot the bars' grey
// stands in columns whose heights follow the counts.
TEST_F(HtmlCommandTest, ChromiumDrawsTheChart) {
  if (!fs::exists(cli_testing::kChromium)) {
    if (std::getenv("CI")) FAIL() << "chromium is not installed (setup.sh installs it)";
    GTEST_SKIP() << "chromium is not installed; ./setup.sh test installs it";
  }
  // 5-point bands from 5 to 30 holding 1, 5, 9, 0 and 3 students.
  const std::string file = Write(
      "PE4.MAL", MaleFile({28, 30, 30, 30, 31, 31, 33, 33, 33, 33, 33, 34, 34, 34, 34, 40, 40, 41}));
  const auto run = cli_testing::Run(cli_testing::ReportCommand, {"report", file, "--format", "html"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string page = Write("report.html", run.out);
  const fs::path shot = dir_.path() / "shot.png";
  ASSERT_EQ(cli_testing::RunChromium(dir_.path(), page, "--screenshot=" + shot.string() + " --window-size=1024,1400"), "");
  const std::optional<cli_testing::Image> image = cli_testing::ReadPng(shot);
  ASSERT_TRUE(image);
  ASSERT_EQ(image->width, 1024);
  ASSERT_EQ(image->height, 1400);
  if (const char* keep = std::getenv("TALVENA_KEEP_SCREENSHOT")) fs::copy_file(shot, keep, fs::copy_options::overwrite_existing);

  const cli_testing::Bars found = cli_testing::FindBars(*image);
  const int top = found.top, bottom = found.bottom, left = found.left, right = found.right;
  ASSERT_GE(bottom, 0) << "no bar drawn";
  // Below the table of 18 rows and the summary, and wide across the page.
  EXPECT_GT(top, 400);
  EXPECT_GT(right - left, 400);

  // Each bar's height in pixels, left to right, against the counts in the page.
  const std::vector<int>& heights = found.heights;
  std::string problem;
  const auto elements = ParseMarkup(run.out, problem);
  std::vector<int> counts;
  for (const Element* bar : All(elements, "rect", "bar")) {
    const int c = std::stoi(bar->attributes.at("data-count"));
    if (c > 0) counts.push_back(c);
  }
  ASSERT_EQ(counts, (std::vector<int>{1, 5, 9, 3}));
  ASSERT_EQ(heights.size(), counts.size());
  const int maxCount = *std::max_element(counts.begin(), counts.end());
  const int maxHeight = *std::max_element(heights.begin(), heights.end());
  for (size_t k = 0; k < counts.size(); ++k) {
    EXPECT_NEAR(static_cast<double>(heights[k]) / maxHeight, static_cast<double>(counts[k]) / maxCount, 0.05)
        << "bar " << k;
  }
  // Text in black around the chart: the count labels and the axes.
  int dark = 0;
  for (int y = std::max(0, top - 30); y < std::min(image->height, bottom + 40); ++y)
    for (int x = left; x <= right; ++x) dark += image->At(x, y)[0] < 60;
  EXPECT_GT(dark, 500);
}

}  // namespace
}  // namespace cli
