/*
 * Builds a scrolling grid of symbol cells, each an icon control and a label, and turns a press on
 * a cell into the library's current placing tool. LoadLibrary clears the old cells, renders the
 * icons missing from the cache folder through a temporary view, and creates the controls. HitTest
 * repeats the grid arithmetic of PaletteCellOrigin, so the two must change together. Cell
 * rectangles are kept in unscrolled coordinates, while mouse points and painting use client
 * coordinates and are converted. m_pSelected points into m_cells and must be reset whenever the
 * cells are cleared.
 */
#include "app/ObjectToolView.h"

#include "app/PagePaths.h"
#include "app/QuillmarView.h"
#include "platform/WxText.h"

#include "platform/File.h"
#include "platform/Ui.h"
#include "sdk/quillmar/QmrApi.h"
#include "sdk/render2d/DrawingTool.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeSymbol.h"

#include <wx/dcbuffer.h>
#include <wx/log.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace {

const wxColour kPaletteBackground(80, 80, 80);
const wxColour kLabelColour(80, 220, 120);

struct Grid {
  int columns;
  int margin;
};

// Splits the width into whole columns of 110 and a remainder: 340 gives 3 columns and a margin of
// 10. Below 110 there is no column, and callers must test for 0 before dividing; they then put one
// cell in each row.
Grid GridOf(int clientWidth) {
  const int columns = clientWidth / kPaletteCell;
  if (columns == 0)
    return {0, 20};
  return {columns, clientWidth % kPaletteCell};
}

// Tells whether a symbol name can serve as a file name as it stands. Names beginning with hex_ are
// refused too, so that a symbol's own name cannot equal the encoded form of another one.
bool IsPlainName(const CString &name) {
  if (name.IsEmpty() || name[0] == u'.' || name.Find(u"..") >= 0 ||
      name.Left(4) == CString(u"hex_"))
    return false;
  for (int i = 0; i < name.GetLength(); ++i) {
    const char16_t ch = name[i];
    if (ch < 0x20 || CString(u"\\/:*?\"<>|").Find(ch) >= 0)
      return false;
  }
  return true;
}

} // namespace

// Half the margin goes to the left, and the 20 centres a 70-pixel icon in its 110-pixel cell.
// Width 340 and index 3 give column 0 and row 1, so x = 5 + 0 + 20 = 25 and y = 110 + 20 = 130.
wxPoint PaletteCellOrigin(int clientWidth, int index) {
  const Grid grid = GridOf(clientWidth);
  const int column = grid.columns == 0 ? 0 : index % grid.columns;
  const int row = grid.columns == 0 ? index : index / grid.columns;
  return {grid.margin / 2 + column * kPaletteCell + 20, row * kPaletteCell + 20};
}

CString TaskOfLibrary(const CString &libraryPath) {
  const CString prefix(u"task\\");
  if (libraryPath.Left(prefix.GetLength()) != prefix)
    return CString();
  const CString rest = libraryPath.Mid(prefix.GetLength());
  // "task\pumpctl\pumpctl.svg" leaves "pumpctl\pumpctl.svg" here and returns "pumpctl"; without a
  // further backslash the whole rest is the task.
  const int end = rest.Find(u'\\');
  return end < 0 ? rest : rest.Left(end);
}

CString IconFolder(const CString &projectPath, ProjectFileKind kind, const CString &libraryPath) {
  const bool logic = kind == ProjectFileKind::LogicLibrary;
  // A task's icons lie in its folder, the one the loader and the refresh both name.
  if (logic && !TaskOfLibrary(libraryPath).IsEmpty())
    return projectPath + u"task\\" + TaskOfLibrary(libraryPath) + u"\\icon";
  return projectPath + (logic ? u"library\\logic\\icon" : u"library\\hmi\\icon");
}

CString IconFileName(const CString &folder, const CString &symbolName) {
  CString name = symbolName;
  // Four hex digits for each UTF-16 unit keep different names apart: "../x" becomes
  // hex_002e002e002f0078. An empty name becomes hex_ with no digits.
  if (!IsPlainName(symbolName)) {
    name = u"hex_";
    for (int i = 0; i < symbolName.GetLength(); ++i)
      name.AppendFormat(u"%04x", static_cast<int>(symbolName[i]));
  }
  return folder + u"\\" + name + u".bmp";
}

CObjectToolView::CObjectToolView(wxWindow *parent, wxWindowID id, ISymbolPaneHost *host)
    : wxScrolledWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxVSCROLL), m_pHost(host) {
  // wxAutoBufferedPaintDC in OnPaint requires this background style.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetBackgroundColour(kPaletteBackground);
  // Only vertical scrolling is needed, because the number of columns follows the width.
  SetScrollRate(0, 10);
  Bind(wxEVT_PAINT, &CObjectToolView::OnPaint, this);
  Bind(wxEVT_SIZE, [this](wxSizeEvent &event) {
    RecalcLayout();
    event.Skip();
  });
  Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent &event) { SelectSymbolAt(event.GetPosition()); });
}

CObjectToolView::~CObjectToolView() {
  ClearItems();
}

// The cells hold plain pointers to child windows, so freeing a cell does not remove its controls;
// they are destroyed first.
void CObjectToolView::ClearItems() {
  for (const auto &cell : m_cells) {
    if (cell->icon != nullptr)
      cell->icon->Destroy();
    cell->label->Destroy();
  }
  m_cells.clear();
  m_pSelected = nullptr;
}

void CObjectToolView::LoadHmiLibrary(const CString &name) {
  LoadLibrary(ProjectFileKind::HmiLibrary, WithFolder(u"library\\hmi\\", name));
}

void CObjectToolView::LoadLogicLibrary(const CString &name) {
  LoadLibrary(ProjectFileKind::LogicLibrary, name);
}

void CObjectToolView::LoadLibrary(ProjectFileKind kind, const CString &path) {
  ClearItems();
  // With nothing left to scroll the palette returns to the top. The controls below are created at
  // unscrolled origins and rely on that.
  SetVirtualSize(0, 0);
  m_nKind = kind;
  m_strLibraryPath = path;
  const bool logic = kind == ProjectFileKind::LogicLibrary;
  m_bTaskLibrary = logic && !TaskOfLibrary(path).IsEmpty();
  // SelectSymbolAt passes this along with a logic symbol: the task's folder name, or logic_svg for
  // a library outside task\. It stays empty for HMI, where a fixed text is passed instead.
  m_strToolParameter =
      logic ? (m_bTaskLibrary ? TaskOfLibrary(path) : CString(u"logic_svg")) : CString();

  CQMRView *renderer = qmrCreateView(static_cast<wxWindow *>(this));
  qmrSetComponentMode(renderer, true);
  // The view has the size of an icon and lies above and to the left of the client area, so
  // rendering does not show in the palette.
  qmrSetWindowPos(renderer, -kPaletteIcon, -kPaletteIcon, kPaletteIcon, kPaletteIcon);
  const CString folder = IconFolder(CString(qmrGetProjectPath()), kind, path);
  qm::MakeFolderPath(folder);

  const bool hmi = kind == ProjectFileKind::HmiLibrary;
  const QmrPtrList *symbols = hmi ? qmrGetHmiSymbolList(path) : qmrGetLogicSymbolList(path);
  const wxFont labelFont(wxFontInfo(9).Bold().FaceName("Tahoma"));
  const int width = GetClientSize().x;
  for (int k = 0; symbols != nullptr && k < symbols->count; ++k) {
    const auto *entry = static_cast<const QmrNameValueItem *>(symbols->items[k]);
    const CString name(entry->second != nullptr ? entry->second : u"");
    const CString iconFile = IconFileName(folder, name);
    // An existing file is used without comparing it to the library. A changed symbol therefore
    // shows its new look only after RefreshLibrary has deleted the folder.
    if (!qm::FileExists(iconFile)) {
      const bool bound = hmi ? qmrSetHmiComponent(renderer, path, name)
                             : qmrSetLogicComponent(renderer, path, name);
      // A failure is reported and the loop goes on. The cell is still made, with its name but no
      // picture, so cell k stays symbol k, as the layout by index in RecalcLayout and HitTest
      // expects.
      if (bound) {
        qmrUpdateViewSymbol(renderer);
        qmrSaveImageToFile(renderer, iconFile, u"bmp");
      } else {
        CString text;
        text.Format(u"%s\n(%s) Could not connect symbol and view.", path, name);
        qm::MessageBox(text, CString(), qm::MB_OK);
      }
    }
    auto cell = std::make_unique<SymbolCell>();
    const wxPoint origin = PaletteCellOrigin(width, k);
    wxBitmap bitmap;
    // A damaged cache file leaves the cell without picture, as a missing one does.
    const wxLogNull quiet;
    if (qm::FileExists(iconFile))
      bitmap.LoadFile(wxString::FromUTF8(qm::NativePath(iconFile).string()), wxBITMAP_TYPE_BMP);
    cell->icon = new wxStaticBitmap(this, wxID_ANY, bitmap.IsOk() ? bitmap : wxNullBitmap, origin,
                                    wxSize(kPaletteIcon, kPaletteIcon));
    cell->label = new wxStaticText(this, wxID_ANY, ToWx(name), origin + wxPoint(0, 75),
                                   wxSize(kPaletteIcon, 18));
    cell->label->SetFont(labelFont);
    cell->label->SetForegroundColour(kLabelColour);
    // Presses on the cell's controls select the cell as presses on the palette do.
    for (wxWindow *control :
         {static_cast<wxWindow *>(cell->icon), static_cast<wxWindow *>(cell->label)})
      control->Bind(wxEVT_LEFT_DOWN, [this, control](wxMouseEvent &event) {
        // The press arrives in the control's own coordinates and goes by way of the screen to the
        // palette's client coordinates, which HitTest expects.
        SelectSymbolAt(ScreenToClient(control->ClientToScreen(event.GetPosition())));
      });
    cell->libraryPath = path;
    cell->symbolName = name;
    cell->rect = wxRect(origin, wxSize(kPaletteIcon, kPaletteIcon));
    m_cells.push_back(std::move(cell));
  }
  // The 130 below the last origin covers the icon, the label ending 93 down, and some space. With
  // three rows the last origin is y = 240 and the height 370.
  SetVirtualSize(0, m_cells.empty() ? 130 : m_cells.back()->rect.y + 130);
  Refresh();
  qmrDestoryView(renderer);
}

void CObjectToolView::RecalcLayout() {
  const int width = GetClientSize().x;
  if (width < 1)
    return;
  for (std::size_t k = 0; k < m_cells.size(); ++k) {
    SymbolCell &cell = *m_cells[k];
    const wxPoint origin = PaletteCellOrigin(width, static_cast<int>(k));
    // Controls move with the scroll position, but rect keeps the unscrolled origin. Scrolled down
    // by 50, a cell at y = 130 has its icon at 80 while rect.y stays 130.
    const wxPoint shown = CalcScrolledPosition(origin);
    cell.icon->SetSize(wxRect(shown, wxSize(kPaletteIcon, kPaletteIcon)));
    cell.label->SetSize(wxRect(shown + wxPoint(0, 75), wxSize(kPaletteIcon, 18)));
    cell.rect = wxRect(origin, wxSize(kPaletteIcon, kPaletteIcon));
  }
  SetVirtualSize(0, m_cells.empty() ? 130 : m_cells.back()->rect.y + 130);
  Refresh();
}

void CObjectToolView::RefreshLibrary(const CString &libraryPath) {
  // Before any library was loaded the folder named is the HMI one, as for any kind but logic.
  const CString folder = IconFolder(CString(qmrGetProjectPath()),
                                    m_nKind.value_or(ProjectFileKind::HmiLibrary), libraryPath);
  // The deletion does not depend on the library being shown. Outside tasks one folder serves all
  // libraries of the kind, so icons of the others are also rendered anew when they are next
  // loaded.
  if (qm::IsDeletableTreeRoot(folder))
    qm::DeleteFolderTree(folder);
  if (libraryPath != m_strLibraryPath || !m_nKind)
    return;
  ClearItems();
  LoadLibrary(*m_nKind, libraryPath);
}

const CObjectToolView::SymbolCell *CObjectToolView::HitTest(const wxPoint &point) {
  const int width = GetClientSize().x;
  if (width <= 0)
    return nullptr;
  const wxPoint at = CalcUnscrolledPosition(point);
  const Grid grid = GridOf(width);
  for (std::size_t k = 0; k < m_cells.size(); ++k) {
    const int column = grid.columns == 0 ? 0 : static_cast<int>(k) % grid.columns;
    const int row = grid.columns == 0 ? static_cast<int>(k) : static_cast<int>(k) / grid.columns;
    // The area runs from 5 to 110 within the cell, both ends included, so it reaches past the icon
    // on all sides and down into the label. At width 340 the first cell takes x 10 to 115 and the
    // second 120 to 225.
    const wxRect hit(
        wxPoint(grid.margin / 2 + column * kPaletteCell + 5, row * kPaletteCell + 5),
        wxPoint(grid.margin / 2 + column * kPaletteCell + 110, row * kPaletteCell + 110));
    if (hit.Contains(at)) {
      // The repaint comes after the caller has stored the new selection, so OnPaint frames the
      // right cell.
      Refresh();
      return m_cells[k].get();
    }
  }
  return nullptr;
}

void CObjectToolView::SelectSymbolAt(const wxPoint &point) {
  m_pSelected = HitTest(point);
  if (m_pSelected == nullptr)
    return;
  const bool hmi = m_nKind == ProjectFileKind::HmiLibrary;
  CSvgHandler *library =
      hmi ? qmrGetHmiClass(m_pSelected->libraryPath) : qmrGetLogicClass(m_pSelected->libraryPath);
  // The cell keeps names, not nodes, so the symbol is looked up at each press. If the library no
  // longer has it, the cell stays selected but the tool is left as it was.
  CSvgNodeBase *symbol = library != nullptr
                             ? library->GetDefsSymbolNodeBySymbolName(m_pSelected->symbolName)
                             : nullptr;
  if (symbol == nullptr)
    return;
  if (hmi) {
    qmrSetSelectToolBar(DrawingTool::kSymbol, u"hmi", m_pSelected->symbolName);
  } else {
    // Logic symbols of type link are placed with the link tool, other types with the symbol tool.
    const int tool =
        CString(symbol->Get_type()) == CString(u"link") ? DrawingTool::kLink : DrawingTool::kSymbol;
    qmrSetSelectToolBar(tool, m_strToolParameter, m_pSelected->symbolName);
  }
  if (m_pHost != nullptr)
    if (CQuillmarView *view = m_pHost->GetLastActiveEditorView())
      qmrActivateView(view->GetSdkView());
}

void CObjectToolView::OnPaint(wxPaintEvent &) {
  wxAutoBufferedPaintDC dc(this);
  dc.SetBackground(wxBrush(kPaletteBackground));
  dc.Clear();
  if (m_pSelected == nullptr)
    return;
  const wxRect rect = m_pSelected->rect;
  // The frame starts 10 above and left of the icon and is 90 by 105, so its lower edge, 95 below
  // the icon's top, encloses the label that ends at 93.
  const wxPoint topLeft = CalcScrolledPosition(rect.GetTopLeft() - wxPoint(10, 10));
  dc.SetPen(wxPen(wxColour(120, 120, 120), 2, wxPENSTYLE_DOT_DASH));
  dc.SetBrush(wxBrush(wxColour(170, 170, 170)));
  dc.DrawRectangle(topLeft, wxSize(rect.width + 20, rect.height + 35));
}
