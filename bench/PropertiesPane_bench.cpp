// The properties pane showing a trend chart with eight series, then each of its thirteen parts
// in turn (title, legend, two axes, graph area, eight series), as a ratio to the anchor: a plain
// property grid filled with the same rows, values and choices. The counters say how many rows
// carry the installed-font list and how long the list is.
// And the variable tab of a symbol with 200 value rows (an int[100] pin and a Motor[10]
// attribute of ten members, in a loaded project) against the same rows in a plain grid.
#include "AnchorRatio.h"
#include "WxBenchMain.h"

#include "app/PropertiesWnd.h"
#include "app/PropertyRowTable.h"

#include "platform/String.h"
#include "sdk/quillmar/QmrApi.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "sdk/svg/SvgNodeSymbol.h"

#include <benchmark/benchmark.h>
#include <wx/frame.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The thirteen parts are direct children of the pg-trend element, five fixed ones and then s0 to
// s7, so the benchmark can collect them by walking siblings. The id T is how it finds the trend
// after loading.
std::string TrendPage() {
  std::string page = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<svg id=\"page\" width=\"800\" height=\"600\">\n"
                     "<pg-trend id=\"T\" x=\"10\" y=\"10\" width=\"600\" height=\"400\" "
                     "trend-flow=\"on\" bar-visible=\"visible\">\n"
                     "<pg-trendtitle id=\"title\" title=\"Levels\"/>\n"
                     "<pg-trendlegend id=\"legend\"/>\n"
                     "<pg-trendxaxis id=\"xaxis\"/>\n"
                     "<pg-trendyaxis id=\"yaxis\"/>\n"
                     "<pg-trendgraph id=\"graph\"/>\n";
  for (int i = 0; i < 8; ++i)
    page += "<pg-trendseries id=\"s" + std::to_string(i) +
            "\" series-type=\"line\" symbol-type=\"circle\" data=\"1,2 3,4\"/>\n";
  return page + "</pg-trend>\n</svg>\n";
}

// One row of the grid as the anchor builds it again, with the standard row class of its kind.
struct RowCopy {
  // The kind decides what value holds: the raw number for Float and Int, a wxColour for Colour and
  // the displayed string for the other kinds. CopyRows stores it that way and FillPlainGrid reads
  // it back accordingly.
  enum Kind { Group, Text, Float, Int, Colour, Choice } kind;
  wxString label;
  wxVariant value;
  wxArrayString choices;
};

// Picks the class that will stand for a live row. A system colour property is itself an
// enumeration with choices, so its cast must come before the choices test, or it would be copied
// as Choice. Whatever matches no test becomes Text.
RowCopy::Kind KindOf(wxPGProperty *row) {
  if (row->IsCategory())
    return RowCopy::Group;
  if (dynamic_cast<wxFloatProperty *>(row) != nullptr)
    return RowCopy::Float;
  if (dynamic_cast<wxIntProperty *>(row) != nullptr)
    return RowCopy::Int;
  if (dynamic_cast<wxSystemColourProperty *>(row) != nullptr)
    return RowCopy::Colour;
  if (row->GetChoices().IsOk() && row->GetChoices().GetCount() > 0)
    return RowCopy::Choice;
  return RowCopy::Text;
}

// Walks the grid from top to bottom, each category ahead of its rows, and flattens any nesting
// into one list. FillPlainGrid relies on that order to put rows under their groups.
std::vector<RowCopy> CopyRows(wxPropertyGrid &grid) {
  std::vector<RowCopy> rows;
  for (wxPropertyGridIterator it = grid.GetIterator(wxPG_ITERATE_ALL); !it.AtEnd(); ++it) {
    wxPGProperty *row = *it;
    RowCopy copy{KindOf(row), row->GetLabel(), row->GetValue(), {}};
    // The variant of a system colour row wraps a colour type together with the colour, so the bare
    // wxColour is taken out for FillPlainGrid to extract.
    if (copy.kind == RowCopy::Colour)
      copy.value = WXVARIANT(dynamic_cast<wxSystemColourProperty *>(row)->GetVal().m_colour);
    else if (copy.kind != RowCopy::Float && copy.kind != RowCopy::Int)
      copy.value = row->GetValueAsString();
    if (copy.kind == RowCopy::Choice)
      for (unsigned i = 0; i < row->GetChoices().GetCount(); ++i)
        copy.choices.Add(row->GetChoices().GetLabel(i));
    rows.push_back(copy);
  }
  return rows;
}

// Rebuilds the rows from an empty grid on each call. A row goes under the last group met before
// it, or at the top level if no group came first. The grid takes ownership of each property made
// with new.
void FillPlainGrid(wxPropertyGrid &grid, const std::vector<RowCopy> &rows) {
  grid.Clear();
  wxPGProperty *group = nullptr;
  int serial = 0;
  for (const RowCopy &row : rows) {
    // Labels may repeat, while the grid looks properties up by name, so a running number gives the
    // unique names r1, r2 and so on.
    const wxString name = wxString::Format("r%d", ++serial);
    wxPGProperty *made = nullptr;
    switch (row.kind) {
    case RowCopy::Group:
      group = grid.Append(new wxPropertyCategory(row.label, name));
      continue;
    case RowCopy::Float:
      made = new wxFloatProperty(row.label, name, row.value.GetDouble());
      made->SetAttribute(wxPG_FLOAT_PRECISION, 6);
      break;
    case RowCopy::Int:
      made = new wxIntProperty(row.label, name, row.value.GetLong());
      break;
    // The braces limit the scope of colour; without them the later case labels would jump past its
    // initialisation.
    case RowCopy::Colour: {
      wxColour colour;
      colour << row.value;
      made = new wxColourProperty(row.label, name, colour);
      break;
    }
    case RowCopy::Choice:
      // This class takes its value as text, which need not be in the list. The empty wxArrayInt
      // leaves the choices numbered by position.
      made =
          new wxEditEnumProperty(row.label, name, row.choices, wxArrayInt(), row.value.GetString());
      break;
    case RowCopy::Text:
      made = new wxStringProperty(row.label, name, row.value.GetString());
      break;
    }
    if (group != nullptr)
      grid.AppendIn(group, made);
    else
      grid.Append(made);
  }
}

// Shows the trend and its parts once to record their rows, then times the pane against plain grids
// filled from that record. Two further timings of the plain grid, with and without the font lists,
// isolate what those lists cost.
void BM_TrendPartsInPane(benchmark::State &state) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("pane_bench_" + std::to_string(getpid()) + ".svg");
  std::ofstream(file) << TrendPage();
  CSvgHandler page;
  if (!page.LoadSvgFile(qm::FromUtf8(file.string()), ProjectFileKind::Picture)) {
    state.SkipWithError("the trend page did not load");
    return;
  }
  auto *trend = static_cast<CSvgNodePgTrend *>(page.GetObjectById(page.GetRootObject(), u"T", 0));
  std::vector<CSvgNodeBase *> parts;
  for (CSvgNodeBase *child = trend->GetFirstChild(); child != nullptr;
       child = child->GetNextSibling())
    parts.push_back(child);

  auto *frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(400, 900));
  auto *pane = new CPropertiesWnd(frame, wxID_ANY, nullptr);
  auto *plain = new wxPropertyGrid(frame, wxID_ANY, wxPoint(400, 0), wxSize(400, 900));
  frame->Show();

  // The rows of each show, and the rows that offer the installed fonts.
  std::vector<std::vector<RowCopy>> shows;
  int fontRows = 0;
  // The selected part is state kept on the trend, so it is set before each ShowSvgNode call, which
  // is given the trend itself every time. Null selects no part, so thirteen parts make fourteen
  // shows. Rows are recorded only in the first, untimed call.
  const auto showAll = [&](bool record) {
    trend->Set_TrendComponent_Node(nullptr);
    pane->ShowSvgNode(trend);
    if (record)
      shows.push_back(CopyRows(*pane->GetGrid()));
    for (CSvgNodeBase *part : parts) {
      trend->Set_TrendComponent_Node(part);
      pane->ShowSvgNode(trend);
      if (record)
        shows.push_back(CopyRows(*pane->GetGrid()));
    }
  };
  showAll(true);
  // A row is taken for a font row when its choice list is exactly as long as the family list: with
  // 120 families, a Choice row of 120 entries counts and one of 5 does not.
  const std::size_t families = InstalledFontFamilies().size();
  for (const auto &show : shows)
    for (const RowCopy &row : show)
      if (row.kind == RowCopy::Choice && row.choices.size() == families)
        ++fontRows;

  RunAgainstAnchor(
      state, "ratio_to_plain_grid", [&] { showAll(false); },
      [&] {
        for (const auto &show : shows)
          FillPlainGrid(*plain, show);
      });
  // What the installed-font list adds to the plain grid, per row that offers it.
  std::vector<std::vector<RowCopy>> withoutFonts = shows;
  // Cuts each font list down to the one entry shown. Kind and row count stay as they were, so the
  // two plain fills below differ only in the length of these lists.
  for (auto &show : withoutFonts)
    for (RowCopy &row : show)
      if (row.kind == RowCopy::Choice && row.choices.size() == families) {
        const wxString shown = row.value.GetString();
        row.choices = wxArrayString(1, &shown);
      }
  const double plainMs = MedianMilliseconds(15, [&] {
    for (const auto &show : shows)
      FillPlainGrid(*plain, show);
  });
  const double noFontsMs = MedianMilliseconds(15, [&] {
    for (const auto &show : withoutFonts)
      FillPlainGrid(*plain, show);
  });
  // For example, 30 ms with the lists and 12 ms without, over 9 font rows, gives 2 ms per row. The
  // test avoids dividing by zero when no row offers the fonts.
  state.counters["font_list_ms_per_row"] = fontRows > 0 ? (plainMs - noFontsMs) / fontRows : 0;
  state.counters["shows"] = double(shows.size());
  state.counters["font_rows"] = fontRows;
  state.counters["font_families"] = double(families);
  trend->Set_TrendComponent_Node(nullptr);
  frame->Destroy();
  std::filesystem::remove(file);
}
BENCHMARK(BM_TrendPartsInPane)->Unit(benchmark::kMillisecond);

// A project whose global file declares Motor (ten members) and whose page holds the symbol.
std::filesystem::path WriteVariableProject(const std::filesystem::path &folder) {
  std::filesystem::create_directories(folder / "global");
  std::filesystem::create_directories(folder / "picture");
  std::ofstream(folder / "Bench.qmrp")
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<svg xmlns:xlink=\"http://www.w3.org/1999/xlink\" pg-classname=\"project\" "
         "pg-project=\"Bench\">\n"
         "\t<pg-global xlink:href=\"global\\Global.svg\"/>\n"
         "\t<pg-picture xlink:href=\"picture\\P.svg\"/>\n</svg>\n";
  // This named stream closes when the function returns, so the file is complete before the caller
  // loads the project. The unnamed streams close at the end of their own statement.
  std::ofstream global(folder / "global" / "Global.svg");
  global << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg id=\"global\">\n<defs>\n"
            "<pg-struct type=\"Motor\">\n";
  // Even members are float and odd ones int, five of each. Ten motors of ten members give 100
  // values, which with the 100 levels make the 200 value rows.
  for (int member = 0; member < 10; ++member)
    global << "<pg-attribute type=\"" << (member % 2 == 0 ? "float" : "int") << "\" variable=\"m"
           << member << "\"/>\n";
  global << "</pg-struct>\n</defs>\n</svg>\n";
  std::ofstream(folder / "picture" / "P.svg")
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg id=\"page\" width=\"800\" "
         "height=\"600\">\n<defs>\n<symbol id=\"Pump\" type=\"node\">\n"
         "<pg-pin type=\"int\" variable=\"level[100]\"/>\n"
         "<pg-attribute type=\"Motor\" variable=\"motors[10]\"/>\n"
         "</symbol>\n</defs>\n</svg>\n";
  return folder / "Bench.qmrp";
}

// Project and page are loaded once, outside the timing; only the refill of the variable rows is
// timed. The anchor's rows are copied from the pane beforehand, so both sides build the same list.
void BM_SymbolVariableTab(benchmark::State &state) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("pane_var_bench_" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  const std::filesystem::path projectFile = WriteVariableProject(folder);
  qmrSetWidgetProject();
  CQMRProject *project = qmrCreateProject(nullptr);
  qmrLoadProjectFile(qm::FromUtf8(projectFile.string()));
  CSvgHandler *page = qmrLoadSvgPageFile(qm::FromUtf8((folder / "picture" / "P.svg").string()));
  // A page that failed to load also ends as a null symbol, so the one test below covers both
  // cases.
  CSvgNodeBase *symbol = page != nullptr ? page->GetDefsSymbolNodeBySymbolName(u"Pump") : nullptr;
  if (symbol == nullptr) {
    state.SkipWithError("the symbol's page did not load");
    qmrDestoryProject(project);
    return;
  }
  auto *frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(400, 900));
  auto *pane = new CPropertiesWnd(frame, wxID_ANY, nullptr);
  auto *plain = new wxPropertyGrid(frame, wxID_ANY, wxPoint(400, 0), wxSize(400, 900));
  frame->Show();
  pane->ShowSvgNode(symbol);
  pane->OnShowVariableTab();
  // CopyRows reads whatever the grid holds at that moment, so it has to follow the switch to the
  // variable tab.
  const std::vector<RowCopy> rows = CopyRows(*pane->GetGrid());
  int values = 0;
  // Group headings and the row labelled *New are left out, so the counter gives value rows only,
  // while the rows counter takes in everything.
  for (const RowCopy &row : rows)
    if (row.kind != RowCopy::Group && row.label != "*New")
      ++values;

  RunAgainstAnchor(
      state, "ratio_to_plain_grid", [&] { pane->ShowSvgNodeVariables(symbol); },
      [&] { FillPlainGrid(*plain, rows); });
  state.counters["goal"] = 1.3;
  state.counters["value_rows"] = values;
  state.counters["rows"] = double(rows.size());
  frame->Destroy();
  // Destroy only queues a top-level window for deletion. Handling the pending events deletes it,
  // so the pane is gone before the project whose symbol it shows is destroyed.
  wxTheApp->ProcessPendingEvents();
  qmrDestoryProject(project);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SymbolVariableTab)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
  return RunWindowBenchmarks(argc, argv);
}
