// The contour data window on a 300 x 300 contour chart: a paste of 300 x 300 values at the top
// left cell, each written into the chart, and a full write-back of the table into the chart
// (a Rows change, 300 to 299 and back, each writing every value), each as a ratio to the
// anchor: the chart's own Set_data of the same 90 000 values as one "," list.
#include "AnchorRatio.h"
#include "WxBenchMain.h"

#include "app/DlgDataCtrl.h"

#include "platform/String.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodePgTrendContour.h"

#include <benchmark/benchmark.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr int kCount = 300;

// The value of cell (row, column), with a fraction so that each is read in full.
double Value(int row, int column) {
  return row * 0.25 + column * 1.5;
}

// Every value in the chart's order (column by column) as one "," list.
CString ValueList() {
  std::string list;
  for (int i = 0; i < kCount * kCount; ++i)
    list += (i > 0 ? "," : "") + std::to_string(Value(i % kCount, i / kCount));
  return qm::FromUtf8(list);
}

// The page of one 300 x 300 contour chart, loaded from a temporary file.
struct ContourPage {
  ContourPage() {
    m_file = std::filesystem::temp_directory_path() / "qm_contour_table_bench.svg";
    std::ofstream(m_file) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<svg id=\"page\" width=\"800\" height=\"600\">\n"
                             "<pg-trend-contour id=\"C\" x=\"10\" y=\"10\" width=\"400\" "
                             "height=\"400\" subdivision_x=\"300\" subdivision_y=\"300\"/>\n"
                             "</svg>\n";
    m_page = std::make_unique<CSvgHandler>();
    if (m_page->LoadSvgFile(qm::FromUtf8(m_file.string()), ProjectFileKind::Picture))
      chart = dynamic_cast<CSvgNodePgTrendContour *>(
          m_page->GetObjectById(m_page->GetRootObject(), u"C", 0));
  }
  ~ContourPage() { std::filesystem::remove(m_file); }

  CSvgNodePgTrendContour *chart = nullptr;

private:
  std::filesystem::path m_file;
  std::unique_ptr<CSvgHandler> m_page;
};

void BM_Paste300x300(benchmark::State &state) {
  ContourPage page;
  if (page.chart == nullptr) {
    state.SkipWithError("no contour chart");
    return;
  }
  // The clipboard's text of the same values: a line per row, cells split by tabs.
  std::string lines;
  for (int r = 0; r < kCount; ++r)
    for (int c = 0; c < kCount; ++c)
      lines += std::to_string(Value(r, c)) + (c + 1 < kCount ? "\t" : "\n");
  const CString list = ValueList();
  auto *frame = new wxFrame(nullptr, wxID_ANY, "bench");
  auto *window = new DlgDataCtrl(frame, page.chart);
  window->LoadContourData();
  window->GetGrid()->SetGridCursor(0, 0);
  RunAgainstAnchor(
      state, "paste_ratio", [&] { window->PasteText(lines); }, [&] { page.chart->Set_data(list); });
  state.counters["cells"] = double(kCount) * kCount;
  frame->Destroy();
}
BENCHMARK(BM_Paste300x300)->Unit(benchmark::kMillisecond);

void BM_FullWriteBack(benchmark::State &state) {
  ContourPage page;
  if (page.chart == nullptr) {
    state.SkipWithError("no contour chart");
    return;
  }
  const CString list = ValueList();
  page.chart->Set_data(list);
  auto *frame = new wxFrame(nullptr, wxID_ANY, "bench");
  auto *window = new DlgDataCtrl(frame, page.chart);
  window->LoadContourData();
  const auto rowsTo = [&](int rows) {
    window->GetRowsBox()->ChangeValue(wxString::Format("%d", rows));
    window->ApplyRowsText();
  };
  // Two write-backs a round, so the anchor is two Set_data runs.
  RunAgainstAnchor(
      state, "write_back_ratio",
      [&] {
        rowsTo(kCount - 1);
        rowsTo(kCount);
      },
      [&] {
        page.chart->Set_data(list);
        page.chart->Set_data(list);
      });
  frame->Destroy();
}
BENCHMARK(BM_FullWriteBack)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
  return RunWindowBenchmarks(argc, argv);
}
