// The HTML class report: a page that parses, one row per student, one bar per band with the
// heights of its counts; and the page as headless Chromium draws it.
#include "report/html_report.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bodyfat/composition.h"
#include "cli/cli_run.h"
#include "cli/clock.h"
#include "cli/report.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace cli {
namespace {

namespace fs = std::filesystem;
using model::Sex;
using report::BinCompositions;
using report::Histogram;
using report::HtmlReport;
using report::RosterRead;
using report::RosterRecord;

// --- a small checker for the page's markup ---

struct Element {
  std::string name;
  std::map<std::string, std::string> attributes;
  std::vector<std::string> path;  // the names of the open elements around it
  std::string text;               // the text directly inside it, entities decoded
};

std::string DecodeEntities(const std::string& s, std::string& problem) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '&') {
      out += s[i];
      continue;
    }
    const size_t end = s.find(';', i);
    const std::string name = end == std::string::npos ? "" : s.substr(i + 1, end - i - 1);
    static const std::map<std::string, std::string> named = {
        {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"#39", "'"}, {"#183", "\xC2\xB7"},
        {"#8212", "\xE2\x80\x94"}};
    const auto it = named.find(name);
    if (it == named.end()) {
      problem = "a bare & or an unknown entity at " + s.substr(i, 12);
      return out;
    }
    out += it->second;
    i = end;
  }
  return out;
}

// Every element opened is closed in order (or closes itself), attributes are quoted, and text
// holds no bare < or &. Returns the elements in document order, or the first problem.
std::vector<Element> ParseMarkup(const std::string& html, std::string& problem) {
  std::vector<Element> elements;
  std::vector<size_t> open;  // indexes into elements
  std::vector<std::string> names;
  size_t i = 0;
  if (html.rfind("<!DOCTYPE html>", 0) == 0) i = html.find('\n') + 1;
  while (i < html.size() && problem.empty()) {
    if (html[i] != '<') {
      const size_t next = html.find('<', i);
      const std::string raw = html.substr(i, next - i);
      if (raw.find('>') != std::string::npos && (names.empty() || names.back() != "style")) {
        problem = "a bare > in text";
      }
      std::string text = names.empty() || names.back() == "style" ? raw : DecodeEntities(raw, problem);
      if (!open.empty()) elements[open.back()].text += text;
      i = next == std::string::npos ? html.size() : next;
      continue;
    }
    const size_t close = html.find('>', i);
    if (close == std::string::npos) {
      problem = "a tag that never ends";
      break;
    }
    std::string tag = html.substr(i + 1, close - i - 1);
    i = close + 1;
    if (tag.starts_with("/")) {
      const std::string name = tag.substr(1);
      if (names.empty() || names.back() != name) {
        problem = "</" + name + "> closes " + (names.empty() ? "nothing" : "<" + names.back() + ">");
        break;
      }
      names.pop_back();
      open.pop_back();
      continue;
    }
    const bool selfClosing = tag.ends_with("/");
    if (selfClosing) tag.pop_back();
    Element e;
    size_t k = 0;
    while (k < tag.size() && tag[k] != ' ' && tag[k] != '\n') e.name += tag[k++];
    while (k < tag.size() && problem.empty()) {
      while (k < tag.size() && (tag[k] == ' ' || tag[k] == '\n')) ++k;
      if (k >= tag.size()) break;
      std::string attribute;
      while (k < tag.size() && tag[k] != '=' && tag[k] != ' ') attribute += tag[k++];
      if (k + 1 >= tag.size() || tag[k] != '=' || tag[k + 1] != '"') {
        problem = "attribute " + attribute + " of <" + e.name + "> without a quoted value";
        break;
      }
      const size_t end = tag.find('"', k + 2);
      if (end == std::string::npos) {
        problem = "an attribute value that never ends";
        break;
      }
      if (e.attributes.count(attribute)) problem = "attribute " + attribute + " given twice";
      e.attributes[attribute] = DecodeEntities(tag.substr(k + 2, end - k - 2), problem);
      k = end + 1;
    }
    e.path = names;
    elements.push_back(e);
    if (!selfClosing) {
      names.push_back(e.name);
      open.push_back(elements.size() - 1);
    }
  }
  if (problem.empty() && !names.empty()) problem = "<" + names.back() + "> is never closed";
  return elements;
}

bool Inside(const Element& e, const std::string& name) {
  return std::find(e.path.begin(), e.path.end(), name) != e.path.end();
}

std::vector<const Element*> All(const std::vector<Element>& elements, const std::string& name,
                                const std::string& cls = "") {
  std::vector<const Element*> found;
  for (const Element& e : elements) {
    if (e.name != name) continue;
    if (!cls.empty() && (!e.attributes.count("class") || e.attributes.at("class") != cls)) continue;
    found.push_back(&e);
  }
  return found;
}

// --- classes to report ---

RosterRecord Male(const std::string& name, float abdomen, float neck, float height) {
  RosterRecord r;
  r.entry.name = name;
  r.entry.abdomen = abdomen, r.entry.neck = neck, r.entry.height = height;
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
  EXPECT_EQ(h1[0]->text, "CLASS <1>.MAL");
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
  EXPECT_EQ(h1[0]->text, file);
  int rows = 0;
  for (const Element* tr : All(elements, "tr")) rows += Inside(*tr, "tbody");
  EXPECT_EQ(rows, 20);
  EXPECT_NE(run.out.find(TodayText()), std::string::npos);
}

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  const uint8_t* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

std::optional<Image> ReadPng(const fs::path& path) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return std::nullopt;
  png.format = PNG_FORMAT_RGB;
  Image image;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.rgb.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr)) return std::nullopt;
  return image;
}

// The chart is drawn: headless Chromium renders the page, and in the screenshot the bars' grey
// stands in columns whose heights follow the counts.
TEST_F(HtmlCommandTest, ChromiumDrawsTheChart) {
  const char* chromium = "/usr/bin/chromium";
  if (!fs::exists(chromium)) {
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
  const fs::path profile = dir_.path() / "profile";
  // Root in CI has no sandbox and no display; the timeout keeps a stuck browser from the budget.
  const std::string command = "timeout 30 " + std::string(chromium) +
                              " --headless --no-sandbox --disable-gpu --disable-dev-shm-usage"
                              " --hide-scrollbars --no-first-run --user-data-dir=" + profile.string() +
                              " --screenshot=" + shot.string() + " --window-size=1024,1400 file://" +
                              page + " > " + (dir_.path() / "chromium.log").string() + " 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_EQ(status, 0) << console::ReadFile(dir_.path() / "chromium.log");
  const std::optional<Image> image = ReadPng(shot);
  ASSERT_TRUE(image);
  ASSERT_EQ(image->width, 1024);
  ASSERT_EQ(image->height, 1400);
  if (const char* keep = std::getenv("TALVENA_KEEP_SCREENSHOT")) fs::copy_file(shot, keep, fs::copy_options::overwrite_existing);

  // The bars' grey (#777) in runs of at least 10 pixels across: the edges of letters are grey
  // too, but never that wide.
  auto grey = [&](int x, int y) {
    const uint8_t* p = image->At(x, y);
    return std::abs(p[0] - 0x77) < 6 && std::abs(p[1] - 0x77) < 6 && std::abs(p[2] - 0x77) < 6;
  };
  std::vector<uint8_t> mask(static_cast<size_t>(image->width) * image->height, 0);
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width;) {
      int end = x;
      while (end < image->width && grey(end, y)) ++end;
      if (end - x >= 10)
        for (int k = x; k < end; ++k) mask[static_cast<size_t>(y) * image->width + k] = 1;
      x = std::max(end, x + 1);
    }
  }
  auto isBar = [&](int x, int y) { return mask[static_cast<size_t>(y) * image->width + x] != 0; };
  int top = image->height, bottom = -1, left = image->width, right = -1;
  for (int y = 0; y < image->height; ++y)
    for (int x = 0; x < image->width; ++x)
      if (isBar(x, y)) {
        top = std::min(top, y), bottom = std::max(bottom, y);
        left = std::min(left, x), right = std::max(right, x);
      }
  ASSERT_GE(bottom, 0) << "no bar drawn";
  // Below the table of 18 rows and the summary, and wide across the page.
  EXPECT_GT(top, 400);
  EXPECT_GT(right - left, 400);

  // Each bar's height in pixels, left to right, against the counts in the page.
  std::vector<int> heights;
  bool inBar = false;
  for (int x = left; x <= right; ++x) {
    int h = 0;
    for (int y = top; y <= bottom; ++y) h += isBar(x, y);
    if (h > 0 && !inBar) heights.push_back(h);
    if (h > 0) heights.back() = std::max(heights.back(), h);
    inBar = h > 0;
  }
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
