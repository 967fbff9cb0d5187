/*
 * Generates a page as SVG text and hands it over as a loaded CSvgHandler. PageText takes its
 * positions and colours from one generator with a fixed seed, so repeated runs draw the same
 * scene. BenchPage passes that text through a temporary file, which is removed once loaded.
 */
#pragma once
// The render engine benchmarks' page: 10 000 shapes (lines with arrow heads, solid and
// gradient ellipses) in 100 rotated groups, filling 1920x1080, read from a page file.
#include "platform/String.h"
#include "platform/Utf.h"
#include "sdk/svg/SvgHandler.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace qm::bench {

inline constexpr int kGroups = 100;
inline constexpr int kShapesPerGroup = 100;
// PageText repeats these two numbers as literals in its svg tag, so they must change together.
inline constexpr std::uint32_t kWidth = 1920, kHeight = 1080;

// The page as a file: groups turned about their centres, each with lines and ellipses.
inline std::string PageText() {
  std::string s =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg width=\"1920\" height=\"1080\">\n";
  std::uint32_t seed = 2026;
  // Unsigned overflow wraps, which the generator relies on. The upper 16 bits give 0 to 65535,
  // never negative, and the remainder gives 0 to 999.
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return int(seed >> 16) % 1000;
  };
  for (int g = 0; g < kGroups; ++g) {
    // Ten groups to a row: g = 37 is column 7, row 3, hence x 1350 and y 325.
    const int gx = (g % 10) * 190 + 20, gy = (g / 10) * 105 + 10;
    s += "<g transform=\"translate(" + std::to_string(gx) + "," + std::to_string(gy) + ") rotate(" +
         std::to_string(g * 7 % 360) + ") scale(1,1)\" pg-xcenter=\"80\" pg-ycenter=\"45\">\n";
    for (int i = 0; i < kShapesPerGroup; ++i) {
      const int x = next() % 160, y = next() % 90;
      const std::string colour = "rgb(" + std::to_string(next() % 256) + "," +
                                 std::to_string(next() % 256) + "," + std::to_string(next() % 256) +
                                 ")";
      // Even shapes are lines and odd ones ellipses. Every second ellipse has a gradient, so a
      // group holds 50 lines and 25 ellipses of each sort.
      if (i % 2 == 0) {
        s += "<line x1=\"" + std::to_string(x) + "\" y1=\"" + std::to_string(y) + "\" x2=\"" +
             std::to_string(x + 20) + "\" y2=\"" + std::to_string(y + 8) + "\" stroke=\"" + colour +
             "\" pg-end-arrow-type=\"arrow\" pg-end-arrow-size=\"4\"/>\n";
      } else {
        s += "<ellipse cx=\"" + std::to_string(x) + "\" cy=\"" + std::to_string(y) +
             "\" rx=\"8\" ry=\"5\" fill=\"" + colour + "\" stroke=\"rgb(0,0,0)\"" +
             (i % 4 == 1 ? " gradient=\"true\"" : "") + "/>\n";
      }
    }
    s += "</g>\n";
  }
  return s + "</svg>\n";
}

struct BenchPage {
  CSvgHandler page;
  BenchPage() {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / "qm_render_bench.svg";
    std::ofstream(file, std::ios::binary) << PageText();
    page.LoadSvgFile(qm::FromUtf8(file.string()), ProjectFileKind::Picture);
    std::filesystem::remove(file);
  }
};

} // namespace qm::bench
