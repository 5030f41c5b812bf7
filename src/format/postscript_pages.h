#pragma once
// A printout as PostScript pages, for a queue that makes pages itself (a PDF queue, a laser
// printer): each printed line in Courier at its own line of the page, the page ended by the form
// feed as on a line printer, letters in Latin-1 glyphs so a PDF made of it keeps its text (and
// can be searched). The printer's paper goes in line by line, as code page 437 with CR LF and
// form feeds; what a line cannot hold in Latin-1 is printed as its ASCII stand-in.
#include <string>
#include <string_view>

namespace format {

class PostScriptPages {
 public:
  // Lines on a page before the paper goes on to the next one without a form feed.
  static constexpr int kLinesPerPage = 66;

  // The document's head: its title (the printout's name) and the font set up.
  std::string Begin(std::string_view title);
  // One printed line (or more): text, CR LF line ends, form feeds.
  std::string Line(std::string_view bytes);
  // The page under way, and the document's end.
  std::string End();

 private:
  void Flush(std::string& out);
  void ClosePage(std::string& out);

  std::string text_;        // the line being gathered, as a PostScript string's inside
  bool pageOpen_ = false;
  bool afterFormFeed_ = false;
  int line_ = 0;            // on the page, from 0
  int pages_ = 0;
};

}  // namespace format
