// The symbol table opened by a real page window with a running worker: "Show Table" on a
// selected link line makes the library's table window with the link's rows, a refresh and a
// value write go through the worker, "Add Monitor Parameter" reaches the host's callback, the
// frame shows the view's target, and closing the window removes it from the view.
#include "sdk/dialogs/DlgSymbolTable.h"

#include "platform/Utf.h"
#include "sdk/core/DataType.h"
#include "sdk/core/StructItem.h"
#include "sdk/dialogs/DialogWindowFactory.h"
#include "sdk/svg/StructRegistry.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "tests/support/PageWindowFixture.h"
#include "tests/support/WindowTestSupport.h"

#include <gtest/gtest.h>
#include <wx/toplevel.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_added;

void HeardAddTable(CSvgNodeBase *node, const char16_t *path) {
  g_added.push_back(qm::ToUtf8(CString(node->Get_id())) + ":" + qm::ToUtf8(CString(path)));
}

CDlgSymbolTable *OpenTable() {
  for (wxWindow *window : wxTopLevelWindows)
    if (auto *table = dynamic_cast<CDlgSymbolTable *>(window); table && table->IsShown())
      return table;
  return nullptr;
}

TEST(SymbolTableInView, ShowTableOpensTheLinksTableWhichReadsAndWritesThroughTheWorker) {
  CDialogWindowFactory factory;
  qm::test::PageWindow f(true, wxSize(480, 360), &factory);
  g_added.clear();
  // Structure types are found through the active project.
  SetActiveProject(f.project.get());
  f.project->SetCallBackAddTable(&HeardAddTable);
  StructItem xfer;
  xfer.name = u"Xfer";
  xfer.file = u"task\\test\\xfer.h";
  StructMemberItem member;
  member.type = DEF_INT;
  member.typeName = u"int";
  member.name = u"k";
  member.elementSize = member.size = 4;
  xfer.members.push_back(member);
  xfer.size = 4;
  ASSERT_TRUE(f.project->GetStructRegistry().AddStruct(xfer));
  CSvgNodeBase *line = nullptr;
  CSvgNodePgLink *link = nullptr;
  qmr::RunOnWorker(f.project.get(), [&] {
    line = qm::test::AddNode(f.page, nullptr, DEF_NODE_POLYLINE, {{u"points", u"0,0 10,10"}});
    line->Set_id(u"line");
    link = static_cast<CSvgNodePgLink *>(qm::test::AddNode(f.page, line, DEF_NODE_PG_LINK));
    link->Set_id(u"L");
    link->Set_struct(u"Xfer");
  });
  // Selecting the line makes its link the table target.
  f.window->SelectNode(line);
  ASSERT_EQ(f.window->GetTableTarget(), link);
  wxCommandEvent command(wxEVT_MENU, CDrawScrollView::kShowTableMenuId);
  f.window->GetWindow()->GetEventHandler()->ProcessEvent(command);
  ASSERT_EQ(f.window->GetTableCount(), 1u);
  CDlgSymbolTable *table = OpenTable();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->GetNode(), link);
  EXPECT_EQ(table->GetTitle(), "Xfer L");
  CSymbolTableCtrl *tree = table->GetTable();
  const wxTreeListItem row = tree->GetTree()->GetFirstChild(tree->GetTree()->GetFirstItem());
  ASSERT_TRUE(row.IsOk());
  EXPECT_EQ(tree->GetItemText(row, 0), u"k");

  // The runtime's values reach the table on a tick; a typed value reaches the link.
  qmr::RunOnWorker(f.project.get(), [&] { link->SetValueByName(u"k", u"12"); });
  f.project->SetRuntimeFlag(true);
  table->OnTimerTick();
  f.project->SetRuntimeFlag(false);
  EXPECT_EQ(tree->GetItemText(row, 1), u"12");
  EXPECT_TRUE(table->SetVariableValue(u"int", u"k", u"7"));
  CString value;
  qmr::RunOnWorker(f.project.get(), [&] { value = link->GetValueByOffset(0, DEF_INT); });
  EXPECT_EQ(value, u"7");

  tree->SetChecked(row, true);
  table->RunCommand(CDlgSymbolTable::kAddMonitorParameter);
  EXPECT_EQ(g_added, std::vector<std::string>{"L:k"});

  // The view targets the link: the frame is the highlight's.
  table->OnTimerTick();
  EXPECT_TRUE(table->IsCurrent());
  EXPECT_EQ(table->GetBackgroundColour(), wxColour(0, 174, 238));

  table->Close();
  ASSERT_TRUE(qm::test::PumpUntil([&] { return f.window->GetTableCount() == 0; }));
  qm::test::PumpPending();
  EXPECT_EQ(OpenTable(), nullptr);
  f.project->SetCallBackAddTable(nullptr);
  SetActiveProject(nullptr);
}

} // namespace
