#include "format/postscript_pages.h"

#include <cstdint>

#include "format/cp437.h"

namespace format {

namespace {

// Courier at 10 points: 80 columns take 480 points, centred on whatever paper the queue has;
// the page's height less an inch is shared among its lines. ISO Latin-1's glyphs, but the ASCII
// hyphen and quotes as themselves (Latin-1's PostScript encoding has a minus sign for "-").
constexpr std::string_view kProlog =
    "%%BeginProlog\n"
    "/TalvenaEncoding ISOLatin1Encoding 256 array copy def\n"
    "TalvenaEncoding 39 /quotesingle put TalvenaEncoding 45 /hyphen put TalvenaEncoding 96 /grave put\n"
    "/Courier findfont dup length dict begin {1 index /FID ne {def} {pop pop} ifelse} forall\n"
    "/Encoding TalvenaEncoding def currentdict end /TalvenaCourier exch definefont pop\n"
    "/P { /TalvenaCourier findfont 10 scalefont setfont\n"
    "     currentpagedevice /PageSize get aload pop /height exch def /width exch def\n"
    "     /pitch height 72 sub 66 div def /top height 36 sub pitch sub def /left width 480 sub 2 div def } def\n"
    "/L { pitch mul top exch sub left exch moveto show } def\n"
    "%%EndProlog\n";

void AppendOctal(std::string& out, uint8_t b) {
  out += '\\';
  out += static_cast<char>('0' + (b >> 6));
  out += static_cast<char>('0' + ((b >> 3) & 7));
  out += static_cast<char>('0' + (b & 7));
}

// A code page byte as the Latin-1 byte of its glyph inside a PostScript string.
void AppendGlyph(std::string& out, uint8_t b) {
  const char32_t glyph = Cp437ToUnicode(b);
  uint8_t latin = 0;
  if (glyph >= 0x20 && glyph < 0x7F) latin = static_cast<uint8_t>(glyph);
  else if (glyph >= 0xA0 && glyph <= 0xFF) latin = static_cast<uint8_t>(glyph);
  else latin = static_cast<uint8_t>(Cp437ToAscii(b));
  if (latin < 0x20 || latin >= 0x7F) {
    AppendOctal(out, latin < 0x20 ? uint8_t{'?'} : latin);
  } else {
    if (latin == '(' || latin == ')' || latin == '\\') out += '\\';
    out += static_cast<char>(latin);
  }
}

std::string DscText(std::string_view title) {
  std::string out;
  for (const char c : title) out += (c >= 0x20 && c < 0x7F && c != '(' && c != ')' && c != '\\') ? c : '_';
  return out;
}

}  // namespace

std::string PostScriptPages::Begin(std::string_view title) {
  std::string out = "%!PS-Adobe-3.0\n%%Title: (" + DscText(title) +
                    ")\n%%Creator: talvena\n%%Pages: (atend)\n%%DocumentNeededResources: font Courier\n%%EndComments\n";
  out += kProlog;
  return out;
}

void PostScriptPages::Flush(std::string& out) {
  // Blanks alone show nothing and start no page.
  if (text_.find_first_not_of(' ') == std::string::npos) {
    text_.clear();
    return;
  }
  if (!pageOpen_) {
    ++pages_;
    out += "%%Page: " + std::to_string(pages_) + " " + std::to_string(pages_) + "\n/pagesave save def P\n";
    pageOpen_ = true;
  }
  out += "(" + text_ + ") " + std::to_string(line_) + " L\n";
  text_.clear();
}

void PostScriptPages::ClosePage(std::string& out) {
  Flush(out);
  if (pageOpen_) out += "showpage pagesave restore\n";
  pageOpen_ = false;
  line_ = 0;
}

std::string PostScriptPages::Line(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    if (c == '\r') continue;
    if (c == '\f') {
      ClosePage(out);
      afterFormFeed_ = true;
      continue;
    }
    if (c == '\n') {
      // The line end after a form feed starts no line: the new page begins at its top.
      if (afterFormFeed_ && text_.empty()) {
        afterFormFeed_ = false;
        continue;
      }
      Flush(out);
      if (++line_ >= kLinesPerPage) ClosePage(out);
      continue;
    }
    afterFormFeed_ = false;
    AppendGlyph(text_, static_cast<uint8_t>(c));
  }
  return out;
}

std::string PostScriptPages::End() {
  std::string out;
  ClosePage(out);
  out += "%%Trailer\n%%Pages: " + std::to_string(pages_) + "\n%%EOF\n";
  return out;
}

}  // namespace format
