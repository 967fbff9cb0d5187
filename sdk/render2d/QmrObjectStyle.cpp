// The style of a render object's node turned into graphics resources: fill and stroke brushes,
// stroke style, gradient and pattern brushes, the guide style and the clip geometry.
#include "platform/StringNumber.h"
#include "sdk/render2d/QmrObject.h"
#include "sdk/render2d/RenderHost.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodeClipPath.h"
#include "sdk/svg/SvgNodeEllipse.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodeGradient.h"
#include "sdk/svg/SvgNodePath.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "sdk/svg/SvgNodePgTrendContour.h"
#include "sdk/svg/SvgNodePoly.h"
#include "sdk/svg/SvgNodeRect.h"
#include "sdk/svg/SvgNodeResource.h"
#include "sdk/svg/SvgNodeStop.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgShapeFill.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// Brush colours as the style gives them: three bytes and an opacity.
struct Rgba {
  // Red, green, blue and opacity, in that order. ColourOf scales the three bytes so that 255
  // becomes 1, and stores the opacity as given.
  float v[4];
};

// A null colour reads as black at the given opacity, not as "no colour". The bytes 255, 51, 0 with
// an opacity of 0.5 give {1, 0.2, 0, 0.5}.
Rgba ColourOf(const unsigned char *bytes, float alpha) {
  if (bytes == nullptr)
    return {{0, 0, 0, alpha}};
  return {{bytes[0] / 255.0f, bytes[1] / 255.0f, bytes[2] / 255.0f, alpha}};
}

// Reuses the brush while its source and colour stay exactly the same.
gfx::Result CacheBrush(gfx::RenderTarget *target, std::unique_ptr<gfx::SolidColorBrush> &brush,
                       float cached[4], int &brushSource, int source, const Rgba &colour,
                       bool &made) {
  // Tells a kept brush from an attempt at a new one: UpdateBrush takes over the returned result of
  // a resource's brush only when this comes back true.
  made = false;
  if (brush != nullptr && brushSource == source && std::equal(cached, cached + 4, colour.v))
    return gfx::Result::Ok;
  // The old brush goes before the target is checked, so a missing target leaves no brush in an
  // outdated colour.
  brush = nullptr;
  if (target == nullptr)
    return gfx::Result::WrongState;
  const gfx::Result r = target->CreateSolidColorBrush(
      {colour.v[0], colour.v[1], colour.v[2], colour.v[3]}, 1.0f, brush);
  // The key is stored whatever the creation returned; the reuse test also asks for a brush, so one
  // still missing is tried again. Fill and stroke share brushSource: on a change from 2 to 3 the
  // first call stores 3, and the second brush is then judged by its colour alone.
  brushSource = source;
  std::copy(colour.v, colour.v + 4, cached);
  made = true;
  return r;
}

// The fill taken from a node's own values. With `has` false UpdateBrush leaves fillBrush as it is;
// a pattern of 0 means that no pattern brush is built.
struct NodeFill {
  bool has = false;
  Rgba colour{};
  int pattern = 0;
};

// The cast is unchecked, so Shape must be the class that belongs to the node's type. The cases of
// FillOfNode keep that pairing, and a new shape type needs its own case there.
template <typename Shape> NodeFill ShapeFill(CSvgNodeBase *node) {
  auto *shape = static_cast<Shape *>(node);
  return {true, ColourOf(shape->Get_fill(), shape->Get_fill_opacity()), shape->Get_pattern_brush()};
}

NodeFill FillOfNode(CSvgNodeBase *node) {
  switch (node->Get_pg_type()) {
  case DEF_NODE_POLYLINE:
  case DEF_NODE_POLYGON:
    return ShapeFill<CSvgNodePoly>(node);
  case DEF_NODE_CIRCLE:
  case DEF_NODE_ELLIPSE:
    return ShapeFill<CSvgNodeEllipse>(node);
  case DEF_NODE_RECT:
  case DEF_NODE_POLYRECT:
    return ShapeFill<CSvgNodeRect>(node);
  case DEF_NODE_PATH:
    return ShapeFill<CSvgNodePath>(node);
  // Trends and contours have their fill read here without a pattern code, so they report pattern
  // 0.
  case DEF_NODE_PG_TREND: {
    auto *trend = static_cast<CSvgNodePgTrend *>(node);
    return {true, ColourOf(trend->Get_fill(), float(trend->Get_fill_opacity())), 0};
  }
  case DEF_NODE_PG_CONTOUR:
  case DEF_NODE_PG_CONTOUR2: {
    auto *contour = static_cast<CSvgNodePgTrendContour *>(node);
    return {true, ColourOf(contour->Get_fill(), contour->Get_fill_opacity()), 0};
  }
  // Types without a case, such as DEF_NODE_LINE and DEF_NODE_G, report no fill.
  default:
    return {};
  }
}

} // namespace

// An object without an engine follows the page's own rules: Alternate fill, dashes left in stroke
// widths and a miter limit of 10.
bool CQmrObject::BySvgRules() const {
  return engine != nullptr && engine->DrawsBySvgRules();
}

gfx::FillMode CQmrObject::ShapeFillMode() const {
  if (!BySvgRules())
    return gfx::FillMode::Alternate;
  // A null node also ends in the Winding case below, since a dynamic_cast of null gives null.
  const auto *shape = dynamic_cast<const CSvgShapeFill *>(node);
  if (shape == nullptr)
    return gfx::FillMode::Winding;
  // SVG has separate rules for filling and for clipping. Just the direct parent decides: a child
  // of a clip path goes by its clip rule, a shape anywhere else by its fill rule.
  const CSvgNodeBase *parent = node->GetParent();
  const bool inClip = parent != nullptr && parent->Get_pg_type() == DEF_NODE_CLIPPATH;
  const bool evenOdd = inClip ? shape->Get_clip_evenodd() : shape->Get_fill_evenodd();
  return evenOdd ? gfx::FillMode::Alternate : gfx::FillMode::Winding;
}

// Looks for the style in a fixed order: the local style (source 1), the external class (source 2),
// then the node's own values (source 3). The number becomes part of the brush key in CacheBrush.
// An object without a graphic node keeps what it has and reports Ok.
gfx::Result CQmrObject::UpdateBrush() {
  CSvgNodeGbase *g = GraphicNode();
  if (g == nullptr)
    return gfx::Result::Ok;
  gfx::Result last = gfx::Result::Ok;
  bool made = false;
  CSvgNodeResource *resource = g->Get_pg_local_style();
  int source = 1;
  if (resource == nullptr) {
    resource = g->Get_pg_external_class();
    source = 2;
  }
  // A drawing by SVG's rules had its styles cascaded into the node's own values when read.
  if (resource != nullptr && !BySvgRules()) {
    gfx::Result r = CacheBrush(target, fillBrush, cachedFill, brushSource, source,
                               ColourOf(resource->Get_fill(), resource->Get_fill_opacity()), made);
    if (made)
      last = r;
    r = CacheBrush(target, strokeBrush, cachedStroke, brushSource, source,
                   ColourOf(resource->Get_stroke(), resource->Get_stroke_opacity()), made);
    if (made)
      last = r;
    strokeWidth = DrawnStrokeWidth(resource->Get_stroke_width());
    visible = resource->Get_visibility();
    r = BuildStrokeStyle(resource->Get_stroke_linecap(), resource->Get_stroke_linejoin(),
                         resource->Get_stroke_dasharray());
    // A failed stroke style outranks the result of the brushes.
    return r != gfx::Result::Ok ? r : last;
  }
  CacheBrush(target, strokeBrush, cachedStroke, brushSource, 3,
             ColourOf(g->Get_stroke(), g->Get_stroke_opacity()), made);
  const NodeFill fill = FillOfNode(node);
  if (fill.has)
    CacheBrush(target, fillBrush, cachedFill, brushSource, 3, fill.colour, made);
  // The width has to be set before BuildStrokeStyle runs, which divides the dashes by strokeWidth
  // in a drawing by SVG's rules.
  strokeWidth = DrawnStrokeWidth(g->Get_stroke_width());
  const gfx::Result styled = BuildStrokeStyle(g->Get_stroke_linecap(), g->Get_stroke_linejoin(),
                                              g->Get_stroke_dasharray());
  visible = g->Get_visibility();
  // Comes last because the tile is drawn with the fill brush, stroke brush, width and stroke style
  // set above. The old pattern is dropped on each pass through here, so a code that returns to 0
  // leaves none behind.
  patternBrush = nullptr;
  if (fill.pattern != 0)
    BuildPatternBrush(target, patternBrush, fill.pattern);
  return styled;
}

namespace {

// Codes other than 0 and 256 give flat ends, as 512 does.
gfx::CapStyle CapOf(int code) {
  if (code == 0)
    return gfx::CapStyle::Round;
  if (code == 256)
    return gfx::CapStyle::Square;
  return gfx::CapStyle::Flat;
}

// Codes other than 0 and 4096 give a miter join, the one join for which the miter limit matters.
gfx::LineJoin JoinOf(int code) {
  if (code == 0)
    return gfx::LineJoin::Round;
  if (code == 4096)
    return gfx::LineJoin::Bevel;
  return gfx::LineJoin::Miter;
}

// The values of a shape's dash text: an empty text reads as "0".
std::vector<float> DashValues(const char16_t *dashText) {
  return ReadDashArray(dashText == nullptr || *dashText == 0 ? u"0" : dashText);
}

} // namespace

// NaN, infinite, zero and negative widths all become 0, so code that divides by or draws with the
// width meets a finite number that is not negative: -3 gives 0, 2.5 stays 2.5.
float DrawnStrokeWidth(float width) {
  return std::isfinite(width) && width > 0 ? width : 0;
}

std::vector<float> ReadDashArray(const char16_t *text) {
  std::vector<CString> tokens;
  SplitToVector(CString(text), u",", tokens);
  std::vector<float> values;
  // The last token is left out. The tests expect "4,2" to give both 4 and 2, so the split must end
  // with one token more than there are values. Values after the 64th are dropped.
  for (std::size_t i = 0; i + 1 < tokens.size() && values.size() < 64; ++i)
    values.push_back(float(qm::ReadDouble(tokens[i].GetString())));
  return values;
}

// Rebuilds strokeStyle only when one of its inputs changed. Null and empty dash texts share one
// key, as DashValues reads both as "0". The caller must have set strokeWidth first.
gfx::Result CQmrObject::BuildStrokeStyle(int lineCap, int lineJoin, const char16_t *dashText) {
  const std::u16string_view dash = dashText != nullptr ? dashText : u"";
  // gfx measures dashes in stroke widths; SVG gives them in user units.
  const float dashUnit = BySvgRules() && strokeWidth > 0 ? strokeWidth : 1;
  // A drawing by SVG's rules has SVG's limit (4 unless given); the page's own shapes 10.
  const CSvgNodeGbase *g = GraphicNode();
  const float miterLimit = BySvgRules() && g != nullptr ? g->Get_stroke_miterlimit() : 10;
  if (strokeStyle != nullptr && lineCap == cachedLineCap && lineJoin == cachedLineJoin &&
      dash == cachedDashText.View() && dashUnit == cachedDashUnit && miterLimit == cachedMiterLimit)
    return gfx::Result::Ok;
  // The key is stored before the attempt. If no style results, strokeStyle stays null, the test
  // above fails and the next call tries again even with the same inputs.
  strokeStyle = nullptr;
  cachedMiterLimit = miterLimit;
  cachedLineCap = lineCap;
  cachedLineJoin = lineJoin;
  cachedDashText = CString(dash);
  cachedDashUnit = dashUnit;
  std::vector<float> values = DashValues(dashText);
  // With a width of 4 under SVG's rules, "8,4,2" becomes 2, 1, 0.5; a unit of 1 changes nothing.
  for (float &value : values)
    value /= dashUnit;
  // gfx strokes a pattern of zeros ({0} of the empty text) solid with these caps; one it
  // refuses (a negative value) leaves no style, so the stroke is solid with flat caps.
  if (values.empty() || factory == nullptr)
    return gfx::Result::Ok;
  gfx::StrokeStyleProperties props;
  props.startCap = props.endCap = props.dashCap = CapOf(lineCap);
  props.lineJoin = JoinOf(lineJoin);
  props.miterLimit = miterLimit;
  props.dashStyle = gfx::DashStyle::Custom;
  props.dashOffset = 0;
  return factory->CreateStrokeStyle(props, values.data(), int(values.size()), strokeStyle);
}

// Unlike BuildStrokeStyle this compares no inputs: each call drops the old style and makes a new
// one.
gfx::Result CQmrObject::CreateGuideStrokeStyle() {
  guideStrokeStyle = nullptr;
  if (factory == nullptr)
    return gfx::Result::WrongState;
  // Dashes of 1 and gaps of 2, in stroke widths, because no dash unit is applied here.
  const std::vector<float> values = DashValues(u"1,2,1,2");
  gfx::StrokeStyleProperties props;
  props.startCap = props.endCap = props.dashCap = gfx::CapStyle::Round;
  props.lineJoin = gfx::LineJoin::Round;
  props.miterLimit = 10;
  props.dashStyle = gfx::DashStyle::Custom;
  return factory->CreateStrokeStyle(props, values.data(), int(values.size()), guideStrokeStyle);
}

// Rebuilds the one brush that matches the gradient's kind and leaves the other kind's brush alone.
// The old brush is dropped first, so an early return does not leave outdated stops in use.
gfx::Result CQmrObject::UpdateGradientBrush() {
  CSvgNodeGbase *g = GraphicNode();
  CSvgNodeGradient *gradient = g != nullptr ? g->GetGradientNode() : nullptr;
  if (gradient == nullptr)
    return gfx::Result::Ok;
  const bool linear = gradient->Get_pg_type() == DEF_NODE_LINEAR_GRADIENT;
  if (linear)
    linearGradientBrush = nullptr;
  else
    radialGradientBrush = nullptr;
  if (target == nullptr)
    return gfx::Result::WrongState;
  std::vector<gfx::GradientStop> stops;
  const int count = gradient->GetGradientStopCount();
  // Children that are not stops are skipped and do not count towards the limit, so stops that
  // follow them are still reached.
  for (CSvgNodeBase *child = gradient->GetFirstChild();
       child != nullptr && int(stops.size()) < count; child = child->GetNextSibling()) {
    auto *stop = NodeCast<CSvgNodeStop>(child);
    if (stop == nullptr)
      continue;
    const Rgba c = ColourOf(stop->Get_fill(), stop->Get_stop_opacity());
    // Offsets are kept in percent and gfx gets fractions: 25 becomes 0.25.
    stops.push_back({stop->Get_offset() / 100.0f, {c.v[0], c.v[1], c.v[2], c.v[3]}});
  }
  std::unique_ptr<gfx::GradientStopCollection> collection;
  gfx::Result r = target->CreateGradientStopCollection(stops.data(), int(stops.size()), collection);
  if (r != gfx::Result::Ok)
    return r;
  // Both kinds are created on fixed unit values; here the gradient node supplies just the kind and
  // the stops.
  if (linear)
    return target->CreateLinearGradientBrush({0, 0}, {1, 1}, *collection, linearGradientBrush);
  return target->CreateRadialGradientBrush({0, 0}, {1, 1}, 1, 1, *collection, radialGradientBrush);
}

// Draws one 10 by 10 tile off screen and makes a bitmap brush of it. UpdateBrush clears `out`
// beforehand, so a failure on the way leaves the shape without a pattern.
gfx::Result CQmrObject::BuildPatternBrush(gfx::RenderTarget *onTarget,
                                          std::unique_ptr<gfx::BitmapBrush> &out, int pattern) {
  if (onTarget == nullptr)
    return gfx::Result::WrongState;
  std::unique_ptr<gfx::ImageRenderTarget> tile;
  gfx::Result r = onTarget->CreateCompatibleRenderTarget({10, 10}, tile);
  if (r != gfx::Result::Ok)
    return r;
  tile->BeginDraw();
  // Starts transparent, so without a fill brush the gaps between the pattern's strokes show what
  // lies behind the shape.
  tile->Clear({0, 0, 0, 0});
  if (fillBrush != nullptr)
    tile->FillRectangle({0, 0, 10, 10}, *fillBrush);
  if (strokeBrush != nullptr) {
    // May be null, in which case the pattern's lines are drawn solid.
    const gfx::StrokeStyle *style = strokeStyle.get();
    const gfx::Brush &pen = *strokeBrush;
    const auto line = [&](float x0, float y0, float x1, float y1) {
      tile->DrawLine({x0, y0}, {x1, y1}, pen, strokeWidth, style);
    };
    switch (pattern) {
    case 2:
      tile->DrawRectangle({0, 0, 10, 1}, pen, strokeWidth, style);
      break;
    case 3:
      tile->DrawRectangle({0, 0, 1, 10}, pen, strokeWidth, style);
      break;
    case 4:
      line(0, 0, 10, 10);
      line(0, 10, 10, 0);
      break;
    case 5:
      line(0, 0, 10, 10);
      break;
    case 6:
      line(0, 10, 10, 0);
      break;
    case 7:
      tile->DrawEllipse({{5, 5}, 3, 3}, pen, strokeWidth, style);
      break;
    case 8:
      line(5, 2, 2, 8);
      line(2, 8, 8, 8);
      line(8, 8, 5, 2);
      break;
    default: // 1 and every code above 8
      tile->DrawRectangle({0, 0, 10, 10}, pen, strokeWidth, style);
      break;
    }
  }
  // Drawing has to end before the tile's bitmap is taken; an error during the drawing calls
  // surfaces here.
  r = tile->EndDraw();
  if (r != gfx::Result::Ok)
    return r;
  std::unique_ptr<gfx::Bitmap> tileBitmap;
  r = tile->GetBitmap(tileBitmap);
  if (r != gfx::Result::Ok)
    return r;
  return onTarget->CreateBitmapBrush(*tileBitmap, gfx::BitmapInterpolation::Linear, out);
}

gfx::Matrix3x2 CQmrObject::ClipBoxTransform() const {
  // The box of the outline, without the stroke. An object of no outline of its own, or of an
  // empty box, has no box to place the clip path in, which then hides it.
  const gfx::Geometry *outline = shapeGeometry.get();
  if (outline == nullptr)
    outline = geometry.get();
  if (outline == nullptr)
    outline = boxGeometry.get();
  gfx::RectF box{};
  // Written as !(a > b) so that a NaN edge counts as an empty box too. A scale of 0 collapses the
  // clip path to a point, which leaves no area to show.
  if (outline == nullptr || outline->GetBounds(nullptr, box) != gfx::Result::Ok ||
      !(box.right > box.left) || !(box.bottom > box.top))
    return gfx::Matrix3x2::Scale(0, 0);
  // Scales first, then moves. For a box from (10, 30) to (90, 70) the scale is 80 by 40, so the
  // clip point (0.5, 0.5) goes to (40, 20) and then to (50, 50).
  return gfx::Matrix3x2::Scale(box.right - box.left, box.bottom - box.top) *
         gfx::Matrix3x2::Translation(box.left, box.top);
}

// Returns whether the node has a clip path, not whether an outline came of it: clipGeometry can
// still be null after true. On false clipGeometry is left untouched.
bool CQmrObject::UpdateClipGeometry() {
  CSvgNodeGbase *g = GraphicNode();
  CSvgNodeClipPath *clip = g != nullptr ? g->Get_pg_clip_path() : nullptr;
  if (clip == nullptr)
    return false;
  // A clip path in the units of the box of what it clips places its outline in that box.
  std::optional<gfx::Matrix3x2> toBox;
  if (const CString *units = clip->FindKeptAttribute(u"clipPathUnits");
      units != nullptr && units->View() == u"objectBoundingBox" && BySvgRules())
    toBox = ClipBoxTransform();
  std::shared_ptr<gfx::Geometry> united;
  for (CSvgNodeBase *child = clip->GetFirstChild(); child != nullptr;
       child = child->GetNextSibling()) {
    CQmrObject *object = engine != nullptr ? engine->GetRenderObj(child) : nullptr;
    const auto *graphic = NodeCast<CSvgNodeGbase>(child);
    if (object == nullptr || factory == nullptr || (graphic != nullptr && graphic->IsLeftOut()))
      continue;
    // A clip path's children are never drawn, so those that build their outline only when
    // drawn (paths, polygons) build it here.
    object->updateFlag = true;
    object->UpdateGeometry();
    std::shared_ptr<gfx::Geometry> shape = object->shapeGeometry;
    if (shape == nullptr)
      shape = object->boxGeometry;
    if (shape == nullptr)
      shape = object->geometry;
    if (shape == nullptr)
      continue;
    std::shared_ptr<gfx::TransformedGeometry> moved;
    // The child's own transform comes first and the box mapping second, because the child is laid
    // out in the clip path's unit space.
    const gfx::Matrix3x2 placed = toBox ? object->UpdateCenter() * *toBox : object->UpdateCenter();
    if (factory->CreateTransformedGeometry(shape, placed, moved) != gfx::Result::Ok)
      continue;
    // The first shape has nothing to join, so it is combined with itself; that turns it into a
    // path geometry by the same steps as the later ones.
    const gfx::Geometry &with = united != nullptr ? *united : *moved;
    std::shared_ptr<gfx::PathGeometry> next;
    std::unique_ptr<gfx::GeometrySink> sink;
    if (factory->CreatePathGeometry(next) != gfx::Result::Ok || next->Open(sink) != gfx::Result::Ok)
      continue;
    const gfx::Result combined = moved->CombineWithGeometry(with, nullptr, 0, *sink);
    // Close stands first in the test so that the sink is closed even when the combination failed.
    // A failed child is skipped and the outline gathered so far stays.
    if (sink->Close() != gfx::Result::Ok || combined != gfx::Result::Ok)
      continue;
    // Replaced only now, since `with` may refer to the old outline until the combination is done.
    united = std::move(next);
  }
  // In a drawing by SVG's rules a clip path of no shape, or of none that gives an outline,
  // hides what it clips.
  if (united == nullptr && BySvgRules() && factory != nullptr) {
    std::shared_ptr<gfx::PathGeometry> none;
    std::unique_ptr<gfx::GeometrySink> sink;
    if (factory->CreatePathGeometry(none) == gfx::Result::Ok &&
        none->Open(sink) == gfx::Result::Ok && sink->Close() == gfx::Result::Ok)
      united = std::move(none);
  }
  // Also clears an outline from an earlier call when this one gave none.
  clipGeometry = std::move(united);
  return true;
}
