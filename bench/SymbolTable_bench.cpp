// A symbol table refresh of 2 000 value rows (a link whose structure holds w[2000], every value
// changed before each pass) as a ratio to the anchor: the same values read with
// GetValueByOffset into a bare wxTreeListCtrl of the same rows.
#include "AnchorRatio.h"
#include "WxBenchMain.h"

#include "platform/Utf.h"
#include "sdk/core/DataType.h"
#include "sdk/core/StructItem.h"
#include "sdk/dialogs/DlgSymbolTable.h"
#include "sdk/project/QMRProject.h"
#include "sdk/svg/StructRegistry.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodeType.h"

#include <benchmark/benchmark.h>
#include <wx/frame.h>
#include <wx/treelist.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 2000;

// One int array inside the link's structure feeds both displays: the symbol table dialog reads it
// through the link, and the bare tree gets its texts from the loop below.
void BM_SymbolTableRefresh(benchmark::State &state) {
  CQMRProject project;
  SetActiveProject(&project);
  StructItem wide;
  wide.name = u"Wide";
  wide.file = u"task\\bench\\wide.h";
  StructMemberItem member;
  member.type = DEF_INT;
  member.typeName = u"int";
  member.name = u"w";
  // This text and the "w[2000]" label of the tree repeat kRows by hand, so all three must change
  // together.
  member.dimensionText = u"[2000]";
  member.dimensions = {kRows};
  member.elementSize = GetDataTypeSize(DEF_INT);
  // With 4-byte elements this is 8000 bytes, and it is also the size of Wide, which has no other
  // member.
  member.size = member.elementSize * kRows;
  wide.members.push_back(member);
  wide.size = member.size;
  // Wide is registered before the link refers to it, since the name is all that ties the two
  // together here.
  project.GetStructRegistry().AddStruct(wide);
  CSvgNodePgLink link;
  link.Set_id(u"L");
  link.Set_struct(u"Wide");
  auto *values = static_cast<std::int32_t *>(link.GetStructPointer());

  auto *table = new CDlgSymbolTable(nullptr, nullptr, &link, DEF_NODE_PG_LINK);
  table->Show();
  auto *frame = new wxFrame(nullptr, wxID_ANY, "anchor");
  auto *tree = new wxTreeListCtrl(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTL_MULTIPLE);
  tree->AppendColumn("Name");
  tree->AppendColumn("Value");
  const wxTreeListItem parent = tree->AppendItem(tree->GetRootItem(), "w[2000]");
  std::vector<wxTreeListItem> rows;
  for (int i = 0; i < kRows; ++i)
    rows.push_back(tree->AppendItem(parent, "w[" + std::to_string(i) + "]"));
  tree->Expand(parent);
  frame->Show();

  std::int32_t pass = 0;
  // Pass 1 stores 1 to 2000 and pass 2 stores 2 to 2001, so each row differs from its last text.
  // Both sides share the counter, so neither repeats the other's values.
  const auto change = [&] {
    ++pass;
    for (int i = 0; i < kRows; ++i)
      values[i] = pass + i;
  };
  RunAgainstAnchor(
      state, "ratio_to_bare_tree",
      [&] {
        change();
        table->RefreshItemValues();
      },
      [&] {
        change();
        // Column 1 is Value. Row 5 reads at byte 20 when elements take 4 bytes.
        for (int i = 0; i < kRows; ++i)
          tree->SetItemText(rows[i], 1,
                            wxString::FromUTF8(qm::ToUtf8(link.GetValueByOffset(
                                i * member.elementSize, DEF_INT))));
      });
  state.counters["rows"] = double(table->GetRowMap().size());
  table->Destroy();
  frame->Destroy();
  // Destroy only queues a top-level window for deletion. Processing the queue here deletes both
  // windows while link and project, which are locals, still exist.
  wxTheApp->ProcessPendingEvents();
  SetActiveProject(nullptr);
}
BENCHMARK(BM_SymbolTableRefresh)->Unit(benchmark::kMillisecond);

} // namespace

// The benchmark opens windows and uses wxTheApp, so it needs a wxWidgets application, which the
// library's stock main would not create.
int main(int argc, char **argv) {
  return RunWindowBenchmarks(argc, argv);
}
