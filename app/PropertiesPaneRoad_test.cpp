#include "app/ExplorerFixture.h"

#include "app/MainFrame.h"
#include "app/MainRibbon.h"
#include "app/PropertiesWnd.h"
#include "app/QuillmarDoc.h"
#include "app/RibbonPalettes.h"

#include "sdk/dialogs/QmrColourProperty.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeType.h"
#include "tests/tools/WindowCapture.h"

#include <wx/odcombo.h>
#include <wx/propgrid/propgrid.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/page.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

namespace qm::test {
namespace {

using PaneRoad = ExplorerFixture;

// The library's page window on the view's canvas.
wxWindow *PageWindow(CQuillmarView &view) {
  for (wxWindow *child : view.GetCanvas()->GetChildren())
    if (child->IsShown())
      return child;
  return nullptr;
}

void SendCommand(wxWindow &frame, int id) {
  wxCommandEvent event(wxEVT_MENU, id);
  event.SetEventObject(&frame);
  frame.ProcessWindowEvent(event);
}

// A click on the ribbon's button of that command, as its button bar reports one.
void ClickRibbonButton(CMainRibbon &ribbon, int id) {
  for (wxWindow *panel : ribbon.GetCategory(ribbon::kHome)->GetChildren())
    for (wxWindow *child : panel->GetChildren())
      if (auto *bar = wxDynamicCast(child, wxRibbonButtonBar); bar && bar->GetItemById(id)) {
        wxRibbonButtonBarEvent click(wxEVT_RIBBONBUTTONBAR_CLICKED, id, bar);
        click.SetEventObject(bar);
        bar->ProcessWindowEvent(click);
        return;
      }
  ADD_FAILURE() << "no ribbon button " << id;
}

std::vector<std::string> Groups(wxPropertyGrid &grid) {
  std::vector<std::string> captions;
  for (unsigned i = 0; i < grid.GetRoot()->GetChildCount(); ++i)
    captions.push_back(grid.GetRoot()->Item(i)->GetLabel().utf8_string());
  return captions;
}

// The saved element of that id, up to the end of its start tag.
std::string ElementOf(const std::string &page, const std::string &id) {
  const std::size_t at = page.find("id=\"" + id + "\"");
  return at == std::string::npos ? std::string() : page.substr(at, page.find('>', at) - at);
}

TEST_F(PaneRoad, ADrawnRectShowsItsGroupsAndTypedAndPickedRowsReachTheFileAndTheFrame) {
  CQuillmarView *view = OpenByClick("Main.svg");
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return PageWindow(*view) != nullptr; }));
  wxWindow *page = PageWindow(*view);

  // The rectangle tool as the ribbon sends it, then a drag on the page window.
  ClickRibbonButton(*Frame().GetMainRibbon(), 32790);
  ASSERT_EQ(Frame().GetCurrentTool(), 19);
  CPropertiesWnd &pane = *Frame().GetPropertiesWnd();
  DragWith(page, wxPoint(300, 200), wxPoint(420, 300), wxMOUSE_BTN_LEFT, 8);
  // The new rect is selected and the pane shows it.
  const auto shownRect = [&]() -> CSvgNodeBase * {
    CSvgNodeBase *node = pane.GetCurrentNode();
    if (node == nullptr || node->Get_pg_type() != DEF_NODE_RECT)
      return nullptr;
    const CString id(node->Get_id());
    return id != u"lamp" && id != u"knob" ? node : nullptr;
  };
  ASSERT_TRUE(PumpUntil([&] { return shownRect() != nullptr; }));
  const std::string id = ToUtf8(CString(shownRect()->Get_id()));
  wxPropertyGrid &grid = *pane.GetGrid();
  EXPECT_EQ(Groups(grid), (std::vector<std::string>{"(rect) Properties", "Brush", "Pen", "Layout",
                                                    "Transform", "Style & Class", "Text"}));
  SendCommand(Frame(), ID_SAVE_FILE);
  const std::filesystem::path main = m_project / "picture" / "Main.svg";
  ASSERT_NE(ElementOf(FileText(main), id), "") << FileText(main);
  // The save ran after the drag's requests on the worker, each of which told the frame the
  // selection again: those notices rebuild the rows, and so the row editors below, once the
  // frame handles them. They are handled before a row is edited.
  PumpPending();

  // "2.5" typed into the stroke width's editor.
  EditedRow width;
  width.group = u"Pen";
  width.name = width.level1 = u"stroke-width";
  ASSERT_TRUE(grid.SelectProperty(pane.FindRow(width), true));
  auto *editor = dynamic_cast<wxTextCtrl *>(grid.GetEditorControl());
  ASSERT_NE(editor, nullptr);
  editor->SetFocus();
  ASSERT_TRUE(PumpUntil([&] { return editor->HasFocus(); }));
  editor->SelectAll();
  TypeText("2.5");
  ASSERT_TRUE(PumpUntil([&] { return editor->GetValue() == "2.5"; }));
  PressKey(WXK_RETURN);
  ASSERT_TRUE(PumpUntil([&] {
    wxPGProperty *row = pane.FindRow(width);
    return row != nullptr && CPropertiesWnd::ReadRow(row).value == u"2.500000" &&
           qmrIsModifyPage(view->GetSdkView());
  }));

  // Red picked in the colour dialog that the fill row's "기타..." opens.
  EditedRow fill;
  fill.group = u"Brush";
  fill.name = fill.level1 = u"fill";
  auto *colour = dynamic_cast<QmrColourProperty *>(pane.FindRow(fill));
  ASSERT_NE(colour, nullptr);
  ASSERT_TRUE(grid.SelectProperty(colour, true));
  auto *list = dynamic_cast<wxOwnerDrawnComboBox *>(grid.GetEditorControl());
  ASSERT_NE(list, nullptr);
  const wxColour before = colour->GetVal().m_colour;
  wxTEST_DIALOG(
      {
        list->SetSelection(colour->GetCustomColourIndex());
        wxCommandEvent chosen(wxEVT_COMBOBOX, list->GetId());
        chosen.SetEventObject(list);
        chosen.SetInt(colour->GetCustomColourIndex());
        list->ProcessWindowEvent(chosen);
      },
      ExpectColourChoice(before, *wxRED));
  ASSERT_TRUE(PumpUntil([&] {
    wxPGProperty *row = pane.FindRow(fill);
    return row != nullptr && CPropertiesWnd::ReadRow(row).value == u"ff0000";
  }));

  // Both reach the saved file.
  SendCommand(Frame(), ID_SAVE_FILE);
  const std::string element = ElementOf(FileText(main), id);
  EXPECT_NE(element.find("stroke-width=\"2.5\""), std::string::npos) << element;
  EXPECT_NE(element.find("fill=\"rgb(255,0,0)\""), std::string::npos) << element;

  // And the next frame of the page shows the red inside the rect.
  EXPECT_TRUE(PumpUntil([&] {
    const qm::test::Frame shot = CaptureClient(page);
    return !shot.pixels.empty() && shot.At(360, 250) == Rgba{255, 0, 0, 255};
  })) << CaptureClient(page).At(360, 250);
}

} // namespace
} // namespace qm::test
