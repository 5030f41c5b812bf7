#include "console/console.h"

#include <cstdio>

#include "console/format/directory_listing.h"
#include "console/format/notes.h"
#include "console/format/number_text.h"
#include "console/format/paper.h"
#include "console/format/print.h"
#include "console/format/record.h"
#include "console/line_editor.h"

namespace console {

namespace {
// A program that polls more often than this without finding a key is waiting in a loop: from
// then on an empty poll sleeps in the host until a key comes. Fewer polls never wait, so reading
// away the keys already pressed (up to 20 polls in a row) returns at once.
constexpr int kQuickPolls = 32;
}  // namespace

// Collects a printed line and sends it whole at its line end (or at column 80), so Retry resends
// just that line. A line left by a hot key or an Abort is dropped, so it cannot start the next
// printout.
class Console::PrinterOutput : public PrinterPaper {
 public:
  explicit PrinterOutput(Console& c) : c_(c) {}
  void Write(std::string_view bytes) override {
    DropIfAbandoned([&] {
      c_.Step();
      PrinterPaper::Write(bytes);
    });
  }
  void LineEnd() override {
    DropIfAbandoned([&] {
      c_.Step();
      PrinterPaper::LineEnd();
    });
  }

 protected:
  void Emit(std::string_view line) override {
    c_.Device([&] { c_.port_.Send(line); });
  }

 private:
  template <class F>
  void DropIfAbandoned(F&& f) {
    try {
      f();
    } catch (...) {
      DropLine();
      throw;
    }
  }
  Console& c_;
};

// The open output file, with device errors going to the error handler.
class Console::FileOutput : public Output {
 public:
  explicit FileOutput(Console& c) : c_(c) {}
  int Column() const override { return c_.output_ ? c_.output_->Column() : 1; }
  int Width() const override { return 0; }
  void Write(std::string_view bytes) override {
    c_.Device([&] { Open().Write(bytes); });
  }
  void LineEnd() override {
    c_.Device([&] { Open().LineEnd(); });
  }

 private:
  OutputFile& Open() {
    if (!c_.output_) Raise(err::kBadFileNumber);
    return *c_.output_;
  }
  Console& c_;
};

Console::Console(Host& host, Disk& disk, PrinterPort& printer)
    : host_(host),
      disk_(disk),
      port_(printer),
      printerOut_(std::make_unique<PrinterOutput>(*this)),
      fileOut_(std::make_unique<FileOutput>(*this)) {}

Console::~Console() = default;

void Console::HandleError(const DeviceError& e) {
  if (!errorHandler_ || handlingError_) throw e;
  // The dialog's first polls must not wait: it may read away keys before it asks.
  emptyPolls_ = 0;
  // Hot keys pressed during the dialog wait until it has been answered.
  DispatchHold hold(*this);
  handlingError_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{handlingError_};
  try {
    errorHandler_(e.number());
  } catch (...) {
    Abandon();
    throw;
  }
}

void Console::Abandon() {
  // The half of an extended key it had read, and a file it never closed: a save left unfinished
  // must never replace the old file at some later Close.
  waitKeyScan_.reset();
  output_.reset();
  input_.reset();
  // What a left printout had sent comes out now; half a line does not.
  printerOut_->DropLine();
  try {
    port_.EndPrintout();
  } catch (const DeviceError&) {
    // Leaving anyway: a job the printer cannot finish is not the next activity's business.
  }
  emptyPolls_ = 0;
}

void Console::PumpTypedAhead() {
  while (auto e = host_.TypedAhead()) {
    keyboard_.Press(*e);
    emptyPolls_ = 0;
  }
}

void Console::Step() {
  PumpTypedAhead();
  if (suspended_ || !keyboard_.HasPending()) return;
  if (auto handler = keyboard_.TakePending()) {
    try {
      handler();
    } catch (...) {
      Abandon();
      throw;
    }
  }
}

void Console::Present() { host_.Present(screen_); }

bool Console::AwaitKey(int timeoutMs) {
  Present();
  std::optional<KeyEvent> e;
  try {
    e = host_.NextKey(timeoutMs);
  } catch (...) {
    // A wait cut short (a test host's script running out) ends the loop that was waiting.
    emptyPolls_ = 0;
    throw;
  }
  if (e) {
    keyboard_.Press(*e);
    // Something happened: a poll loop that follows starts afresh, a trapped key included.
    emptyPolls_ = 0;
    return true;
  }
  return false;
}

// --- screen ---

void Console::ClearScreen() {
  Step();
  screen_.ClearScreen();
}

void Console::Locate(std::optional<int> row, std::optional<int> column, std::optional<bool> cursorShown) {
  Step();
  screen_.Locate(row, column, cursorShown);
}

void Console::SetColor(std::optional<int> fg, std::optional<int> bg, std::optional<int> border) {
  Step();
  screen_.SetColor(fg, bg, border);
}

void Console::SetWidth(int columns) {
  Step();
  screen_.SetWidth(columns);
}

void Console::SetPages(int active, std::optional<int> visible) {
  Step();
  screen_.SetPages(active, visible);
}

void Console::CopyPage(int source, int destination) {
  Step();
  screen_.CopyPage(source, destination);
}

VideoState Console::GetVideoState() const {
  return VideoState{screen_.width() == 40 ? 1 : 3, screen_.width(), screen_.visiblePage()};
}

void Console::Write(std::string_view bytes) {
  Step();
  screen_.Write(bytes);
}

void Console::LineEnd() {
  Step();
  screen_.LineEnd();
}

void Console::Print(std::string_view text) {
  Write(text);
  LineEnd();
}

// --- keyboard ---

std::string Console::PollKey() {
  Step();
  if (!keyboard_.HasKey() && !HotKeyWaiting()) {
    if (emptyPolls_ < kQuickPolls) {
      ++emptyPolls_;
      AwaitKey(0);
    } else {
      // The loop is waiting: sleep until any key, a hot key included, so the next call can
      // dispatch it. The host keeps the screen up meanwhile (resize, blinking).
      AwaitKey(-1);
    }
  }
  if (auto k = keyboard_.Take()) {
    emptyPolls_ = 0;
    return k->Text();
  }
  return {};
}

int Console::InKeyCode() {
  const std::string k = PollKey();
  if (k.empty()) return 0;
  if (k[0] != '\0') return static_cast<uint8_t>(k[0]);
  return static_cast<uint8_t>(k[1]) * 256;
}

std::string Console::WaitKey() {
  Step();
  if (waitKeyScan_) {
    const char c = static_cast<char>(*waitKeyScan_);
    waitKeyScan_.reset();
    return std::string(1, c);
  }
  while (!keyboard_.HasKey()) AwaitKey(-1);
  const KeyCode k = *keyboard_.Take();
  if (k.ch == 0) {
    waitKeyScan_ = k.scan;
    return std::string(1, '\0');
  }
  return std::string(1, static_cast<char>(k.ch));
}

void Console::WaitForKeyPress() {
  Step();
  while (!keyboard_.HasKey() && !HotKeyWaiting()) AwaitKey(-1);
  Step();
}

void Console::DiscardKeys(int n) {
  // Only keys already pressed go: this empties the buffer, it does not wait for more.
  Step();
  for (int i = 0; i < n; ++i) {
    if (!keyboard_.HasKey()) PumpTypedAhead();
    if (!keyboard_.Take()) break;
  }
}

void Console::SetKeyboardFlags(uint8_t value) {
  Step();
  keyboard_.SetFlags(value);
}

void Console::DefineKey(int n, uint8_t lockState, uint8_t scanCode) {
  Step();
  keyboard_.DefineKey(n, lockState, scanCode);
}

void Console::TrapKey(int n, std::function<void()> handler) {
  Step();
  keyboard_.TrapKey(n, std::move(handler));
}

void Console::EnableTrap(int n) {
  Step();
  keyboard_.EnableTrap(n);
}

void Console::DisableTrap(int n) {
  Step();
  keyboard_.DisableTrap(n);
}

KeyCode Console::NextLineKey() {
  while (!keyboard_.HasKey()) AwaitKey(-1);
  return *keyboard_.Take();
}

// --- clock and speaker ---

void Console::Pause(double seconds) {
  Step();
  const int64_t end = host_.NowMs() + static_cast<int64_t>(seconds * 1000.0 + 0.5);
  while (!keyboard_.HasKey() && !HotKeyWaiting()) {
    if (seconds <= 0) {
      AwaitKey(-1);
      continue;
    }
    const int64_t left = end - host_.NowMs();
    if (left <= 0) break;
    AwaitKey(static_cast<int>(left));
  }
  Step();
}

void Console::Beep() {
  Step();
  host_.Bell();
}

void Console::PlayNotes(std::string_view notes) {
  Step();
  Present();
  console::PlayNotes(
      notes, [this](int hz, int ms) { host_.Tone(hz, ms); }, [this](int ms) { host_.Rest(ms); });
}

std::string Console::DateText() {
  Step();
  const std::tm t = host_.LocalTime();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", (t.tm_mon + 1) % 100, t.tm_mday % 100,
                (t.tm_year + 1900) % 10000);
  return buf;
}

std::string Console::TimeText() {
  Step();
  const std::tm t = host_.LocalTime();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.tm_hour % 100, t.tm_min % 100, t.tm_sec % 100);
  return buf;
}

// --- printer ---

Output& Console::printer() { return *printerOut_; }

void Console::PrinterWrite(std::string_view bytes) {
  Step();
  Device([&] { port_.Send(bytes); });
}

void Console::BeginPrintout(std::string_view title) {
  Step();
  // A printout some path never ended is let go before the next starts.
  printerOut_->DropLine();
  Device([&] { port_.EndPrintout(); });
  port_.BeginPrintout(title);
}

void Console::EndPrintout() {
  Step();
  Device([&] { port_.EndPrintout(); });
}

// --- files ---

void Console::OpenForInput(std::string_view name) {
  Step();
  // A file left open by an abandoned activity is let go here, so channel 1 is free again.
  input_.reset();
  output_.reset();
  Device([&] { input_ = disk_.OpenForInput(name); });
}

void Console::OpenHelpForInput(std::string_view name) {
  Step();
  input_.reset();
  output_.reset();
  Device([&] { input_ = disk_.OpenHelpFile(name); });
}

void Console::OpenForOutput(std::string_view name) {
  Step();
  input_.reset();
  output_.reset();
  Device([&] { output_ = disk_.OpenForOutput(name); });
}

void Console::Close() {
  Step();
  if (output_) Device([&] { output_->Close(); });
  output_.reset();
  input_.reset();
}

bool Console::AtEnd() {
  Step();
  return Device([&] {
    if (!input_) Raise(err::kBadFileNumber);
    return input_->AtEnd();
  });
}

Output& Console::file() { return *fileOut_; }

std::string Console::ReadTextItem() {
  Step();
  return Device([&] {
    if (!input_) Raise(err::kBadFileNumber);
    return console::ReadTextItem(*input_);
  });
}

float Console::ReadNumberItem() {
  Step();
  return Device([&] {
    if (!input_) Raise(err::kBadFileNumber);
    return console::ReadNumberItem(*input_);
  });
}

std::string Console::ReadFileLine() {
  Step();
  return Device([&] {
    if (!input_) Raise(err::kBadFileNumber);
    return console::ReadWholeLine(*input_);
  });
}

void Console::ListFiles(std::string_view pattern) {
  Step();
  const DirectoryListing listing = Device([&] { return disk_.List(pattern); });
  // Shown as one step, straight onto the screen: a hot key waits until the listing is whole.
  console::ListFiles(screen_, listing);
}

void Console::DeleteFiles(std::string_view pattern) {
  Step();
  Device([&] { disk_.DeleteFiles(pattern); });
}

void Console::RenameFile(std::string_view from, std::string_view to) {
  Step();
  Device([&] { disk_.RenameFile(from, to); });
}

void Console::SelectDrive(int number) {
  Step();
  disk_.SelectDrive(number);
}

int Console::ChangeDirectory(std::string_view path) {
  Step();
  return Device([&] { return disk_.ChangeDirectory(path); });
}

// --- typed input ---

// Draws the edited text from its start, blanking what a longer earlier text left, and places
// the cursor. The start row follows the text up when the screen scrolls.
void Console::RedrawLine(int& row, int column, const std::string& text, size_t cursor, size_t& shown) {
  const int width = screen_.width();
  std::string out = text;
  if (shown > out.size()) out.append(shown - out.size(), ' ');
  shown = text.size();
  screen_.Locate(row, column);
  const uint64_t before = screen_.scrolls();
  screen_.Write(out);
  row -= static_cast<int>(screen_.scrolls() - before);
  if (row < 1) row = 1;
  const int offset = column - 1 + static_cast<int>(cursor);
  const int r = row + offset / width;
  const int c = offset % width + 1;
  if (r <= kRows) screen_.Locate(r, c);
}

std::string Console::ReadLine(size_t capacity) {
  Step();
  LineEditor editor(capacity);
  // A prompt that filled its row leaves a wrap pending: the line starts on the next row.
  if (screen_.Column() > screen_.width()) screen_.LineEnd();
  int row = screen_.CursorRow();
  const int column = screen_.Column();
  size_t shown = 0;
  screen_.Locate(std::nullopt, std::nullopt, true);
  for (;;) {
    const KeyCode k = NextLineKey();
    const auto result = editor.Apply(k.ch, k.scan);
    if (result == LineEditor::Result::Bell) host_.Bell();
    RedrawLine(row, column, editor.text(), editor.cursor(), shown);
    if (result == LineEditor::Result::Done) break;
  }
  // After Enter the cursor goes to the row after the text.
  const int width = screen_.width();
  const int endOffset = column - 1 + static_cast<int>(editor.text().size());
  const int lastRow = row + (endOffset > 0 ? (endOffset - 1) / width : 0);
  screen_.Locate(lastRow < kRows ? lastRow : kRows, 1, false);
  screen_.LineEnd();
  return editor.text();
}

Value Console::PromptedInput(std::string_view prompt, PromptForm form, InputKind kind) {
  for (;;) {
    Write(prompt);
    if (form == PromptForm::Question) Write("? ");
    const std::string line = ReadLine();
    const ParsedAnswer answer = ParseAnswer(line, kind);
    if (answer.status == ParsedAnswer::Status::Ok) return answer.value;
    if (answer.status == ParsedAnswer::Status::Overflow) Print("Overflow");
    Print("Redo from start");
  }
}

std::string Console::PromptedText(std::string_view prompt, PromptForm form) {
  return std::get<std::string>(PromptedInput(prompt, form, InputKind::Text));
}

int Console::PromptedInteger(std::string_view prompt, PromptForm form) {
  return std::get<int>(PromptedInput(prompt, form, InputKind::Integer));
}

float Console::PromptedSingle(std::string_view prompt, PromptForm form) {
  return std::get<float>(PromptedInput(prompt, form, InputKind::Single));
}

std::string Console::ReadWholeLine(std::string_view prompt) {
  Write(prompt);
  return ReadLine();
}

}  // namespace console
