#pragma once
// The plot and table windows of the array library, as the library sees them. The layer that
// owns the windows implements this interface (each window on a thread of its own, kept in the
// project's lists) and registers it. Every call hands over deep copies made on the calling
// thread, so a window never reads a value that a script may change or remove.
#include "platform/String.h"
#include "sdk/varix/Varix.h"

#include <vector>

class CQMRProject;

// Chart kinds of the plot window.
enum class VarixPlotKind {
  Plot = 0,
  Stem = 1,
  Histogram = 2,
  Contour = 3,
  Scatter = 4,
  Stair = 5,
  Area = 6
};

class IVarixWindows {
public:
  virtual ~IVarixWindows() = default;
  // Opens a chart of the kind over the series (x1, y1, x2, y2 ... for pairs, one value for the
  // one-value forms and Contour), with the names of the accepted triples or Contour's name.
  virtual void CreatePlotThread(CQMRProject *project, std::vector<Varix> series,
                                std::vector<CString> names, VarixPlotKind kind) = 0;
  // Opens a table window over the values.
  virtual void CreateMathTableThread(CQMRProject *project, std::vector<Varix> tables) = 0;
};

// The windows that the layer above registers (null: none, and the functions open nothing);
// returns the previous ones.
IVarixWindows *SetVarixWindows(IVarixWindows *windows);
