// A small program on the real terminal host, driven by the terminal tests under tmux: it draws a
// double-line box, coloured and blinking text and every control byte's glyph, shows the last key
// it decoded, and leaves in the ways a program can leave.
//   q quit normally      w switch between 80 and 40 columns     b bell     t a short tone
//   p busy for a second, gathering the keys typed meanwhile as the console's steps do
//   e an exception caught in main    x one nobody catches    a abort()    s SIGSEGV
// With --keep-terminal-colours it leaves the palette alone. With --hook FILE it sets an ending hook that writes the signal's number to FILE and says so on
// standard error.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include "console/screen.h"
#include "console/terminal/signals.h"
#include "console/terminal/terminal.h"

namespace {

void At(console::Screen& s, int row, int column, int fg, int bg, const std::string& text) {
  s.Locate(row, column);
  s.SetColor(fg, bg);
  s.Write(text);
}

void Draw80(console::Screen& s, const std::string& lastKey, int keys, const std::string& typedAhead) {
  s.SetColor(7, 0, 0);
  s.ClearScreen();
  const std::string horizontal(20, static_cast<char>(205));
  At(s, 2, 3, 15, 1, std::string(1, static_cast<char>(201)) + horizontal + static_cast<char>(187));
  At(s, 3, 3, 15, 1, std::string(1, static_cast<char>(186)) + "   TERMINAL  DEMO   " + static_cast<char>(186));
  At(s, 4, 3, 15, 1, std::string(1, static_cast<char>(200)) + horizontal + static_cast<char>(188));
  At(s, 6, 3, 14, 1, "YELLOW ON BLUE");
  At(s, 6, 20, 4, 0, "RED");
  At(s, 6, 25, 1, 7, "BLUE ON GREY");
  std::string controls;
  for (int b = 1; b < 32; ++b) controls.push_back(static_cast<char>(b));
  controls.push_back(static_cast<char>(127));
  At(s, 8, 3, 7, 0, controls);
  At(s, 10, 3, 30, 0, "BLINKING");
  At(s, 12, 3, 7, 0, "Last key: " + lastKey);
  At(s, 13, 3, 7, 0, "Keys: " + std::to_string(keys));
  At(s, 14, 3, 7, 0, "Typed ahead: " + typedAhead);
  At(s, 25, 1, 7, 0, "q quit  w width  b bell  t tone  e/x throw  a abort  s segv");
  s.Locate(12, 13, true);
}

void Draw40(console::Screen& s) {
  s.SetColor(7, 0, 3);
  s.ClearScreen();
  At(s, 1, 1, 14, 0, "FORTY");
  At(s, 2, 36, 7, 0, "EDGE");
  s.Locate(3, 1, false);
}

std::string Describe(const console::KeyEvent& k) {
  char text[64];
  std::snprintf(text, sizeof text, "ch=%02X scan=%02X key=%02X held=%02X", k.ch, k.scan, k.key, k.held);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const char* pidFile = nullptr;
  const char* hookFile = nullptr;
  console::TerminalOptions options;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--keep-terminal-colours") == 0) options.keepPalette = true;
    if (std::strcmp(argv[i], "--pidfile") == 0 && i + 1 < argc) pidFile = argv[++i];
    if (std::strcmp(argv[i], "--hook") == 0 && i + 1 < argc) hookFile = argv[++i];
  }
  if (hookFile) {
    console::SetEndingHook([path = std::string(hookFile)](int sig) {
      if (FILE* f = std::fopen(path.c_str(), "w")) {
        std::fprintf(f, "hook ran for signal %d\n", sig);
        std::fclose(f);
      }
      std::fprintf(stderr, "demo: ending on signal %d\n", sig);
    });
  }
  if (pidFile) {
    if (FILE* f = std::fopen(pidFile, "w")) {
      std::fprintf(f, "%d\n", static_cast<int>(getpid()));
      std::fclose(f);
    }
  }
  try {
    console::TerminalHost host(options);
    console::Screen screen;
    std::string lastKey = "none";
    std::string typedAhead;
    int keys = 0;
    bool forty = false;
    for (;;) {
      if (forty)
        Draw40(screen);
      else
        Draw80(screen, lastKey, keys, typedAhead);
      host.Present(screen);
      const auto key = host.NextKey(-1);
      if (!key) continue;
      ++keys;
      lastKey = Describe(*key);
      switch (key->ch) {
        case 'q':
          return 0;
        case 'w':
          forty = !forty;
          screen.SetWidth(forty ? 40 : 80);
          break;
        case 'b':
          host.Bell();
          break;
        case 't':
          host.Tone(440, 100);
          break;
        case 'p': {
          typedAhead.clear();
          const int64_t end = host.NowMs() + 1000;
          while (host.NowMs() < end)
            if (auto k = host.TypedAhead()) typedAhead.push_back(static_cast<char>(k->ch));
          typedAhead += "|";
          break;
        }
        case 'e':
          throw std::runtime_error("caught in main");
        case 'x':
          throw std::logic_error("nobody catches this");
        case 'a':
          std::abort();
        case 's':
          std::raise(SIGSEGV);
          break;
        default:
          break;
      }
    }
  } catch (const std::runtime_error& e) {
    // The host is gone by now, so the message lands on the restored terminal.
    std::fprintf(stderr, "demo: %s\n", e.what());
    return 2;
  }
}
