// The executor's edit guards and its requests on 2D page windows and page documents, one
// function per family of codes (RequestTable.h).
//
// Slots as the posters fill them (a dash: unused). The completion carries the event; a result
// goes to the completion and, when the poster gave one, to its result slot. Texts are copied
// at posting as the code's row says.
//
//   3-6      target window   first flags   second point
//   7        target window   first width   second height
//   19       target window   first symbol name
//   32-34    target window   first code;   35: first and second the message parameters
//   38       target window   second point;   40: second delta (short), third point
//   30-57    target window   (the engine is read at execution)
//   69-83, 115  target window   first the value
//   10-26, 58-62, 89, 90, 100, 129   target page (CSvgHandler), arguments as named below
//   17       first an AttributeSyncRecord;   18: first node, second name, third VariableStruct
//   124-126  first page, second node, third text
#include "sdk/project/QMRProject.h"

#include "sdk/db/DBManager.h"
#include "sdk/project/DataEventHandler.h"
#include "sdk/project/DataPageHandler.h"
#include "sdk/project/QMRView.h"
#include "sdk/project/TaskManager.h"
#include "sdk/project/ViewWindows.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeEllipse.h"
#include "sdk/svg/SvgNodeImage.h"
#include "sdk/svg/SvgNodeLine.h"
#include "sdk/svg/SvgNodePath.h"
#include "sdk/svg/SvgNodePgEditBox.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "sdk/svg/SvgNodePgTrendSeries.h"
#include "sdk/svg/SvgNodePoly.h"
#include "sdk/svg/SvgNodeRect.h"
#include "sdk/svg/SvgNodeSymbol.h"
#include "sdk/svg/SvgNodeText.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"

#include <cassert>
#include <optional>

namespace {

// The creators' fixed style: stroke-linecap and stroke-linejoin codes, and opacity.
constexpr int kCreateCap = 512;
constexpr int kCreateJoin = 8192;
constexpr float kCreateOpacity = 1.0f;
constexpr float kTemplateTextSize = 20.0f;
// A new trend chart has no frame stroke.
constexpr float kTrendStrokeOpacity = 0.0f;

bool IsNodeOfType(const void *node, int type) {
  return node != nullptr && static_cast<const CSvgNodeBase *>(node)->Get_pg_type() == type;
}

// The guard's task mode request.
constexpr int kGuardStepCount = 24;

// A point slot: x then y, 32-bit each.
struct Point {
  std::int32_t x;
  std::int32_t y;
};

Point PointOf(const void *slot) {
  return RequestValue<Point>(slot);
}

// The window is the target that every window code needs.
IDrawScrollView &WindowOf(const ProjectRequest &r) {
  assert(r.pTarget != nullptr);
  return *static_cast<IDrawScrollView *>(r.pTarget);
}

void RenderIfAny(IDirect2DHandler *engine) {
  if (engine != nullptr)
    engine->Render();
}

// Pointer input and resizes: the point or the size, then a render where the window shows one.
void ApplyPointerInput(IDirect2DHandler &engine, const ProjectRequest &r) {
  const Point at = PointOf(r.pSecond);
  // The button requests carry the mouse flags first: Shift and Alt are read from them.
  if (r.nCode >= kRequestLButtonDown && r.nCode <= kRequestLButtonDblClk)
    engine.SetInputFlags(int(RequestValue<std::uint32_t>(r.pFirst)));
  switch (r.nCode) {
  case kRequestLButtonDown:
    engine.OnLButtonDown(at.x, at.y);
    break;
  case kRequestLButtonUp:
    engine.OnLButtonUp(at.x, at.y);
    break;
  case kRequestMouseMove:
    engine.OnMouseMove(at.x, at.y);
    break;
  case kRequestLButtonDblClk:
    engine.OnLButtonDblClk(at.x, at.y);
    engine.Render();
    break;
  case kRequestResize:
    engine.Resize(RequestValue<std::uint32_t>(r.pFirst), RequestValue<std::uint32_t>(r.pSecond));
    engine.Render();
    break;
  case kRequestMButtonDown:
    engine.BeginPan(at.x, at.y);
    engine.Render();
    break;
  case kRequestMButtonUp:
    engine.EndPan();
    engine.Render();
    break;
  case kRequestMouseWheel:
    engine.OnMouseWheel(RequestValue<std::int16_t>(r.pSecond), PointOf(r.pThird).x,
                        PointOf(r.pThird).y);
    engine.Render();
    break;
  case kRequestScrollHorizontal:
  case kRequestScrollVertical:
    engine.ScrollTo(r.nCode == kRequestScrollHorizontal, RequestValue<float>(r.pFirst));
    engine.Render();
    break;
  default:
    break;
  }
}

// Keys and the input method's composition.
void ApplyKeyInput(IDirect2DHandler &engine, const ProjectRequest &r) {
  const int value = RequestValue<std::int32_t>(r.pFirst);
  // The window puts the same flags in the third slot of the key and character requests.
  if (r.nCode >= kRequestKeyDown && r.nCode <= kRequestImeComposition)
    engine.SetInputFlags(RequestValue<std::int32_t>(r.pThird));
  switch (r.nCode) {
  case kRequestKeyDown:
    engine.OnKeyDown(value);
    break;
  case kRequestKeyUp:
    engine.OnKeyUp(value);
    break;
  case kRequestChar:
    engine.OnChar(value);
    break;
  case kRequestImeComposition:
    engine.OnImeComposition(value, RequestValue<std::int32_t>(r.pSecond));
    break;
  case kRequestImeStartComposition:
    engine.SetCompositionState(0);
    break;
  case kRequestImeEndComposition:
    engine.SetCompositionState(-1);
    break;
  default:
    break;
  }
}

// Copy and cut take the text selection of a text edited in place, else the window's selection.
void CopyOrCut(IDrawScrollView &window, IDirect2DHandler *engine, bool cut) {
  const bool inPlace = engine != nullptr && engine->GetTextEditing() &&
                       engine->GetTextSelectionStart() != engine->GetTextSelectionEnd();
  if (inPlace)
    cut ? engine->CutToClipboard() : engine->CopyToClipboard();
  else
    cut ? window.OnEditCut() : window.OnEditCopy();
  if (cut)
    RenderIfAny(engine);
}

// Replays the page's last undone edit and selects the nodes it touched.
void Redo(IDrawScrollView &window) {
  CSvgHandler *page = window.GetPage();
  IDirect2DHandler *engine = window.GetRenderEngine();
  if (page == nullptr || page->GetEventHandle() == nullptr)
    return;
  CDataEventHandler &events = *page->GetEventHandle();
  events.Redo();
  if (engine == nullptr)
    return;
  engine->SetRenderObjectReset();
  if (!events.GetTouchedList().empty())
    engine->SelectNodeList(events.GetTouchedList());
  engine->Render();
}

// The window's editing commands; those that change the drawing render it.
void ApplyWindowCommand(IDrawScrollView &window, int code) {
  IDirect2DHandler *engine = window.GetRenderEngine();
  switch (code) {
  case kRequestRender:
    RenderIfAny(engine);
    return;
  case kRequestDelete:
  case kRequestDeleteAsync:
    window.OnEditDelete();
    return;
  case kRequestCopy:
  case kRequestCut:
    CopyOrCut(window, engine, code == kRequestCut);
    return;
  case kRequestRedo:
    Redo(window);
    return;
  case kRequestGroup:
    window.OnGroup();
    break;
  case kRequestUnGroup:
    window.OnUnGroup();
    break;
  case kRequestBringToFront:
    window.OnBringToFront();
    break;
  case kRequestBringToBack:
    window.OnBringToBack();
    break;
  case kRequestBringForward:
    window.OnBringForward();
    break;
  case kRequestSendBackward:
    window.OnSendBackward();
    break;
  case kRequestMoveUp:
    window.MoveSelectionUp(SelectionMoveStep::Whole);
    break;
  case kRequestMoveDown:
    window.MoveSelectionDown(SelectionMoveStep::Whole);
    break;
  case kRequestMoveLeft:
    window.MoveSelectionLeft(SelectionMoveStep::Whole);
    break;
  case kRequestMoveRight:
    window.MoveSelectionRight(SelectionMoveStep::Whole);
    break;
  case kRequestPaste:
    window.OnEditPaste();
    break;
  case kRequestUndo:
    window.ApplyEditUndo();
    break;
  default:
    return;
  }
  RenderIfAny(engine);
}

// Styling of the selection, each with the value in the first slot.
void ApplySelectionStyle(IDrawScrollView &window, const ProjectRequest &r) {
  const char16_t *text = RequestText(r.pFirst);
  switch (r.nCode) {
  case kRequestAlign:
    window.ApplySelectAlign(RequestValue<std::int32_t>(r.pFirst));
    break;
  case kRequestRotation:
    window.ApplySelectRotation(RequestValue<float>(r.pFirst));
    break;
  case kRequestFlip:
    window.ApplySelectFlip(RequestValue<std::int32_t>(r.pFirst));
    break;
  case kRequestFontname:
    window.ApplySelectFontname(text);
    break;
  case kRequestFontsize:
    window.ApplySelectFontsize(RequestValue<float>(r.pFirst));
    break;
  case kRequestFontcolor:
    window.ApplySelectFontcolor(text);
    break;
  case kRequestFontIncrease:
    window.ApplySelectFontIncrease();
    break;
  case kRequestFontDecrease:
    window.ApplySelectFontDecrease();
    break;
  case kRequestFontBold:
    window.ApplySelectFontBold(RequestValue<bool>(r.pFirst));
    break;
  case kRequestFontItalic:
    window.ApplySelectFontItalic(RequestValue<bool>(r.pFirst));
    break;
  case kRequestFontUnderline:
    window.ApplySelectFontUnderline(RequestValue<bool>(r.pFirst));
    break;
  case kRequestFillcolor:
    window.ApplySelectFillcolor(text);
    break;
  case kRequestFillOpacity:
    window.ApplySelectFillOpacity(text);
    break;
  case kRequestLinecolor:
    window.ApplySelectLinecolor(text);
    break;
  case kRequestLineOpacity:
    window.ApplySelectLineOpacity(text);
    break;
  case kRequestLineWidth:
    window.ApplySelectLineWidth(RequestValue<float>(r.pFirst));
    break;
  default:
    break;
  }
}

// Writes to a page and its nodes that answer nothing. The slots that a code needs are there:
// the executor checked them against the code's row.
void WriteOnPage(CSvgHandler &page, const ProjectRequest &r) {
  auto *node = static_cast<CSvgNodeBase *>(r.pFirst);
  const char16_t *first = RequestText(r.pFirst);
  const char16_t *second = RequestText(r.pSecond);
  const char16_t *third = RequestText(r.pThird);
  switch (r.nCode) {
  case kRequestSetGlobalValue:
    page.SetGlobalValue(first, second);
    break;
  case kRequestSetObjectAttribute:
    page.SetObjectAttribute(first, second);
    break;
  case kRequestUpdateAttribute:
    page.UpdateAttribute(node, second, third, false, false);
    break;
  case kRequestGetAttribute:
    node->GetAttribute(second, static_cast<VariableStruct *>(r.pThird));
    break;
  case kRequestSetUseInterface:
    page.SetUseInterface(first, second);
    break;
  case kRequestSetNodeUseInterface:
    if (IsNodeOfType(node, DEF_NODE_USE))
      page.SetUseInterface(static_cast<CSvgNodeUse *>(node), second, third);
    break;
  case kRequestExecuteFunction:
    page.ExecuteFunction(first);
    break;
  case kRequestExecuteNodeFunction:
    page.ExecuteFunction(node, second);
    break;
  case kRequestSetSymbolAttribute:
    page.SetSymbolAttribute(first, second);
    break;
  case kRequestSetNodeSymbolAttribute:
    if (IsNodeOfType(node, DEF_NODE_USE))
      page.SetSymbolAttribute(static_cast<CSvgNodeUse *>(node), second, third);
    break;
  case kRequestSetVariableValue:
    page.SetVariableValue(first, second);
    break;
  case kRequestSetLuaEventScript:
  case kRequestSetJavaScriptEventScript:
    page.SetEventScript(node, second, third,
                        r.nCode == kRequestSetLuaEventScript ? u"text/lua" : u"text/javascript");
    break;
  default:
    break;
  }
}

// Lookups and saves of a page, whose result completes the request.
void AnswerFromPage(CSvgHandler &page, ProjectRequest &r) {
  auto *node = static_cast<CSvgNodeBase *>(r.pFirst);
  const char16_t *first = RequestText(r.pFirst);
  switch (r.nCode) {
  case kRequestGetObjectById:
    r.CompleteWith(page.GetObjectById(page.GetRootObject(), first, 0));
    break;
  case kRequestSaveSvgFile:
    r.CompleteWith(page.SaveSvgFile(first));
    break;
  case kRequestAddTrendSeries: {
    CSvgNodeBase *series = nullptr;
    if (IsNodeOfType(node, DEF_NODE_PG_TREND))
      series = page.AddTrendSeries(static_cast<CSvgNodePgTrend *>(node), RequestText(r.pThird));
    r.CompleteWith(series);
    break;
  }
  case kRequestGetSymbolNode:
    r.CompleteWith(static_cast<CSvgNodeBase *>(page.GetDefsSymbolNodeBySymbolName(first)));
    break;
  default:
    r.Complete(RequestState::Done);
    break;
  }
}

} // namespace

void CQMRProject::BeginEditGuard(EditGuard guard) {
  if (guard == EditGuard::None)
    return;
  if (guard == EditGuard::Task || GetRuntimeMode()) {
    if (GetRuntimeFlag())
      m_taskManager->FreezeTasks(true);
    return;
  }
  // The editor stops the runtime; what the task manager makes of the mode is its own.
  const QmrTaskMode mode = m_taskManager->GetMode();
  const bool stops =
      guard == EditGuard::Edit ? mode != QMR_MODE_EDIT : CTaskManager::ThreadsRunIn(mode);
  if (stops) {
    m_dbManager->SetRecording(false);
    SetRuntimeFlag(false);
    m_taskManager->SetMode(guard == EditGuard::Edit ? QMR_MODE_EDIT : QMR_MODE_FREEZE,
                           kGuardStepCount, false);
  } else {
    SetRuntimeFlag(false);
  }
}

void CQMRProject::EndEditGuard(EditGuard guard) {
  if (guard != EditGuard::None && GetRuntimeFlag())
    m_taskManager->ResumeTasks(false);
}

void CQMRProject::SendDeleteMessage(CSvgHandler *document, CSvgNodeBase *node) {
  for (CQMRView *view : GetViews())
    view->DeleteMessage(document, node);
}

// Input is skipped without an engine.
void CQMRProject::ExecutePointer(ProjectRequest &r) {
  if (IDirect2DHandler *engine = WindowOf(r).GetRenderEngine())
    ApplyPointerInput(*engine, r);
  r.Complete(RequestState::Done);
}

void CQMRProject::ExecuteKey(ProjectRequest &r) {
  if (IDirect2DHandler *engine = WindowOf(r).GetRenderEngine())
    ApplyKeyInput(*engine, r);
  r.Complete(RequestState::Done);
}

void CQMRProject::ExecuteViewCommand(ProjectRequest &r) {
  IDrawScrollView &window = WindowOf(r);
  if (r.nCode == kRequestDrawComponent) {
    // The poster waits for the engine's answer.
    IDirect2DHandler *engine = window.GetRenderEngine();
    r.Complete(RequestState::Done,
               engine != nullptr && engine->SetDrawComponent(RequestText(r.pFirst)));
    return;
  }
  ApplyWindowCommand(window, r.nCode);
  r.Complete(RequestState::Done);
}

void CQMRProject::ExecuteSelection(ProjectRequest &r) {
  ApplySelectionStyle(WindowOf(r), r);
  r.Complete(RequestState::Done);
}

void CQMRProject::ExecutePage(ProjectRequest &r) {
  auto *page = static_cast<CSvgHandler *>(r.pTarget);
  // Only a variable write goes without its page: then by the page map.
  if (page == nullptr) {
    if (r.nCode == kRequestSetVariableValue)
      m_pageHandler->SetVariableValueByMap(RequestText(r.pFirst), RequestText(r.pSecond));
    r.Complete(RequestState::Done);
    return;
  }
  switch (r.nCode) {
  case kRequestCreate:
  case kRequestCreateAsync:
    CreateDrawingObject(r);
    return;
  case kRequestSaveSvgFile: {
    // The tasks write the pages' values under the page lock: the file takes them whole, as the
    // autosave does.
    qm::ScopedLock lock(m_pageHandler->GetLock());
    AnswerFromPage(*page, r);
    return;
  }
  case kRequestGetObjectById:
  case kRequestAddTrendSeries:
  case kRequestGetSymbolNode:
    AnswerFromPage(*page, r);
    return;
  case kRequestDeleteObjectByName:
    page->DeleteObjectByName(RequestText(r.pFirst));
    SendDeleteMessage(page, nullptr);
    break;
  case kRequestDeleteObject:
    page->DeleteObjectWithChild(static_cast<CSvgNodeBase *>(r.pFirst));
    SendDeleteMessage(page, static_cast<CSvgNodeBase *>(r.pFirst));
    break;
  case kRequestDeleteAllObjects:
    page->DeleteAllObject();
    SendDeleteMessage(page, nullptr);
    break;
  case kRequestDeleteObjectByHref:
    page->DeleteObjectByHref(page->GetRootObject(), RequestText(r.pFirst));
    SendDeleteMessage(page, nullptr);
    break;
  default:
    WriteOnPage(*page, r);
    break;
  }
  r.Complete(RequestState::Done);
}

void CQMRProject::ExecuteDocument(ProjectRequest &r) {
  const char16_t *third = RequestText(r.pThird);
  if (r.nCode == kRequestUpdateAttributeSync) {
    const auto *record = static_cast<const AttributeSyncRecord *>(r.pFirst);
    if (record->document != nullptr && record->node != nullptr) {
      const bool done =
          static_cast<CSvgHandler *>(record->document)
              ->UpdateAttribute(static_cast<CSvgNodeBase *>(record->node), RequestText(r.pSecond),
                                third, record->recordUndo, record->updateScripts);
      if (record->result != nullptr)
        *record->result = done;
    }
    r.Complete(RequestState::Done);
    return;
  }
  auto *document = static_cast<CSvgHandler *>(r.pFirst);
  auto *target = static_cast<CSvgNodeBase *>(r.pSecond);
  if (r.nCode == kRequestSetDocumentUseInterface) {
    document->SetUseInterface(target, third);
  } else if (r.nCode == kRequestSetUseInterfaceObject) {
    document->SetUseInterfaceObject(target, third);
  } else {
    document->SetHiddenTransfer(target, third);
    SendDeleteMessage(document, nullptr);
  }
  r.Complete(RequestState::Done);
}

namespace {

// A node like the source (its kind, geometry, text and place) created on the page; none for a
// kind that is not copied this way.
std::optional<CSvgNodeBase *> CreateLike(CSvgHandler &page, CSvgNodeBase &source) {
  const char16_t *id = source.Get_id();
  float dx = 0, dy = 0;
  if (auto *graphic = dynamic_cast<CSvgNodeGbase *>(&source)) {
    dx = graphic->Get_pg_xtranslate();
    dy = graphic->Get_pg_ytranslate();
  }
  CSvgNodeBase *created = nullptr;
  switch (source.Get_pg_type()) {
  case DEF_NODE_LINE: {
    auto *line = static_cast<CSvgNodeLine *>(&source);
    created =
        page.CreateLine(nullptr, id, line->Get_x1(), line->Get_y1(), line->Get_x2(), line->Get_y2(),
                        dx, dy, 0, nullptr, kCreateOpacity, kCreateCap, kCreateJoin, nullptr);
    break;
  }
  case DEF_NODE_POLYLINE:
    created =
        page.CreatePolyline(nullptr, id, static_cast<CSvgNodePoly *>(&source)->Get_points(), dx, dy,
                            0, nullptr, kCreateOpacity, kCreateCap, kCreateJoin, nullptr);
    break;
  case DEF_NODE_POLYGON:
    created = page.CreatePolygon(nullptr, id, static_cast<CSvgNodePoly *>(&source)->Get_points(),
                                 dx, dy, 0, nullptr, kCreateOpacity, nullptr, kCreateOpacity,
                                 kCreateCap, kCreateJoin, nullptr);
    break;
  case DEF_NODE_CIRCLE: {
    auto *circle = static_cast<CSvgNodeEllipse *>(&source);
    created = page.CreateCircle(nullptr, id, circle->Get_r(), circle->Get_cx(), circle->Get_cy(),
                                dx, dy, 0, nullptr, kCreateOpacity, nullptr, kCreateOpacity,
                                kCreateCap, kCreateJoin, nullptr);
    break;
  }
  case DEF_NODE_ELLIPSE: {
    auto *ellipse = static_cast<CSvgNodeEllipse *>(&source);
    created = page.CreateEllipse(
        nullptr, id, ellipse->Get_rx(), ellipse->Get_ry(), ellipse->Get_cx(), ellipse->Get_cy(), dx,
        dy, 0, nullptr, kCreateOpacity, nullptr, kCreateOpacity, kCreateCap, kCreateJoin, nullptr);
    break;
  }
  case DEF_NODE_RECT: {
    auto *rect = static_cast<CSvgNodeRect *>(&source);
    created = page.CreateRect(nullptr, id, rect->Get_x(), rect->Get_y(), rect->Get_width(),
                              rect->Get_height(), dx, dy, 0, nullptr, kCreateOpacity, nullptr,
                              kCreateOpacity, kCreateCap, kCreateJoin, nullptr);
    break;
  }
  case DEF_NODE_TEXT: {
    auto *text = static_cast<CSvgNodeText *>(&source);
    const CString content = text->Get_text();
    created =
        page.CreateText(nullptr, id, text->Get_x(), text->Get_y(), text->Get_dx(), text->Get_dy(),
                        content, dx, dy, 0, nullptr, kTemplateTextSize, nullptr, 0, 0, 0, nullptr,
                        kCreateOpacity, nullptr, kCreateOpacity, kCreateCap, kCreateJoin, nullptr);
    break;
  }
  case DEF_NODE_IMAGE: {
    auto *image = static_cast<CSvgNodeImage *>(&source);
    created = page.CreateImage(nullptr, id, image->Get_x(), image->Get_y(), image->Get_width(),
                               image->Get_height(), image->Get_href(), dx, dy, 0, nullptr,
                               kCreateOpacity, kCreateCap, kCreateJoin, nullptr);
    break;
  }
  case DEF_NODE_PG_EDITBOX: {
    auto *box = static_cast<CSvgNodePgEditBox *>(&source);
    CSvgNodePgEditBox *edit = page.CreateEditbox(nullptr, id, box->Get_x(), box->Get_y(),
                                                 box->Get_width(), box->Get_height(), dx, dy);
    if (edit != nullptr)
      edit->Set_text(box->Get_text());
    created = edit;
    break;
  }
  case DEF_NODE_USE: {
    auto *use = static_cast<CSvgNodeUse *>(&source);
    created = page.CreateUse(nullptr, id, use->Get_x(), use->Get_y(), use->Get_href(),
                             use->Get_type(), dx, dy, 0);
    break;
  }
  case DEF_NODE_PG_TREND: {
    auto *trend = static_cast<CSvgNodePgTrend *>(&source);
    created = page.CreateTrend(
        nullptr, id, static_cast<float>(trend->Get_x()), static_cast<float>(trend->Get_y()),
        static_cast<float>(trend->Get_width()), static_cast<float>(trend->Get_height()), dx, dy, 0,
        nullptr, kCreateOpacity, nullptr, kTrendStrokeOpacity, kCreateCap, kCreateJoin, nullptr);
    break;
  }
  case DEF_NODE_PATH:
    created = page.CreatePath(nullptr, id, static_cast<CSvgNodePath *>(&source)->Get_d(),
                              DEF_NODE_PATH, dx, dy, 0, nullptr, kCreateOpacity, nullptr,
                              kCreateOpacity, kCreateCap, 0, nullptr);
    break;
  default:
    return std::nullopt;
  }
  return created;
}

} // namespace

void CQMRProject::CreateDrawingObject(ProjectRequest &r) {
  auto *page = static_cast<CSvgHandler *>(r.pTarget);
  auto *source = static_cast<CSvgNodeBase *>(r.pFirst);
  if (page == nullptr || source == nullptr) {
    r.Complete(RequestState::Done);
    return;
  }
  if (const std::optional<CSvgNodeBase *> created = CreateLike(*page, *source))
    r.CompleteWith(*created);
  else
    r.Complete(RequestState::Done);
}

void CQMRProject::CreateObjectAtView(ProjectRequest &r) {
  auto *view = static_cast<CQMRView *>(r.pTarget);
  auto *source = static_cast<CSvgNodeBase *>(r.pFirst);
  IDrawScrollView *window =
      view != nullptr && view->GetViewType() == 0 ? view->GetDrawScrollView() : nullptr;
  if (source == nullptr) {
    r.Complete(RequestState::Done);
    return;
  }
  CSvgNodeBase *created = nullptr;
  if (source->Get_pg_type() == DEF_NODE_IMAGE) {
    if (window != nullptr)
      created = window->CreateImage(static_cast<CSvgNodeImage *>(source)->Get_href());
  } else if (source->Get_pg_type() == DEF_NODE_USE) {
    auto *use = static_cast<CSvgNodeUse *>(source);
    if (window != nullptr)
      created = window->CreateUse(use->Get_x(), use->Get_y(), use->Get_href(), use->Get_type(),
                                  use->Get_pg_xtranslate(), use->Get_pg_ytranslate());
  } else {
    r.Complete(RequestState::Done);
    return;
  }
  r.CompleteWith(created);
}
