// The two charts' bytes for small fixtures, pinned as the pages have carried them: every element,
// attribute order and coordinate form (the histogram's trimmed hundredths, the progress chart's
// one place), and the helper both are written with escaping what goes in as text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/html_report.h"
#include "report/progress_html.h"
#include "report/svg_markup.h"

namespace report {
namespace {

constexpr const char* kHistogram = R"svg(<svg xmlns="http://www.w3.org/2000/svg" class="histogram" viewBox="0 0 640 300" role="img" aria-label="Students per 2-point band of composition">
<rect x="0" y="0" width="640" height="300" fill="#fff"/>
<line class="grid" x1="48" y1="252" x2="628" y2="252" stroke="#bbb" stroke-width="0.5"/>
<text x="42" y="256" font-size="11" text-anchor="end">0</text>
<line class="grid" x1="48" y1="24" x2="628" y2="24" stroke="#bbb" stroke-width="0.5"/>
<text x="42" y="28" font-size="11" text-anchor="end">1</text>
<rect class="bar" data-from="12" data-to="14" data-count="1" x="50" y="24" width="54" height="228" fill="#777" stroke="#000" stroke-width="1"/>
<text x="77" y="19" font-size="12" font-weight="bold" text-anchor="middle">1</text>
<rect class="bar" data-from="14" data-to="16" data-count="1" x="108" y="24" width="54" height="228" fill="#777" stroke="#000" stroke-width="1"/>
<text x="135" y="19" font-size="12" font-weight="bold" text-anchor="middle">1</text>
<rect class="bar" data-from="16" data-to="18" data-count="0" x="166" y="252" width="54" height="0" fill="#777" stroke="#000" stroke-width="1"/>
<rect class="bar" data-from="18" data-to="20" data-count="0" x="224" y="252" width="54" height="0" fill="#777" stroke="#000" stroke-width="1"/>
<rect class="bar" data-from="20" data-to="22" data-count="0" x="282" y="252" width="54" height="0" fill="#777" stroke="#000" stroke-width="1"/>
<rect class="bar" data-from="22" data-to="24" data-count="0" x="340" y="252" width="54" height="0" fill="#777" stroke="#000" stroke-width="1"/>
<rect class="bar" data-from="24" data-to="26" data-count="0" x="398" y="252" width="54" height="0" fill="#777" stroke="#000" stroke-width="1"/>
<rect class="bar" data-from="26" data-to="28" data-count="0" x="456" y="252" width="54" height="0" fill="#777" stroke="#000" stroke-width="1"/>
<rect class="bar" data-from="28" data-to="30" data-count="0" x="514" y="252" width="54" height="0" fill="#777" stroke="#000" stroke-width="1"/>
<rect class="bar" data-from="30" data-to="32" data-count="1" x="572" y="24" width="54" height="228" fill="#777" stroke="#000" stroke-width="1"/>
<text x="599" y="19" font-size="12" font-weight="bold" text-anchor="middle">1</text>
<text x="48" y="268" font-size="11" text-anchor="middle">12</text>
<text x="106" y="268" font-size="11" text-anchor="middle">14</text>
<text x="164" y="268" font-size="11" text-anchor="middle">16</text>
<text x="222" y="268" font-size="11" text-anchor="middle">18</text>
<text x="280" y="268" font-size="11" text-anchor="middle">20</text>
<text x="338" y="268" font-size="11" text-anchor="middle">22</text>
<text x="396" y="268" font-size="11" text-anchor="middle">24</text>
<text x="454" y="268" font-size="11" text-anchor="middle">26</text>
<text x="512" y="268" font-size="11" text-anchor="middle">28</text>
<text x="570" y="268" font-size="11" text-anchor="middle">30</text>
<text x="628" y="268" font-size="11" text-anchor="middle">32</text>
<line x1="48" y1="252" x2="628" y2="252" stroke="#000" stroke-width="1.5"/>
<line x1="48" y1="24" x2="48" y2="252" stroke="#000" stroke-width="1.5"/>
<text x="338" y="292" font-size="12" text-anchor="middle">Composition (per cent body fat)</text>
<text x="14" y="138" font-size="12" text-anchor="middle" transform="rotate(-90 14 138)">Students</text>
</svg>
)svg";

constexpr const char* kProgress = R"svg(<svg xmlns="http://www.w3.org/2000/svg" class="progress" viewBox="0 0 320.0 150.0" role="img" aria-label="Composition by date">
<rect x="0" y="0" width="320.0" height="150.0" fill="#fff"/>
<line x1="40.0" y1="120.0" x2="292.0" y2="120.0" stroke="#bbb" stroke-width="0.5"/>
<text x="36.0" y="123.0" font-size="9" text-anchor="end">15.00</text>
<line x1="40.0" y1="67.0" x2="292.0" y2="67.0" stroke="#bbb" stroke-width="0.5"/>
<text x="36.0" y="70.0" font-size="9" text-anchor="end">17.50</text>
<line x1="40.0" y1="14.0" x2="292.0" y2="14.0" stroke="#bbb" stroke-width="0.5"/>
<text x="36.0" y="17.0" font-size="9" text-anchor="end">20.00</text>
<circle class="point" data-date="2026-01-05" data-value="18.50" cx="40.0" cy="45.8" r="2.5" fill="#000"/>
<line class="out" x1="145.5" y1="14.0" x2="145.5" y2="120.0" stroke="#000" stroke-width="1" stroke-dasharray="3 3"/>
<text x="148.5" y="67.0" font-size="8">out of range</text>
<circle class="point" data-date="2026-03-15" data-value="17.25" cx="242.2" cy="72.3" r="2.5" fill="#000"/>
<circle class="point" data-date="2026-04-01" data-value="16.50" cx="292.0" cy="88.2" r="2.5" fill="#000"/>
<polyline class="trend" points="242.2,72.3 292.0,88.2" fill="none" stroke="#000" stroke-width="1.5"/>
<text x="40.0" y="134.0" font-size="8" text-anchor="middle">2026-01-05</text>
<text x="145.5" y="134.0" font-size="8" text-anchor="middle">2026-02-10</text>
<text x="242.2" y="134.0" font-size="8" text-anchor="middle">2026-03-15</text>
<text x="292.0" y="134.0" font-size="8" text-anchor="middle">2026-04-01</text>
<line x1="40.0" y1="120.0" x2="292.0" y2="120.0" stroke="#000"/>
<text x="166.0" y="147.0" font-size="9" text-anchor="middle">Composition (per cent body fat) by date</text>
</svg>
)svg";

TEST(Charts, ClassHistogramBytes) {
  RosterRead read;
  for (const float v : {12.5f, 14.25f, 31.0f}) read.records.push_back({model::StudentEntry{"A", 30, 14, 70}, v});
  const std::string page = HtmlReport({HtmlClass{"P3.MAL", &read, "2026-05-01"}}, "2027-01-03");
  const size_t from = page.find("<svg");
  ASSERT_NE(from, std::string::npos);
  const size_t to = page.find("</svg>\n", from);
  ASSERT_NE(to, std::string::npos);
  EXPECT_EQ(page.substr(from, to + 7 - from), kHistogram);
}

// A run of sessions broken by one out of range: the dashed line, then a trend over the two after.
TEST(Charts, ProgressChartBytes) {
  std::vector<model::ProgressRow> rows;
  const char* dates[] = {"2026-01-05", "2026-02-10", "2026-03-15", "2026-04-01"};
  const float compositions[] = {18.5f, 45.0f, 17.25f, 16.5f};
  for (int i = 0; i < 4; ++i) {
    model::ProgressRow r;
    r.date = dates[i];
    r.composition = compositions[i];
    r.inRange = i != 1;
    rows.push_back(r);
  }
  EXPECT_EQ(ProgressChart(rows), kProgress);
}

TEST(Charts, SvgEscapesWhatGoesInAsText) {
  std::string page;
  {
    PageWriter out(page);
    Svg svg(out);
    svg.Open("c", 10.5, 20, "a <b> & \"c\"");
    svg.Start("text").Attribute("data-date", "x\"><script>").Number("x", 1.005).Integer("n", -3).Content("<&>");
    svg.Start("text").Content(42L).Start("rect").End().Close();
  }
  EXPECT_EQ(page,
            "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"c\" viewBox=\"0 0 10.5 20\" role=\"img\" "
            "aria-label=\"a &lt;b&gt; &amp; &quot;c&quot;\">\n"
            "<text data-date=\"x&quot;&gt;&lt;script&gt;\" x=\"1\" n=\"-3\">&lt;&amp;&gt;</text>\n"
            "<text>42</text>\n<rect/>\n</svg>\n");
}

}  // namespace
}  // namespace report
