// The executor's edit guards and its requests on 2D page windows and page documents.
//
// Slots as the posters fill them (a dash: unused). The completion carries the event; a result
// goes to the completion and, when the poster gave one, to its result slot. Texts are copied
// at posting (ProjectRequest.cpp lists the copies).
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

#include <algorithm>
#include <initializer_list>

namespace {

bool IsOneOf(int code, std::initializer_list<int> codes) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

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

// The guard's task mode request and the moves recorded for undo.
constexpr int kGuardStepCount = 24;
constexpr int kMoveWithUndo = 3;

// A point slot: x then y, 32-bit each.
struct Point {
  std::int32_t x;
  std::int32_t y;
};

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
  const int mode = m_taskManager->GetMode();
  const bool stops = guard == EditGuard::Edit ? mode >= 1 && mode <= 3 : mode == 2 || mode == 3;
  if (stops) {
    m_dbManager->SetRecording(false);
    SetRuntimeFlag(false);
    m_taskManager->SetMode(guard == EditGuard::Edit ? 0 : 1, kGuardStepCount, false);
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

bool CQMRProject::ExecuteViewRequest(ProjectRequest &r) {
  const int code = r.nCode;
  if (!(IsOneOf(code, {3, 4, 5, 6, 7, 19, 27, 115}) || (code >= 30 && code <= 40) ||
        (code >= 43 && code <= 57) || (code >= 69 && code <= 83)))
    return false;
  auto *window = static_cast<IDrawScrollView *>(r.pTarget);
  IDirect2DHandler *engine = window != nullptr ? window->GetRenderEngine() : nullptr;
  const auto point = [](const void *slot) { return RequestValue<Point>(slot); };
  const auto render = [engine] {
    if (engine != nullptr)
      engine->Render();
  };
  if (window == nullptr) {
    r.Complete(RequestState::Done);
    return true;
  }
  switch (code) {
  // Input of the engine: skipped without one.
  case 3:
  case 4:
  case 5:
  case 6:
    if (engine != nullptr) {
      const Point at = point(r.pSecond);
      if (code == 3)
        engine->OnLButtonDown(at.x, at.y);
      else if (code == 4)
        engine->OnLButtonUp(at.x, at.y);
      else if (code == 5)
        engine->OnMouseMove(at.x, at.y);
      else {
        engine->OnLButtonDblClk(at.x, at.y);
        engine->Render();
      }
    }
    break;
  case 7:
    if (engine != nullptr) {
      engine->Resize(RequestValue<std::uint32_t>(r.pFirst), RequestValue<std::uint32_t>(r.pSecond));
      engine->Render();
    }
    break;
  case 19:
    // The poster waits for the engine's answer; the completion below is then ignored.
    r.Complete(RequestState::Done,
               engine != nullptr && engine->SetDrawComponent(RequestText(r.pFirst)));
    break;
  case 27:
    render();
    break;
  case 32:
  case 33:
  case 34:
    if (engine != nullptr) {
      const int value = RequestValue<std::int32_t>(r.pFirst);
      if (code == 32)
        engine->OnKeyDown(value);
      else if (code == 33)
        engine->OnKeyUp(value);
      else
        engine->OnChar(value);
    }
    break;
  case 35:
    if (engine != nullptr)
      engine->OnImeComposition(RequestValue<std::int32_t>(r.pFirst),
                               RequestValue<std::int32_t>(r.pSecond));
    break;
  case 36:
  case 37:
    if (engine != nullptr)
      engine->SetCompositionState(code == 36 ? 0 : -1);
    break;
  case 38:
    if (engine != nullptr) {
      const Point at = point(r.pSecond);
      engine->BeginPan(at.x, at.y);
      engine->Render();
    }
    break;
  case 39:
    if (engine != nullptr) {
      engine->EndPan();
      engine->Render();
    }
    break;
  case 40:
    if (engine != nullptr) {
      const Point at = point(r.pThird);
      engine->OnMouseWheel(RequestValue<std::int16_t>(r.pSecond), at.x, at.y);
      engine->Render();
    }
    break;
  // Commands of the window.
  case 30:
  case 31:
    window->OnEditDelete();
    break;
  case 43:
    window->OnGroup();
    render();
    break;
  case 44:
    window->OnUnGroup();
    render();
    break;
  case 45:
    window->OnBringToFront();
    render();
    break;
  case 46:
    window->OnBringToBack();
    render();
    break;
  case 47:
    window->OnBringForward();
    render();
    break;
  case 48:
    window->OnSendBackward();
    render();
    break;
  case 49:
    window->MoveSelectionUp(kMoveWithUndo);
    render();
    break;
  case 50:
    window->MoveSelectionDown(kMoveWithUndo);
    render();
    break;
  case 51:
    window->MoveSelectionLeft(kMoveWithUndo);
    render();
    break;
  case 52:
    window->MoveSelectionRight(kMoveWithUndo);
    render();
    break;
  case 53:
  case 54: {
    const bool inPlace = engine != nullptr && engine->GetTextEditing() &&
                         engine->GetTextSelectionStart() != engine->GetTextSelectionEnd();
    if (inPlace)
      code == 53 ? engine->CopyToClipboard() : engine->CutToClipboard();
    else
      code == 53 ? window->OnEditCopy() : window->OnEditCut();
    if (code == 54)
      render();
    break;
  }
  case 55:
    window->OnEditPaste();
    render();
    break;
  case 56:
    window->ApplyEditUndo();
    render();
    break;
  case 57:
    Redo(*window);
    break;
  // Styling of the selection.
  case 69:
    window->ApplySelectAlign(RequestValue<std::int32_t>(r.pFirst));
    break;
  case 70:
    window->ApplySelectRotation(RequestValue<float>(r.pFirst));
    break;
  case 71:
    window->ApplySelectFlip(RequestValue<std::int32_t>(r.pFirst));
    break;
  case 72:
    window->ApplySelectFontname(RequestText(r.pFirst));
    break;
  case 73:
    window->ApplySelectFontsize(RequestValue<float>(r.pFirst));
    break;
  case 74:
    window->ApplySelectFontcolor(RequestText(r.pFirst));
    break;
  case 75:
    window->ApplySelectFontIncrease();
    break;
  case 76:
    window->ApplySelectFontDecrease();
    break;
  case 77:
    window->ApplySelectFontBold(RequestValue<bool>(r.pFirst));
    break;
  case 78:
    window->ApplySelectFontItalic(RequestValue<bool>(r.pFirst));
    break;
  case 115:
    window->ApplySelectFontUnderline(RequestValue<bool>(r.pFirst));
    break;
  case 79:
    window->ApplySelectFillcolor(RequestText(r.pFirst));
    break;
  case 80:
    window->ApplySelectFillOpacity(RequestText(r.pFirst));
    break;
  case 81:
    window->ApplySelectLinecolor(RequestText(r.pFirst));
    break;
  case 82:
    window->ApplySelectLineOpacity(RequestText(r.pFirst));
    break;
  case 83:
    window->ApplySelectLineWidth(RequestValue<float>(r.pFirst));
    break;
  default:
    break;
  }
  r.Complete(RequestState::Done);
  return true;
}

void CQMRProject::Redo(IDrawScrollView &window) {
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

bool CQMRProject::ExecutePageRequest(ProjectRequest &r) {
  const int code = r.nCode;
  if (!(IsOneOf(code, {10, 11, 12, 14, 15, 16, 17, 18, 20,  21,  22,  23,  24, 25,
                       26, 58, 59, 60, 61, 62, 89, 90, 100, 124, 125, 126, 129})))
    return false;
  auto *page = static_cast<CSvgHandler *>(r.pTarget);
  auto *node = static_cast<CSvgNodeBase *>(r.pFirst);
  const char16_t *first = RequestText(r.pFirst);
  const char16_t *second = RequestText(r.pSecond);
  const char16_t *third = RequestText(r.pThird);
  // Codes that name their document in the first slot, and 62, which has a fallback.
  if (code == 17) {
    const auto *record = static_cast<const AttributeSyncRecord *>(r.pFirst);
    if (record != nullptr && record->document != nullptr && record->node != nullptr) {
      const bool done = static_cast<CSvgHandler *>(record->document)
                            ->UpdateAttribute(static_cast<CSvgNodeBase *>(record->node), second,
                                              third, record->recordUndo, record->updateScripts);
      if (record->result != nullptr)
        *record->result = done;
    }
    r.Complete(RequestState::Done);
    return true;
  }
  if (code == 124 || code == 125 || code == 126) {
    auto *document = static_cast<CSvgHandler *>(r.pFirst);
    auto *target = static_cast<CSvgNodeBase *>(r.pSecond);
    if (document != nullptr) {
      if (code == 124)
        document->SetUseInterface(target, third);
      else if (code == 125)
        document->SetUseInterfaceObject(target, third);
      else {
        document->SetHiddenTransfer(target, third);
        SendDeleteMessage(document, nullptr);
      }
    }
    r.Complete(RequestState::Done);
    return true;
  }
  if (code == 62 && page == nullptr) {
    m_pageHandler->SetVariableValueByMap(first, second);
    r.Complete(RequestState::Done);
    return true;
  }
  if (page == nullptr) {
    r.Complete(RequestState::Done);
    return true;
  }
  switch (code) {
  case 10:
    page->SetGlobalValue(first, second);
    break;
  case 11:
    page->DeleteObjectByName(first);
    SendDeleteMessage(page, nullptr);
    break;
  case 12:
    if (node != nullptr) {
      page->DeleteObjectWithChild(node);
      SendDeleteMessage(page, node);
    }
    break;
  case 14:
    page->DeleteAllObject();
    SendDeleteMessage(page, nullptr);
    break;
  case 15:
    page->SetObjectAttribute(first, second);
    break;
  case 16:
    if (node != nullptr)
      page->UpdateAttribute(node, second, third, false, false);
    break;
  case 18:
    if (node != nullptr && r.pThird != nullptr)
      node->GetAttribute(second, static_cast<VariableStruct *>(r.pThird));
    break;
  case 20:
    page->DeleteObjectByHref(page->GetRootObject(), first);
    SendDeleteMessage(page, nullptr);
    break;
  case 21:
  case 22:
    CreateDrawingObject(r);
    return true;
  case 23:
    page->SetUseInterface(first, second);
    break;
  case 24:
    if (IsNodeOfType(node, DEF_NODE_USE))
      page->SetUseInterface(static_cast<CSvgNodeUse *>(node), second, third);
    break;
  case 25:
    page->ExecuteFunction(first);
    break;
  case 26:
    if (node != nullptr)
      page->ExecuteFunction(node, second);
    break;
  case 58:
    page->SetSymbolAttribute(first, second);
    break;
  case 59:
    if (IsNodeOfType(node, DEF_NODE_USE))
      page->SetSymbolAttribute(static_cast<CSvgNodeUse *>(node), second, third);
    break;
  case 60:
    r.CompleteWith(page->GetObjectById(page->GetRootObject(), first, 0));
    return true;
  case 61:
    r.CompleteWith(page->SaveSvgFile(first));
    return true;
  case 62:
    page->SetVariableValue(first, second);
    break;
  case 89:
  case 90:
    if (node != nullptr)
      page->SetEventScript(node, second, third, code == 89 ? u"text/lua" : u"text/javascript");
    break;
  case 100: {
    CSvgNodeBase *series = nullptr;
    if (IsNodeOfType(node, DEF_NODE_PG_TREND))
      series = page->AddTrendSeries(static_cast<CSvgNodePgTrend *>(node), third);
    r.CompleteWith(series);
    return true;
  }
  case 129:
    r.CompleteWith(static_cast<CSvgNodeBase *>(page->GetDefsSymbolNodeBySymbolName(first)));
    return true;
  default:
    break;
  }
  r.Complete(RequestState::Done);
  return true;
}

void CQMRProject::CreateDrawingObject(ProjectRequest &r) {
  auto *page = static_cast<CSvgHandler *>(r.pTarget);
  auto *source = static_cast<CSvgNodeBase *>(r.pFirst);
  if (page == nullptr || source == nullptr) {
    r.Complete(RequestState::Done);
    return;
  }
  const char16_t *id = source->Get_id();
  float dx = 0, dy = 0;
  if (auto *graphic = dynamic_cast<CSvgNodeGbase *>(source)) {
    dx = graphic->Get_pg_xtranslate();
    dy = graphic->Get_pg_ytranslate();
  }
  CSvgNodeBase *created = nullptr;
  bool made = true;
  switch (source->Get_pg_type()) {
  case DEF_NODE_LINE: {
    auto *line = static_cast<CSvgNodeLine *>(source);
    created = page->CreateLine(nullptr, id, line->Get_x1(), line->Get_y1(), line->Get_x2(),
                               line->Get_y2(), dx, dy, 0, nullptr, kCreateOpacity, kCreateCap,
                               kCreateJoin, nullptr);
    break;
  }
  case DEF_NODE_POLYLINE:
    created =
        page->CreatePolyline(nullptr, id, static_cast<CSvgNodePoly *>(source)->Get_points(), dx, dy,
                             0, nullptr, kCreateOpacity, kCreateCap, kCreateJoin, nullptr);
    break;
  case DEF_NODE_POLYGON:
    created = page->CreatePolygon(nullptr, id, static_cast<CSvgNodePoly *>(source)->Get_points(),
                                  dx, dy, 0, nullptr, kCreateOpacity, nullptr, kCreateOpacity,
                                  kCreateCap, kCreateJoin, nullptr);
    break;
  case DEF_NODE_CIRCLE: {
    auto *circle = static_cast<CSvgNodeEllipse *>(source);
    created = page->CreateCircle(nullptr, id, circle->Get_r(), circle->Get_cx(), circle->Get_cy(),
                                 dx, dy, 0, nullptr, kCreateOpacity, nullptr, kCreateOpacity,
                                 kCreateCap, kCreateJoin, nullptr);
    break;
  }
  case DEF_NODE_ELLIPSE: {
    auto *ellipse = static_cast<CSvgNodeEllipse *>(source);
    created = page->CreateEllipse(
        nullptr, id, ellipse->Get_rx(), ellipse->Get_ry(), ellipse->Get_cx(), ellipse->Get_cy(), dx,
        dy, 0, nullptr, kCreateOpacity, nullptr, kCreateOpacity, kCreateCap, kCreateJoin, nullptr);
    break;
  }
  case DEF_NODE_RECT: {
    auto *rect = static_cast<CSvgNodeRect *>(source);
    created = page->CreateRect(nullptr, id, rect->Get_x(), rect->Get_y(), rect->Get_width(),
                               rect->Get_height(), dx, dy, 0, nullptr, kCreateOpacity, nullptr,
                               kCreateOpacity, kCreateCap, kCreateJoin, nullptr);
    break;
  }
  case DEF_NODE_TEXT: {
    auto *text = static_cast<CSvgNodeText *>(source);
    const CString content = text->Get_text();
    created =
        page->CreateText(nullptr, id, text->Get_x(), text->Get_y(), text->Get_dx(), text->Get_dy(),
                         content, dx, dy, 0, nullptr, kTemplateTextSize, nullptr, 0, 0, 0, nullptr,
                         kCreateOpacity, nullptr, kCreateOpacity, kCreateCap, kCreateJoin, nullptr);
    break;
  }
  case DEF_NODE_IMAGE: {
    auto *image = static_cast<CSvgNodeImage *>(source);
    created = page->CreateImage(nullptr, id, image->Get_x(), image->Get_y(), image->Get_width(),
                                image->Get_height(), image->Get_href(), dx, dy, 0, nullptr,
                                kCreateOpacity, kCreateCap, kCreateJoin, nullptr);
    break;
  }
  case DEF_NODE_PG_EDITBOX: {
    auto *box = static_cast<CSvgNodePgEditBox *>(source);
    CSvgNodePgEditBox *edit = page->CreateEditbox(nullptr, id, box->Get_x(), box->Get_y(),
                                                  box->Get_width(), box->Get_height(), dx, dy);
    if (edit != nullptr)
      edit->Set_text(box->Get_text());
    created = edit;
    break;
  }
  case DEF_NODE_USE: {
    auto *use = static_cast<CSvgNodeUse *>(source);
    created = page->CreateUse(nullptr, id, use->Get_x(), use->Get_y(), use->Get_href(),
                              use->Get_type(), dx, dy, 0);
    break;
  }
  case DEF_NODE_PG_TREND: {
    auto *trend = static_cast<CSvgNodePgTrend *>(source);
    created = page->CreateTrend(
        nullptr, id, static_cast<float>(trend->Get_x()), static_cast<float>(trend->Get_y()),
        static_cast<float>(trend->Get_width()), static_cast<float>(trend->Get_height()), dx, dy, 0,
        nullptr, kCreateOpacity, nullptr, kTrendStrokeOpacity, kCreateCap, kCreateJoin, nullptr);
    break;
  }
  case DEF_NODE_PATH:
    created = page->CreatePath(nullptr, id, static_cast<CSvgNodePath *>(source)->Get_d(),
                               DEF_NODE_PATH, dx, dy, 0, nullptr, kCreateOpacity, nullptr,
                               kCreateOpacity, kCreateCap, 0, nullptr);
    break;
  default:
    made = false;
    break;
  }
  if (made)
    r.CompleteWith(created);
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
