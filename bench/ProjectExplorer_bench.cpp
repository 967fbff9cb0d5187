// The project explorer filled whole (as a project open fills it) for a project of 1000 page files
// and 20 HMI libraries of 20 symbols each, as a ratio to the anchor: a bare tree control of the
// same size given the same texts and images, item by item in the same order, and showing the
// same items (those the explorer expands are expanded, so both lay out the same rows).
#include "AnchorRatio.h"
#include "WxBenchMain.h"

#include "app/FileView.h"
#include "app/ViewTree.h"

#include "platform/String.h"
#include "sdk/quillmar/QmrApi.h"

#include <benchmark/benchmark.h>
#include <wx/frame.h>
#include <wx/imaglist.h>
#include <wx/treectrl.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kPages = 1000;
constexpr int kLibraries = 20;
constexpr int kSymbols = 20;

// Writes the project below folder; returns the project file.
fs::path WriteProject(const fs::path &folder) {
  fs::create_directories(folder / "picture");
  fs::create_directories(folder / "library" / "hmi");
  std::ofstream project(folder / "Bench.qmrp");
  project << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<svg xmlns=\"http://www.w3.org/2000/svg\" "
             "xmlns:xlink=\"http://www.w3.org/1999/xlink\" pg-classname=\"project\" "
             "pg-project=\"Bench\">\n";
  for (int library = 0; library < kLibraries; ++library) {
    const std::string name = "Lib" + std::to_string(library) + ".svg";
    project << "\t<pg-hmi xlink:href=\"library\\hmi\\" << name << "\"/>\n";
    std::ofstream svg(folder / "library" / "hmi" / name);
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg id=\"lib" << library
        << "\" width=\"400\" height=\"300\">\n<defs>\n";
    for (int symbol = 0; symbol < kSymbols; ++symbol)
      svg << "\t<symbol id=\"S" << library << "_" << symbol
          << "\" type=\"node\" width=\"20\" height=\"20\"><rect id=\"r\" width=\"20\" "
             "height=\"20\"/></symbol>\n";
    svg << "</defs>\n</svg>\n";
  }
  for (int page = 0; page < kPages; ++page) {
    const std::string name = "P" + std::to_string(page) + ".svg";
    project << "\t<pg-picture xlink:href=\"picture\\" << name << "\"/>\n";
    std::ofstream(folder / "picture" / name)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg id=\"p" << page
        << "\" width=\"400\" height=\"300\">\n\t<rect id=\"r\" width=\"20\" height=\"20\"/>\n"
           "</svg>\n";
  }
  project << "</svg>\n";
  return folder / "Bench.qmrp";
}

// One item of the filled tree, in pre-order: its parent's index (-1 for the root).
struct ItemCopy {
  int parent;
  wxString text;
  int image;
  bool expanded;
};

std::vector<ItemCopy> CopyItems(wxTreeCtrl &tree) {
  std::vector<ItemCopy> items;
  const std::function<void(wxTreeItemId, int)> walk = [&](wxTreeItemId item, int parent) {
    items.push_back(
        {parent, tree.GetItemText(item), tree.GetItemImage(item), tree.IsExpanded(item)});
    const int self = static_cast<int>(items.size()) - 1;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree.GetFirstChild(item, cookie); child.IsOk();
         child = tree.GetNextChild(item, cookie))
      walk(child, self);
  };
  walk(tree.GetRootItem(), -1);
  return items;
}

void FillBareTree(wxTreeCtrl &tree, const std::vector<ItemCopy> &items) {
  tree.DeleteAllItems();
  std::vector<wxTreeItemId> made;
  made.reserve(items.size());
  for (const ItemCopy &item : items)
    made.push_back(item.parent < 0
                       ? tree.AddRoot(item.text, item.image, item.image)
                       : tree.AppendItem(made[item.parent], item.text, item.image, item.image));
  // Inner items first: the rows are laid out once, when the project item opens.
  for (std::size_t i = items.size(); i-- > 0;)
    if (items[i].expanded)
      tree.Expand(made[i]);
}

void BM_FillProjectTree(benchmark::State &state) {
  const fs::path folder =
      fs::temp_directory_path() / ("qm_explorer_bench_" + std::to_string(getpid()));
  fs::remove_all(folder);
  const fs::path projectFile = WriteProject(folder);
  qmrSetWidgetProject();
  CQMRProject *project = qmrCreateProject(nullptr);
  if (!qmrLoadProjectFile(qm::FromUtf8(projectFile.string()))) {
    state.SkipWithError("the project did not load");
    return;
  }
  auto *frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(600, 900));
  auto *explorer = new CFileView(frame, wxID_ANY, nullptr);
  explorer->SetSize(0, 0, 300, 900);
  auto *bare = new wxTreeCtrl(frame, wxID_ANY, wxPoint(300, 0), wxSize(300, 900),
                              wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT);
  // The bare tree shows the explorer's own images, so only the filling differs.
  bare->SetImageList(explorer->GetTree()->GetImageList());
  frame->Show();
  PumpUntil([&] { return frame->IsShownOnScreen(); });

  const auto fill = [&] {
    explorer->DeleteAllItems();
    explorer->FillProjectTree(qmrGetActiveProject());
  };
  fill();
  const std::vector<ItemCopy> items = CopyItems(*explorer->GetTree());
  RunAgainstAnchor(state, "ratio_to_bare_tree", fill, [&] { FillBareTree(*bare, items); });
  state.counters["items"] = static_cast<double>(items.size());

  bare->SetImageList(nullptr);
  frame->Destroy();
  PumpUntil([] { return wxTopLevelWindows.empty(); });
  qmrDestoryProject(project);
  fs::remove_all(folder);
}
BENCHMARK(BM_FillProjectTree)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
  return RunWindowBenchmarks(argc, argv);
}
