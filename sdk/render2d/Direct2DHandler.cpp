// The 2D page engine's frame: the render target and its device resources, the pass that
// draws a page's tree with its background and glue lines, and the active tool's reset. The
// gestures, hit tests and edits are in the other Direct2DHandler files.
#include "sdk/render2d/Direct2DHandler.h"

#include "platform/StringNumber.h"
#include "platform/Ui.h"
#include "sdk/core/Geometry.h"
#include "sdk/project/RenderProjectServices.h"
#include "sdk/render2d/BandTool.h"
#include "sdk/render2d/CreateTool.h"
#include "sdk/render2d/HandleDragTool.h"
#include "sdk/render2d/LinkTool.h"
#include "sdk/render2d/ScrollBarDragTool.h"
#include "sdk/render2d/SelectionMoveTool.h"
#include "sdk/render2d/SvgMarkers.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodeClipPath.h"
#include "sdk/svg/SvgNodeG.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodePoly.h"
#include "sdk/svg/SvgNodeResource.h"
#include "sdk/svg/SvgNodeSvg.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// Turns a drawing result into the integer codes the engine passes around. Both hexadecimal
// constants have the top bit set, so as int they are negative, which is why Render can test a
// failure with a simple >= 0. Results without a case of their own collapse into E_FAIL.
int ResultCode(gfx::Result r) {
  switch (r) {
  case gfx::Result::Ok:
    return 0;
  case gfx::Result::RecreateTarget:
    return kRecreateTargetResult;
  case gfx::Result::InvalidArg:
    return int(0x80070057u); // E_INVALIDARG
  default:
    return int(0x80004005u); // E_FAIL
  }
}

} // namespace

// No render target is made here: the size is only kept, and the first Render creates the target
// through CreateDeviceResources.
CDirect2DHandler::CDirect2DHandler(std::uint32_t width, std::uint32_t height)
    : m_nClientWidth(width), m_nClientHeight(height) {
  MakeTools();
  Initialize();
}

// The render objects are dropped while the render target still exists; the target itself goes
// last, inside ReleaseDeviceResources.
CDirect2DHandler::~CDirect2DHandler() {
  m_selection.clear();
  SetRenderObjectReset();
  ReleaseDeviceResources();
}

// Sets what does not depend on a render target. The factories are left alone by
// ReleaseDeviceResources, so a lost target can be made again from them. Zoom 1 and pan 0 map a
// page unit to one unit of the target.
void CDirect2DHandler::Initialize() {
  m_pFactory = std::make_unique<gfx::Factory>();
  m_pWriteFactory = std::make_unique<gfx::TextFactory>();
  m_nLastResult = 0;
  m_fZoomX = m_fZoomY = 1.0f;
  m_fPanX = m_fPanY = 0.0f;
  m_fHandleSize = 5.0f;
}

// Drops the brushes before the target that made them. Setting m_pRenderTarget to null matters
// most: CreateDeviceResources returns at once while a target is present, so this is what makes it
// build a new one. The export brush and bitmap are not touched.
void CDirect2DHandler::ReleaseDeviceResources() {
  m_pTrackerBrush = nullptr;
  m_pPageFillBrush = nullptr;
  m_pBandBrush = nullptr;
  m_pPageBorderBrush = nullptr;
  m_pPageBorderStyle = nullptr;
  m_pHiddenBrush = nullptr;
  m_pHiddenBitmap = nullptr;
  m_pLightBrush = nullptr;
  m_pRenderTarget = nullptr;
}

// The size is stored before any early return, because CreateDeviceResources reads it when the
// target is made later. A zero width or height leaves an existing target at its old size.
void CDirect2DHandler::Resize(std::uint32_t width, std::uint32_t height) {
  m_nClientWidth = width;
  m_nClientHeight = height;
  if (m_pRenderTarget == nullptr || width == 0 || height == 0)
    return;
  // The target is sized in device pixels: a width of 800 at a factor of 1.25 becomes 1000.
  const float factor = float(m_dDpiFactor);
  const auto pixelWidth = std::uint32_t(factor * float(width));
  const auto pixelHeight = std::uint32_t(factor * float(height));
  if (m_pRenderTarget->Resize({pixelWidth, pixelHeight}) != gfx::Result::Ok && m_pProject) {
    CString message;
    message.Format(u"error : %d %d resize error", int(pixelWidth), int(pixelHeight));
    m_pProject->ReportMessage(message, CString());
  }
  // A page keeps its zoom and pan through a resize. The view is fitted again only when both
  // component flags are set and there are render objects to measure.
  if (!m_bComponentMode || !m_bComponentEdit || m_mapRenderObjects.empty())
    return;
  const gfx::RectF box = GetDrawingBounds();
  const float w = box.right - box.left;
  const float h = box.bottom - box.top;
  float margin, scale;
  // The longer side decides the scale and gets a margin of 40 percent, half of it before the
  // drawing. A box 100 wide and 50 high with its left edge at 10, in 700 pixels, gives margin 40
  // and scale 700 / 140 = 5. The pan is then -(10 - 20) * 5 = 50, so the left edge lands at 10 * 5
  // + 50 = 100 pixels, which is 20 units of margin.
  if (w >= h) {
    margin = 0.4f * w;
    scale = float(pixelWidth) / (margin + w);
  } else {
    margin = 0.4f * h;
    scale = float(pixelHeight) / (margin + h);
  }
  // A box with neither width nor height divides by zero, and the infinite scale is caught here
  // before it reaches zoom and pan.
  if (!std::isfinite(scale) || scale <= 0)
    return; // an empty component leaves the view as it was
  const float half = margin * 0.5f;
  // PublishView follows at once so that GetViewExtent reports the fitted view without waiting for
  // the next frame.
  m_fZoomX = m_fZoomY = scale;
  m_fPanX = -(box.left - half) * scale;
  m_fPanY = -(box.top - half) * scale;
  PublishView();
}

// Changes the page the engine works on. The hover pointers refer to nodes of the old page and are
// cleared first; the open modify event and the render objects are dealt with while m_pSvgHandler
// still names that page. Null is accepted: it is reported if there is a project, and Render then
// returns 1 without drawing.
void CDirect2DHandler::SetSvgHandler(CSvgHandler *handler) {
  m_nHoverState = -1;
  m_pHoveredNode = nullptr;
  m_pHoveredInstance = nullptr;
  m_bHoverThroughInstance = false;
  CloseModifyEvent(); // a drag under way ends on the page it started on
  SetRenderObjectReset();
  m_pSvgHandler = handler;
  if (handler == nullptr && m_pProject != nullptr)
    m_pProject->ReportMessage(u"warning : Svg Handler is NULL Pointer.", CString());
}

// Called at the start of each Render, so an existing target must cost nothing: it returns 0
// straight away. After a failed creation the target stays null and the next Render tries again.
int CDirect2DHandler::CreateDeviceResources() {
  if (m_pRenderTarget != nullptr)
    return 0;
  // Each side is raised to at least 1, so a window that still has no size asks for a 1 by 1 target
  // instead of an empty one.
  gfx::Result r = m_pFactory->CreateWindowRenderTarget(
      {std::max<std::uint32_t>(1, m_nClientWidth), std::max<std::uint32_t>(1, m_nClientHeight)},
      m_pRenderTarget);
  if (r != gfx::Result::Ok)
    return ResultCode(r);
  // A new target knows nothing of the buffer set earlier, so it is handed over again after each
  // creation.
  m_pRenderTarget->SetFrontBuffer(m_pFrontBuffer);
  m_pRenderTarget->CreateSolidColorBrush({0.5f, 0.5f, 0.5f, 0.8f}, 1, m_pTrackerBrush);
  m_pRenderTarget->CreateSolidColorBrush({0.26f, 0.45f, 0.85f, 0.2f}, 1, m_pBandBrush);
  r = m_pRenderTarget->CreateSolidColorBrush({0.7f, 0.7f, 0.7f, 0.9f}, 1, m_pLightBrush);
  CreateHiddenBrush();
  return ResultCode(r);
}

// The buffer is kept as well as passed on, since it may be set before a target exists and must
// outlive the replacement of one.
void CDirect2DHandler::SetFrontBuffer(std::shared_ptr<gfx::FrontBuffer> buffer) {
  m_pFrontBuffer = std::move(buffer);
  if (m_pRenderTarget != nullptr)
    m_pRenderTarget->SetFrontBuffer(m_pFrontBuffer);
}

// Takes effect at the next BeginPageFrame, which clears the target with this colour at full
// opacity.
void CDirect2DHandler::SetBackgroundColor(float red, float green, float blue) {
  m_fBackground[0] = red;
  m_fBackground[1] = green;
  m_fBackground[2] = blue;
}

// Opens and closes a draw without clearing or painting. The result of EndDraw is dropped, so a
// request to recreate the target is acted on only when Render meets it.
void CDirect2DHandler::DrawEmptyPass() {
  if (m_pRenderTarget == nullptr)
    return;
  m_pRenderTarget->BeginDraw();
  m_pRenderTarget->EndDraw();
}

// Makes the checkered brush for the target in use. While exporting it fills a separate pair of
// members, so the window's brush survives an export. Both members are emptied first, so after any
// failure the brush is null rather than one made for an earlier target.
void CDirect2DHandler::CreateHiddenBrush() {
  std::unique_ptr<gfx::BitmapBrush> &brush = m_bExporting ? m_pExportHiddenBrush : m_pHiddenBrush;
  std::unique_ptr<gfx::Bitmap> &bitmap = m_bExporting ? m_pExportHiddenBitmap : m_pHiddenBitmap;
  gfx::RenderTarget *target = GetRenderTarget();
  brush = nullptr;
  bitmap = nullptr;
  if (target == nullptr)
    return;
  constexpr std::uint32_t kSide = 40;
  std::vector<std::uint8_t> pixels(kSide * kSide * 4);
  for (std::uint32_t y = 0; y < kSide; ++y)
    for (std::uint32_t x = 0; x < kSide; ++x) {
      // Squares of 20 pixels alternate, and a side of 40 holds one full period. Pixel (5, 5) has
      // indices 0 and 0 and gets 145, (25, 5) has 1 and 0 and gets 175, (25, 25) has 1 and 1 and
      // gets 145 again.
      const std::uint8_t grey = ((x / 20) % 2 == (y / 20) % 2) ? 145 : 175;
      std::uint8_t *p = &pixels[(y * kSide + x) * 4];
      // The three colour bytes are equal, so their order in the pixel format makes no difference;
      // the fourth is the alpha.
      p[0] = p[1] = p[2] = grey;
      p[3] = 200;
    }
  if (gfx::Bitmap::CreateFromPixels(kSide, kSide, pixels.data(), kSide * 4, bitmap) !=
      gfx::Result::Ok)
    return;
  target->CreateBitmapBrush(*bitmap, gfx::BitmapInterpolation::Linear, brush);
}

// A tile target wins over an export target, and that over the window's. The result can be null,
// for example before the first Render, so callers check it. The pointer stays owned by the engine
// or by whoever set the tile target.
gfx::RenderTarget *CDirect2DHandler::GetRenderTarget() const {
  if (m_pTileTarget != nullptr)
    return m_pTileTarget;
  if (m_bExporting && m_pExportTarget != nullptr)
    return m_pExportTarget.get();
  return m_pRenderTarget.get();
}

// Draws one frame into the window's target. It returns 1 when there is no page, 0 for a good frame
// and otherwise the code of the failure. A frame that ends with the recreate request also returns
// 0: the resources are rebuilt here, but nothing is drawn into them until the next call.
int CDirect2DHandler::Render() {
  if (m_pSvgHandler == nullptr)
    return 1;
  m_typing.StepBlink();
  m_bRendering = true;
  m_nLastResult = CreateDeviceResources();
  if (m_nLastResult >= 0 && m_pRenderTarget != nullptr) {
    gfx::RenderTarget &rt = *m_pRenderTarget;
    const gfx::SizeF size = rt.GetSize();
    BeginPageFrame(rt);
    if (m_bComponentEdit && !m_bComponentMode && m_pTrackerBrush != nullptr) {
      // The axes through the origin of a component, with ends worked back from target units. For
      // width 800, pan 100 and zoom 2 the line runs from -450 to 350, which the view transform
      // puts at -800 and 800. The thickness 1 / zoom keeps the line one unit wide on the target at
      // any zoom.
      rt.DrawLine({(-size.width - m_fPanX) / m_fZoomX, 0}, {(size.width - m_fPanX) / m_fZoomX, 0},
                  *m_pTrackerBrush, 1 / m_fZoomX);
      rt.DrawLine({0, (-size.height - m_fPanY) / m_fZoomY}, {0, (size.height - m_fPanY) / m_fZoomY},
                  *m_pTrackerBrush, 1 / m_fZoomY);
    }
    // The trackers are drawn after the tree so that they lie on top of it.
    DrawPageTree(&rt);
    DrawSelectionTrackers();
    rt.SetTransform(gfx::Matrix3x2());
    m_nLastResult = ResultCode(rt.EndDraw());
  }
  // The target is lost along with what was made from it. The group pointers are cleared and the
  // render objects released before the target goes; RenderTree makes the objects again as it meets
  // their nodes.
  if (m_nLastResult == kRecreateTargetResult) {
    m_nLastResult = 0;
    m_pShownGroup = nullptr;
    m_pInnerGroup = nullptr;
    ReleaseRenderObjects();
    ReleaseDeviceResources();
    CreateDeviceResources();
  }
  m_bRendering = false;
  return m_nLastResult;
}

// Opens a frame on any target: clears it under the identity transform, then sets the view
// transform that DrawPageTree starts from. The caller has to call EndDraw.
void CDirect2DHandler::BeginPageFrame(gfx::RenderTarget &rt) {
  rt.BeginDraw();
  rt.SetTextAntialiasMode(gfx::TextAntialiasMode::Grayscale);
  rt.SetTransform(gfx::Matrix3x2());
  rt.Clear({m_fBackground[0], m_fBackground[1], m_fBackground[2], 1});
  // A page point x lands at x * zoom + pan: with zoom 2 and pan 10, 5 goes to 20.
  m_viewTransform = {m_fZoomX, 0, 0, m_fZoomY, m_fPanX, m_fPanY};
  rt.SetTransform(m_viewTransform);
  // A frame drawn into another target must not change the extent reported for the window.
  if (&rt != m_pRenderTarget.get())
    return;
  // Written before the frame is handed over: a window that is told of the frame reads the
  // extent it shows.
  const gfx::SizeF size = rt.GetSize();
  // With a component root there is no page to measure, so the page size is published as 0 by 0.
  const bool page = m_pComponentRoot == nullptr && m_pSvgHandler != nullptr;
  // The whole extent is replaced under the lock, so a reader on another thread cannot get the zoom
  // of one frame with the pan of another.
  const std::lock_guard lock(m_extentMutex);
  m_shownExtent = {m_fZoomX,
                   m_fZoomY,
                   m_fPanX,
                   m_fPanY,
                   page ? m_pSvgHandler->GetSvgWidth() : 0.0f,
                   page ? m_pSvgHandler->GetSvgHeight() : 0.0f,
                   size.width,
                   size.height};
}

// Updates zoom and pan only; the page and target sizes stay as the last window frame wrote them.
void CDirect2DHandler::PublishView() {
  const std::lock_guard lock(m_extentMutex);
  m_shownExtent.zoomX = m_fZoomX;
  m_shownExtent.zoomY = m_fZoomY;
  m_shownExtent.panX = m_fPanX;
  m_shownExtent.panY = m_fPanY;
}

// Returns a copy taken under the lock, which the caller can read without holding it.
ViewExtent CDirect2DHandler::GetViewExtent() const {
  const std::lock_guard lock(m_extentMutex);
  return m_shownExtent;
}

// A component root replaces the page: it is drawn with the view transform alone and without a page
// background. Without one, m_pSvgHandler must be set, which Render checks before it gets here.
void CDirect2DHandler::DrawPageTree(gfx::RenderTarget *onTarget) {
  if (m_pComponentRoot != nullptr) {
    RenderTree(m_viewTransform, m_pComponentRoot, nullptr, nullptr, onTarget);
  } else if (CSvgNodeBase *root = m_pSvgHandler->GetRootObject()) {
    DrawPageBackground(root, onTarget);
    // A drawing with a viewBox draws its content in viewBox units, mapped onto the page.
    RenderTree(ContentTransform(), root, nullptr, nullptr, onTarget);
  }
}

// Walks the tree depth first, drawing a node before its children so that later nodes cover earlier
// ones. Each node's resulting transform is handed to its children. top is the outermost graphic
// node of the branch and container the node that holds this one; both are stored in the render
// objects by RenderNode. With a null target no mask, marker or layer is drawn.
void CDirect2DHandler::RenderTree(const gfx::Matrix3x2 &parentTransform, CSvgNodeBase *node,
                                  CSvgNodeBase *top, CSvgNodeBase *container,
                                  gfx::RenderTarget *onTarget) {
  if (node == nullptr)
    return;
  // A node that is left out takes its whole subtree with it.
  if (const auto *left = NodeCast<CSvgNodeGbase>(node); left != nullptr && left->IsLeftOut())
    return;
  // True means the masked drawing has dealt with this node, so the walk must not go into it a
  // second time.
  if (onTarget != nullptr && RenderMasked(parentTransform, node, top, container, onTarget))
    return;
  const int type = node->Get_pg_type();
  const bool drawable = IsGraphicNodeType(type);
  // Set once and then passed down unchanged, so all nodes below share it. A symbol does not count,
  // so the first graphic node inside it becomes the top one.
  if (top == nullptr && drawable && type != DEF_NODE_SYMBOL)
    top = node;
  gfx::Matrix3x2 childTransform = parentTransform;
  if (drawable) {
    if (FindRenderObject(node) != nullptr) {
      childTransform = RenderNode(parentTransform, node, top, container, onTarget);
    } else {
      // Render objects are made when a node is first met. If that fails, the node is not drawn,
      // but its children still are, with the parent's transform.
      const bool made = CreateRenderObject(node);
      // The children of a clip path give its geometry without being drawn.
      if (auto *g = NodeCast<CSvgNodeGbase>(node))
        if (CSvgNodeClipPath *clip = g->Get_pg_clip_path())
          for (CSvgNodeBase *c = clip->GetFirstChild(); c != nullptr; c = c->GetNextSibling())
            if (IsGraphicNodeType(c->Get_pg_type()) && FindRenderObject(c) == nullptr)
              CreateRenderObject(c);
      if (made)
        childTransform = RenderNode(parentTransform, node, top, container, onTarget);
    }
    if (onTarget != nullptr)
      DrawMarkers(node, onTarget);
  }
  CSvgNodeBase *childContainer = container;
  // Once a use is the container it stays so for everything below. In a group holding a use that
  // holds a group with a rectangle, the use has the outer group as container, while the inner
  // group and the rectangle both have the use.
  if (drawable && (container == nullptr || container->Get_pg_type() != DEF_NODE_USE))
    childContainer = node;
  // A definitions or clip path node standing first is skipped in every drawing; the loop below
  // skips the others only under SVG's rules.
  CSvgNodeBase *child = node->GetFirstChild();
  if (child != nullptr &&
      (child->Get_pg_type() == DEF_NODE_DEFS || child->Get_pg_type() == DEF_NODE_CLIPPATH))
    child = child->GetNextSibling();
  // A group drawn by SVG's rules with an opacity draws its children together, then
  // composites them with that opacity, so where they overlap they do not show through; one
  // with a clip path clips them to it, in the group's user space.
  const auto *group = type == DEF_NODE_G && DrawsBySvgRules() ? NodeCast<CSvgNodeG>(node) : nullptr;
  CQmrObject *groupObject =
      group != nullptr && onTarget != nullptr ? FindRenderObject(node) : nullptr;
  // The group is clipped only if its transform can be inverted and its clip geometry could be
  // made; otherwise it draws unclipped.
  const bool clipped = groupObject != nullptr && childTransform.IsInvertible() &&
                       groupObject->UpdateClipGeometry() && groupObject->clipGeometry != nullptr;
  const bool composited =
      onTarget != nullptr && group != nullptr && (group->Get_group_opacity() < 1 || clipped);
  if (composited) {
    gfx::LayerParameters layer;
    layer.opacity = group->Get_group_opacity();
    if (clipped) {
      layer.geometricMask = groupObject->clipGeometry.get();
      layer.maskTransform = childTransform;
    }
    // The mask is carried onto the target by childTransform, so the current transform is reset
    // first, or it would be applied on top of that. The children set their own transforms as they
    // draw.
    onTarget->SetTransform(gfx::Matrix3x2::Identity());
    onTarget->PushLayer(layer);
  }
  for (; child != nullptr; child = child->GetNextSibling()) {
    // In a drawing by SVG's rules definitions and clip paths draw only where they are used,
    // wherever they stand, and a symbol only as the instance of a use.
    const int childType = child->Get_pg_type();
    if (DrawsBySvgRules() &&
        (childType == DEF_NODE_DEFS || childType == DEF_NODE_CLIPPATH ||
         (childType == DEF_NODE_SYMBOL && type != DEF_NODE_USE) || DrawsWhereReferred(child)))
      continue;
    // m_pScaledInstance names the innermost instance being tracked, and m_instanceStack holds the
    // ones around it. Tracking starts at a use that is scaled or has an interface; from then on
    // each nested use is tracked too. For a scaled A holding a plain B, entering B pushes A and
    // makes B current; leaving B pops A, and leaving A sets null.
    auto *use = childType == DEF_NODE_USE ? NodeCast<CSvgNodeUse>(child) : nullptr;
    if (use != nullptr) {
      if (m_pScaledInstance != nullptr) {
        if (std::find(m_instanceStack.begin(), m_instanceStack.end(), m_pScaledInstance) ==
            m_instanceStack.end())
          m_instanceStack.push_back(m_pScaledInstance);
        m_pScaledInstance = child;
      } else if (use->Get_pg_xpos_scale() != 1 || use->Get_pg_ypos_scale() != 1 ||
                 use->Get_interface()) {
        m_pScaledInstance = child;
      }
    }
    RenderTree(childTransform, child, top, childContainer, onTarget);
    // The mirror and the bounds are handled after the children but before the outer instance is
    // restored, while m_pScaledInstance still names this one. A plain use outside any tracked
    // instance does not match and is passed over.
    if (use != nullptr && m_pScaledInstance == child) {
      if (use->Get_pg_xpos_scale() != 1 || use->Get_pg_ypos_scale() != 1)
        UpdateInstanceMirror();
      if (use->Get_interface())
        DrawInstanceBounds(child);
      if (m_instanceStack.empty()) {
        m_pScaledInstance = nullptr;
      } else {
        m_pScaledInstance = m_instanceStack.back();
        m_instanceStack.pop_back();
      }
    }
  }
  // Must pair with the PushLayer above, so the code between them may not return early.
  if (composited)
    onTarget->PopLayer();
}

namespace {

// Ties a node type to the kind its render object must have, so that RenderNode can spot an object
// that no longer fits its node.
struct KindRule {
  int type;
  int kind; // required render-object kind; -1 for 26/27, which accept either
  const char16_t *name;
  bool withKind; // the mismatch text carries the object's kind
};

// Different types can share a kind: a circle and an ellipse both need 18. DEF_NODE_USE has no row
// because RenderNode treats it apart, so a new drawable type needs one or it is silently not
// drawn.
constexpr KindRule kKindRules[] = {
    {DEF_NODE_G, 0, u"DEF_NODE_G", false},
    {DEF_NODE_LINE, 13, u"DEF_NODE_LINE", false},
    {DEF_NODE_POLYLINE, 16, u"DEF_NODE_POLYLINE", false},
    {DEF_NODE_POLYGON, 16, u"DEF_NODE_POLYGON", false},
    {DEF_NODE_CIRCLE, 18, u"DEF_NODE_CIRCLE", false},
    {DEF_NODE_ELLIPSE, 18, u"DEF_NODE_ELLIPSE", false},
    {DEF_NODE_RECT, 19, u"DEF_NODE_RECT", true},
    {DEF_NODE_POLYRECT, 19, u"DEF_NODE_POLYRECT", false},
    {DEF_NODE_TEXT, 21, u"DEF_NODE_TEXT", true},
    {DEF_NODE_PG_EDITBOX, 21, u"DEF_NODE_TEXT", true},
    {DEF_NODE_IMAGE, 22, u"DEF_NODE_IMAGE", true},
    {DEF_NODE_PG_TREND, 25, u"DEF_NODE_PG_TREND", false},
    {DEF_NODE_PG_CONTOUR, -1, u"DEF_NODE_PG_CONTOUR", true},
    {DEF_NODE_PG_CONTOUR2, -1, u"DEF_NODE_PG_CONTOUR", true},
    {DEF_NODE_PATH, 36, u"DEF_NODE_PATH", false},
};

const KindRule *RuleOf(int type) {
  for (const KindRule &rule : kKindRules)
    if (rule.type == type)
      return &rule;
  return nullptr;
}

void ShowEngineMessage(const CString &text) {
  qm::MessageBox(text, CString(), qm::MB_OK | qm::MB_TOPMOST | qm::MB_SETFOREGROUND);
}

} // namespace

// Draws one node through its render object and returns the transform for its children. Where the
// node cannot be drawn it returns the parent's transform unchanged, so the walk can go on below
// it.
gfx::Matrix3x2 CDirect2DHandler::RenderNode(const gfx::Matrix3x2 &parentTransform,
                                            CSvgNodeBase *node, CSvgNodeBase *top,
                                            CSvgNodeBase *container, gfx::RenderTarget *onTarget) {
  const int type = node->Get_pg_type();
  // Relies on the drawable types being numbered between DEF_NODE_G and DEF_NODE_PATH.
  if (type < DEF_NODE_G || type > DEF_NODE_PATH)
    return parentTransform;
  CQmrObject *object = FindRenderObject(node);
  if (type != DEF_NODE_USE) {
    const KindRule *rule = RuleOf(type);
    if (rule == nullptr)
      return parentTransform;
    if (object == nullptr) {
      ShowEngineMessage(CString(u"error : ") + CString(rule->name) +
                        CString(u" Could not find Render Object."));
      return parentTransform;
    }
    // A rectangle whose object has kind 18 instead of 19 fails here. For the two contour types
    // either contour kind will do.
    const bool matches = rule->kind >= 0 ? object->kind == rule->kind
                                         : (object->kind == DEF_NODE_PG_CONTOUR ||
                                            object->kind == DEF_NODE_PG_CONTOUR2);
    if (!matches) {
      CString text;
      if (rule->withKind)
        text.Format(u"%d - error : %s CQMRObject and Node Object type is not equal.", object->kind,
                    rule->name);
      else
        text.Format(u"error : %s CQMRObject and Node Object type is not equal.", rule->name);
      ShowEngineMessage(text);
      // The objects are brought back in line with the nodes, and the method leaves at once because
      // the object found above may not outlast that.
      SyncRenderObjects();
      return parentTransform;
    }
  } else if (object == nullptr) {
    return parentTransform;
  }
  // Draw takes its target and its place in the tree from these fields. They are written at each
  // pass because the same object can be drawn into the window, a tile or an export. Draw leaves
  // the node's transform in renderTransform.
  object->target = onTarget;
  object->topNode = top;
  object->containerNode = container;
  // Drawn before the instance, so the lines run underneath it.
  if (type == DEF_NODE_USE)
    DrawGlueLines(node, parentTransform);
  object->Draw(parentTransform);
  return object->renderTransform;
}

// Paints the page rectangle below the tree. The brushes are made anew at each pass, for the target
// given, which must not be null here. Without a local style the page is white and, as the width
// stays 0, has no border.
void CDirect2DHandler::DrawPageBackground(CSvgNodeBase *root, gfx::RenderTarget *onTarget) {
  m_pPageFillBrush = nullptr;
  m_pPageBorderBrush = nullptr;
  m_pPageBorderStyle = nullptr;
  gfx::ColorF fill{1, 1, 1, 1};
  gfx::ColorF stroke{0, 0, 0, 1};
  float width = 0;
  auto *g = NodeCast<CSvgNodeGbase>(root);
  if (CSvgNodeResource *style = g != nullptr ? g->Get_pg_local_style() : nullptr) {
    // The page colour set by the user, else a fill the page was given; a style with neither
    // keeps the white page (a new resource's fill bytes are black).
    const unsigned char *f = style->Get_b_background_color() ? style->Get_background_color()
                             : style->Get_b_fill()           ? style->Get_fill()
                                                             : nullptr;
    const unsigned char *s = style->Get_stroke();
    if (f != nullptr)
      fill = {f[0] / 255.0f, f[1] / 255.0f, f[2] / 255.0f, 1};
    // Bytes become fractions, so 51 gives 0.2; the page and its border are always opaque.
    stroke = {s[0] / 255.0f, s[1] / 255.0f, s[2] / 255.0f, 1};
    width = style->Get_stroke_width();
    const std::vector<float> dashes = ReadDashArray(style->Get_stroke_dasharray());
    if (!dashes.empty()) {
      gfx::StrokeStyleProperties props;
      const int cap = style->Get_stroke_linecap();
      const int join = style->Get_stroke_linejoin();
      props.startCap = props.endCap = gfx::CapStyle::Flat;
      // Only the dash caps follow the style's cap value; a closed rectangle has no line ends to
      // show the other two.
      props.dashCap = cap == 0     ? gfx::CapStyle::Round
                      : cap == 256 ? gfx::CapStyle::Square
                                   : gfx::CapStyle::Flat;
      props.lineJoin = join == 0      ? gfx::LineJoin::Round
                       : join == 4096 ? gfx::LineJoin::Bevel
                                      : gfx::LineJoin::Miter;
      props.miterLimit = 10;
      props.dashStyle = gfx::DashStyle::Custom;
      // Negative values have no stroke style: the border is drawn solid.
      m_pFactory->CreateStrokeStyle(props, dashes.data(), int(dashes.size()), m_pPageBorderStyle);
    }
  }
  // The rectangle is given in page units, so the view transform must be set here; the border's
  // width therefore grows with the zoom.
  onTarget->SetTransform(m_viewTransform);
  onTarget->CreateSolidColorBrush(fill, 1, m_pPageFillBrush);
  onTarget->CreateSolidColorBrush(stroke, 1, m_pPageBorderBrush);
  const gfx::RectF page{0, 0, m_pSvgHandler->GetSvgWidth(), m_pSvgHandler->GetSvgHeight()};
  if (m_pPageFillBrush != nullptr)
    onTarget->FillRectangle(page, *m_pPageFillBrush);
  if (m_pPageBorderBrush != nullptr && width > 0)
    onTarget->DrawRectangle(page, *m_pPageBorderBrush, width, m_pPageBorderStyle.get());
}

namespace {

// Four zeros stand for a node without bounds. A box without area elsewhere, such as one with all
// sides at 5, does not count as empty.
bool EmptyBox(const gfx::RectF &r) {
  return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0;
}

gfx::Point2F BoxCentre(const gfx::RectF &r) {
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The point at a fraction of a polyline's length, its segment lengths measured on the
// integer-truncated coordinate differences, a zero-length segment counting as 0.001.
bool PointAlongPolyline(const char16_t *pointsText, float fraction, gfx::Point2F &out) {
  std::vector<CString> numbers;
  SplitToVector(CString(pointsText), u", \t\r\n", numbers);
  std::vector<gfx::Point2F> points;
  for (std::size_t i = 0; i + 2 < numbers.size(); i += 2)
    points.push_back({float(qm::ReadDouble(numbers[i].GetString())),
                      float(qm::ReadDouble(numbers[i + 1].GetString()))});
  // A single point has no segment to walk along.
  if (points.size() < 2)
    return false;
  std::vector<float> lengths;
  float total = 0;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const float dx = float(int(points[i].x - points[i - 1].x));
    const float dy = float(int(points[i].y - points[i - 1].y));
    // A step of 0.9 in x alone is cut to 0 and then counts as 0.001, which keeps the division by
    // the segment length below from being one by zero.
    float length = std::sqrt(dx * dx + dy * dy);
    if (length == 0)
      length = 0.001f;
    lengths.push_back(length);
    total += length;
  }
  // The distance still to walk. With lengths 10 and 30 and a fraction of 0.5 it starts at 20,
  // drops to 10 after the first segment, and stops a third of the way along the second. Fractions
  // outside 0 to 1 are held to the ends.
  float left = std::clamp(fraction, 0.0f, 1.0f) * total;
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    // The last segment takes whatever rounding has left over, and the limit of 1 keeps the point
    // from running past its end.
    if (left <= lengths[i] || i + 1 == lengths.size()) {
      const float t = std::min(1.0f, left / lengths[i]);
      out = {points[i].x + (points[i + 1].x - points[i].x) * t,
             points[i].y + (points[i + 1].y - points[i].y) * t};
      return true;
    }
    left -= lengths[i];
  }
  return false;
}

} // namespace

// Links an instance to what it is glued to: one line to the object named by its interface id, one
// to a point on the polyline that owns its link. Bounds come in the target's space, so the inverse
// transform brings the ends into the space of the instance's parent, in which they are then drawn.
void CDirect2DHandler::DrawGlueLines(CSvgNodeBase *instance,
                                     const gfx::Matrix3x2 &parentTransform) {
  auto *use = NodeCast<CSvgNodeUse>(instance);
  if (use == nullptr || m_pSvgHandler == nullptr || GetRenderTarget() == nullptr)
    return;
  // Without an inverse the ends cannot be brought back, so no line is drawn.
  gfx::Matrix3x2 inverse = parentTransform;
  if (!inverse.Invert())
    return;
  // Page files keep the id with a leading "#".
  CString targetId = use->Get_interface_id();
  if (targetId.Left(1) == u"#")
    targetId = targetId.Mid(1);
  CSvgNodeBase *glued =
      targetId.GetLength() > 0
          ? m_pSvgHandler->GetObjectById(m_pSvgHandler->GetRootObject(), targetId.GetString(), 0)
          : nullptr;
  std::vector<std::pair<gfx::Point2F, gfx::Point2F>> lines;
  const gfx::RectF from = GetNodeBounds(instance);
  if (glued != nullptr && !EmptyBox(from)) {
    const gfx::RectF to = GetNodeBounds(glued);
    if (!EmptyBox(to))
      lines.push_back(
          {inverse.TransformPoint(BoxCentre(from)), inverse.TransformPoint(BoxCentre(to))});
  }
  CSvgNodeBase *link = use->GetToLink();
  CSvgNodeBase *polyline = link != nullptr ? link->GetParent() : nullptr;
  if (polyline != nullptr && polyline->Get_pg_type() == DEF_NODE_POLYLINE && !EmptyBox(from)) {
    // The point is found in the polyline's own coordinates. Its render transform takes it to the
    // target and the inverse back to the instance's parent, so the line is left out while the
    // polyline has no render object.
    const CQmrObject *object = FindRenderObject(polyline);
    gfx::Point2F at;
    if (object != nullptr && PointAlongPolyline(static_cast<CSvgNodePoly *>(polyline)->Get_points(),
                                                use->Get_glue_pos(), at))
      lines.push_back({inverse.TransformPoint(BoxCentre(from)),
                       inverse.TransformPoint(object->renderTransform.TransformPoint(at))});
  }
  if (lines.empty())
    return;
  // Made for this call alone, because a brush belongs to the target that made it and the target
  // can differ from pass to pass.
  std::unique_ptr<gfx::SolidColorBrush> brush;
  GetRenderTarget()->CreateSolidColorBrush({0.7f, 0.5f, 0.4f, 0.7f}, 1, brush);
  gfx::StrokeStyleProperties props;
  props.lineJoin = gfx::LineJoin::Round;
  props.dashStyle = gfx::DashStyle::Custom;
  const float dashes[] = {1, 1};
  std::unique_ptr<gfx::StrokeStyle> style;
  m_pFactory->CreateStrokeStyle(props, dashes, 2, style);
  if (brush == nullptr)
    return;
  GetRenderTarget()->SetTransform(parentTransform);
  for (const auto &[a, b] : lines)
    GetRenderTarget()->DrawLine(a, b, *brush, 1.0f, style.get());
}

// Read from the root of the page, also while a component is drawn. Without a page, or with a root
// of another type, the answer is false.
bool CDirect2DHandler::DrawsBySvgRules() const {
  const auto *svg =
      m_pSvgHandler != nullptr ? NodeCast<CSvgNodeSvg>(m_pSvgHandler->GetRootObject()) : nullptr;
  return svg != nullptr && svg->Get_svg_rules();
}

void CDirect2DHandler::ReleaseRenderObjects() {
  SetRenderObjectReset();
}

// Without a project there is no chosen tool, and the answer is an empty string.
CString CDirect2DHandler::GetSelectToolItem() const {
  return m_pProject != nullptr ? m_pProject->GetSelectToolItem() : CString();
}

CString CDirect2DHandler::GetSelectToolSource() const {
  return m_pProject != nullptr ? m_pProject->GetSelectToolSource() : CString();
}

// The chosen tool is kept by the project, not by the engine, so without a project there is nothing
// to reset.
void CDirect2DHandler::ResetTool() {
  if (m_pProject != nullptr)
    m_pProject->ResetSelectTool();
}
