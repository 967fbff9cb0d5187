/*
 * Checks the palette's layout and icon paths with tables, then drives the panes of a frame opened
 * on a sample project. The pane tests fill a list, which loads a library and writes icon files,
 * and then look at both the cells and the disk. They expect one HMI library with the symbol Lamp
 * and one logic library with a single symbol. Steps within a test build on the files and selection
 * left by earlier ones, so their order matters.
 */
#include "app/ExplorerFixture.h"

#include "app/ObjectToolBar.h"
#include "app/ObjectToolView.h"

#include <wx/choice.h>

namespace qm::test {
namespace {

TEST(SymbolPalette, LaysCellsOutInColumnsOf110) {
  struct Row {
    int width, index;
    wxPoint origin;
  };
  // Width 100 holds no whole column, so cells stack and x stays 20 / 2 + 20 = 30. Width 340 has
  // three columns and wraps at index 3. Width 220 divides evenly, so index 1 lies at 0 + 110 + 20
  // = 130.
  const Row rows[] = {
      {100, 0, {30, 20}},  {100, 1, {30, 130}}, {100, 2, {30, 240}}, {340, 0, {25, 20}},
      {340, 1, {135, 20}}, {340, 2, {245, 20}}, {340, 3, {25, 130}}, {220, 1, {130, 20}},
  };
  for (const Row &row : rows)
    EXPECT_EQ(PaletteCellOrigin(row.width, row.index), row.origin) << row.width << " " << row.index;
}

TEST(SymbolPalette, KeepsIconsInTheirLibrarysFolder) {
  struct Row {
    ProjectFileKind kind;
    const char16_t *library;
    const char16_t *symbol;
    const char *file;
    const char *task;
  };
  const Row rows[] = {
      {ProjectFileKind::HmiLibrary, u"library\\hmi\\a.svg", u"pump",
       "P\\library\\hmi\\icon\\pump.bmp", ""},
      {ProjectFileKind::LogicLibrary, u"library\\logic\\l.svg", u"gain",
       "P\\library\\logic\\icon\\gain.bmp", ""},
      {ProjectFileKind::LogicLibrary, u"task\\pumpctl\\pumpctl.svg", u"pid",
       "P\\task\\pumpctl\\icon\\pid.bmp", "pumpctl"},
      {ProjectFileKind::HmiLibrary, u"library\\hmi\\a.svg", u"../x",
       "P\\library\\hmi\\icon\\hex_002e002e002f0078.bmp", ""},
      {ProjectFileKind::HmiLibrary, u"library\\hmi\\a.svg", u"a\\b",
       "P\\library\\hmi\\icon\\hex_0061005c0062.bmp", ""},
  };
  for (const Row &row : rows) {
    const CString folder = IconFolder(u"P\\", row.kind, row.library);
    EXPECT_EQ(ToUtf8(IconFileName(folder, row.symbol)), row.file);
    EXPECT_EQ(ToUtf8(TaskOfLibrary(row.library)), row.task);
  }
}

using SymbolPane = ExplorerFixture;

TEST_F(SymbolPane, RendersIconsOnceAndAgainWhenTheLibraryIsSaved) {
  CObjectToolBar &pane = *Frame().GetSymbolPane(ID_VIEW_HMI_SYMBOLS);
  pane.FillHmiLibraries(true);
  ASSERT_EQ(pane.GetLibraryList()->GetCount(), 1u);
  EXPECT_EQ(pane.GetLibraryList()->GetString(0).utf8_string(), "Hmi.svg");
  CObjectToolView &palette = *pane.GetPalette();
  // An ASSERT, because the lines below index the first cell.
  ASSERT_EQ(palette.GetCells().size(), 1u);
  EXPECT_EQ(ToUtf8(palette.GetCells()[0]->symbolName), "Lamp");
  const std::filesystem::path icon = m_project / "library" / "hmi" / "icon" / "Lamp.bmp";
  ASSERT_TRUE(std::filesystem::exists(icon));
  // 4900 bytes is one per pixel of a 70 by 70 icon, which tells a rendered bitmap from the short
  // text written next.
  EXPECT_GT(std::filesystem::file_size(icon), 70u * 70u);

  // A second load reads the cache.
  std::ofstream(icon, std::ios::trunc) << "cached";
  pane.FillHmiLibraries(true);
  // Six bytes is the length of "cached": the file existed, so LoadLibrary did not render over it.
  EXPECT_EQ(std::filesystem::file_size(icon), 6u);
  // Saving the library shown renders its icons anew.
  Frame().ShowSymbolLibrary(ProjectFileKind::HmiLibrary, u"library\\hmi\\Hmi.svg");
  // The size can grow again only if the icon was rendered anew in place of the text.
  EXPECT_GT(std::filesystem::file_size(icon), 70u * 70u);
}

TEST_F(SymbolPane, AnHmiCellThenAPageClickPlacesAUse) {
  CQuillmarView *view = OpenByClick("Main.svg");
  ASSERT_NE(view, nullptr);
  qmrSetEditOperationMode(view->GetSdkView(), true);
  CObjectToolBar &pane = *Frame().GetSymbolPane(ID_VIEW_HMI_SYMBOLS);
  pane.FillHmiLibraries(true);
  CObjectToolView &palette = *pane.GetPalette();
  ASSERT_EQ(palette.GetCells().size(), 1u);
  const wxRect cell = palette.GetCells()[0]->rect;
  // The cell's rect is unscrolled while SelectSymbolAt takes client coordinates, hence the
  // conversion. A point 30 in from the corner lies within the 70-pixel icon.
  palette.SelectSymbolAt(palette.CalcScrolledPosition(cell.GetTopLeft() + wxPoint(30, 30)));
  ASSERT_NE(palette.GetSelectedCell(), nullptr);

  wxWindow *page = nullptr;
  // The click needs a shown child of the canvas, so events are pumped until there is one.
  ASSERT_TRUE(PumpUntil([&] {
    for (wxWindow *child : view->GetCanvas()->GetChildren())
      if (child->IsShown())
        page = child;
    return page != nullptr;
  }));
  ClickAt(page, wxPoint(400, 300));
  // The page is examined only once the tool has been put back. It is then saved, because the check
  // below reads the file on disk.
  ASSERT_TRUE(PumpUntil(ToolPutBack));
  ASSERT_TRUE(qmrIsModifyPage(view->GetSdkView()));
  view->SaveFile();
  const std::string text = FileText(m_project / "picture" / "Main.svg");
  EXPECT_NE(text.find("<use"), std::string::npos);
  EXPECT_NE(text.find("#Lamp"), std::string::npos);
}

TEST_F(SymbolPane, ListsLogicLibrariesWithTheirToolParameter) {
  CObjectToolBar &pane = *Frame().GetSymbolPane(ID_VIEW_LOGIC_SYMBOLS);
  pane.FillLogicLibraries(true);
  ASSERT_EQ(pane.GetLibraryList()->GetCount(), 1u);
  // Logic entries keep their folder, unlike "Hmi.svg" in the HMI list. This one is not under
  // task\, so the tool parameter is logic_svg.
  EXPECT_EQ(pane.GetLibraryList()->GetString(0).utf8_string(), "library\\logic\\Logic.svg");
  EXPECT_EQ(ToUtf8(pane.GetPalette()->GetToolParameter()), "logic_svg");
  ASSERT_EQ(pane.GetPalette()->GetCells().size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(m_project / "library" / "logic" / "icon" / "Gain.bmp"));
  // Without a project the list stays empty, and OnSelectLibrary then clears the palette.
  pane.FillLogicLibraries(false);
  EXPECT_TRUE(pane.GetPalette()->GetCells().empty());
}

} // namespace
} // namespace qm::test
