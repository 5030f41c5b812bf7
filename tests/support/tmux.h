#pragma once
// Drives a program in a tmux pane as a user would: keys sent the way a keyboard sends them, and the
// pane's text and colours read back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/shell.h"

namespace testing_support {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

inline bool HaveTmux() { return Shell("command -v tmux").status == 0; }

// A final line break adds no empty line, but empty lines between others are kept: "a\n\nb\n" gives
// three.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// One pane cell as tmux reports it with its colours (terminal colour numbers, -1 default).
struct PaneCell {
  std::string glyph;
  int fg = -1;
  int bg = -1;
  bool bold = false;
};

// Follows the SGR sequences of `capture-pane -e` along one line.
inline std::vector<PaneCell> ParseColouredLine(const std::string& line) {
  std::vector<PaneCell> cells;
  // Holds the colours in force and no glyph; each character copies it.
  PaneCell state;
  for (size_t i = 0; i < line.size();) {
    if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
      const size_t end = line.find('m', i);
      // A sequence cut short ends the parse, and the cells read so far are returned.
      if (end == std::string::npos) break;
      std::vector<int> params;
      std::istringstream in(line.substr(i + 2, end - i - 2));
      for (std::string p; std::getline(in, p, ';');) params.push_back(p.empty() ? 0 : std::stoi(p));
      // A sequence without parameters means a reset, the same as 0.
      if (params.empty()) params.push_back(0);
      // "1;31;48;5;236" gives bold, foreground 1 and background 236. The bright codes map to 8 to
      // 15, so 97 becomes 15.
      for (size_t k = 0; k < params.size(); ++k) {
        const int v = params[k];
        if (v == 0) state = PaneCell{};
        else if (v == 1) state.bold = true;
        else if (v == 22) state.bold = false;
        else if (v >= 30 && v <= 37) state.fg = v - 30;
        else if (v >= 90 && v <= 97) state.fg = v - 90 + 8;
        else if (v == 39) state.fg = -1;
        else if (v >= 40 && v <= 47) state.bg = v - 40;
        else if (v >= 100 && v <= 107) state.bg = v - 100 + 8;
        else if (v == 49) state.bg = -1;
        else if ((v == 38 || v == 48) && k + 2 < params.size() && params[k + 1] == 5) {
          (v == 38 ? state.fg : state.bg) = params[k + 2];
          // Steps over the 5 and the colour number, or they would be read as codes of their own:
          // in "38;5;31" the 31 would set the foreground to 1.
          k += 2;
        }
      }
      i = end + 1;
      continue;
    }
    // The first byte of a UTF-8 character tells its length, so a box character of three bytes
    // makes one cell.
    size_t len = 1;
    const auto c = static_cast<unsigned char>(line[i]);
    if (c >= 0xF0) len = 4;
    else if (c >= 0xE0) len = 3;
    else if (c >= 0xC0) len = 2;
    PaneCell cell = state;
    cell.glyph = line.substr(i, len);
    cells.push_back(cell);
    i += len;
  }
  return cells;
}

class Tmux {
 public:
  Tmux(int width, int height) {
    static int count = 0;
    // The process id separates test programs running side by side, the counter the objects within
    // one.
    socket_ = "talvena-test-" + std::to_string(getpid()) + "-" + std::to_string(++count);
    dir_ = fs::temp_directory_path() / socket_;
    fs::create_directories(dir_);
    // LC_ALL is emptied because it would override LANG, and the pane needs UTF-8.
    const Result r = Tmux::Do("new-session -d -x " + std::to_string(width) + " -y " + std::to_string(height) +
                              " -s t -e LANG=C.UTF-8 -e LC_ALL= sh");
    started_ = r.status == 0;
    // This marks the test as failed but does not leave it, so callers check started() before going
    // on.
    if (!started_) ADD_FAILURE() << "tmux did not start: " << r.out;
  }
  ~Tmux() {
    // The server goes first, so that it is told to end before the directory is removed.
    Do("kill-server");
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  // The socket name keeps this server apart from a user's own, and the empty configuration keeps
  // personal settings out.
  Result Do(const std::string& args) const { return Shell("tmux -L " + socket_ + " -f /dev/null " + args); }

  // A command line typed into the pane's shell.
  void Type(const std::string& line) const {
    // With -l a text such as "Enter" is typed as letters, not pressed as a key; the -- lets it
    // begin with a dash.
    Do("send-keys -t t -l -- " + Quote(line));
    Do("send-keys -t t Enter");
  }
  // Not quoted, so that several key names separated by spaces can be sent at once, as in "C-c
  // Enter".
  void Keys(const std::string& keys) const { Do("send-keys -t t " + keys); }
  void Literal(const std::string& text) const { Do("send-keys -t t -l -- " + Quote(text)); }

  std::string Capture() const { return Do("capture-pane -p -t t").out; }
  std::vector<std::string> CaptureLines() const { return Lines(Capture()); }
  // -N keeps trailing spaces, so coloured blanks at the end of a line still count as cells.
  std::vector<std::string> ColouredLines() const { return Lines(Do("capture-pane -p -e -N -t t").out); }
  std::string Format(const std::string& f) const {
    std::string s = Do("display -p -t t " + Quote(f)).out;
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
  }

  // Waits until the pane text satisfies the test; fails the test (and says what was shown) if not.
  bool WaitFor(const std::function<bool(const std::string&)>& test, const std::string& what,
               std::chrono::milliseconds limit = 10s) const {
    const auto end = std::chrono::steady_clock::now() + limit;
    std::string shown;
    while (std::chrono::steady_clock::now() < end) {
      shown = Capture();
      if (test(shown)) return true;
      std::this_thread::sleep_for(30ms);
    }
    // The failure is not fatal; callers use the returned false to stop early.
    ADD_FAILURE() << "waited in vain for " << what << "; the pane shows:\n" << shown;
    return false;
  }
  // Text that wraps at the pane's edge is not found, since a line break splits it in the capture.
  bool WaitForText(const std::string& text, std::chrono::milliseconds limit = 10s) const {
    return WaitFor([&](const std::string& s) { return s.find(text) != std::string::npos; }, "\"" + text + "\"",
                   limit);
  }

  // Keys as a script, one step at a time: "~text" waits for the text, "<Key>" presses a key as tmux
  // names it, anything else is typed. `pause` follows each key. False (the failure reported, with
  // the pane) at the first wait in vain.
  bool Play(const std::vector<std::string>& steps, std::chrono::milliseconds pause = 0ms) const {
    for (const std::string& step : steps) {
      if (step.starts_with("~")) {
        if (!WaitForText(step.substr(1))) return false;
        continue;
      }
      if (step.starts_with("<") && step.ends_with(">") && step.size() > 2) Keys(step.substr(1, step.size() - 2));
      else Literal(step);
      if (pause > 0ms) std::this_thread::sleep_for(pause);
    }
    return true;
  }

  fs::path dir() const { return dir_; }
  bool started() const { return started_; }

 private:
  std::string socket_;
  fs::path dir_;
  bool started_ = false;
};

// Removes spaces only; a line of blanks becomes empty.
inline std::string RightTrimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace testing_support
