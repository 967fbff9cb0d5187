/*
 * Finds a property grid's rows in a screenshot without knowing its layout. GridRows scans pixel
 * columns from right to left, splits each into runs of one colour and keeps the column that gives
 * the most rows of one height. Category then looks up a heading's index in that list.
 */
#include "tests/roads/PropertyGrid.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace qm::road {

std::vector<GridRow> GridRows(const Screenshot &shot, const Rect &area, bool dark) {
  std::vector<GridRow> best;
  for (int x = area.x + area.width - 3; x > area.x; --x) {
    struct Run {
      int y, height;
      Rgb colour;
    };
    std::vector<Run> runs;
    for (int y = area.y; y < area.y + area.height;) {
      int end = y;
      while (end < area.y + area.height && shot.At(x, end) == shot.At(x, y))
        ++end;
      // Thin runs, such as lines and pieces of letters, and tall empty ground are dropped here.
      if (end - y >= 12 && end - y <= 40)
        runs.push_back({y, end - y, shot.At(x, y)});
      y = end;
    }
    if (runs.size() < 4)
      continue;
    std::map<Rgb, int> colours;
    std::vector<int> heights;
    for (const Run &run : runs) {
      ++colours[run.colour];
      heights.push_back(run.height);
    }
    std::sort(heights.begin(), heights.end());
    // The median keeps one odd run from setting the row height: 20, 20, 20, 35 gives 20.
    const int height = heights[heights.size() / 2];
    const Rgb common =
        std::max_element(colours.begin(), colours.end(), [](const auto &a, const auto &b) {
          return a.second < b.second;
        })->first;
    // Here 0x505050 is a category in a dark grid unless it is the commonest colour.
    const auto category = [&](Rgb colour) {
      const int r = int(colour >> 16 & 0xFF), g = int(colour >> 8 & 0xFF), b = int(colour & 0xFF);
      if (dark)
        return colour != common && r == g && g == b && r < 128;
      // The toolkit's light grey is a little warm.
      return colour != common && std::max({r, g, b}) - std::min({r, g, b}) <= 6 && r > 128 &&
             r < 250;
    };
    // A light grid draws lines between its rows, of its categories' colour: a category's run
    // takes in the lines above and below it.
    const int slack = dark ? 1 : 3;
    std::vector<GridRow> rows;
    // A column with more than four colours gives no rows at all.
    for (const Run &run : runs)
      if (std::abs(run.height - height) <= slack && colours.size() <= 4)
        rows.push_back({run.y, run.height, category(run.colour)});
    // On a tie the column further right stays.
    if (rows.size() > best.size())
      best = rows;
  }
  return best;
}

int Category(const std::vector<GridRow> &rows, int nth) {
  // nth counts down on category rows only: for flags true, false, true and nth 1 the result is 2.
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i].category && nth-- == 0)
      return int(i);
  return -1;
}

} // namespace qm::road
