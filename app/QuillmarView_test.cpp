#include "app/CommandIds.h"
#include "app/ExplorerFixture.h"

#include "app/ObjectToolBar.h"
#include "app/ObjectToolView.h"
#include "app/QuillmarDoc.h"
#include "app/RibbonPalettes.h"

#include "platform/Ui.h"
#include "sdk/project/QMRView.h"
#include "sdk/view/DrawScrollView.h"

#include <functional>

#include <wx/aui/tabmdi.h>
#include <wx/combobox.h>
#include <wx/image.h>

namespace qm::test {
namespace {

using EditorRoad = ExplorerFixture;

int CountOf(const std::string &text, const std::string &what) {
  int count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++count;
  return count;
}

// The library's page window on the view's canvas.
wxWindow *PageWindow(CQuillmarView &view) {
  for (wxWindow *child : view.GetCanvas()->GetChildren())
    if (child->IsShown())
      return child;
  return nullptr;
}

void SendCommand(wxWindow &frame, int id, int item = -1) {
  wxCommandEvent event(wxEVT_MENU, id);
  event.SetInt(item);
  event.SetEventObject(&frame);
  frame.ProcessWindowEvent(event);
}

TEST_F(EditorRoad, AClickOpensThePageADragDrawsARectSavedAndARenameFollows) {
  CQuillmarView *view = OpenByClick("Main.svg");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(ActiveTitle(), "Main.svg");
  EXPECT_EQ(view->GetPageKind(), ProjectFileKind::Picture);
  EXPECT_EQ(Frame().GetLastActiveEditorView(), view);
  ASSERT_TRUE(PumpUntil([&] { return PageWindow(*view) != nullptr; }));

  // Draw with the rectangle tool, then save the page through the view's command.
  qmrSetEditOperationMode(view->GetSdkView(), true);
  qmrSetSelectToolBar(19, nullptr, nullptr);
  DragWith(PageWindow(*view), wxPoint(300, 200), wxPoint(420, 300), wxMOUSE_BTN_LEFT, 8);
  ASSERT_TRUE(PumpUntil(ToolPutBack));
  const std::filesystem::path main = m_project / "picture" / "Main.svg";
  ASSERT_EQ(CountOf(FileText(main), "<rect"), 2);
  ASSERT_TRUE(PumpUntil([&] { return qmrIsModifyPage(view->GetSdkView()); }));
  SendCommand(Frame(), ID_SAVE_FILE);
  EXPECT_EQ(CountOf(FileText(main), "<rect"), 3);
  EXPECT_FALSE(qmrIsModifyPage(view->GetSdkView()));

  // Rename the page in the tree: the file, its record and the tab follow.
  const wxTreeItemId item = Item({"Picture", "Main.svg"});
  Explorer().MakeCurrent(item);
  Explorer().BeginRenameByBranch();
  ASSERT_EQ(Explorer().GetRenameKind(), RenameKind::Page);
  ASSERT_NE(Tree().GetEditControl(), nullptr);
  Tree().GetEditControl()->SetValue("Home");
  Tree().EndEditLabel(item, false);
  ASSERT_TRUE(PumpUntil([&] { return Text(item) == "Home.svg"; }));
  EXPECT_TRUE(std::filesystem::exists(m_project / "picture" / "Home.svg"));
  EXPECT_FALSE(std::filesystem::exists(main));
  EXPECT_EQ(ToUtf8(view->GetPagePath()), "picture\\Home.svg");
  EXPECT_EQ(ActiveTitle(), "Home.svg");
  EXPECT_TRUE(PumpUntil([] { return qmrGetPageClass(u"picture\\Home.svg") != nullptr; }));
}

// The tab shows "*" from the first change of the page to its save, whatever made the change.
TEST_F(EditorRoad, TheTabIsMarkedFromAChangeOfThePageUntilItIsSaved) {
  CQuillmarView *view = OpenByClick("Main.svg");
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return PageWindow(*view) != nullptr; }));
  EXPECT_EQ(ActiveTitle(), "Main.svg");
  CQMRView *page = view->GetSdkView();
  struct Change {
    const char *name;
    std::function<void()> make;
  };
  const Change changes[] = {
      {"a drawn rect",
       [&] {
         qmrSetEditOperationMode(page, true);
         qmrSetSelectToolBar(19, nullptr, nullptr);
         DragWith(PageWindow(*view), wxPoint(300, 200), wxPoint(420, 300), wxMOUSE_BTN_LEFT, 8);
         ASSERT_TRUE(PumpUntil(ToolPutBack));
       }},
      {"the canvas size", [&] { qmrSetCanvasSize(page, 800, 600); }},
      {"the page colour", [&] { qmrSetCanvasColor(page, 10, 20, 30); }},
  };
  for (const Change &change : changes) {
    SCOPED_TRACE(change.name);
    change.make();
    EXPECT_TRUE(PumpUntil([&] { return ActiveTitle() == "Main.svg*"; })) << ActiveTitle();
    SendCommand(Frame(), ID_SAVE_FILE);
    EXPECT_TRUE(PumpUntil([&] { return ActiveTitle() == "Main.svg"; })) << ActiveTitle();
  }
}

TEST_F(EditorRoad, AnExposedViewAsksTheLibraryForAFrameWhereItsTimerDrawsNone) {
  CQuillmarView *view = OpenByClick("Main.svg");
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->GetSdkView(), nullptr);
  auto *window = static_cast<CDrawScrollView *>(view->GetSdkView()->GetDrawScrollView());
  ASSERT_NE(window, nullptr);
  // The opened page is on the screen.
  ASSERT_TRUE(PumpUntil([&] { return window->GetPaintedFrame() > 0; }));

  // Inactive, the library's window draws nothing on its own timer: only the view's paint asks.
  // Two ticks let any frame asked for before land first.
  qmrDeactivateView(view->GetSdkView());
  const std::uint64_t ticks = window->GetTimerTicks();
  ASSERT_TRUE(PumpUntil([&] { return window->GetTimerTicks() >= ticks + 2; }));
  const std::uint64_t painted = window->GetPaintedFrame();
  view->GetCanvas()->Refresh(false);
  EXPECT_TRUE(PumpUntil([&] { return window->GetPaintedFrame() > painted; }));
}

TEST_F(EditorRoad, ARectDrawnThenAnHmiCellPlacesAUseWithTheNextClick) {
  CQuillmarView *view = OpenByClick("Main.svg");
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return PageWindow(*view) != nullptr; }));
  qmrSetEditOperationMode(view->GetSdkView(), true);
  qmrSetSelectToolBar(19, nullptr, nullptr);
  DragWith(PageWindow(*view), wxPoint(300, 200), wxPoint(420, 300), wxMOUSE_BTN_LEFT, 8);
  ASSERT_TRUE(PumpUntil(ToolPutBack));
  ASSERT_TRUE(qmrIsModifyPage(view->GetSdkView()));
  SendCommand(Frame(), ID_SAVE_FILE);
  const std::filesystem::path main = m_project / "picture" / "Main.svg";
  ASSERT_EQ(CountOf(FileText(main), "<rect"), 3);

  // The symbol chosen next is what the following click on the page places, away from the rect.
  CObjectToolBar &pane = *Frame().GetSymbolPane(ID_VIEW_HMI_SYMBOLS);
  pane.FillHmiLibraries(true);
  CObjectToolView &palette = *pane.GetPalette();
  ASSERT_EQ(palette.GetCells().size(), 1u);
  const wxRect cell = palette.GetCells()[0]->rect;
  palette.SelectSymbolAt(palette.CalcScrolledPosition(cell.GetTopLeft() + wxPoint(30, 30)));
  ASSERT_NE(palette.GetSelectedCell(), nullptr);
  ASSERT_FALSE(qmrIsModifyPage(view->GetSdkView()));
  ClickAt(PageWindow(*view), wxPoint(150, 420));
  ASSERT_TRUE(PumpUntil(ToolPutBack));
  ASSERT_TRUE(qmrIsModifyPage(view->GetSdkView()));
  SendCommand(Frame(), ID_SAVE_FILE);
  const std::string text = FileText(main);
  EXPECT_EQ(CountOf(text, "<use"), 1);
  EXPECT_NE(text.find("#Lamp"), std::string::npos);
  EXPECT_EQ(CountOf(text, "<rect"), 3);
}

TEST_F(EditorRoad, TheFrameworksSaveAnswersTheLibrarysResult) {
  CQuillmarView *view = OpenByClick("Main.svg");
  ASSERT_NE(view, nullptr);
  CQuillmarDoc &doc = *view->GetQuillmarDoc();
  doc.UpdateTitle(true);
  doc.Modify(true);
  EXPECT_TRUE(doc.OnSaveDocument("picture\\Copy.svg"));
  EXPECT_EQ(doc.GetTitle().utf8_string(), "Main.svg");
  EXPECT_FALSE(doc.IsModified());
  EXPECT_TRUE(std::filesystem::exists(m_project / "picture" / "Copy.svg"));
  EXPECT_EQ(ToUtf8(view->GetPagePath()), "picture\\Copy.svg");

  // A folder cannot be made inside a file: the save fails and the page stays modified.
  doc.UpdateTitle(true);
  doc.Modify(true);
  EXPECT_FALSE(
      doc.OnSaveDocument(wxString::FromUTF8((m_project / "Demo.qmrp" / "x.svg").string())));
  EXPECT_EQ(doc.GetTitle().utf8_string(), "Main.svg*");
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(ToUtf8(view->GetPagePath()), "picture\\Copy.svg");
  doc.Modify(false);
}

TEST_F(EditorRoad, A3DPageSavedUnderANewNameStaysAScene) {
  CQuillmarView *view = OpenByClick("Scene.x3d");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetPageFormat(), 1);
  ASSERT_TRUE(view->SavePageAs(u"picture\\Copy.x3d"));
  const std::string text = FileText(m_project / "picture" / "Copy.x3d");
  EXPECT_NE(text.find("<X3D"), std::string::npos);
  EXPECT_EQ(text.find("<svg"), std::string::npos);
  EXPECT_EQ(ToUtf8(view->GetPagePath()), "picture\\Copy.x3d");
}

TEST_F(EditorRoad, SwitchingTabsMovesTheSdkActivationAndTheExplorersItem) {
  CQuillmarView *main = OpenByClick("Main.svg");
  CQuillmarView *second = OpenByClick("Second.svg");
  ASSERT_NE(main, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(main, second);
  EXPECT_EQ(Frame().GetLastActiveEditorView(), second);
  wxRibbonBar &bar = *Frame().GetRibbonBar();
  CMainRibbon &ribbon = *Frame().GetMainRibbon();
  EXPECT_EQ(bar.GetActivePage(), bar.GetPageNumber(ribbon.GetCategory(ribbon::kHome)));

  // Back to the first tab: it becomes the frame's view, its item the explorer's.
  static_cast<wxAuiMDIChildFrame *>(main->GetFrame())->Activate();
  ASSERT_TRUE(PumpUntil([&] { return Frame().GetLastActiveEditorView() == main; }));
  EXPECT_EQ(Text(Explorer().GetCurrentItem()), "Main.svg");
  EXPECT_EQ(ToUtf8(Frame().GetActivePagePath()), "picture\\Main.svg");

  // Opening the open page again activates its tab rather than a second one.
  EXPECT_TRUE(Frame().OpenPageFile(u"picture\\Second.svg"));
  EXPECT_TRUE(PumpUntil([&] { return Frame().GetLastActiveEditorView() == second; }));
  EXPECT_EQ(DocumentCount(), 2);

  // A 3D view brings the 3D category.
  ASSERT_NE(OpenByClick("Scene.x3d"), nullptr);
  EXPECT_EQ(bar.GetActivePage(), bar.GetPageNumber(ribbon.GetCategory(ribbon::kHome3D)));

  // An HMI symbol's view after a page's hides Page Layout; the page's tab brings it back.
  static_cast<wxAuiMDIChildFrame *>(main->GetFrame())->Activate();
  ASSERT_TRUE(PumpUntil([&] { return Frame().GetLastActiveEditorView() == main; }));
  EXPECT_TRUE(ribbon.IsCategoryShown(ribbon::kPageLayout));
  ASSERT_TRUE(Frame().OpenHmiSymbol(u"Hmi.svg", u"Lamp"));
  EXPECT_TRUE(PumpUntil([&] {
    CQuillmarView *view = Frame().GetActiveEditorView();
    return view != nullptr && view->GetPageKind() == ProjectFileKind::HmiLibrary &&
           !ribbon.IsCategoryShown(ribbon::kPageLayout);
  }));
  static_cast<wxAuiMDIChildFrame *>(main->GetFrame())->Activate();
  ASSERT_TRUE(PumpUntil([&] { return Frame().GetLastActiveEditorView() == main; }));
  EXPECT_TRUE(ribbon.IsCategoryShown(ribbon::kPageLayout));
}

TEST(ColourText, WritesTwoDigitsPerComponent) {
  struct Row {
    wxColour colour;
    bool hash;
    const char *text;
  };
  const Row rows[] = {
      {wxColour(10, 128, 255), true, "#0a80ff"},
      {wxColour(10, 128, 255), false, "0a80ff"},
      {wxColour(0, 0, 0), true, "#000000"},
      {wxColour(255, 5, 0), false, "ff0500"},
  };
  for (const Row &row : rows)
    EXPECT_EQ(ToUtf8(FormatColourText(row.colour, row.hash)), row.text);
}

TEST_F(EditorRoad, RibbonCommandsReachTheSelectionOfTheActivePage) {
  CQuillmarView *view = OpenByClick("Main.svg");
  ASSERT_NE(view, nullptr);
  qmrSetEditOperationMode(view->GetSdkView(), true);
  const std::filesystem::path main = m_project / "picture" / "Main.svg";
  const auto saved = [&] {
    SendCommand(Frame(), ID_SAVE_FILE);
    return FileText(main);
  };
  SendCommand(Frame(), 57642); // select all
  ASSERT_TRUE(PumpUntil([&] { return qmrIsSelectObject(view->GetSdkView()); }));

  Frame().GetMainRibbon()->FindColourButton(33007)->SetColour(wxColour(10, 128, 255));
  SendCommand(Frame(), 33007);
  ASSERT_TRUE(PumpUntil([&] { return qmrIsModifyPage(view->GetSdkView()); }));
  // "#0a80ff" as the library stores it.
  EXPECT_EQ(CountOf(saved(), "fill=\"rgb(10,128,255)\""), 2);

  SendCommand(Frame(), 33008); // no fill
  ASSERT_TRUE(PumpUntil([&] { return qmrIsModifyPage(view->GetSdkView()); }));
  EXPECT_EQ(CountOf(saved(), "fill-opacity=\"0\""), 2);

  SendCommand(Frame(), 33019); // group
  ASSERT_TRUE(PumpUntil([&] { return qmrIsModifyPage(view->GetSdkView()); }));
  EXPECT_EQ(CountOf(saved(), "<g"), 1);
  SendCommand(Frame(), 33020); // ungroup
  ASSERT_TRUE(PumpUntil([&] { return qmrIsModifyPage(view->GetSdkView()); }));
  EXPECT_EQ(CountOf(saved(), "<g"), 0);
}

TEST_F(EditorRoad, PageStyleCommandsWriteThePagesStyleTextWhichIsSaved) {
  CQuillmarView *view = OpenByClick("Main.svg");
  ASSERT_NE(view, nullptr);
  const std::filesystem::path main = m_project / "picture" / "Main.svg";
  const auto saved = [&] {
    SendCommand(Frame(), ID_SAVE_FILE);
    return FileText(main);
  };
  // No item picked: nothing changes.
  SendCommand(Frame(), 33044);
  EXPECT_FALSE(qmrIsModifyPage(view->GetSdkView()));
  // The page without a style of its own takes the text of the one command.
  SendCommand(Frame(), 33044, 0);
  ASSERT_TRUE(qmrIsModifyPage(view->GetSdkView()));
  // Item 0 is a width of 1, which the page writes in its own number form.
  const std::string weight = saved();
  EXPECT_NE(weight.find("style=\"stroke-width:1.00;\""), std::string::npos) << weight;
  // Then its style is edited: the dashes join the width.
  SendCommand(Frame(), 33046, 1);
  Frame().GetMainRibbon()->FindColourButton(33040)->SetColour(wxColour(10, 128, 255));
  SendCommand(Frame(), 33040);
  const std::string styled = saved();
  EXPECT_NE(styled.find("style=\"stroke-width:1.00;stroke-dasharray:1,1,1;"
                        "background-color:rgb(10,128,255);\""),
            std::string::npos)
      << styled;
  SendCommand(Frame(), 33046, 0);
  EXPECT_EQ(saved().find("stroke-dasharray:1"), std::string::npos) << "item 0 is solid";
}

TEST_F(EditorRoad, LineWeightAndDashesSetTheSelectionsStrokeWhichIsSaved) {
  CQuillmarView *view = OpenByClick("Main.svg");
  ASSERT_NE(view, nullptr);
  CQMRView *sdkView = view->GetSdkView();
  const std::filesystem::path main = m_project / "picture" / "Main.svg";
  const auto saved = [&] {
    SendCommand(Frame(), ID_SAVE_FILE);
    return FileText(main);
  };
  ASSERT_TRUE(qmrSetSelectObject(sdkView, u"lamp"));
  // No item picked: nothing changes.
  SendCommand(Frame(), 33011);
  SendCommand(Frame(), 33013);
  EXPECT_FALSE(qmrIsModifyPage(sdkView));
  struct Case {
    int id, item;
    const char *written;
  };
  const Case cases[] = {{33011, 4, "stroke-width=\"5"},
                        {33013, 3, "stroke-dasharray=\"2,1,2,1\""},
                        {33011, 0, "stroke-width=\"1"},
                        {33013, 6, "stroke-dasharray=\"3,1,1,3,1,1\""}};
  for (const Case &c : cases) {
    SendCommand(Frame(), c.id, c.item);
    ASSERT_TRUE(PumpUntil([&] { return qmrIsModifyPage(sdkView); })) << c.id << " " << c.item;
    const std::string text = saved();
    const std::size_t lamp = text.find("id=\"lamp\"");
    ASSERT_NE(lamp, std::string::npos);
    const std::size_t start = text.rfind('<', lamp);
    const std::string node = text.substr(start, text.find('>', lamp) - start);
    EXPECT_NE(node.find(c.written), std::string::npos) << c.id << " " << c.item << ": " << node;
  }
}

TEST_F(EditorRoad, ArrangeAlignFontAndBoldCommandsReachTheSelectionOfTheActivePage) {
  CQuillmarView *view = OpenByClick("Main.svg");
  ASSERT_NE(view, nullptr);
  CQMRView *sdkView = view->GetSdkView();
  qmrSetEditOperationMode(sdkView, true);
  const std::filesystem::path main = m_project / "picture" / "Main.svg";
  const auto changedAndSaved = [&] {
    EXPECT_TRUE(PumpUntil([&] { return qmrIsModifyPage(sdkView); }));
    SendCommand(Frame(), ID_SAVE_FILE);
    return FileText(main);
  };
  // The page's order is the file's: a shape brought to the front is written last.
  ASSERT_TRUE(qmrSetSelectObject(sdkView, u"lamp"));
  SendCommand(Frame(), 33015);
  std::string text = changedAndSaved();
  EXPECT_LT(text.find("id=\"knob\""), text.find("id=\"lamp\"")) << text;
  SendCommand(Frame(), 33016);
  text = changedAndSaved();
  EXPECT_LT(text.find("id=\"lamp\""), text.find("id=\"knob\"")) << text;

  // Aligned left, both rectangles stand at the left one's x.
  SendCommand(Frame(), 57642);
  ASSERT_TRUE(PumpUntil([&] { return qmrIsSelectObject(sdkView); }));
  SendCommand(Frame(), 33021);
  text = changedAndSaved();
  // The page moves a shape by its transform: the right one by the 90 between the two.
  const auto transformOf = [&](const char *id) {
    const std::size_t node = text.find(std::string("id=\"") + id + "\"");
    const std::size_t at = text.find(" transform=\"", node);
    return at == std::string::npos ? std::string()
                                   : text.substr(at + 12, text.find('"', at + 12) - at - 12);
  };
  EXPECT_EQ(transformOf("knob"), "translate(-90,0) rotate(0) scale(1, 1)") << text;
  EXPECT_EQ(transformOf("lamp"), "translate(0,0) rotate(0) scale(1, 1)") << text;

  // A text: the size box takes "12.5" and refuses "12pt", keeping 12.5; Bold sends the
  // inverse of what its button shows.
  ScriptedAnswerer answers; // a font the text names may be missing here
  ASSERT_NE(qmrCreateText(qmrGetSvgHandler(sdkView), u"label", 200, 200, 0, 0, u"Hi", 0, 0),
            nullptr);
  ASSERT_TRUE(qmrSetSelectObject(sdkView, u"label"));
  wxComboBox &size = *Frame().GetMainRibbon()->GetFontSizeCombo();
  size.SetValue("12.5");
  SendCommand(Frame(), 32989);
  EXPECT_FLOAT_EQ(Frame().GetRibbonFontSize(), 12.5f);
  size.SetValue("12pt");
  SendCommand(Frame(), 32989);
  EXPECT_EQ(size.GetValue(), "12.5");
  EXPECT_FLOAT_EQ(Frame().GetRibbonFontSize(), 12.5f);
  text = changedAndSaved();
  EXPECT_NE(text.find("font-size=\"12.5"), std::string::npos) << text;
  ASSERT_FALSE(qmrIsSelectFontBold(sdkView));
  SendCommand(Frame(), 32992);
  EXPECT_TRUE(PumpUntil([&] { return qmrIsSelectFontBold(sdkView); }));
  SendCommand(Frame(), 32992);
  EXPECT_TRUE(PumpUntil([&] { return !qmrIsSelectFontBold(sdkView); }));
}

TEST_F(EditorRoad, APageViewDrawsItsPageOnAGreyBackground) {
  CQuillmarView *view = OpenByClick("Main.svg");
  ASSERT_NE(view, nullptr);
  // Zoomed out, the page covers the frame's top left corner only.
  qmrSetZoomScale(view->GetSdkView(), 0.25f);
  const std::filesystem::path image = m_project / "frame.png";
  qmrSaveImageToFile(view->GetSdkView(), FromUtf8(image.string()), u"png");
  // A waiting request runs after the save on the worker.
  ASSERT_NE(qmrGetPageClass(u"picture\\Main.svg"), nullptr);
  if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
    wxImage::AddHandler(new wxPNGHandler);
  wxImage frame;
  ASSERT_TRUE(frame.LoadFile(wxString::FromUTF8(image.string()), wxBITMAP_TYPE_PNG));
  const int x = frame.GetWidth() - 2;
  const int y = frame.GetHeight() - 2;
  ASSERT_GT(x, 400);
  EXPECT_EQ(wxColour(frame.GetRed(x, y), frame.GetGreen(x, y), frame.GetBlue(x, y)),
            wxColour(80, 80, 80));
}

// A turn of the wheel over the page zooms it; the status bar's zoom follows.
TEST_F(EditorRoad, TheStatusBarsZoomFollowsTheWheel) {
  CQuillmarView *view = OpenByClick("Main.svg");
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return PageWindow(*view) != nullptr; }));
  wxStatusBar &bar = *Frame().GetStatusBar();
  // The pane of the zoom's percentage, after the prompt and the slider.
  const int zoomPane = 2;
  const wxString before = bar.GetStatusText(zoomPane);
  EXPECT_EQ(before, "100%");
  TurnWheel(PageWindow(*view), wxPoint(200, 200), 1);
  EXPECT_TRUE(PumpUntil([&] { return qmrGetZoomScale(view->GetSdkView()) > 1.05f; }));
  EXPECT_TRUE(PumpUntil([&] { return bar.GetStatusText(zoomPane) == "110%"; }))
      << bar.GetStatusText(zoomPane);
}

} // namespace
} // namespace qm::test
