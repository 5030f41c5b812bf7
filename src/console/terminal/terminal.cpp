#include "console/terminal/terminal.h"

#include "console/terminal/modes.h"
#include "console/terminal/signals.h"
#include "format/cp437.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
#include <term.h>

namespace console {

namespace {

constexpr int64_t kBlinkHalfPeriodMs = 500;
constexpr int64_t kTypedAheadEveryMs = 5;

constexpr int kAnswerWaitMs = 200;  // for the terminal's answer to the mode request
constexpr int kGrowWaitMs = 500;    // for the window to take the size asked for

// What a signal handler needs to put the terminal back. Only async-signal-safe calls touch it
// there: write() of a prepared byte string and tcsetattr(). The string is written in the buffer
// not in use and then switched to, so a signal never finds half of one.
struct Saved {
  volatile sig_atomic_t active = 0;
  termios original{};
  char restore[2][512] = {};
  size_t restoreLength[2] = {};
  volatile sig_atomic_t current = 0;
  // The size the window had, asked for again at the end unless the user has resized it since.
  char sizeBack[32] = {};
  size_t sizeBackLength = 0;
  volatile sig_atomic_t giveSizeBack = 0;
  volatile sig_atomic_t sizeSettled = 0;  // later resizes are the user's
  // The echo is off for the terminal's answers before curses has started (active is still 0).
  volatile sig_atomic_t quiet = 0;
};
Saved g_saved;
volatile sig_atomic_t g_resized = 0;
int g_wake[2] = {-1, -1};
bool g_instance = false;
bool g_atexitDone = false;
std::terminate_handler g_previousTerminate = nullptr;

struct sigaction g_previousWinch;
struct sigaction g_previousCont;

void RestoreInSignal() {
  if (!g_saved.active) {
    if (g_saved.quiet) tcsetattr(STDIN_FILENO, TCSANOW, &g_saved.original);
    g_saved.quiet = 0;
    return;
  }
  g_saved.active = 0;
  g_saved.quiet = 0;
  const int which = g_saved.current;
  ssize_t unused = write(STDOUT_FILENO, g_saved.restore[which], g_saved.restoreLength[which]);
  if (g_saved.giveSizeBack) unused = write(STDOUT_FILENO, g_saved.sizeBack, g_saved.sizeBackLength);
  (void)unused;
  tcsetattr(STDIN_FILENO, TCSANOW, &g_saved.original);
}

void SetRestore(const std::string& bytes) {
  const int next = 1 - g_saved.current;
  const size_t n = std::min(bytes.size(), sizeof g_saved.restore[next]);
  std::memcpy(g_saved.restore[next], bytes.data(), n);
  g_saved.restoreLength[next] = n;
  g_saved.current = next;
}

void OnResize(int) {
  const int saved = errno;
  g_resized = 1;
  if (g_saved.sizeSettled) g_saved.giveSizeBack = 0;
  if (g_wake[1] >= 0) {
    ssize_t unused = write(g_wake[1], "r", 1);
    (void)unused;
  }
  errno = saved;
}

// Our own drawing leaves its colours and cursor behind: back to normal before curses lets go.
std::string g_leave;
// What the terminal was found in and is given back at the end (Meta sends Escape, colours).
std::string g_leaveExtra;
// The part of the restore that needs no answer from the terminal, ready before it is touched.
std::string g_restoreBase;

// False when the terminal refuses the bytes (it has gone: EIO, EPIPE, ...).
bool WriteAll(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno != EINTR && errno != EAGAIN) {
      return false;
    }
  }
  return true;
}

void RestoreNormally() {
  if (!g_saved.active) {
    if (g_saved.quiet) tcsetattr(STDIN_FILENO, TCSANOW, &g_saved.original);
    g_saved.quiet = 0;
    return;
  }
  g_saved.quiet = 0;
  WriteAll(g_leave + g_leaveExtra);
  endwin();
  if (g_saved.giveSizeBack) WriteAll(std::string(g_saved.sizeBack, g_saved.sizeBackLength));
  tcsetattr(STDIN_FILENO, TCSANOW, &g_saved.original);
  g_saved.active = 0;
}

void OnTerminate() {
  RestoreNormally();
  if (g_previousTerminate) g_previousTerminate();
  std::abort();
}

// A terminfo string without its padding marks, which only tputs understands.
std::string Capability(const char* name) {
  const char* s = tigetstr(const_cast<char*>(name));
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
  std::string out;
  for (const char* p = s; *p; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* close = std::strchr(p, '>');
      if (close) {
        p = close;
        continue;
      }
    }
    out.push_back(*p);
  }
  return out;
}

bool Utf8Locale() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// What the program's own modes need at the end: the line-drawing set left.
std::string LeaveModes() { return Utf8Locale() ? std::string() : Capability("rmacs"); }

void CheckTerminal() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
    throw std::runtime_error("this program needs a terminal: standard input and output must not be redirected");
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0')
    throw std::runtime_error("TERM is not set, so the kind of terminal is unknown; set TERM (for example TERM=xterm)");
  int status = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &status) != OK) {
    if (status == 0)
      throw std::runtime_error(std::string("the terminal type \"") + term + "\" is not in the terminfo database");
    throw std::runtime_error("the terminfo database was not found");
  }
  const std::string cup = Capability("cup");
  // What puts the terminal back, ready before the terminal is touched.
  g_restoreBase = Capability("sgr0") + Capability("cnorm") + Capability("rmkx") + LeaveModes();
  g_leaveExtra.clear();
  g_saved.giveSizeBack = 0;
  g_saved.sizeSettled = 0;
  SetRestore(g_restoreBase + Capability("rmcup"));
  del_curterm(cur_term);
  if (cup.empty())
    throw std::runtime_error(std::string("the terminal type \"") + term + "\" cannot place the cursor");
}

void InstallSignals() {
  // Every signal that would end the process puts the terminal back first.
  terminal_signals::Install(&RestoreInSignal, g_wake[1]);
  struct sigaction winch {};
  winch.sa_handler = &OnResize;
  sigemptyset(&winch.sa_mask);
  winch.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &winch, &g_previousWinch);
  // Back from a stop the terminal shows whatever curses repainted, not our frame: draw it again,
  // as after a resize.
  sigaction(SIGCONT, &winch, &g_previousCont);
}

void RemoveSignals() {
  terminal_signals::Remove();
  sigaction(SIGWINCH, &g_previousWinch, nullptr);
  sigaction(SIGCONT, &g_previousCont, nullptr);
}

void DrainWake() {
  char buffer[64];
  while (read(g_wake[0], buffer, sizeof buffer) > 0) {
  }
}

// However the terminal's going is noticed (end of input, a failed read or write, SIGHUP), the
// program ends the one way a hangup ends it, hook and all. The SIGHUP itself may come later or
// never: the kernel sends it to the session leader, which need not pass it on.
[[noreturn]] void TerminalGone() {
  terminal_signals::ServeHangup(&RestoreNormally);
  throw std::runtime_error("the terminal has gone away");
}

SCREEN* g_screen = nullptr;
bool g_utf8 = true;

// A parameterised terminfo string filled in, padding marks dropped.
std::string Filled(const char* name, int a, int b = 0) {
  const char* s = tigetstr(const_cast<char*>(name));
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
  const char* filled = tiparm(s, a, b);
  if (filled == nullptr) return {};
  std::string out;
  for (const char* p = filled; *p; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      if (const char* close = std::strchr(p, '>')) {
        p = close;
        continue;
      }
    }
    out.push_back(*p);
  }
  return out;
}

// The glyphs of the code page that the locale's single-byte character set holds (Latin-1's
// letters, say), as its bytes. A character of more than one byte might not take one column.
std::function<std::optional<char>(char32_t)> NativeGlyphs() {
  std::array<char, 256> bytes{};
  for (int b = 0x80; b < 0x100; ++b) {
    char out[MB_LEN_MAX];
    std::mbstate_t state{};
    const size_t n = std::wcrtomb(out, static_cast<wchar_t>(format::Cp437ToUnicode(static_cast<uint8_t>(b))), &state);
    if (n == 1 && static_cast<unsigned char>(out[0]) >= 0xA0) bytes[static_cast<size_t>(b)] = out[0];
  }
  return [bytes](char32_t glyph) -> std::optional<char> {
    const auto b = format::UnicodeToCp437(glyph);
    if (!b || bytes[*b] == 0) return std::nullopt;
    return bytes[*b];
  };
}

// The characters of the locale's single-byte set, for the bytes a terminal in it sends.
SingleByteSet TypedSet() {
  SingleByteSet set{};
  for (int b = 0x80; b < 0x100; ++b) {
    const char in = static_cast<char>(b);
    wchar_t out = 0;
    std::mbstate_t state{};
    if (std::mbrtowc(&out, &in, 1, &state) == 1) set[static_cast<size_t>(b - 0x80)] = static_cast<char32_t>(out);
  }
  return set;
}

std::function<std::string(int)> OneParameter(const char* name) {
  if (Capability(name).empty()) return {};
  return [name](int n) { return Filled(name, n); };
}

// The terminal's strings for its keys, which it sends once in keypad-transmit mode (smkx).
std::map<std::string, std::string> TerminalKeyStrings() {
  std::map<std::string, std::string> out;
  for (const char* name : {"kdch1", "kich1", "khome", "kend", "kpp", "knp", "kcuu1", "kcud1", "kcub1", "kcuf1", "kcbt"})
    if (std::string s = Capability(name); !s.empty()) out[name] = s;
  for (int n = 1; n <= 12; ++n) {
    const std::string name = "kf" + std::to_string(n);
    if (std::string s = Capability(name.c_str()); !s.empty()) out[name] = s;
  }
  return out;
}

// A terminfo string, extended ones (Cs, Cr) included, or empty.
std::string ExtendedString(const char* name) {
  const char* s = tigetstr(const_cast<char*>(name));
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
  return s;
}

ColourCaps TerminalColourCaps() {
  ColourCaps caps;
  if (!ExtendedString("initc").empty() && tigetflag(const_cast<char*>("ccc")) > 0)
    caps.initc = [](int index, int r, int g, int b) {
      const char* filled = tiparm(tigetstr(const_cast<char*>("initc")), index, r, g, b);
      return filled ? std::string(filled) : std::string();
    };
  caps.oc = Capability("oc");
  if (!ExtendedString("Cs").empty())
    caps.cs = [](const std::string& colour) {
      const char* filled = tiparm(tigetstr(const_cast<char*>("Cs")), colour.c_str());
      return filled ? std::string(filled) : std::string();
    };
  caps.cr = Capability("Cr");
  return caps;
}

WireCaps TerminalCaps(int& colours) {
  WireCaps caps;
  caps.cup = [](int row, int column) { return Filled("cup", row, column); };
  caps.hpa = OneParameter("hpa");
  caps.cuf = OneParameter("cuf");
  caps.ech = OneParameter("ech");
  caps.setaf = OneParameter("setaf");
  caps.setab = OneParameter("setab");
  // Colours only through the ANSI colour strings.
  if (!caps.setaf || !caps.setab) colours = 0;
  caps.colours = colours;
  caps.sgr0 = Capability("sgr0");
  caps.bold = Capability("bold");
  caps.reverse = Capability("rev");
  caps.civis = Capability("civis");
  caps.cnorm = Capability("cnorm");
  caps.clear = Capability("clear");
  caps.backColourErase = tigetflag(const_cast<char*>("bce")) > 0;
  caps.autoMargins = tigetflag(const_cast<char*>("am")) > 0;
  caps.newlineGlitch = tigetflag(const_cast<char*>("xenl")) > 0;
  caps.utf8 = g_utf8;
  if (!g_utf8) {
    caps.native = NativeGlyphs();
    caps.acsc = Capability("acsc");
    caps.smacs = Capability("smacs");
    caps.rmacs = Capability("rmacs");
    caps.enter = Capability("enacs");
  }
  caps.height = LINES;
  caps.width = COLS;
  g_leave = caps.sgr0 + caps.cnorm + Capability("rmkx") + LeaveModes();
  return caps;
}

}  // namespace

TerminalHost::TerminalHost(TerminalOptions options) : options_(options) {
  if (g_instance) throw std::logic_error("only one terminal host at a time");
  // Only the character type comes from the environment: numbers and dates keep the program's
  // own forms whatever the user's language.
  // What the terminal shows follows that: UTF-8 only where the locale says the terminal takes it.
  std::setlocale(LC_CTYPE, "");
  g_utf8 = Utf8Locale();
  CheckTerminal();

  if (tcgetattr(STDIN_FILENO, &g_saved.original) != 0)
    throw std::runtime_error(std::string("cannot read the terminal settings: ") + std::strerror(errno));
  if (pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0)
    throw std::runtime_error(std::string("cannot set up the terminal host: ") + std::strerror(errno));
  // Ours before curses starts, so curses leaves them alone.
  InstallSignals();
  // The terminal is asked before curses starts, so it answers while curses reads its entry and
  // makes its windows; the echo goes off first, so the answers never show. Curses takes this
  // mode for the shell's: it is given the one found when the answers are in (TakeAnswers).
  termios quiet = g_saved.original;
  quiet.c_lflag &= static_cast<tcflag_t>(~(ECHO | ICANON));
  quiet.c_cc[VMIN] = 1;
  quiet.c_cc[VTIME] = 0;
  g_saved.quiet = 1;
  tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
  try {
    asked_ = AskTerminal();
  } catch (...) {
    RestoreNormally();
    RemoveSignals();
    close(g_wake[0]);
    close(g_wake[1]);
    g_wake[0] = g_wake[1] = -1;
    throw;
  }
  g_screen = newterm(nullptr, stdout, stdin);
  if (g_screen == nullptr) {
    RestoreNormally();
    RemoveSignals();
    close(g_wake[0]);
    close(g_wake[1]);
    g_wake[0] = g_wake[1] = -1;
    throw std::runtime_error("the terminal could not be started");
  }
  g_saved.active = 1;
  set_term(g_screen);
  g_instance = true;
  if (!g_atexitDone) {
    std::atexit(&RestoreNormally);
    g_atexitDone = true;
  }
  g_previousTerminate = std::set_terminate(&OnTerminate);

  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  // Curses must not stop drawing because keys are waiting: it never reads them, we do.
  typeahead(-1);
  leaveok(stdscr, FALSE);
  // Ctrl+S and Ctrl+Q are keys of the program, not flow control.
  termios mode{};
  if (tcgetattr(STDIN_FILENO, &mode) == 0) {
    mode.c_iflag &= static_cast<tcflag_t>(~(IXON | IXOFF));
    tcsetattr(STDIN_FILENO, TCSANOW, &mode);
    def_prog_mode();
  }
  try {
    // The answers are awaited before the first screen is drawn (TakeAnswers).
    if (has_colors()) {
      start_color();
      colours_ = COLORS >= 16 ? 16 : 8;
    }
    if (!g_utf8) decoder_ = KeyDecoder(TypedSet());
    decoder_.UseTerminalKeys(TerminalKeyStrings());
    WireCaps caps = TerminalCaps(colours_);
    colourStrings_ = Colours(TerminalColourCaps(), colours_, options_.keepPalette);
    keypadOn_ = Capability("smkx");
    wire_ = std::make_unique<WireEncoder>(std::move(caps));
  } catch (...) {
    Shutdown();
    throw;
  }
}

void TerminalHost::TakeAnswers() {
  if (!asked_) return;
  const Asked asked = *asked_;
  asked_.reset();
  AwaitAnswers(asked);
  // The shell's mode for curses (its Ctrl+Z and its end give it back), now that nothing echoes.
  termios running{};
  if (tcgetattr(STDIN_FILENO, &running) == 0) {
    tcsetattr(STDIN_FILENO, TCSANOW, &g_saved.original);
    def_shell_mode();
    tcsetattr(STDIN_FILENO, TCSANOW, &running);
  }
  SetModes();
  g_resized = 1;  // take the size at the first draw
}

// Asks for the state of Meta-sends-Escape and, in a window smaller than the screen, for a
// larger window.
TerminalHost::Asked TerminalHost::AskTerminal() {
  // The Linux console has no such mode and reads the request's "$" as its end, printing the "p".
  const char* term = std::getenv("TERM");
  const bool asks = !(term && std::string_view(term).starts_with("linux"));
  std::string ask = asks ? MetaStateQuery() : std::string();
  std::optional<WindowSize> grown;
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    const WindowSize found{ws.ws_row, ws.ws_col};
    grown = GrownSize(found, {kMinRows, kMinColumns});
    if (grown) {
      ask += SizeRequest(*grown);
      const std::string back = SizeRequest(found);
      g_saved.sizeBackLength = std::min(back.size(), sizeof g_saved.sizeBack);
      std::memcpy(g_saved.sizeBack, back.data(), g_saved.sizeBackLength);
      g_saved.giveSizeBack = 1;
    }
  }
  DrainWake();
  g_resized = 0;
  if (!WriteAll(ask)) TerminalGone();
  return {asks, grown, NowMs()};
}

// Waits a moment for the answers to what AskTerminal asked. Keys typed meanwhile are kept for later.
void TerminalHost::AwaitAnswers(const Asked& asked) {
  const bool asks = asked.mode;
  const std::optional<WindowSize>& grown = asked.grown;
  const int64_t start = asked.atMs;
  winsize ws{};
  KeyDecoder answers;
  for (;;) {
    terminal_signals::ServePending(&RestoreNormally);
    const int64_t now = NowMs();
    while (answers.Next(now)) {
    }
    // The key loop may have read them already, into the key decoder.
    const bool answered = !asks || answers.ModeReported(kMetaSendsEscapeMode) || answers.AttributesReported() ||
                          decoder_.ModeReported(kMetaSendsEscapeMode) || decoder_.AttributesReported();
    bool grew = !grown;
    if (grown && g_resized && ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0)
      grew = ws.ws_row >= grown->rows && ws.ws_col >= grown->cols;
    int64_t until = start;
    if (!answered) until = std::max<int64_t>(until, start + kAnswerWaitMs);
    if (!grew) until = std::max<int64_t>(until, start + kGrowWaitMs);
    if (now >= until) break;
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {g_wake[0], POLLIN, 0}};
    if (poll(fds, 2, static_cast<int>(until - now)) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[1].revents & POLLIN) DrainWake();
    if (fds[0].revents & POLLIN) {
      char buffer[256];
      const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
      if (got > 0) {
        const std::string_view bytes(buffer, static_cast<size_t>(got));
        answers.Feed(bytes, NowMs());
        decoder_.Feed(bytes, NowMs());
      } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
        TerminalGone();
      }
    } else if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
      TerminalGone();
    }
  }
  const std::optional<int> reported = answers.ModeReported(kMetaSendsEscapeMode);
  meta_ = ModeFromReport(reported ? reported : decoder_.ModeReported(kMetaSendsEscapeMode));
  // From now on a resize is the user's, and the window keeps the size the user gave it.
  g_saved.sizeSettled = 1;
}

// The modes the program runs in, and what gives them back at every way out.
void TerminalHost::SetModes() {
  wire_->SetEnter(wire_->caps().enter + keypadOn_ + MetaWhileRunning(meta_) + colourStrings_.enter);
  g_leaveExtra = MetaAtEnd(meta_) + colourStrings_.leave;
  SetRestore(g_restoreBase + g_leaveExtra + Capability("rmcup"));
}

// An answer to the mode request that came after the wait for it.
void TerminalHost::TakeLateAnswer() {
  if (meta_ != ModeState::unknown) return;
  const ModeState late = ModeFromReport(decoder_.ModeReported(kMetaSendsEscapeMode));
  if (late == ModeState::unknown) return;
  meta_ = late;
  SetModes();
  if (!WriteAll(MetaWhileRunning(meta_))) TerminalGone();
}

TerminalHost::~TerminalHost() { Shutdown(); }

void TerminalHost::Shutdown() {
  RestoreNormally();
  std::set_terminate(g_previousTerminate);
  RemoveSignals();
  if (g_screen) {
    delscreen(g_screen);
    g_screen = nullptr;
  }
  close(g_wake[0]);
  close(g_wake[1]);
  g_wake[0] = g_wake[1] = -1;
  g_instance = false;
}

int64_t TerminalHost::NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::tm TerminalHost::LocalTime() {
  const std::time_t now = std::time(nullptr);
  std::tm out{};
  localtime_r(&now, &out);
  return out;
}

void TerminalHost::Bell() { beep(); }

bool TerminalHost::BlinkPhase() { return (NowMs() / kBlinkHalfPeriodMs) % 2 == 0; }

void TerminalHost::Present(const Screen& screen) {
  terminal_signals::ServePending(&RestoreNormally);
  // A polling loop presents the same screen over and over: nothing to work out then.
  if (&screen == lastScreen_ && screen.generation() == lastGeneration_ && !g_resized && shown_ &&
      (!blinking_ || BlinkPhase() == phase_))
    return;
  lastScreen_ = &screen;
  lastGeneration_ = screen.generation();
  source_ = Compose(screen);
  blinking_ = source_.HasBlink();
  TakeAnswers();
  CheckResize();
  Draw();
}

void TerminalHost::CheckResize() {
  if (!g_resized) return;
  g_resized = 0;
  DrainWake();
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) resize_term(ws.ws_row, ws.ws_col);
  rows_ = LINES;
  columns_ = COLS;
  tooSmall_ = rows_ < kMinRows || columns_ < kMinColumns;
  originRow_ = tooSmall_ ? 0 : (rows_ - kRows) / 2;
  originColumn_ = tooSmall_ ? 0 : (columns_ - kMaxColumns) / 2;
  shown_.reset();
  messageShown_ = false;
  wire_->Resize(rows_, columns_);
}

void TerminalHost::Draw() {
  if (!cursesStarted_) {
    // Curses switches to the program's screen and modes at its first refresh; the drawing is ours.
    refresh();
    cursesStarted_ = true;
  }
  if (tooSmall_) {
    if (!messageShown_) DrawTooSmall();
    return;
  }
  phase_ = BlinkPhase();
  const Frame target = WithBlink(source_, phase_);
  const bool all = !shown_ || shown_->border != target.border;
  if (!all && *shown_ == target) return;
  if (!WriteAll(all ? wire_->Full(target, originRow_, originColumn_)
                    : wire_->Update(*shown_, target, originRow_, originColumn_)))
    TerminalGone();
  shown_ = target;
}

void TerminalHost::DrawTooSmall() {
  const std::string message[] = {
      "This terminal is too small for talvena.",
      "It needs " + std::to_string(kMinColumns) + " columns and " + std::to_string(kMinRows) + " rows;",
      "it has " + std::to_string(columns_) + " columns and " + std::to_string(rows_) + " rows.",
      "Please make the window larger.",
  };
  if (!WriteAll(wire_->Message(message, static_cast<int>(std::size(message))))) TerminalGone();
  messageShown_ = true;
}

void TerminalHost::Refresh() {
  // Nothing to draw before the first screen is presented (it takes the answers then).
  if (asked_) return;
  TakeLateAnswer();
  CheckResize();
  if (tooSmall_ || !shown_ || (blinking_ && BlinkPhase() != phase_)) Draw();
}

int TerminalHost::WaitMs(int64_t now, std::optional<int64_t> until) const {
  int64_t wait = until ? std::max<int64_t>(0, *until - now) : -1;
  auto limit = [&wait](int64_t ms) { wait = wait < 0 ? ms : std::min(wait, ms); };
  if (!tooSmall_ && blinking_) limit(kBlinkHalfPeriodMs - now % kBlinkHalfPeriodMs);
  return static_cast<int>(std::min<int64_t>(wait, 60'000));
}

std::optional<KeyEvent> TerminalHost::NextKey(int timeoutMs) {
  const int64_t start = NowMs();
  const std::optional<int64_t> until = timeoutMs < 0 ? std::nullopt : std::optional<int64_t>(start + timeoutMs);
  for (bool first = true;; first = false) {
    terminal_signals::ServePending(&RestoreNormally);
    Refresh();
    const int64_t now = NowMs();
    while (auto key = decoder_.Next(now)) {
      // While the screen cannot be seen no key is taken; nor is a character the PC cannot type.
      if (tooSmall_ || key->refused) {
        beep();
        continue;
      }
      return key->event;
    }
    if (!first && until && now >= *until) return std::nullopt;
    int wait = WaitMs(now, until);
    if (auto deadline = decoder_.Deadline()) {
      const int pending = static_cast<int>(std::max<int64_t>(0, *deadline - now));
      wait = wait < 0 ? pending : std::min(wait, pending);
    }
    ReadInput(wait);
  }
}

std::optional<KeyEvent> TerminalHost::TypedAhead() {
  const int64_t now = NowMs();
  if (decoder_.Empty() && now - lastTypedAheadMs_ < kTypedAheadEveryMs) return std::nullopt;
  lastTypedAheadMs_ = now;
  return NextKey(0);
}

void TerminalHost::ReadInput(int waitMs) {
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {g_wake[0], POLLIN, 0}};
  const int n = poll(fds, 2, waitMs);
  if (n < 0) {
    if (errno == EINTR) return;
    throw std::runtime_error(std::string("waiting for the keyboard failed: ") + std::strerror(errno));
  }
  if (fds[0].revents & POLLIN) {
    char buffer[256];
    const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
    if (got > 0) {
      decoder_.Feed(std::string_view(buffer, static_cast<size_t>(got)), NowMs());
      return;
    }
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return;
    TerminalGone();
  }
  if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) TerminalGone();
}

void TerminalHost::Idle(int ms) {
  const int64_t until = NowMs() + ms;
  for (;;) {
    terminal_signals::ServePending(&RestoreNormally);
    Refresh();
    const int64_t now = NowMs();
    if (now >= until) return;
    // Keys typed meanwhile stay with the terminal until the next read.
    pollfd wake{g_wake[0], POLLIN, 0};
    poll(&wake, 1, WaitMs(now, until));
  }
}

void TerminalHost::Tone(int hz, int ms) {
  if (!speaker_.Tone(hz, ms)) Idle(ms);
}

void TerminalHost::Rest(int ms) { Idle(ms); }

}  // namespace console
