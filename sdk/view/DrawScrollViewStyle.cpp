// The page window's style commands on the edit targets (fill and line), the canvas colour and
// the creation of symbol instances, images and trend charts on its page.
#include "sdk/view/DrawScrollView.h"

#include "platform/Ui.h"
#include "sdk/project/DataEventHandler.h"
#include "sdk/project/WorkerCalls.h"
#include "sdk/render2d/Direct2DHandler.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodeImage.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "sdk/svg/SvgNodeResource.h"
#include "sdk/svg/SvgNodeSvg.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"

namespace {

// The line cap and join of a new image or chart: flat and miter.
constexpr int kNewLineCap = 0x200;
constexpr int kNewLineJoin = 0x2000;

} // namespace

// Each target gets all the pairs, in the order given, before ModifyTargets moves on to the next
// node. The lambda holds the list by reference, and the list's array lives only until the caller's
// statement ends, so it must not be kept for later.
void CDrawScrollView::SetTargetsAttributes(
    std::initializer_list<std::pair<const char16_t *, CString>> values) {
  CSvgHandler *page = m_pPage.load();
  ModifyTargets([&](CSvgNodeBase *node) {
    for (const auto &[name, value] : values)
      page->UpdateAttribute(node, name, value, false, false);
  });
}

// Choosing a colour also makes the fill opaque: a target at opacity 0.3 goes to 1.0. A caller that
// wants both has to set the opacity after the colour.
void CDrawScrollView::ApplySelectFillcolor(const CString &colour) {
  SetTargetsAttributes({{u"fill", colour}, {u"fill-opacity", u"1.0"}});
}
void CDrawScrollView::ApplySelectFillOpacity(const CString &opacity) {
  SetTargetsAttributes({{u"fill-opacity", opacity}});
}
// The line follows the same rule as the fill: a new colour resets stroke-opacity to 1.0.
void CDrawScrollView::ApplySelectLinecolor(const CString &colour) {
  SetTargetsAttributes({{u"stroke", colour}, {u"stroke-opacity", u"1.0"}});
}
void CDrawScrollView::ApplySelectLineOpacity(const CString &opacity) {
  SetTargetsAttributes({{u"stroke-opacity", opacity}});
}
void CDrawScrollView::ApplySelectLineWidth(float width) {
  CString text;
  // "%f" writes six decimals, so a width of 1.5 is stored as "1.500000".
  text.Format(u"%f", double(width));
  SetTargetsAttributes({{u"stroke-width", text}});
}
void CDrawScrollView::SetSelectLineDashes(const CString &dashes) {
  // Called on the caller's thread: the page changes where the worker would change it.
  qmr::RunOnWorker(m_pProject, [&] { SetTargetsAttributes({{u"stroke-dasharray", dashes}}); });
}

// The components are meant to be 0 to 255. With a local style object they are narrowed to one byte
// each; without one the numbers are written out as given, so 255, 128, 0 becomes
// "background-color:rgb(255,128,0);".
void CDrawScrollView::SetCanvasColor(int red, int green, int blue) {
  CSvgHandler *page = m_pPage.load();
  CSvgNodeSvg *root = page != nullptr ? NodeCast<CSvgNodeSvg>(page->GetRootObject()) : nullptr;
  // A null root covers both a window without a page and a root that is not an svg node.
  if (root == nullptr)
    return;
  // One undo step from before the root's style changes; it marks the page modified.
  CDataEventHandler *events = EventsOf(page);
  // Without an event handler the colour still changes, only with no undo step. There is no return
  // between here and the end of the function, so a begun event is ended.
  if (events != nullptr)
    events->BeginModifyEvent({root});
  CString style;
  if (CSvgNodeResource *resource = root->Get_pg_local_style()) {
    resource->Set_background_color(static_cast<unsigned char>(red),
                                   static_cast<unsigned char>(green),
                                   static_cast<unsigned char>(blue), true);
    // The attribute text is taken from the style object after the colour is set, so the object and
    // the attribute written below agree.
    style = resource->GetStyleValue(true);
  } else {
    style.Format(u"background-color:rgb(%d,%d,%d);", red, green, blue);
  }
  page->UpdateAttribute(root, u"style", style, false, false);
  if (events != nullptr)
    events->EndModifyEvent({root});
}

// The result and the parent are two separate answers. True with a null parent means an ordinary
// page, and the creators pass that null on to the page; false means that nothing may be created. A
// missing page fails silently, while a library page without a symbol in edit shows the failure
// text.
bool CDrawScrollView::FindCreationParent(const char16_t *failure, CSvgNodeBase *&parent) const {
  parent = nullptr;
  CSvgHandler *page = m_pPage.load();
  if (page == nullptr)
    return false;
  if (!IsSymbolLibrary(page->GetSvgFileType()))
    return true;
  // A library page takes new nodes only inside the symbol being edited.
  if (m_pEngine && m_pEngine->IsComponentEdit())
    parent = m_pEngine->GetComponentRoot();
  // The parent is still null when there is no engine, when no symbol is being edited, or when the
  // engine has no component root to give.
  if (parent == nullptr) {
    qm::MessageBox(failure, CString(), qm::MB_OK | qm::MB_TOPMOST | qm::MB_SETFOREGROUND);
    return false;
  }
  return true;
}

// The edit state is reset even for a null node, so a refused or failed creation also ends whatever
// edit was under way. The selection changes only when there is a new node.
CSvgNodeBase *CDrawScrollView::SelectCreated(CSvgNodeBase *node) {
  if (!m_pEngine)
    return node;
  m_pEngine->ResetRenderEditState();
  if (node != nullptr)
    m_pEngine->SelectNodeList({node});
  return node;
}

CSvgNodeBase *CDrawScrollView::CreateUse(float x, float y, const CString &href, const CString &type,
                                         float xTranslate, float yTranslate) {
  CSvgNodeBase *parent = nullptr;
  if (!FindCreationParent(u"Error CreateUse", parent))
    return SelectCreated(nullptr);
  CSvgHandler *page = m_pPage.load();
  // The page pointer needs no check here because FindCreationParent returns false without a page.
  // The creation is recorded only once the node exists, and before it is selected.
  CSvgNodeBase *use = page->CreateUse(parent, u"", x, y, href, type, xTranslate, yTranslate, 0.0f);
  if (use != nullptr && page->GetEventHandle() != nullptr)
    page->GetEventHandle()->AddCreateEvent(use);
  return SelectCreated(use);
}

CSvgNodeBase *CDrawScrollView::CreateImage(const CString &path) {
  CSvgNodeBase *parent = nullptr;
  if (!FindCreationParent(u"Error CreateImage", parent))
    return SelectCreated(nullptr);
  CSvgHandler *page = m_pPage.load();
  // The caller chooses only the path; position and size are not parameters here, so zeros are
  // passed, unlike in CreateTrend.
  CSvgNodeBase *image = page->CreateImage(parent, u"", 0, 0, 0, 0, path, 0, 0, 0, nullptr, 1.0f,
                                          kNewLineCap, kNewLineJoin, nullptr);
  if (image != nullptr && page->GetEventHandle() != nullptr)
    page->GetEventHandle()->AddCreateEvent(image);
  return SelectCreated(image);
}

CSvgNodeBase *CDrawScrollView::CreateTrend(float x, float y, float width, float height,
                                           float xTranslate, float yTranslate, float rotation) {
  CSvgNodeBase *parent = nullptr;
  if (!FindCreationParent(u"Error CreateTrend", parent))
    return SelectCreated(nullptr);
  // A new chart is not recorded for undo.
  return SelectCreated(m_pPage.load()->CreateTrend(parent, u"", x, y, width, height, xTranslate,
                                                   yTranslate, rotation, nullptr, 1.0f, nullptr,
                                                   0.0f, kNewLineCap, kNewLineJoin, nullptr));
}
