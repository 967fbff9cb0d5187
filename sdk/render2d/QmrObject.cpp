/*
 * Keeps a node's transform, bounds and drawing resources in step with the node and the engine. A
 * shape is first synced, which builds its geometry and brushes; after that each frame takes the
 * engine's current target, computes the render transform and refreshes both through the virtual
 * update methods. The transform code can write a corrected translation back into the node. The
 * position-scale methods work through the top node's space, so they rely on the top node and on
 * the render transforms already computed for it and for any instance between.
 */
#include "sdk/render2d/QmrObject.h"

#include "sdk/core/Geometry.h"
#include "sdk/render2d/RenderHost.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodeSvg.h"
#include "sdk/svg/SvgNodeSymbol.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"

#include <algorithm>
#include <cmath>

CQmrObject::CQmrObject() = default;

// The resources are taken before the guide stroke style is made, since the factory pointer is null
// until then.
CQmrObject::CQmrObject(CSvgNodeBase *drawnNode, IRenderHost *owner) {
  node = drawnNode;
  engine = owner;
  kind = 0;
  TakeEngineResources();
  CreateGuideStrokeStyle();
}

// Members release themselves; the sink goes before the path it fills (declared after it).
CQmrObject::~CQmrObject() = default;

// Running this again each frame picks up a render target the engine has replaced. Without an
// engine the pointers keep their values.
void CQmrObject::TakeEngineResources() {
  if (engine == nullptr)
    return;
  factory = &engine->GetFactory();
  target = engine->GetRenderTarget();
  writeFactory = &engine->GetWriteFactory();
}

// Unlike TakeEngineResources, this leaves a target that is already held in place.
bool CQmrObject::HoldTarget() {
  if (target == nullptr)
    target = engine != nullptr ? engine->GetRenderTarget() : nullptr;
  return target != nullptr;
}

// The target comes first because SetRenderTransform also sets the transform on it. The update flag
// is raised every frame so that UpdateGeometry compares its inputs; its result is ignored here, so
// a failed rebuild doesn't stop the frame.
bool CQmrObject::PrepareFrame(const gfx::Matrix3x2 &parentTransform) {
  if (!synced)
    return false;
  TakeEngineResources();
  SetRenderTransform(parentTransform);
  updateFlag = true;
  UpdateGeometry();
  UpdateResources();
  return true;
}

// The object is marked synced before the geometry is built, so a false return leaves it marked,
// with UpdateResources not run.
bool CQmrObject::SyncShape() {
  TakeEngineResources();
  synced = 1;
  updateFlag = true;
  if (!UpdateGeometry())
    return false;
  UpdateResources();
  return true;
}

void CQmrObject::Reset() {
  // Construction only: nothing is held yet, so nothing needs releasing.
  geometry = nullptr;
  clipGeometry = nullptr;
  boxGeometry = nullptr;
  shapeGeometry = nullptr;
  topNode = nullptr;
  containerNode = nullptr;
  groupNodes.clear();
  renderTransform = objectTransform = nodeTransform = mirrorTransform = gfx::Matrix3x2();
}

void CQmrObject::InitRenderObject(CSvgNodeBase *drawnNode, IRenderHost *owner, int objectKind) {
  Reset();
  node = drawnNode;
  engine = owner;
  kind = objectKind;
  synced = 0;
}

CSvgNodeGbase *CQmrObject::GraphicNode() const {
  return NodeCast<CSvgNodeGbase>(node);
}

// Seeding the saved centre keeps the first UpdateCenter from taking the node's centre for a move:
// against the default (0, 0), a centre of (50, 50) would count as one and could change the node's
// translation.
bool CQmrObject::SyncFromNode() {
  if (CSvgNodeGbase *g = GraphicNode()) {
    savedRotation = g->Get_pg_rotation();
    savedCentre = {g->Get_pg_xcenter(), g->Get_pg_ycenter()};
  }
  return true;
}

bool CQmrObject::Draw(const gfx::Matrix3x2 &parentTransform) {
  if (node == nullptr)
    return false;
  SetRenderTransform(parentTransform);
  return true;
}

bool CQmrObject::UpdateGeometry() {
  return true;
}

bool CQmrObject::UpdateResources() {
  if (CSvgNodeGbase *g = GraphicNode(); g != nullptr && g->GetGradientNode() != nullptr)
    UpdateGradientBrush();
  UpdateBrush();
  return true;
}

void CQmrObject::ReleaseResources() {
  fillBrush = nullptr;
  strokeBrush = nullptr;
  strokeStyle = nullptr;
  badgeOutlineBrush = nullptr;
  badgeFillBrush = nullptr;
  badgeArrowBrush = nullptr;
  guideStrokeStyle = nullptr;
}

// Holds the translation alone, so objectTransform carries none of the node's own scale, mirror or
// rotation.
gfx::Matrix3x2 CQmrObject::GetLocalTransform() const {
  const CSvgNodeGbase *g = GraphicNode();
  if (g == nullptr)
    return {};
  return gfx::Matrix3x2::Translation(g->Get_pg_xtranslate(), g->Get_pg_ytranslate());
}

// The factors apply from left to right: scale about the centre, mirror, rotate about the centre,
// then translate.
gfx::Matrix3x2 CQmrObject::UpdateCenter() {
  CSvgNodeGbase *g = GraphicNode();
  if (g == nullptr)
    return {};
  const gfx::Point2F c{g->Get_pg_xcenter(), g->Get_pg_ycenter()};
  const float angle = g->Get_pg_rotation();
  // A shear read from another tool's drawing draws as it was given, until an edit drops it.
  if (const float *shear = g->GetShearMatrix()) {
    nodeTransform = {shear[0], shear[1], shear[2], shear[3], shear[4], shear[5]};
    // The centre is saved on this path too, so that when the shear is gone a centre changed
    // meanwhile isn't taken for a new move.
    savedCentre = c;
    savedRotation = angle;
    return nodeTransform;
  }
  gfx::Matrix3x2 n = gfx::Matrix3x2::Scale(g->Get_pg_xscale(), g->Get_pg_yscale(), c) *
                     mirrorTransform * gfx::Matrix3x2::Translation(-c.x, -c.y) *
                     gfx::Matrix3x2::Rotation(angle) * gfx::Matrix3x2::Translation(c.x, c.y) *
                     gfx::Matrix3x2::Translation(g->Get_pg_xtranslate(), g->Get_pg_ytranslate());
  if (c.x != savedCentre.x || c.y != savedCentre.y) {
    // Only the centre moved: keep the drawing where it was and let the translation carry it.
    const float ddx = nodeTransform.dx - n.dx;
    const float ddy = nodeTransform.dy - n.dy;
    n.dx += ddx;
    n.dy += ddy;
    g->Set_pg_xtranslate(g->Get_pg_xtranslate() + ddx, true);
    g->Set_pg_ytranslate(g->Get_pg_ytranslate() + ddy, true);
  }
  nodeTransform = n;
  savedCentre = c;
  savedRotation = angle;
  return n;
}

void CQmrObject::SetRenderTransform(const gfx::Matrix3x2 &parentTransform) {
  objectTransform = GetLocalTransform() * parentTransform;
  strokeWidth = 3.0f;
  renderTransform = UpdateCenter() * parentTransform;
  // A use of a drawing by SVG's rules places its instance at its x and y, inside its transform;
  // a symbol's viewBox maps onto the use's width and height (the viewport's when not given).
  if (const auto *use = NodeCast<CSvgNodeUse>(node); use != nullptr && BySvgRules()) {
    // Multiplying on the left applies x and y before the use's own transform, so they are scaled
    // and rotated with it.
    renderTransform = gfx::Matrix3x2::Translation(use->Get_x(), use->Get_y()) * renderTransform;
    const CSvgNodeSymbol *symbol = use->GetSymbolChild();
    const CString *viewBox = symbol != nullptr ? symbol->FindKeptAttribute(u"viewBox") : nullptr;
    const auto *root = NodeCast<CSvgNodeSvg>(
        node->GetSvgHandler() != nullptr ? node->GetSvgHandler()->GetRootObject() : nullptr);
    if (viewBox != nullptr && root != nullptr) {
      const CString *aspect = symbol->FindKeptAttribute(u"preserveAspectRatio");
      const gfx::SizeF viewport = root->ViewportSize();
      // The viewBox mapping goes in front of the placement. With viewBox "0 0 10 10", width and
      // height 100 and x 20, a child's x of 5 becomes 50, then 70, before the use's transform.
      renderTransform =
          CSvgNodeSvg::ViewBoxMapping(*viewBox, aspect != nullptr ? *aspect : CString(),
                                      use->Get_b_width() ? use->Get_width() : viewport.width,
                                      use->Get_b_height() ? use->Get_height() : viewport.height) *
          renderTransform;
    }
  }
  if (target != nullptr)
    target->SetTransform(renderTransform);
}

// The walk runs past the top node up to the root, so a hidden group above the top hides the object
// too. With no top node, or one of another type, the node's own flag decides alone.
bool CQmrObject::IsEffectivelyVisible() const {
  const CSvgNodeGbase *g = GraphicNode();
  if (g == nullptr || !g->Get_visibility())
    return false;
  if (topNode == nullptr)
    return true;
  const int topType = topNode->Get_pg_type();
  if (topType != DEF_NODE_G && topType != DEF_NODE_USE)
    return true;
  for (CSvgNodeBase *up = node->GetParent(); up != nullptr; up = up->GetParent()) {
    const int type = up->Get_pg_type();
    if (type != DEF_NODE_G && type != DEF_NODE_USE)
      continue;
    // The page root counts only when it is the top node itself.
    if (up->GetParent() == nullptr && up != topNode)
      continue;
    const CSvgNodeGbase *ancestor = NodeCast<CSvgNodeGbase>(up);
    if (ancestor != nullptr && !ancestor->Get_visibility())
      return false;
  }
  return true;
}

bool CQmrObject::TopIsUse() const {
  return topNode != nullptr && topNode->Get_pg_type() == DEF_NODE_USE;
}

bool CQmrObject::TopIsScaledUse() const {
  const auto *g = TopIsUse() ? NodeCast<CSvgNodeGbase>(topNode) : nullptr;
  return g != nullptr && (g->Get_pg_xpos_scale() != 1 || g->Get_pg_ypos_scale() != 1);
}

gfx::Point2F CQmrObject::Unmap(const gfx::Matrix3x2 &m, gfx::Point2F p) {
  gfx::Matrix3x2 inverse = m;
  return InverseTransformPoint(p, inverse);
}

gfx::Matrix3x2 CQmrObject::ObjectTransformOf(CSvgNodeBase *of) const {
  if (engine == nullptr || of == nullptr)
    return {};
  const CQmrObject *object = engine->FindRenderObject(of);
  return object != nullptr ? object->renderTransform : gfx::Matrix3x2();
}

// Later matches overwrite earlier ones, so the result is the outermost use below the top node,
// whatever its scale. For top > A > B > node, with A and B uses, it is A. The node itself can be
// the result.
CSvgNodeBase *CQmrObject::FindScaledInstance() const {
  CSvgNodeBase *found = nullptr;
  for (CSvgNodeBase *at = node; at != nullptr && at != topNode; at = at->GetParent())
    if (at->Get_pg_type() == DEF_NODE_USE)
      found = at;
  return found;
}

namespace {

gfx::Point2F PositionScale(CSvgNodeBase *of) {
  const CSvgNodeGbase *g = NodeCast<CSvgNodeGbase>(of);
  if (g == nullptr)
    return {1, 1};
  return {g->Get_pg_xpos_scale(), g->Get_pg_ypos_scale()};
}

gfx::RectF CornerBox(const gfx::Point2F corners[4]) {
  gfx::RectF box;
  CornerPointsToRect(corners, box);
  return box;
}

} // namespace

// Takes and returns node-space points; the scaling happens about the origin of the top node's
// space. Example with an identity top, a render transform that shifts x by 30 and scale 2: x 10
// goes to 40, is scaled to 80, and comes back as 50.
gfx::Point2F CQmrObject::ScreenToLocal(float x, float y) const {
  CSvgNodeBase *scaled = FindScaledInstance();
  const gfx::Matrix3x2 top = ObjectTransformOf(topNode);
  gfx::Point2F q = renderTransform.TransformPoint({x, y});
  gfx::Point2F scaledScale{1, 1};
  gfx::Matrix3x2 scaledMirror;
  if (scaled != nullptr) {
    const gfx::Matrix3x2 m = ObjectTransformOf(scaled);
    scaledScale = PositionScale(scaled);
    // The inner instance's scale is applied in that instance's own space, before the top node's
    // scale.
    q = Unmap(m, q);
    q = {std::fabs(scaledScale.x) * q.x, std::fabs(scaledScale.y) * q.y};
    q = m.TransformPoint(q);
    if (const CQmrObject *object = engine->FindRenderObject(scaled))
      scaledMirror = object->mirrorTransform;
  }
  q = Unmap(top, q);
  const gfx::Point2F s = PositionScale(topNode);
  if (scaled == nullptr) {
    q = {std::fabs(s.x) * q.x, std::fabs(s.y) * q.y};
  } else {
    // The box comes from the corners stored by the last UpdateCornerPoints. For a mirrored
    // instance under a scaled top, the mirror offset is removed before scaling and the box size
    // added after: with scale 2, offset 100 and width 30, 110 becomes 2 x 10 + 30 = 50.
    const gfx::RectF box = CornerBox(nodeCorners);
    if (std::fabs(s.x) != 1 && scaledScale.x < 0)
      q.x = std::fabs(s.x) * (q.x - scaledMirror.dx) + (box.right - box.left);
    else
      q.x = std::fabs(s.x) * q.x;
    if (std::fabs(s.y) != 1 && scaledScale.y < 0)
      q.y = std::fabs(s.y) * (q.y - scaledMirror.dy) + (box.bottom - box.top);
    else
      q.y = std::fabs(s.y) * q.y;
  }
  q = top.TransformPoint(q);
  return Unmap(renderTransform, q);
}

// Undoes the top node's scale only, not that of an instance between, and needs a nonzero scale. In
// the example of ScreenToLocal, x 50 goes to 80, is halved to 40 and returns to 10.
gfx::Point2F CQmrObject::ScreenToParentLocal(float x, float y) const {
  const gfx::Matrix3x2 top = ObjectTransformOf(topNode);
  gfx::Point2F q = Unmap(top, renderTransform.TransformPoint({x, y}));
  const gfx::Point2F s = PositionScale(topNode);
  q = {q.x / std::fabs(s.x), q.y / std::fabs(s.y)};
  return Unmap(renderTransform, top.TransformPoint(q));
}

// Expects localBounds to hold the unscaled bounds and leaves the scaled ones there, so it must be
// set afresh before each call: at scale 2 with identity transforms, 10..20 becomes 20..40, and a
// second call would give 40..80. Afterwards nodeCorners are in the top node's space, viewCorners
// in view space and localBounds in node space.
void CQmrObject::UpdateCornerPoints() {
  const gfx::Matrix3x2 top = ObjectTransformOf(topNode);
  const auto setCorners = [this](const gfx::RectF &r) {
    nodeCorners[0] = {r.left, r.top};
    nodeCorners[1] = {r.right, r.top};
    nodeCorners[2] = {r.right, r.bottom};
    nodeCorners[3] = {r.left, r.bottom};
  };
  setCorners(localBounds);
  for (int i = 0; i < 4; ++i)
    viewCorners[i] = renderTransform.TransformPoint(nodeCorners[i]);
  gfx::Point2F inTop[4];
  for (int i = 0; i < 4; ++i)
    inTop[i] = Unmap(top, viewCorners[i]);
  // The box is upright in the top node's space, so an object rotated relative to the top gets a
  // box larger than itself.
  gfx::RectF box = CornerBox(inTop);
  const gfx::Point2F s = PositionScale(topNode);
  box = {box.left * std::fabs(s.x), box.top * std::fabs(s.y), box.right * std::fabs(s.x),
         box.bottom * std::fabs(s.y)};
  localBounds = box;
  setCorners(box);
  for (int i = 0; i < 4; ++i)
    viewCorners[i] = top.TransformPoint(nodeCorners[i]);
  gfx::Point2F back[4];
  for (int i = 0; i < 4; ++i)
    back[i] = Unmap(renderTransform, viewCorners[i]);
  localBounds = CornerBox(back);
}

// "4,,2" cut at "," appends "4", "2" and the empty end marker, and returns 2. Null separators make
// the whole text one token. The vector isn't cleared, so items already in it count in the result.
int SplitToVector(const CString &text, const char16_t *separators, std::vector<CString> &out) {
  const std::u16string_view all = text.View();
  const std::u16string_view seps = separators != nullptr ? separators : u"";
  std::size_t at = 0;
  while (at < all.size()) {
    at = all.find_first_not_of(seps, at);
    if (at == std::u16string_view::npos)
      break;
    const std::size_t end = std::min(all.find_first_of(seps, at), all.size());
    out.emplace_back(CString(all.substr(at, end - at)));
    at = end;
  }
  out.emplace_back();
  return int(out.size()) - 1;
}

// The span is read as a 3 by 3 table: its row sets the length and the radius along the line, its
// column the angle and the radius across. Span 6 at size 12 is row 1, column 2, counted from 0:
// length 12, angle 30, radii 6 and 4.
bool ArrowHeadOfSpan(int span, float size, ArrowHeadShape &out) {
  if (span < 1 || span > 9)
    return false;
  const float lengths[3] = {1.5f, 1.0f, 0.7f};
  const float angles[3] = {60, 45, 30};
  const float along[3] = {size, size / 2, size / 4};
  const float across[3] = {size, size / 2, size / 3};
  out = {lengths[(span - 1) / 3] * size, angles[(span - 1) % 3], along[(span - 1) / 3],
         across[(span - 1) % 3]};
  return true;
}
