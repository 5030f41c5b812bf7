#pragma once
// The class page as a browser draws it: headless Chromium started the one careful way, its
// pictures read back with libpng, and the chart's grey bars found in them.
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/files.h"

namespace cli_testing {

inline constexpr const char* kChromium = "/usr/bin/chromium";

// Runs Chromium headless on `page` with `what` ("--screenshot=... --window-size=...", or
// "--print-to-pdf=..."), a fresh profile in `dir`. Empty on success, else Chromium's own log.
inline std::string RunChromium(const std::filesystem::path& dir, const std::filesystem::path& page,
                               const std::string& what) {
  const std::filesystem::path log = dir / "chromium.log";
  static int profiles = 0;
  const std::filesystem::path profile = dir / ("profile" + std::to_string(++profiles));
  // Root has no sandbox; the timeout keeps a stuck browser from the test budget.
  std::string command = "timeout 60 " + std::string(kChromium) +
                        " --headless --disable-gpu --no-first-run --disable-background-networking"
                        " --disable-component-update --disable-sync --disable-dev-shm-usage"
                        " --hide-scrollbars --user-data-dir=" + profile.string();
  if (::geteuid() == 0) command += " --no-sandbox";
  command += " " + what + " file://" + page.string() + " > " + log.string() + " 2>&1";
  if (std::system(command.c_str()) == 0) return {};
  const std::string said = console::ReadFile(log);
  return said.empty() ? "chromium failed" : said;
}

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  const uint8_t* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

inline std::optional<Image> ReadPng(const std::filesystem::path& path) {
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

// Where the bars' grey (#777) stands, and each bar's height in pixels from left to right. Grey
// counts only in runs of at least `minRun` pixels across: the edges of letters are grey too,
// but never that wide.
struct Bars {
  int top = 0, bottom = -1, left = 0, right = -1;
  std::vector<int> heights;
};

inline bool BarGrey(const uint8_t* p) {
  return std::abs(p[0] - 0x77) < 6 && std::abs(p[1] - 0x77) < 6 && std::abs(p[2] - 0x77) < 6;
}

inline Bars FindBars(const Image& image, int minRun = 10) {
  auto grey = [&](int x, int y) { return BarGrey(image.At(x, y)); };
  std::vector<uint8_t> mask(static_cast<size_t>(image.width) * image.height, 0);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width;) {
      int end = x;
      while (end < image.width && grey(end, y)) ++end;
      if (end - x >= minRun)
        for (int k = x; k < end; ++k) mask[static_cast<size_t>(y) * image.width + k] = 1;
      x = std::max(end, x + 1);
    }
  }
  auto isBar = [&](int x, int y) { return mask[static_cast<size_t>(y) * image.width + x] != 0; };
  Bars bars{image.height, -1, image.width, -1, {}};
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (isBar(x, y)) {
        bars.top = std::min(bars.top, y), bars.bottom = std::max(bars.bottom, y);
        bars.left = std::min(bars.left, x), bars.right = std::max(bars.right, x);
      }
  bool inBar = false;
  for (int x = bars.left; x <= bars.right; ++x) {
    int h = 0;
    for (int y = bars.top; y <= bars.bottom; ++y) h += isBar(x, y);
    if (h > 0 && !inBar) bars.heights.push_back(h);
    if (h > 0) bars.heights.back() = std::max(bars.heights.back(), h);
    inBar = h > 0;
  }
  return bars;
}

}  // namespace cli_testing
