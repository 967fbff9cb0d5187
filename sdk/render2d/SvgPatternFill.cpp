/*
 * Fills and strokes shapes with a pattern by drawing one tile into an offscreen image and
 * repeating it as a cairo source. The fill and stroke entry points take the shape's bounds and the
 * opacity of the plain brush; MakeBrush then resolves the href chain, works out the tile's
 * rectangle and draws its content at the shown resolution. The finished brush carries the map from
 * tile pixels to the shape's user space, and WithOpacity wraps the painting in a layer when it is
 * translucent. A brush lives for one paint and is not kept for the next.
 */
#include "sdk/render2d/SvgPatternFill.h"

#include "platform/StringNumber.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/RenderTarget.h"
#include "sdk/core/Geometry.h"
#include "sdk/render2d/QmrObject.h"
#include "sdk/render2d/RenderHost.h"
#include "sdk/render2d/SvgMarkers.h"
#include "sdk/svg/SvgForeignValues.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodeSvg.h"
#include "sdk/svg/SvgNodeTransform.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace gfx = qm::gfx;

namespace {

// A tile's side in pixels at most: a pattern shown larger is drawn coarser.
constexpr double kMaxTileSide = 2048;

// A plain href wins over xlink:href when both are kept; null when neither is.
const CString *Reference(const CSvgNodeBase &pattern) {
  if (const CString *href = pattern.FindKeptAttribute(u"href"))
    return href;
  return pattern.FindKeptAttribute(u"xlink:href");
}

// The attribute from the first pattern of the chain that gives it.
const CString *ChainAttribute(const std::vector<CSvgNodeBase *> &chain, std::u16string_view name) {
  // Each attribute is looked up on its own, so the width may come from the first pattern and the
  // height from one further along. Null leaves the default to the caller.
  for (const CSvgNodeBase *pattern : chain)
    if (const CString *value = pattern->FindKeptAttribute(name))
      return value;
  return nullptr;
}

// Looks at direct children by their type alone; a pattern without a graphic one passes the content
// on to the next in the chain.
bool HasDrawnChildren(CSvgNodeBase *pattern) {
  for (CSvgNodeBase *child = pattern->GetFirstChild(); child; child = child->GetNextSibling())
    if (IsGraphicNodeType(child->Get_pg_type()))
      return true;
  return false;
}

// In box units the result is a fraction of the box, so "25%" gives 0.25; in user units it is a
// share of side, so 25% of 800 gives 200. A missing attribute gives 0, which for width or height
// means that nothing is painted.
double Length(const std::vector<CSvgNodeBase *> &chain, std::u16string_view name, bool boxUnits,
              double side) {
  const CString *text = ChainAttribute(chain, name);
  if (text == nullptr)
    return 0;
  if (text->View().ends_with(u"%"))
    return qm::ReadDouble(*text) / 100 * (boxUnits ? 1 : side);
  return ForeignLength(*text, 16).value_or(qm::ReadDouble(*text));
}

// Both matrix types list the x axis's image, the y axis's image and then the offset, so the six
// values go over in order without transposing.
cairo_matrix_t CairoMatrix(const gfx::Matrix3x2 &m) {
  cairo_matrix_t c;
  cairo_matrix_init(&c, m.m11, m.m12, m.m21, m.m22, m.dx, m.dy);
  return c;
}

// A repeated picture as a brush, in the user space of the shape it paints.
class PatternBrush final : public gfx::Brush {
public:
  // When the tile yields no bitmap the pattern stays null, and Usable must be asked before Apply.
  // The brush owns the tile, and its destructor releases the pattern before the tile goes.
  PatternBrush(std::unique_ptr<gfx::ImageRenderTarget> tile, const gfx::Matrix3x2 &tileToUser)
      : m_tile(std::move(tile)) {
    std::unique_ptr<gfx::Bitmap> bitmap;
    if (m_tile->GetBitmap(bitmap) != gfx::Result::Ok || bitmap == nullptr)
      return;
    m_pattern = cairo_pattern_create_for_surface(bitmap->Surface());
    cairo_pattern_set_extend(m_pattern, CAIRO_EXTEND_REPEAT);
    cairo_matrix_t toTile = CairoMatrix(tileToUser);
    // Cairo wants the map from user space to the pattern's pixels, the inverse of the one passed
    // in: at 2 pixels a unit, user x 10 has to read pixel 20.
    cairo_matrix_invert(&toTile);
    cairo_pattern_set_matrix(m_pattern, &toTile);
  }
  ~PatternBrush() override {
    if (m_pattern != nullptr)
      cairo_pattern_destroy(m_pattern);
  }
  // A copy would release the same cairo pattern twice.
  PatternBrush(const PatternBrush &) = delete;
  PatternBrush &operator=(const PatternBrush &) = delete;
  bool Usable() const { return m_pattern != nullptr; }
  // Cairo ties the pattern's matrix to the user space in force at this call, so the context must
  // already have the shape's transform.
  void Apply(cairo_t *cr) const override { cairo_set_source(cr, m_pattern); }

private:
  std::unique_ptr<gfx::ImageRenderTarget> m_tile;
  cairo_pattern_t *m_pattern = nullptr;
};

// The brush of the pattern over a shape with that box, shown through toDevice; null when it
// paints nothing.
std::unique_ptr<PatternBrush> MakeBrush(CQmrObject &object, const CString &id,
                                        const gfx::RectF &box, const gfx::Matrix3x2 &toDevice) {
  CSvgHandler *page = object.engine != nullptr ? object.engine->GetSvgHandler() : nullptr;
  if (page == nullptr)
    return nullptr;
  const std::vector<CSvgNodeBase *> chain = PatternChain(page->GetRootObject(), id);
  CSvgNodeBase *content = nullptr;
  // The first pattern with graphic children supplies the whole content; children of several
  // patterns are not merged.
  for (CSvgNodeBase *pattern : chain)
    if (HasDrawnChildren(pattern)) {
      content = pattern;
      break;
    }
  if (content == nullptr)
    return nullptr;
  const auto *root = NodeCast<CSvgNodeSvg>(page->GetRootObject());
  const gfx::SizeF viewport = root != nullptr ? root->ViewportSize() : gfx::SizeF{};
  const CString *units = ChainAttribute(chain, u"patternUnits");
  // The two defaults differ: without the attributes the tile is measured in fractions of the box,
  // but its content in user space.
  const bool boxUnits = units == nullptr || *units != u"userSpaceOnUse";
  const CString *contentUnits = ChainAttribute(chain, u"patternContentUnits");
  const bool contentBox = contentUnits != nullptr && *contentUnits == u"objectBoundingBox";
  const double bw = box.right - box.left, bh = box.bottom - box.top;
  // A box without width or height, such as that of a level line, gives box units nothing to
  // measure by. The negated test turns away NaN as well.
  if ((boxUnits || contentBox) && !(bw > 0 && bh > 0))
    return nullptr;
  double x = Length(chain, u"x", boxUnits, viewport.width);
  double y = Length(chain, u"y", boxUnits, viewport.height);
  double w = Length(chain, u"width", boxUnits, viewport.width);
  double h = Length(chain, u"height", boxUnits, viewport.height);
  // For a box from x 100 that is 200 wide, x 0.1 becomes 120 and width 0.25 becomes 50.
  if (boxUnits) {
    x = box.left + x * bw;
    y = box.top + y * bh;
    w *= bw;
    h *= bh;
  }
  if (!(w > 0 && h > 0))
    return nullptr;
  gfx::Matrix3x2 patternTransform;
  // A list that cannot be parsed counts as no transform, so the pattern still paints.
  if (const CString *transform = ChainAttribute(chain, u"patternTransform"))
    patternTransform = ParseSvgTransformList(ForeignTransformText(*transform))
                           .value_or(gfx::Matrix3x2::Identity());
  // From the content onto the tile's space, whose origin is the tile's top left.
  gfx::Matrix3x2 contentToTile;
  // A viewBox takes precedence over patternContentUnits. With neither a viewBox nor box units,
  // content lengths stay in user units, measured from the tile's corner.
  if (const CString *viewBox = ChainAttribute(chain, u"viewBox")) {
    const CString *aspect = ChainAttribute(chain, u"preserveAspectRatio");
    contentToTile =
        CSvgNodeSvg::ViewBoxMapping(*viewBox, aspect != nullptr ? *aspect : CString(), w, h);
  } else if (contentBox) {
    contentToTile = gfx::Matrix3x2::Scale(float(bw), float(bh));
  }
  // The tile in whole pixels at the scale the shape is shown at.
  const gfx::Matrix3x2 tileToUser =
      gfx::Matrix3x2::Translation(float(x), float(y)) * patternTransform;
  const gfx::Matrix3x2 shown = tileToUser * toDevice;
  // The lengths of the transformed axes give the scale even under rotation: doubled and turned by
  // 90 degrees, m11 is 0 and m12 is 2, so sx is still 2.
  const double sx = std::hypot(shown.m11, shown.m12), sy = std::hypot(shown.m21, shown.m22);
  // Rounds up to whole pixels: a width of 10.3 at scale 2 takes 21. The lower bound keeps a tiny
  // tile at one pixel.
  const double pixelsX = std::clamp(std::ceil(w * sx), 1.0, kMaxTileSide);
  const double pixelsY = std::clamp(std::ceil(h * sy), 1.0, kMaxTileSide);
  // The clamp bounds an infinity but lets NaN through, and converting NaN to an integer is
  // undefined.
  if (!std::isfinite(pixelsX) || !std::isfinite(pixelsY))
    return nullptr;
  std::unique_ptr<gfx::ImageRenderTarget> tile;
  if (gfx::ImageRenderTarget::Create({std::uint32_t(pixelsX), std::uint32_t(pixelsY)}, tile) !=
      gfx::Result::Ok)
    return nullptr;
  // Scales by the rounded pixel count, not by sx, so that the image spans exactly one period: 21
  // pixels for 10.3 units. Otherwise the repeats would drift or show seams.
  const gfx::Matrix3x2 toPixels = gfx::Matrix3x2::Scale(float(pixelsX / w), float(pixelsY / h));
  tile->BeginDraw();
  // Starts transparent, so that gaps in the pattern show what lies under the shape.
  tile->Clear({0, 0, 0, 0});
  const bool drawn =
      object.engine->DrawReferencedContent(content, contentToTile * toPixels, tile.get());
  // EndDraw stands first in the test so that it runs even when drawing the content failed.
  if (tile->EndDraw() != gfx::Result::Ok || !drawn)
    return nullptr;
  gfx::Matrix3x2 fromPixels = toPixels;
  if (!fromPixels.Invert())
    return nullptr;
  auto brush = std::make_unique<PatternBrush>(std::move(tile), fromPixels * tileToUser);
  return brush->Usable() ? std::move(brush) : nullptr;
}

std::unique_ptr<PatternBrush> ShapeBrush(CQmrObject &object, const CString &id,
                                         const gfx::Geometry &shape) {
  // No stroke width enters the box, for strokes too. If the bounds fail the box is empty, which
  // still serves a pattern measured wholly in user space.
  gfx::RectF box{};
  if (shape.GetBounds(nullptr, box) != gfx::Result::Ok)
    box = {};
  return MakeBrush(object, id, box, object.renderTransform);
}

// Paints with the brush at the paint's opacity.
template <typename Paint>
void WithOpacity(gfx::RenderTarget &target, float opacity, const Paint &paint) {
  if (!(opacity > 0))
    return;
  if (opacity >= 1)
    return paint();
  // The brush has no opacity of its own, so the layer applies it to the finished paint. The layer
  // is pushed and popped under the identity, while the shape is painted under the caller's
  // transform, which is put back at the end.
  const gfx::Matrix3x2 transform = target.GetTransform();
  gfx::LayerParameters layer;
  layer.opacity = opacity;
  target.SetTransform(gfx::Matrix3x2::Identity());
  target.PushLayer(layer);
  target.SetTransform(transform);
  paint();
  target.SetTransform(gfx::Matrix3x2::Identity());
  target.PopLayer();
  target.SetTransform(transform);
}

} // namespace

std::vector<CSvgNodeBase *> PatternChain(CSvgNodeBase *root, const CString &id) {
  std::vector<CSvgNodeBase *> chain;
  CSvgNodeBase *pattern = FindElementById(root, u"pattern", id);
  // Stops at a pattern already in the chain, so a loop such as a to b to a ends as a, b.
  while (pattern != nullptr && std::find(chain.begin(), chain.end(), pattern) == chain.end()) {
    chain.push_back(pattern);
    const CString *reference = Reference(*pattern);
    // Only a reference within the document, "#id", is followed; Mid(1) then drops the "#".
    if (reference == nullptr || !reference->View().starts_with(u"#"))
      break;
    pattern = FindElementById(root, u"pattern", reference->Mid(1));
  }
  return chain;
}

void PaintWithSvgPattern(CQmrObject &object, const CString &id, const gfx::RectF &box,
                         float opacity, const std::function<void(const gfx::Brush &)> &paint) {
  if (object.target == nullptr || !(opacity > 0))
    return;
  // The brush is gone once paint returns, so the callback must not keep a reference to it.
  if (const auto brush = MakeBrush(object, id, box, object.renderTransform))
    WithOpacity(*object.target, std::min(opacity, 1.0f), [&] { paint(*brush); });
}

bool FillWithSvgPattern(CQmrObject &object, CSvgNodeGbase &node, const gfx::Geometry &shape) {
  if (node.GetFillPatternId().IsEmpty() || !object.BySvgRules())
    return false;
  // The plain brush's alpha stands for the paint's opacity; without a brush the pattern is painted
  // opaque.
  const float opacity = object.fillBrush != nullptr ? object.fillBrush->GetColor().a : 1.0f;
  if (object.target != nullptr && opacity > 0)
    if (const auto brush = ShapeBrush(object, node.GetFillPatternId(), shape))
      WithOpacity(*object.target, opacity, [&] { object.target->FillGeometry(shape, *brush); });
  return true;
}

bool StrokeWithSvgPattern(CQmrObject &object, CSvgNodeGbase &node, const gfx::Geometry &shape) {
  if (node.GetStrokePatternId().IsEmpty() || !object.BySvgRules())
    return false;
  const float opacity = object.strokeBrush != nullptr ? object.strokeBrush->GetColor().a : 1.0f;
  // A stroke of no width skips building the tile, yet the result is still true because the node
  // has a stroke pattern.
  if (object.target != nullptr && object.strokeWidth > 0 && opacity > 0)
    if (const auto brush = ShapeBrush(object, node.GetStrokePatternId(), shape))
      WithOpacity(*object.target, opacity, [&] {
        object.target->DrawGeometry(shape, *brush, object.strokeWidth, object.strokeStyle.get());
      });
  return true;
}
