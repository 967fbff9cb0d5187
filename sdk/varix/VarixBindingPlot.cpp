// The "varix" entries that show values in chart and table windows: they check their
// arguments, copy the accepted values and hand the copies to the registered windows.
#include "sdk/varix/VarixBinding.h"

#include "sdk/project/ActiveProject.h"
#include "sdk/varix/VarixReport.h"
#include "sdk/varix/VarixTable.h"
#include "sdk/varix/VarixWindows.h"

#include <atomic>

namespace {

std::atomic<IVarixWindows *> g_windows{nullptr};

constexpr const char16_t *kNotVarix = u"error : input data is not varix.";

// Which forms besides the triples a chart accepts.
enum class Forms {
  PairOrOne, // (x, y) or (y)
  PairOnly,  // (x, y)
};

struct Chart {
  VarixPlotKind kind;
  Forms forms;
  const char16_t *shapeText;
};

void OpenPlot(std::vector<Varix> series, std::vector<CString> names, VarixPlotKind kind) {
  if (IVarixWindows *windows = g_windows.load())
    windows->CreatePlotThread(GetActiveProject(), std::move(series), std::move(names), kind);
}

// Triples (x, y, name): a triple of other kinds or with a null handle is skipped silently,
// one that is no live value or whose shapes differ with a report. The window opens always.
void Triples(VarixCall &call, const Chart &chart) {
  std::vector<Varix> series;
  std::vector<CString> names;
  for (int first = 1; first + 2 <= call.Count(); first += 3) {
    if (!call.IsLight(first) || !call.IsLight(first + 1) || !call.IsText(first + 2))
      continue;
    const CString name = call.Text(first + 2);
    const VarixCall::Handle x = call.Classify(first), y = call.Classify(first + 1);
    if (x == VarixCall::Handle::Null || y == VarixCall::Handle::Null)
      continue;
    if (x != VarixCall::Handle::Live || y != VarixCall::Handle::Live) {
      ReportVarixMessage(kNotVarix);
      continue;
    }
    if (!SameShape(call.Get(first), call.Get(first + 1))) {
      ReportVarixMessage(chart.shapeText);
      continue;
    }
    series.push_back(*call.Get(first));
    series.push_back(*call.Get(first + 1));
    names.push_back(name);
  }
  OpenPlot(std::move(series), std::move(names), chart.kind);
}

// (x, y) of Plot: any failure still opens an empty chart.
void PlotPair(VarixCall &call, const Chart &chart) {
  std::vector<Varix> series;
  const VarixCall::Handle x = call.Classify(1), y = call.Classify(2);
  const auto present = [](VarixCall::Handle h) {
    return h == VarixCall::Handle::Live || h == VarixCall::Handle::Unknown;
  };
  if (present(x) && present(y)) {
    if (x != VarixCall::Handle::Live || y != VarixCall::Handle::Live)
      ReportVarixMessage(kNotVarix);
    else if (!SameShape(call.Get(1), call.Get(2)))
      ReportVarixMessage(chart.shapeText);
    else
      series = {*call.Get(1), *call.Get(2)};
  }
  OpenPlot(std::move(series), {}, chart.kind);
}

// (x, y) of the other charts: a window only for an accepted pair.
void StrictPair(VarixCall &call, const Chart &chart) {
  if (!call.IsLight(1) || !call.IsLight(2)) {
    ReportVarixMessage(u"error : input param is wrong format.");
    return;
  }
  const VarixCall::Handle x = call.Classify(1), y = call.Classify(2);
  if (x == VarixCall::Handle::Null || y == VarixCall::Handle::Null)
    return;
  if (x != VarixCall::Handle::Live || y != VarixCall::Handle::Live) {
    ReportVarixMessage(kNotVarix);
    return;
  }
  if (!SameShape(call.Get(1), call.Get(2))) {
    ReportVarixMessage(chart.shapeText);
    return;
  }
  OpenPlot({*call.Get(1), *call.Get(2)}, {}, chart.kind);
}

// The value of a one-value form: a live value, nothing for another kind or the nil result,
// and a report for a handle that is no live value.
std::vector<Varix> SingleSeries(VarixCall &call) {
  switch (call.Classify(1)) {
  case VarixCall::Handle::Live:
    return {*call.Get(1)};
  case VarixCall::Handle::Unknown:
    ReportVarixMessage(kNotVarix);
    return {};
  default:
    return {};
  }
}

// The row's usage is the report of a count no form takes.
VarixReply ShowChart(VarixCall &call, const VarixRow<Chart> &row) {
  const Chart &chart = row.kernel;
  const int n = call.Count();
  if (n % 3 == 0)
    Triples(call, chart);
  else if (n == 2 && chart.kind == VarixPlotKind::Plot)
    PlotPair(call, chart);
  else if (n == 2)
    StrictPair(call, chart);
  else if (n == 1 && chart.forms == Forms::PairOrOne)
    OpenPlot(SingleSeries(call), {}, chart.kind);
  else
    ReportVarixMessage(row.usage);
  return VarixReply::Nothing();
}

VarixReply Contour(VarixCall &call) {
  const int n = call.Count();
  if (n != 1 && n != 2) {
    ReportVarixMessage(u"error : Could not create contour chart.");
    return VarixReply::Nothing();
  }
  std::vector<Varix> series = SingleSeries(call);
  std::vector<CString> names;
  if (n == 2 && call.IsText(2))
    names.push_back(call.Text(2));
  OpenPlot(std::move(series), std::move(names), VarixPlotKind::Contour);
  return VarixReply::Nothing();
}

VarixReply Table(VarixCall &call) {
  if (call.Count() != 1) {
    ReportVarixMessage(u"error : Could not create Table. Too many parameters input.");
    return VarixReply::Nothing();
  }
  switch (call.Classify(1)) {
  case VarixCall::Handle::Live:
    if (IVarixWindows *windows = g_windows.load())
      windows->CreateMathTableThread(GetActiveProject(), {*call.Get(1)});
    break;
  case VarixCall::Handle::Unknown:
    ReportVarixMessage(u"error : input data is not varix. ");
    break;
  default:
    break;
  }
  return VarixReply::Nothing();
}

constexpr VarixRow<Chart> kChartRows[] = {
    {u"Plot",
     &ShowChart,
     {VarixPlotKind::Plot, Forms::PairOrOne, u"error : plot data shape is not equal(x, y)."},
     u"error : Could not create plot chart."},
    {u"Stem",
     &ShowChart,
     {VarixPlotKind::Stem, Forms::PairOrOne, u"error : stem data shape is not equal(x, y)."},
     u"error : Could not create stem chart."},
    {u"Histogram",
     &ShowChart,
     {VarixPlotKind::Histogram, Forms::PairOrOne,
      u"error : histogram data shape is not equal(x, y)."},
     u"error : Could not create histogram chart."},
    {u"Stair",
     &ShowChart,
     {VarixPlotKind::Stair, Forms::PairOrOne, u"error : stair data shape is not equal(x, y)."},
     u"error : Could not create stair chart."},
    {u"Scatter",
     &ShowChart,
     {VarixPlotKind::Scatter, Forms::PairOnly, u"error : plot data shape is not equal(x, y)."},
     u"error : Could not create scatter chart."},
    {u"Area",
     &ShowChart,
     {VarixPlotKind::Area, Forms::PairOnly, u"error : area data shape is not equal(x, y)."},
     u"error : Could not create area chart."},
};

} // namespace

IVarixWindows *SetVarixWindows(IVarixWindows *windows) {
  return g_windows.exchange(windows);
}

std::vector<VarixBinding> VarixPlotBindings() {
  std::vector<VarixBinding> bindings = {
      {u"Contour", &VarixEntry<&Contour>},
      {u"Table", &VarixEntry<&Table>},
  };
  AppendVarixRows<kChartRows>(bindings);
  return bindings;
}
