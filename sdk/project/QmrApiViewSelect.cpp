// The selection, style, symbol and editing exports of the C API. Each forwards to the view:
// the style and move commands post to the view's project, delete, clipboard, undo and redo
// wait for it, the other changes run on its worker and the reads are direct.
#include "sdk/quillmar/QmrApi.h"

#include "sdk/project/QMRProject.h"
#include "sdk/project/QMRView.h"

#include <vector>

extern "C" {

// The null test comes first in the && chain, so a null view answers false without a member call.
bool qmrIsSelectObject(CQMRView *view) {
  return view != nullptr && view->IsSelectObject();
}

// The result is untyped because its kind follows the view: a 2D view gives a CSvgNodeBase, a 3D
// view a CX3DNodeBase. The caller must know which view it asked before casting.
void *qmrGetSelectSingleObject(CQMRView *view) {
  return view != nullptr ? view->GetSelectSingleObject() : nullptr;
}

// Untyped like the single object. Only a 3D view has an answer, so a 2D view gives null even while
// something is selected.
void *qmrGetSelectRootObject(CQMRView *view) {
  return view != nullptr ? view->GetSelectRootObject() : nullptr;
}

// Works from the selection list and not from the last hit node, so it can differ from
// qmrGetSelectSingleObject.
CSvgNodeBase *qmrGetSelectOnlyObject(CQMRView *view) {
  if (view == nullptr)
    return nullptr;
  // The list is held in a local vector, so the size test and front() look at the same snapshot.
  const std::vector<CSvgNodeBase *> selection = view->GetSelectList();
  // The size test also guards front(), which must not be called on an empty vector. A list of one
  // gives that node; a list of none or two gives null.
  return selection.size() == 1 ? selection.front() : nullptr;
}

void qmrSetSelectAll(CQMRView *view) {
  if (view != nullptr)
    view->SetSelectAll();
}

// False covers both a null view and an id the view did not select. The id itself is passed on
// untested.
bool qmrSetSelectObject(CQMRView *view, const char16_t *id) {
  return view != nullptr && view->SetSelectObject(id);
}

void qmrSelectObjectListClear(CQMRView *view) {
  if (view != nullptr)
    view->SelectObjectListClear();
}

// Only the view is tested here; the node goes on as it came, null included.
void qmrAddSelectObjectByNode(CQMRView *view, CSvgNodeBase *node) {
  if (view != nullptr)
    view->AddSelectObject(node);
}

bool qmrSelConnectionPin(CQMRView *view) {
  return view != nullptr && view->SelConnectionPin();
}

bool qmrIsEnableConnectionPin(CQMRView *view) {
  return view != nullptr && view->IsEnableConnectionPin();
}

// Takes no view: the answer comes from whichever project is active at the time of the call, and is
// false when none is.
bool qmrIsEnablePaste(void) {
  CQMRProject *project = GetActiveProject();
  return project != nullptr && project->GetEnablePaste();
}

void qmrSetSelectFontname(CQMRView *view, const char16_t *family) {
  if (view != nullptr)
    view->SetSelectFontname(family);
}

// The size is not filtered here. Sizes of zero or below are replaced further down: 0 and -2 both
// reach the window as 10.
void qmrSetSelectFontsize(CQMRView *view, float size) {
  if (view != nullptr)
    view->SetSelectFontsize(size);
}

void qmrSetSelectFontcolor(CQMRView *view, const char16_t *colour) {
  if (view != nullptr)
    view->SetSelectFontcolor(colour);
}

void qmrSetSelectFontIncrease(CQMRView *view) {
  if (view != nullptr)
    view->SetSelectFontIncrease();
}

void qmrSetSelectFontDecrease(CQMRView *view) {
  if (view != nullptr)
    view->SetSelectFontDecrease();
}

void qmrSetSelectFontBold(CQMRView *view, bool on) {
  if (view != nullptr)
    view->SetSelectFontBold(on);
}

void qmrSetSelectFontItalic(CQMRView *view, bool on) {
  if (view != nullptr)
    view->SetSelectFontItalic(on);
}

void qmrSetSelectFontUnderline(CQMRView *view, bool on) {
  if (view != nullptr)
    view->SetSelectFontUnderline(on);
}

void qmrSetSelectFontStrikethough(CQMRView *view, bool on) {
  if (view != nullptr)
    view->SetSelectFontStrikethough(on);
}

void qmrSetSelectFontSubscript(CQMRView *view) {
  if (view != nullptr)
    view->SetSelectFontSubscript();
}

void qmrSetSelectFontSuperscript(CQMRView *view) {
  if (view != nullptr)
    view->SetSelectFontSuperscript();
}

void qmrSetSelectFontHilight(CQMRView *view) {
  if (view != nullptr)
    view->SetSelectFontHilight();
}

// Asks the window for the font state of the selection on each call, so the answer is not cached
// between calls.
bool qmrIsSelectFontBold(CQMRView *view) {
  return view != nullptr && view->IsSelectFontBold();
}

bool qmrIsSelectFontItalic(CQMRView *view) {
  return view != nullptr && view->IsSelectFontItalic();
}

bool qmrIsSelectFontUnderline(CQMRView *view) {
  return view != nullptr && view->IsSelectFontUnderline();
}

bool qmrIsSelectFontStrikethough(CQMRView *view) {
  return view != nullptr && view->IsSelectFontStrikethough();
}

// Unlike bold, italic, underline and strikethrough, this read and the superscript one make no font
// state call on the window.
bool qmrIsSelectFontSubscript(CQMRView *view) {
  return view != nullptr && view->IsSelectFontSubscript();
}

bool qmrIsSelectFontSuperscript(CQMRView *view) {
  return view != nullptr && view->IsSelectFontSuperscript();
}

void qmrSetSelectFillcolor(CQMRView *view, const char16_t *colour) {
  if (view != nullptr)
    view->SetSelectFillcolor(colour);
}

// Opacity travels as text, like the colours, whereas line width and rotation travel as numbers.
void qmrSetSelectFillOpacity(CQMRView *view, const char16_t *opacity) {
  if (view != nullptr)
    view->SetSelectFillOpacity(opacity);
}

void qmrSetSelectLinecolor(CQMRView *view, const char16_t *colour) {
  if (view != nullptr)
    view->SetSelectLinecolor(colour);
}

void qmrSetSelectLineOpacity(CQMRView *view, const char16_t *opacity) {
  if (view != nullptr)
    view->SetSelectLineOpacity(opacity);
}

void qmrSetSelectLineWidth(CQMRView *view, float width) {
  if (view != nullptr)
    view->SetSelectLineWidth(width);
}

void qmrSetSelectLineDashes(CQMRView *view, const char16_t *dashes) {
  if (view != nullptr)
    view->SetSelectLineDashes(dashes);
}

void qmrSetSelectAlign(CQMRView *view, int kind) {
  if (view != nullptr)
    view->SetSelectAlign(kind);
}

void qmrSetSelectRotation(CQMRView *view, float angle) {
  if (view != nullptr)
    view->SetSelectRotation(angle);
}

void qmrSetSelectFlip(CQMRView *view, int kind) {
  if (view != nullptr)
    view->SetSelectFlip(kind);
}

// Sets the material of the geometry picked in a 3D view; a 2D view changes nothing. The text holds
// three components such as "1 0 0", unlike the "#ff0000" form used for a line colour.
void qmrSetSelectDiffuseColor(CQMRView *view, const char16_t *colour) {
  if (view != nullptr)
    view->SetSelectDiffuseColor(colour);
}

void qmrSetSelectEmissiveColor(CQMRView *view, const char16_t *colour) {
  if (view != nullptr)
    view->SetSelectEmissiveColor(colour);
}

void qmrSetSelectSpecularColor(CQMRView *view, const char16_t *colour) {
  if (view != nullptr)
    view->SetSelectSpecularColor(colour);
}

// 0 doubles as the failure value, for a null view as well as for a view without a 2D engine, so a
// caller should not divide by it untested.
float qmrGetSymbolWidth(CQMRView *view, const char16_t *symbol) {
  return view != nullptr ? view->GetSymbolWidth(symbol) : 0.0f;
}

float qmrGetSymbolHeight(CQMRView *view, const char16_t *symbol) {
  return view != nullptr ? view->GetSymbolHeight(symbol) : 0.0f;
}

void qmrSetSymbolSize(CQMRView *view, const char16_t *symbol, float width, float height) {
  if (view != nullptr)
    view->SetSymbolSize(symbol, width, height);
}

// Serves both view types: a 2D view deletes through its window, a 3D view through its renderer.
// The deletion has happened when the call returns.
void qmrSetEditDelete(CQMRView *view) {
  if (view != nullptr)
    view->SetEditDelete();
}

// Same deletion as above, but only posted. A caller that reads the page next has to let the worker
// catch up first.
void qmrSetEditDeleteAsync(CQMRView *view) {
  if (view != nullptr)
    view->SetEditDeleteAsync();
}

void qmrSetEditCopy(CQMRView *view) {
  if (view != nullptr)
    view->SetEditCopy();
}

// A cut is followed by a redraw, as paste and undo are; a plain copy is not, since the picture
// stays the same.
void qmrSetEditCut(CQMRView *view) {
  if (view != nullptr)
    view->SetEditCut();
}

void qmrSetEditPaste(CQMRView *view) {
  if (view != nullptr)
    view->SetEditPaste();
}

void qmrSetSelectGroup(CQMRView *view) {
  if (view != nullptr)
    view->SetSelectGroup();
}

void qmrSetSelectUnGroup(CQMRView *view) {
  if (view != nullptr)
    view->SetSelectUnGroup();
}

// Only orders 0 to 3 post a request; 4 or -1 is dropped without a sign to the caller. Order 1, for
// example, sends the selection to the back.
void qmrSetSelectZOrder(CQMRView *view, int order) {
  if (view != nullptr)
    view->SetSelectZOrder(order);
}

void qmrMoveObjectUp(CQMRView *view) {
  if (view != nullptr)
    view->MoveObjectUp();
}

void qmrMoveObjectDown(CQMRView *view) {
  if (view != nullptr)
    view->MoveObjectDown();
}

void qmrMoveObjectLeft(CQMRView *view) {
  if (view != nullptr)
    view->MoveObjectLeft();
}

// The step is fixed by the view, not the caller: a move to the right reaches the window as a
// distance of 3, followed by a redraw. The call returns before the move has run.
void qmrMoveObjectRight(CQMRView *view) {
  if (view != nullptr)
    view->MoveObjectRight();
}

// Locking the selection is recorded as one undo step and marks the page modified, both done by the
// time the call returns.
void qmrSetEditLock(CQMRView *view) {
  if (view != nullptr)
    view->SetEditLock();
}

void qmrSetEditUnLock(CQMRView *view) {
  if (view != nullptr)
    view->SetEditUnLock();
}

void qmrSetEditUndo(CQMRView *view) {
  if (view != nullptr)
    view->SetEditUndo();
}

void qmrSetEditRedo(CQMRView *view) {
  if (view != nullptr)
    view->SetEditRedo();
}

// False on a page without recorded steps and true once a change such as a lock has been recorded.
bool qmrIsEditUndo(CQMRView *view) {
  return view != nullptr && view->IsEditUndo();
}

bool qmrIsEditRedo(CQMRView *view) {
  return view != nullptr && view->IsEditRedo();
}

} // extern "C"
