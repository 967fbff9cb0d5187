// Masks and markers of drawings by SVG's rules: a node drawn through the luminance of its
// mask's content, and the markers of a shape drawn at the vertices of its outline. Both draw
// the children of the element they name, as patterns do, and refuse an element that is being
// drawn already, so a reference to itself ends instead of recursing.
#include "sdk/render2d/Direct2DHandler.h"

#include "platform/StringNumber.h"
#include "platform/gfx/Geometry.h"
#include "sdk/core/Geometry.h"
#include "sdk/render2d/QmrObject.h"
#include "sdk/render2d/SvgMarkers.h"
#include "sdk/svg/SvgForeignValues.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodeSvg.h"
#include "sdk/svg/SvgNodeType.h"

#include <algorithm>
#include <optional>

namespace {

// Masks, markers and patterns drawn inside each other at most: each level may hold a picture
// of the whole target, so a drawing that nests more draws the deeper ones without them.
constexpr std::size_t kMaxReferenceDepth = 12;

// A length of a mask's region: a fraction of the box (a percentage or a number) in box units,
// else user units with percentages of the viewport's side.
double RegionLength(const CSvgNodeBase &mask, std::u16string_view name, const char16_t *initial,
                    bool boxUnits, double side) {
  const CString *given = mask.FindKeptAttribute(name);
  const CString text = given != nullptr ? *given : CString(initial);
  if (text.View().ends_with(u"%"))
    return qm::ReadDouble(text) / 100 * (boxUnits ? 1 : side);
  return ForeignLength(text, 16).value_or(qm::ReadDouble(text));
}

bool InBoxUnits(const CSvgNodeBase &element, std::u16string_view name, bool byDefault) {
  const CString *units = element.FindKeptAttribute(name);
  if (units == nullptr)
    return byDefault;
  return *units == u"objectBoundingBox";
}

} // namespace

bool CDirect2DHandler::DrawReferencedContent(CSvgNodeBase *element, const gfx::Matrix3x2 &transform,
                                             gfx::RenderTarget *onTarget) {
  if (element == nullptr || onTarget == nullptr || m_referencesDrawn.size() >= kMaxReferenceDepth ||
      std::find(m_referencesDrawn.begin(), m_referencesDrawn.end(), element) !=
          m_referencesDrawn.end())
    return false;
  m_referencesDrawn.push_back(element);
  // A tile's target stands in for the frame's while the tile is drawn; the render objects
  // drawn on it take the frame's back after, as the tile goes.
  gfx::RenderTarget *frameTarget = GetRenderTarget();
  gfx::RenderTarget *const outerTile = m_pTileTarget;
  if (onTarget != frameTarget)
    m_pTileTarget = onTarget;
  for (CSvgNodeBase *child = element->GetFirstChild(); child != nullptr;
       child = child->GetNextSibling())
    if (IsGraphicNodeType(child->Get_pg_type()))
      RenderTree(transform, child, nullptr, nullptr, onTarget);
  m_pTileTarget = outerTile;
  if (onTarget != frameTarget)
    ReturnTarget(element, onTarget, frameTarget);
  m_referencesDrawn.pop_back();
  return true;
}

void CDirect2DHandler::ReturnTarget(CSvgNodeBase *node, gfx::RenderTarget *from,
                                    gfx::RenderTarget *to) {
  for (CSvgNodeBase *child = node->GetFirstChild(); child != nullptr;
       child = child->GetNextSibling()) {
    if (CQmrObject *object = FindRenderObject(child); object != nullptr && object->target == from)
      object->target = to;
    ReturnTarget(child, from, to);
  }
}

namespace {

// The box of what the node draws in its own user space (that of its render transform), over
// its shapes' outlines without their strokes; nothing when it draws no shape.
std::optional<gfx::RectF> UserBox(CSvgNodeBase *node, const gfx::Matrix3x2 &toUser,
                                  const IRenderHost &engine) {
  std::optional<gfx::RectF> box;
  const auto add = [&](const gfx::RectF &b) {
    if (!box)
      box = b;
    else
      box = gfx::RectF{std::min(box->left, b.left), std::min(box->top, b.top),
                       std::max(box->right, b.right), std::max(box->bottom, b.bottom)};
  };
  if (const CQmrObject *object = engine.FindRenderObject(node); object != nullptr) {
    // Paths, lines and polygons hold their outline as the geometry; rectangles, ellipses
    // and texts as the shape; pictures as their box.
    const gfx::Geometry *outline = object->geometry != nullptr        ? object->geometry.get()
                                   : object->shapeGeometry != nullptr ? object->shapeGeometry.get()
                                                                      : object->boxGeometry.get();
    const gfx::Matrix3x2 m = object->renderTransform * toUser;
    gfx::RectF b;
    if (outline != nullptr && outline->GetBounds(&m, b) == gfx::Result::Ok)
      add(b);
  }
  for (CSvgNodeBase *child = node->GetFirstChild(); child != nullptr;
       child = child->GetNextSibling()) {
    const int type = child->Get_pg_type();
    // A use's instance may stand in a symbol.
    if (type == DEF_NODE_DEFS || type == DEF_NODE_CLIPPATH ||
        (!IsGraphicNodeType(type) && type != DEF_NODE_SYMBOL))
      continue;
    if (const auto *left = NodeCast<CSvgNodeGbase>(child); left != nullptr && left->IsLeftOut())
      continue;
    if (const std::optional<gfx::RectF> b = UserBox(child, toUser, engine))
      add(*b);
  }
  return box;
}

} // namespace

bool CDirect2DHandler::RenderMasked(const gfx::Matrix3x2 &parentTransform, CSvgNodeBase *node,
                                    CSvgNodeBase *top, CSvgNodeBase *container,
                                    gfx::RenderTarget *onTarget) {
  if (node == m_pMaskApplied) {
    m_pMaskApplied = nullptr;
    return false;
  }
  const CString *reference = node->FindKeptAttribute(u"mask");
  if (reference == nullptr || !IsGraphicNodeType(node->Get_pg_type()) || !DrawsBySvgRules() ||
      m_pSvgHandler == nullptr)
    return false;
  CSvgNodeBase *mask =
      FindElementById(m_pSvgHandler->GetRootObject(), u"mask", ReferencedUrlId(*reference));
  if (mask == nullptr)
    return false;
  // A mask drawn already refers to itself through its content: that reference is not
  // followed, and what it would mask draws as it is.
  if (m_referencesDrawn.size() >= kMaxReferenceDepth ||
      std::find(m_referencesDrawn.begin(), m_referencesDrawn.end(), mask) !=
          m_referencesDrawn.end())
    return false;
  onTarget->SetTransform(gfx::Matrix3x2::Identity());
  onTarget->PushMaskedLayer();
  m_pMaskApplied = node;
  RenderTree(parentTransform, node, top, container, onTarget);
  m_pMaskApplied = nullptr;
  onTarget->SetTransform(gfx::Matrix3x2::Identity());
  const CString *kind = mask->FindKeptAttribute(u"mask-type");
  onTarget->BeginLayerMask(kind == nullptr || *kind != u"alpha");

  // The mask stands in the node's user space, its region and content by the node's box.
  const CQmrObject *object = FindRenderObject(node);
  gfx::Matrix3x2 toUser = object != nullptr ? object->renderTransform : parentTransform;
  gfx::Matrix3x2 fromUser = toUser;
  const bool invertible = fromUser.Invert();
  const std::optional<gfx::RectF> box = invertible ? UserBox(node, fromUser, *this) : std::nullopt;
  const bool boxUnits = InBoxUnits(*mask, u"maskUnits", true);
  const bool contentBoxUnits = InBoxUnits(*mask, u"maskContentUnits", false);
  const auto *root = NodeCast<CSvgNodeSvg>(m_pSvgHandler->GetRootObject());
  const gfx::SizeF viewport = root != nullptr ? root->ViewportSize() : gfx::SizeF{};
  const double bw = box ? box->right - box->left : 0, bh = box ? box->bottom - box->top : 0;
  // A box of no size leaves nothing of what units of the box would place.
  if (invertible && (box || (!boxUnits && !contentBoxUnits)) &&
      (!(boxUnits || contentBoxUnits) || (bw > 0 && bh > 0))) {
    double x = RegionLength(*mask, u"x", u"-10%", boxUnits, viewport.width);
    double y = RegionLength(*mask, u"y", u"-10%", boxUnits, viewport.height);
    double w = RegionLength(*mask, u"width", u"120%", boxUnits, viewport.width);
    double h = RegionLength(*mask, u"height", u"120%", boxUnits, viewport.height);
    if (boxUnits) {
      x = box->left + x * bw;
      y = box->top + y * bh;
      w *= bw;
      h *= bh;
    }
    if (w > 0 && h > 0) {
      const auto region = std::make_shared<gfx::RectangleGeometry>(
          gfx::RectF{float(x), float(y), float(x + w), float(y + h)});
      gfx::LayerParameters layer;
      layer.geometricMask = region.get();
      layer.maskTransform = toUser;
      onTarget->PushLayer(layer);
      const gfx::Matrix3x2 content =
          contentBoxUnits ? gfx::Matrix3x2::Scale(float(bw), float(bh)) *
                                gfx::Matrix3x2::Translation(box->left, box->top) * toUser
                          : toUser;
      DrawReferencedContent(mask, content, onTarget);
      onTarget->SetTransform(gfx::Matrix3x2::Identity());
      onTarget->PopLayer();
    }
  }
  onTarget->SetTransform(gfx::Matrix3x2::Identity());
  onTarget->PopMaskedLayer();
  return true;
}

void CDirect2DHandler::DrawMarkers(CSvgNodeBase *node, gfx::RenderTarget *onTarget) {
  const int type = node->Get_pg_type();
  if (type != DEF_NODE_PATH && type != DEF_NODE_LINE && type != DEF_NODE_POLYLINE &&
      type != DEF_NODE_POLYGON)
    return;
  if (!DrawsBySvgRules() || m_pSvgHandler == nullptr)
    return;
  CSvgNodeBase *markers[3] = {};
  bool any = false;
  const char16_t *names[3] = {u"marker-start", u"marker-mid", u"marker-end"};
  for (int i = 0; i < 3; ++i)
    if (const CString *value = InheritedKeptValue(node, names[i])) {
      markers[i] =
          FindElementById(m_pSvgHandler->GetRootObject(), u"marker", ReferencedUrlId(*value));
      any = any || markers[i] != nullptr;
    }
  const CQmrObject *object = FindRenderObject(node);
  const auto *shape = NodeCast<CSvgNodeGbase>(node);
  if (!any || object == nullptr || object->geometry == nullptr || shape == nullptr ||
      !object->visible)
    return;
  const gfx::Matrix3x2 toPage = object->renderTransform;
  for (const MarkerVertex &vertex : MarkerVertices(*object->geometry)) {
    CSvgNodeBase *marker = markers[int(vertex.position)];
    if (marker == nullptr)
      continue;
    const std::optional<MarkerPlacement> placed =
        PlaceMarker(*marker, vertex, shape->Get_stroke_width());
    if (!placed)
      continue;
    const auto viewport = std::make_shared<gfx::RectangleGeometry>(placed->viewport);
    if (placed->clipped) {
      gfx::LayerParameters layer;
      layer.geometricMask = viewport.get();
      layer.maskTransform = placed->toUser * toPage;
      if (!layer.maskTransform.IsInvertible())
        continue;
      onTarget->SetTransform(gfx::Matrix3x2::Identity());
      onTarget->PushLayer(layer);
    }
    DrawReferencedContent(marker, placed->content * toPage, onTarget);
    if (placed->clipped) {
      onTarget->SetTransform(gfx::Matrix3x2::Identity());
      onTarget->PopLayer();
    }
  }
}
