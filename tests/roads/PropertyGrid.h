#pragma once
// A property grid as the screen shows it (the properties pane's, a dialog's): its rows found by
// their colours, as a person tells the rows and their group headings apart.
#include "tests/roads/Screenshot.h"

#include <vector>

namespace qm::road {

// One row of a property grid.
struct GridRow {
  int y, height;
  bool category;
};

// The rows of a property grid within the area: runs of one colour, of the row height, down a
// column that no text crosses; the category rows are those of a grey other than the common
// row colour, a dark one in a dark grid (the properties pane), a light one in a light grid (a
// dialog's), where a picked row's editor white is no category.
std::vector<GridRow> GridRows(const Screenshot &shot, const Rect &area, bool dark);

// The index of the nth category row (from 0), or -1.
int Category(const std::vector<GridRow> &rows, int nth);

} // namespace qm::road
