// The editing commands of an editor view: nearly each is one call of the library on the view's
// handle, a few read their value from the ribbon first.
#include "app/CommandIds.h"
#include "app/QuillmarView.h"

#include "app/ChartPresets.h"
#include "app/DlgCanvasSize.h"
#include "app/DlgPrintPreView.h"
#include "app/MainRibbon.h"
#include "app/ParkedWork.h"
#include "app/QuillmarDoc.h"
#include "app/RibbonHost.h"
#include "app/RibbonPalettes.h"
#include "platform/WxText.h"

#include "platform/StringNumber.h"
#include "sdk/quillmar/QmrApi.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodeResource.h"
#include "sdk/svg/SvgNodeSymbol.h"
#include "sdk/x3d/X3DHandler.h"

#include <wx/combobox.h>

namespace {

// One row per command that passes the view's handle, and at most one number, to the library.
struct HandleCommand {
  int id;
  // Plain function pointers with one common signature let the whole table be constexpr; library
  // functions of another shape are fitted to it by the small adapters below.
  void (*call)(CQMRView *view, int value);
  // Handed to call unchanged; rows whose adapter takes no number carry 0 and it is dropped.
  int value;
};

// The library function is a template argument, so each instantiation is an ordinary function with
// the table's signature and needs no captured state.
template <void (*F)(CQMRView *)> void Plain(CQMRView *view, int) {
  F(view);
}
template <void (*F)(CQMRView *, int)> void WithInt(CQMRView *view, int value) {
  F(view, value);
}
// Positive degrees turn right and negative ones left, as the rows for 90 and -90 show.
void Rotate(CQMRView *view, int degrees) {
  qmrSetSelectRotation(view, static_cast<float>(degrees));
}
// No fill is an opacity of 0, sent as text; the call names no colour. NoLine does the same for the
// outline.
void NoFill(CQMRView *view, int) {
  qmrSetSelectFillOpacity(view, u"0");
}
void NoLine(CQMRView *view, int) {
  qmrSetSelectLineOpacity(view, u"0");
}
// A toggle sends the inverse of the state its button shows, which is the library's state.
template <bool (*Is)(CQMRView *), void (*Set)(CQMRView *, bool)> void Toggle(CQMRView *view, int) {
  Set(view, !Is(view));
}

// FindCommand scans this table first. For the WithInt rows the last column picks the operation
// inside one library function: z order 0 is to the front and 1 to the back, align 4 is the middle.
// Rows may change places, but each number has to stay with its id.
constexpr HandleCommand kHandleCommands[] = {
    {ID_EDIT_COPY, &Plain<qmrSetEditCopy>, 0},
    {ID_EDIT_CUT, &Plain<qmrSetEditCut>, 0},
    {ID_EDIT_DELETE, &Plain<qmrSetEditDelete>, 0},
    {ID_EDIT_PASTE, &Plain<qmrSetEditPaste>, 0},
    {ID_EDIT_SELECT_ALL, &Plain<qmrSetSelectAll>, 0},
    {ID_EDIT_UNDO, &Plain<qmrSetEditUndo>, 0},
    {ID_EDIT_REDO, &Plain<qmrSetEditRedo>, 0},
    {ID_EDIT_LOCK, &Plain<qmrSetEditLock>, 0},
    {ID_EDIT_UNLOCK, &Plain<qmrSetEditUnLock>, 0},
    {ID_FONT_GROW, &Plain<qmrSetSelectFontIncrease>, 0},
    {ID_FONT_SHRINK, &Plain<qmrSetSelectFontDecrease>, 0},
    {ID_FONT_BOLD, &Toggle<qmrIsSelectFontBold, qmrSetSelectFontBold>, 0},
    {ID_FONT_ITALIC, &Toggle<qmrIsSelectFontItalic, qmrSetSelectFontItalic>, 0},
    {ID_FONT_UNDERLINE, &Toggle<qmrIsSelectFontUnderline, qmrSetSelectFontUnderline>, 0},
    {ID_FONT_STRIKETHROUGH, &Toggle<qmrIsSelectFontStrikethough, qmrSetSelectFontStrikethough>, 0},
    {ID_FONT_SUBSCRIPT, &Plain<qmrSetSelectFontSubscript>, 0},
    {ID_FONT_SUPERSCRIPT, &Plain<qmrSetSelectFontSuperscript>, 0},
    {ID_FONT_HIGHLIGHT, &Plain<qmrSetSelectFontHilight>, 0},
    {ID_SHAPE_NO_FILL, &NoFill, 0},
    {ID_SHAPE_NO_LINE, &NoLine, 0},
    {ID_BRING_TO_FRONT, &WithInt<qmrSetSelectZOrder>, 0},
    {ID_SEND_TO_BACK, &WithInt<qmrSetSelectZOrder>, 1},
    {ID_BRING_FORWARD, &WithInt<qmrSetSelectZOrder>, 2},
    {ID_SEND_BACKWARD, &WithInt<qmrSetSelectZOrder>, 3},
    {ID_GROUP, &Plain<qmrSetSelectGroup>, 0},
    {ID_UNGROUP, &Plain<qmrSetSelectUnGroup>, 0},
    {ID_ALIGN_LEFT, &WithInt<qmrSetSelectAlign>, 0},
    {ID_ALIGN_CENTER, &WithInt<qmrSetSelectAlign>, 1},
    {ID_ALIGN_RIGHT, &WithInt<qmrSetSelectAlign>, 2},
    {ID_ALIGN_TOP, &WithInt<qmrSetSelectAlign>, 3},
    {ID_ALIGN_MIDDLE, &WithInt<qmrSetSelectAlign>, 4},
    {ID_ALIGN_BOTTOM, &WithInt<qmrSetSelectAlign>, 5},
    {ID_DISTRIBUTE_HORIZONTALLY, &WithInt<qmrSetSelectAlign>, 6},
    {ID_DISTRIBUTE_VERTICALLY, &WithInt<qmrSetSelectAlign>, 7},
    {ID_ROTATE_RIGHT_90, &Rotate, 90},
    {ID_ROTATE_LEFT_90, &Rotate, -90},
    {ID_FLIP_VERTICAL, &WithInt<qmrSetSelectFlip>, 0},
    {ID_FLIP_HORIZONTAL, &WithInt<qmrSetSelectFlip>, 1},
};

// Colour buttons whose colour goes to the selection: "#rrggbb", or "rrggbb" for materials.
struct ColourCommand {
  int id;
  // The text is a temporary of the caller, so the pointer is good only until the call returns.
  void (*call)(CQMRView *view, const char16_t *colour);
  bool hash;
};

// The ids serve twice: they name the command and also find the ribbon button whose colour is sent,
// so a row needs a colour button of the same id.
constexpr ColourCommand kColourCommands[] = {
    {ID_FONT_COLOR, &qmrSetSelectFontcolor, true},
    {ID_SHAPE_FILL, &qmrSetSelectFillcolor, true},
    {ID_SHAPE_OUTLINE, &qmrSetSelectLinecolor, true},
    {ID_DIFFUSE_COLOR, &qmrSetSelectDiffuseColor, false},
    {ID_EMISSIVE_COLOR, &qmrSetSelectEmissiveColor, false},
    {ID_SPECULAR_COLOR, &qmrSetSelectSpecularColor, false},
};

// The page style text of one command: the style resource edited when the node has one,
// else the text the command stands for alone.
CString PageStyleText(CSvgNodeResource *style, int id, const wxColour &colour, int item) {
  // Stays empty for a node without a style when the command is no fill, no line or an empty dash
  // pattern: there is nothing to write.
  CString text;
  switch (id) {
  case ID_PAGE_COLOR:
    if (style == nullptr) {
      text.Format(u"background-color:rgb(%d,%d,%d);", colour.Red(), colour.Green(), colour.Blue());
      return text;
    }
    // With a style at hand the resource itself is changed, here and in the cases below, so the
    // caller must have opened its undo step before.
    style->Set_background_color(colour.Red(), colour.Green(), colour.Blue(), true);
    break;
  case ID_PAGE_NO_FILL:
    if (style == nullptr)
      return text;
    style->Set_background_color(255, 255, 255, false);
    break;
  case ID_BORDER_COLOR:
    if (style == nullptr) {
      text.Format(u"stroke:rgb(%d,%d,%d);", colour.Red(), colour.Green(), colour.Blue());
      return text;
    }
    style->Set_stroke(colour.Red(), colour.Green(), colour.Blue(), true);
    break;
  case ID_BORDER_NO_LINE:
    if (style == nullptr)
      return text;
    style->Set_stroke(255, 255, 255, false);
    break;
  case ID_BORDER_WEIGHT:
    if (style == nullptr) {
      // Item 0 is a width of 1, giving "stroke-width:1;".
      text.Format(u"stroke-width:%d;", item + 1);
      return text;
    }
    style->Set_stroke_width(static_cast<float>(item + 1), true);
    break;
  // Of the ids that SetPageStyle is given, only ID_BORDER_DASHES gets here.
  default: {
    // Patterns count from 1 while items count from 0. Item 0 is the solid line, whose pattern is
    // empty, so a node without a style gets no declaration for it.
    const CString pattern = DashPatternText(item + 1);
    if (style == nullptr) {
      if (!pattern.IsEmpty())
        text.Format(u"stroke-dasharray:%s;", pattern);
      return text;
    }
    style->Set_stroke_dasharray(pattern, true);
    break;
  }
  }
  // The whole style is returned, not just the edited property, because the caller replaces the
  // full attribute: dashes added to a page with a width keep that width.
  return CString(style->GetStyleValue(true));
}

} // namespace

CString FormatColourText(const wxColour &colour, bool hash) {
  // Two digits each: a blank-padded component would not read back as a colour.
  CString text;
  // Components 10, 128, 255 give "#0a80ff" with the hash and "0a80ff" without.
  text.Format(hash ? u"#%02x%02x%02x" : u"%02x%02x%02x", colour.Red(), colour.Green(),
              colour.Blue());
  return text;
}

// The commands that need more than the handle and a fixed number. The rows are static, so the span
// and the references FindCommand keeps into it outlive the call. Written inside a member, the
// lambdas can use the view's own members.
std::span<const CQuillmarView::CommandRow> CQuillmarView::CommandRows() {
  // The page's background and border: the colour from its ribbon button, the line item picked.
  constexpr auto pageStyle = [](CQuillmarView &view, int id, int item) {
    wxColour colour;
    // Only these two commands read a colour; for the others it stays unset and PageStyleText does
    // not look at it.
    if (id == ID_PAGE_COLOR || id == ID_BORDER_COLOR) {
      CRibbonColourButton *button = view.RibbonColourButton(id);
      if (button == nullptr || !button->GetColour().IsOk())
        return;
      colour = button->GetColour();
    }
    // A command sent without a picked item carries -1, which would otherwise become a width of 0.
    if ((id == ID_BORDER_WEIGHT || id == ID_BORDER_DASHES) && item < 0)
      return;
    view.SetPageStyle(id, colour, item);
  };
  // These ids still have a row, so RunsCommand and RunCommand answer true for them although
  // nothing happens.
  constexpr auto nothing = [](CQuillmarView &, int, int) {};
  static constexpr CommandRow kRows[] = {
      {ID_SAVE_FILE, [](CQuillmarView &view, int, int) { view.SaveFile(); }},
      {ID_FILE_PRINT_PREVIEW,
       [](CQuillmarView &view, int, int) {
         ShowPagePrintPreview(view.GetFrame(), view.m_pSdkView, view.m_nPageKind);
       }},
      {ID_FILE_PRINT,
       [](CQuillmarView &view, int, int) { PrintPage(view.GetFrame(), view.m_pSdkView); }},
      {ID_RELOAD,
       [](CQuillmarView &view, int, int) {
         // For other page kinds the command counts as handled but does nothing.
         if (view.m_nPageKind == ProjectFileKind::Picture)
           qmrReloadPicture(view.m_pSdkView);
       }},
      {ID_FONT_NAME, [](CQuillmarView &view, int, int) { view.ApplyFontName(); }},
      {ID_FONT_SIZE, [](CQuillmarView &view, int, int) { view.ApplyFontSize(); }},
      {ID_CANVAS_SIZE, [](CQuillmarView &view, int, int) { view.EditCanvasSize(); }},
      {ID_SET_HIDDEN_TRANSFER,
       [](CQuillmarView &view, int, int) {
         if (CSvgNodeBase *link = view.SelectedLink()) {
           // The node is written directly rather than through a call on the view's handle, so the
           // write goes inside RunWhileWorkerParked, as in SetPageStyle; the screen update follows
           // once it is done.
           RunWhileWorkerParked([&] { NodeAs<CSvgNodePgLink>(link)->Set_hidden(true); });
           qmrUpdateScreen(view.m_pSdkView);
         }
       }},
      {ID_TRANSFER_PROPERTY,
       [](CQuillmarView &view, int, int) {
         if (CSvgNodeBase *link = view.SelectedLink())
           qmrShowTransferProperty(view.m_pSdkView, link);
       }},
      {ID_PAGE_COLOR, pageStyle},
      {ID_PAGE_NO_FILL, pageStyle},
      {ID_BORDER_COLOR, pageStyle},
      {ID_BORDER_NO_LINE, pageStyle},
      {ID_BORDER_WEIGHT, pageStyle},
      {ID_BORDER_DASHES, pageStyle},
      // "More Lines..." of the shape outline's and the page border's line lists, and the shape
      // effects button: nothing.
      {ID_LINE_MORE_WEIGHTS, nothing},
      {ID_LINE_MORE_DASHES, nothing},
      {ID_BORDER_MORE_WEIGHTS, nothing},
      {ID_BORDER_MORE_DASHES, nothing},
      {ID_SHAPE_EFFECTS, nothing},
      // The shape outline's galleries: item i is a width of i + 1 or the dash pattern i + 1, as
      // for the page border; no item picked changes nothing.
      {ID_LINE_WEIGHT,
       [](CQuillmarView &view, int, int item) {
         // Item 4 sets a width of 5.
         if (item >= 0)
           qmrSetSelectLineWidth(view.m_pSdkView, static_cast<float>(item + 1));
       }},
      {ID_LINE_DASHES,
       [](CQuillmarView &view, int, int item) {
         if (item >= 0)
           qmrSetSelectLineDashes(view.m_pSdkView, DashPatternText(item + 1));
       }},
  };
  return kRows;
}

// Searches the handle table, the colour table, the command rows and last the chart commands; the
// first match wins, so an id listed twice runs from the earlier table. The handlers capture their
// row by reference, which holds because all three tables have static storage. An empty handler
// means the id is unknown here.
CQuillmarView::CommandHandler CQuillmarView::FindCommand(int id) {
  for (const HandleCommand &row : kHandleCommands)
    if (row.id == id)
      return [&row](CQuillmarView &view, int) { row.call(view.m_pSdkView, row.value); };
  for (const ColourCommand &row : kColourCommands)
    if (row.id == id)
      return [&row](CQuillmarView &view, int) {
        // Looked up when the command runs, not when it is found, so the colour is the current one
        // and RunsCommand needs no ribbon.
        CRibbonColourButton *button = RibbonColourButton(row.id);
        if (button != nullptr && button->GetColour().IsOk())
          row.call(view.m_pSdkView, FormatColourText(button->GetColour(), row.hash));
      };
  for (const CommandRow &row : CommandRows())
    if (row.id == id)
      return [&row](CQuillmarView &view, int item) { row.run(view, row.id, item); };
  return FindChartCommand(id);
}

bool CQuillmarView::RunsCommand(int id) {
  return FindCommand(id) != nullptr;
}

// True means a handler was found, not that anything changed: a command with no colour or no item
// picked also answers true.
bool CQuillmarView::RunCommand(int id, int item) {
  const CommandHandler handler = FindCommand(id);
  if (!handler)
    return false;
  handler(*this, item);
  return true;
}

// Null when the host, its ribbon or the button is absent; callers have to test for it.
CRibbonColourButton *CQuillmarView::RibbonColourButton(int id) {
  IRibbonHost *host = CQuillmarDocManager::RibbonHost();
  CMainRibbon *ribbon = host != nullptr ? host->GetMainRibbon() : nullptr;
  return ribbon != nullptr ? ribbon->FindColourButton(id) : nullptr;
}

void CQuillmarView::ApplyFontName() {
  IRibbonHost *host = CQuillmarDocManager::RibbonHost();
  CMainRibbon *ribbon = host != nullptr ? host->GetMainRibbon() : nullptr;
  if (ribbon == nullptr || ribbon->GetFontCombo() == nullptr)
    return;
  const CString name = FromWx(ribbon->GetFontCombo()->GetValue());
  host->SetRibbonFontName(name);
  // Read back after setting: the selection gets the name only if the host now reports exactly that
  // text.
  if (host->GetRibbonFontName() == name)
    qmrSetSelectFontname(m_pSdkView, name);
}

void CQuillmarView::EditCanvasSize() {
  // A library view sizes its symbol, a picture its page.
  const bool symbol = ShowsSymbolLibrary();
  const float width =
      symbol ? qmrGetSymbolWidth(m_pSdkView, m_strSymbolName) : qmrGetCanvasWidth(m_pSdkView);
  const float height =
      symbol ? qmrGetSymbolHeight(m_pSdkView, m_strSymbolName) : qmrGetCanvasHeight(m_pSdkView);
  CDlgCanvasSize dialog(GetFrame(), width, height);
  // Any answer but OK leaves the size untouched.
  if (dialog.ShowModal() != wxID_OK)
    return;
  if (symbol)
    qmrSetSymbolSize(m_pSdkView, m_strSymbolName, dialog.GetWidth(), dialog.GetHeight());
  else
    qmrSetCanvasSize(m_pSdkView, dialog.GetWidth(), dialog.GetHeight());
}

void CQuillmarView::ApplyFontSize() {
  IRibbonHost *host = CQuillmarDocManager::RibbonHost();
  CMainRibbon *ribbon = host != nullptr ? host->GetMainRibbon() : nullptr;
  if (ribbon == nullptr || ribbon->GetFontSizeCombo() == nullptr)
    return;
  wxComboBox &box = *ribbon->GetFontSizeCombo();
  CString text = FromWx(box.GetValue());
  // Trimmed first, since a blank would fail the character test below.
  text.Trim();
  bool number = true;
  // Digits and points only: "12.5" passes, while "12pt" and a signed number are refused.
  for (int i = 0; i < text.GetLength(); ++i)
    number = number && ((text[i] >= u'0' && text[i] <= u'9') || text[i] == u'.');
  if (!number) {
    // Refused text is replaced by the size the host still holds. ChangeValue, unlike SetValue,
    // sends no text event, so writing to the box does not look like typing.
    box.ChangeValue(ToWx(FormatFontSize(host->GetRibbonFontSize())));
    return;
  }
  const float size = static_cast<float>(qm::ReadFloat(text));
  host->SetRibbonFontSize(size);
  box.ChangeValue(ToWx(FormatFontSize(size)));
  qmrSetSelectFontsize(m_pSdkView, size);
}

void CQuillmarView::SetPageStyle(int id, const wxColour &colour, int item) {
  if (m_nPageFormat == 1) {
    // A scene has a background colour only.
    CX3DHandler *scene = qmrGetX3dPageClass(m_strPagePath);
    // The border commands and no fill end here for a scene.
    if (id != ID_PAGE_COLOR || scene == nullptr)
      return;
    // The scene takes components from 0 to 1, so 255 becomes 1.0 and 128 about 0.502.
    RunWhileWorkerParked([&] {
      scene->Set_background_color(colour.Red() / 255.0f, colour.Green() / 255.0f,
                                  colour.Blue() / 255.0f);
    });
    qmrUpdateScreen(m_pSdkView);
    return;
  }
  // A picture styles its root, a library view the definition of its symbol.
  CSvgHandler *page = m_nPageKind == ProjectFileKind::Picture ? qmrGetSvgPageClass(m_strPagePath)
                      : m_nPageKind == ProjectFileKind::HmiLibrary ? qmrGetHmiClass(m_strPagePath)
                      : m_nPageKind == ProjectFileKind::LogicLibrary
                          ? qmrGetLogicClass(m_strPagePath)
                          : nullptr;
  // Page kinds other than the three above have no page to style.
  if (page == nullptr)
    return;
  RunWhileWorkerParked([&] {
    CSvgNodeBase *node = m_nPageKind == ProjectFileKind::Picture
                             ? page->GetRootObject()
                             : page->GetDefsSymbolNodeBySymbolName(m_strSymbolName);
    // The graphic node types are those with the graphic base's style.
    auto *graphic = dynamic_cast<CSvgNodeGbase *>(node);
    // Also covers a symbol name that finds no node, as the cast of null is null. Leaving here,
    // before the history is touched, opens no undo step.
    if (graphic == nullptr)
      return;
    // One undo step from before the style resource changes; it marks the page modified.
    CPageHistory *history = page->GetEventHandle<CPageHistory>();
    if (history != nullptr)
      history->BeginModifyEvent({graphic});
    // Must stay between begin and end: it may already alter the style resource, before the
    // attribute is written. A page without a history is styled all the same, just without the undo
    // step.
    const CString text = PageStyleText(graphic->Get_pg_local_style(), id, colour, item);
    page->UpdateAttribute(graphic, u"style", text, false, false);
    if (history != nullptr)
      history->EndModifyEvent({graphic});
  });
}
