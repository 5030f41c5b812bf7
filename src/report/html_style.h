#pragma once
// The pages' look: the style sheet of every page, and what the progress and family pages add.
#include <string_view>

namespace report {

inline constexpr std::string_view kPageStyle = R"(
@page { margin: 15mm; }
html { background: #fff; color: #000; }
body { font-family: "DejaVu Sans", "Liberation Sans", Arial, sans-serif; font-size: 11pt;
       max-width: 180mm; margin: 12px auto; padding: 0 8px; }
p.title { font-size: 13pt; font-weight: bold; margin: 0 0 2pt 0; }
h1 { font-size: 16pt; margin: 0 0 2pt 0; }
p.file { margin: 0 0 2pt 0; font-size: 9pt; }
p.meta { margin: 0 0 10pt 0; }
h2 { font-size: 12pt; margin: 14pt 0 4pt 0; }
table { border-collapse: collapse; }
table.students { width: 100%; }
th, td { border: 1px solid #000; padding: 2pt 5pt; }
th { background: #e6e6e6; text-align: left; }
td.num { text-align: right; font-variant-numeric: tabular-nums; white-space: nowrap; }
td.name { white-space: pre; }
tr.out td { font-weight: bold; }
tr.out td.note { font-style: italic; }
td.note { white-space: nowrap; }
thead { display: table-header-group; }
tr, figure, table.summary { break-inside: avoid; page-break-inside: avoid; }
div.results { break-inside: avoid; page-break-inside: avoid; }
section.class + section.class { break-before: page; page-break-before: always; margin-top: 36pt;
                                border-top: 2px solid #000; padding-top: 18pt; }
figure { margin: 8pt 0 0 0; }
figure svg { width: 100%; max-width: 170mm; height: auto; display: block; }
figcaption { font-size: 9pt; margin-top: 2pt; }
@media print {
  body { max-width: none; margin: 0; padding: 0; font-size: 10pt; }
  th { background: none; }
  section.class + section.class { margin-top: 0; border-top: none; padding-top: 0; }
}
)";

inline constexpr std::string_view kProgressStyle = R"(
figure.progress { display: inline-block; width: 84mm; margin: 6pt 6pt 0 0; vertical-align: top; }
figure.progress svg { max-width: 84mm; }
body.family figure.progress { display: block; width: 150mm; }
body.family figure.progress svg { max-width: 150mm; }
p.private { font-size: 9pt; }
p.about { font-size: 9pt; margin: 4pt 0 0 0; }
/* Twelve columns for a girl's rows: a smaller face and headings that wrap keep the table inside
   the body's width, on a 1,200-pixel window as on A4 or Letter. */
table.students { font-size: 8.5pt; }
table.students th { white-space: normal; vertical-align: bottom; }
table.students th, table.students td { padding: 1pt 3pt; }
td.date { white-space: nowrap; }
)";

}  // namespace report
