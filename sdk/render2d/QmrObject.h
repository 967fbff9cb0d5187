#pragma once
// The base of every render object of a 2D page: the drawing of one drawable node. The engine
// keeps one per node, creates it lazily, and calls its eight virtual operations while it
// renders; groups and symbol instances use the base as is (it draws nothing and only gives
// its children their transform). Subclasses reach the shared members directly, and so does
// the engine's selection and pointer code, which reads corners, transforms and handle boxes.
#include "platform/String.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Brush.h"
#include "platform/gfx/Factory.h"
#include "platform/gfx/Matrix.h"
#include "platform/gfx/PathGeometry.h"
#include "platform/gfx/RenderTarget.h"
#include "platform/gfx/StrokeStyle.h"
#include "platform/gfx/TextFactory.h"
#include "platform/gfx/TextFormat.h"
#include "platform/gfx/TextLayout.h"

#include <memory>
#include <string_view>
#include <vector>

class CSvgNodeBase;
class CSvgNodeGbase;
class IRenderHost;

namespace gfx = qm::gfx;

// The inner-text cache of the filled shapes: the text format is rebuilt only when family,
// weight, style or size change, the layout only when the format, the box or the text do.
struct ShapeTextCache {
  CString fontFamily;
  CString fontWeight;
  int fontStyle = 0;
  float fontSize = 0;
  float boxWidth = 0;
  float boxHeight = 0;
  CString text;
};

// The text part of a shape, as the inner-text drawing reads it.
class CSvgText;

class CQmrObject {
public:
  // For subclasses: transforms identity, nothing held; the subclass stores node, engine and
  // kind itself.
  CQmrObject();
  // A group or symbol instance.
  CQmrObject(CSvgNodeBase *node, IRenderHost *engine);
  CQmrObject(const CQmrObject &) = delete;
  CQmrObject &operator=(const CQmrObject &) = delete;

  // Slot 0: releases everything the object holds.
  virtual ~CQmrObject();
  // Slot 1: called once after construction; false makes the creator discard the object.
  virtual bool SyncFromNode();
  // Slot 2: draws one frame under the parent transform and leaves renderTransform set on the
  // target; a group or instance only computes its transform.
  virtual bool Draw(const gfx::Matrix3x2 &parentTransform);
  // Slot 3: the selection tracker in view pixels; records the handle boxes in node space.
  virtual bool DrawTracker(gfx::SolidColorBrush *brush, float handleSize, CSvgNodeBase *trackedNode,
                           const gfx::Point2F corners[4], bool noRotateHandles);
  // Slot 4: rebuilds the geometry when updateFlag is set and its inputs changed.
  virtual bool UpdateGeometry();
  // Slot 5: the handle under a node-space point (1 to 8, 13, 14), -1 for none.
  virtual int HitTestTracker(gfx::Point2F point);
  // Slot 6: gradient brush when the node has a gradient, then the brushes of the style.
  virtual bool UpdateResources();
  // Slot 7: drops what was made on the render target, so the next UpdateResources remakes it
  // on the engine's current target.
  virtual void ReleaseResources();

  // Clears every resource pointer, the walk nodes and the node list, transforms identity.
  void Reset();

  gfx::Matrix3x2 GetLocalTransform() const;
  // The node transform; when only the rotation centre moved since the last call, the node's
  // translation takes up the difference so the object stays where it was drawn.
  gfx::Matrix3x2 UpdateCenter();
  void SetRenderTransform(const gfx::Matrix3x2 &parentTransform);

  // Style to resources; each returns the result of its last creation (Ok when none).
  gfx::Result UpdateBrush();
  gfx::Result BuildStrokeStyle(int lineCap, int lineJoin, const char16_t *dashText);
  gfx::Result UpdateGradientBrush();
  gfx::Result BuildPatternBrush(gfx::RenderTarget *onTarget, std::unique_ptr<gfx::BitmapBrush> &out,
                                int pattern);
  gfx::Result CreateGuideStrokeStyle();
  // False when the node has no clip path; else clipGeometry is the union of the clip path's
  // children (null for none).
  bool UpdateClipGeometry();
  // For a clip path in the units of the box of what it clips: the transform from that box's
  // units to the object's own space.
  gfx::Matrix3x2 ClipBoxTransform() const;

  // The fill mode of the node's geometry: by its fill rule (its clip rule inside a clip path)
  // on a page drawn by SVG's rules, nonzero when the rule is not given; else even-odd.
  gfx::FillMode ShapeFillMode() const;
  // Whether the page is drawn by SVG's rules.
  bool BySvgRules() const;

  // Whether the node is drawn: its own flag and, under a group or instance top, no hidden
  // group or instance above it.
  bool IsEffectivelyVisible() const;

  // Position scale of symbol instances.
  CSvgNodeBase *FindScaledInstance() const;
  gfx::Point2F ScreenToLocal(float x, float y) const;
  gfx::Point2F ScreenToParentLocal(float x, float y) const;
  void UpdateCornerPoints();

  // Instance marks.
  void DrawInterfaceBadge(const gfx::RectF &viewBox);
  void CreateBadgeBrushes();
  bool DrawBlockHighlight(CSvgNodeBase *instance, const gfx::Point2F corners[4]);

  // The inner text of a shape in the box of its node corners (0 and 2).
  void DrawShapeText(ShapeTextCache &cache, CSvgText &text);
  // The same in a given box of node space, drawn at its top-left.
  void DrawShapeTextInBox(ShapeTextCache &cache, CSvgText &text, gfx::Point2F origin, float width,
                          float height);

  // The graphic base of the node (null for a node without one).
  CSvgNodeGbase *GraphicNode() const;

  // Shared members, read by the engine and written by the subclasses; names and order as the
  // render objects of every kind use them.
  int kind = 0;
  const gfx::TextFactory *writeFactory = nullptr; // borrowed
  const gfx::Factory *factory = nullptr;          // borrowed
  gfx::RenderTarget *target = nullptr;            // borrowed, set before every Draw
  CSvgNodeBase *node = nullptr;                   // borrowed
  IRenderHost *engine = nullptr;                  // borrowed
  std::shared_ptr<gfx::Geometry> geometry;
  std::unique_ptr<gfx::GeometrySink> geometrySink;
  std::shared_ptr<gfx::Geometry> clipGeometry;
  std::shared_ptr<gfx::Geometry> boxGeometry;
  std::shared_ptr<gfx::Geometry> shapeGeometry;
  std::unique_ptr<gfx::Bitmap> bitmap;
  gfx::Matrix3x2 renderTransform;
  // The engine's view box around all that its point test can hit, and what it was made from;
  // beside the geometries and the transform that the hit test reads with it, since a page's
  // walk meets each object once.
  gfx::RectF hitBox;
  gfx::Matrix3x2 hitBoxTransform;
  float hitBoxZoom = 0;
  std::shared_ptr<gfx::Geometry> hitBoxGeometry;
  gfx::Matrix3x2 objectTransform;
  gfx::RectF localBounds;
  gfx::Point2F viewCorners[4];
  gfx::Point2F nodeCorners[4];
  int synced = 0;
  gfx::RectF viewBounds;
  gfx::RectF trackerBox;
  gfx::RectF dragTrackerBox;
  gfx::Point2F dragViewCorners[4];
  gfx::RectF dragViewBounds;
  float savedRotation = 0;
  gfx::Point2F savedCentre;
  gfx::Matrix3x2 nodeTransform;
  gfx::Point2F dragTranslation;
  gfx::Matrix3x2 dragObjectTransform;
  // The inverse of the parent's world transform at the press of a move, when it has one.
  gfx::Matrix3x2 dragParentInverse;
  bool dragParentValid = false;
  bool updateFlag = false;
  gfx::RectF handleBoxes[8];
  float rotateHandle[4] = {};
  float centreHandle[4] = {};
  CSvgNodeBase *topNode = nullptr;       // borrowed
  CSvgNodeBase *containerNode = nullptr; // borrowed
  std::vector<CSvgNodeBase *> groupNodes;
  std::unique_ptr<gfx::SolidColorBrush> strokeBrush;
  std::unique_ptr<gfx::SolidColorBrush> fillBrush;
  std::unique_ptr<gfx::StrokeStyle> strokeStyle;
  std::unique_ptr<gfx::SolidColorBrush> textBrush;
  std::unique_ptr<gfx::BitmapBrush> patternBrush;
  std::unique_ptr<gfx::SolidColorBrush> badgeOutlineBrush;
  std::unique_ptr<gfx::SolidColorBrush> badgeFillBrush;
  std::unique_ptr<gfx::SolidColorBrush> badgeArrowBrush;
  std::unique_ptr<gfx::StrokeStyle> guideStrokeStyle;
  std::unique_ptr<gfx::TextFormat> textFormat;
  std::unique_ptr<gfx::TextLayout> textLayout;
  bool visible = true;
  float strokeWidth = 0;
  gfx::Matrix3x2 mirrorTransform;
  bool mirrorDirty = true;
  gfx::Point2F mirrorScale{1, 1};
  gfx::Point2F mirrorCentre;
  int brushSource = 0;
  float cachedFill[4] = {};
  float cachedStroke[4] = {};
  int cachedLineCap = 0;
  int cachedLineJoin = 0;
  CString cachedDashText;   // compared whole
  float cachedDashUnit = 1; // the stroke width dashes were divided by
  float cachedMiterLimit = 10;
  std::shared_ptr<gfx::PathGeometry> badgeFramePath;
  std::shared_ptr<gfx::PathGeometry> badgeArrowPath;
  std::unique_ptr<gfx::LinearGradientBrush> linearGradientBrush;
  std::unique_ptr<gfx::RadialGradientBrush> radialGradientBrush;

protected:
  // The start of a subclass's constructor: nothing held, node, engine and kind stored, not
  // synced yet.
  void InitRenderObject(CSvgNodeBase *drawnNode, IRenderHost *owner, int objectKind);
  // Whether the top node of the walk is a symbol instance, and one with a position scale
  // other than (1, 1): its geometry is then mapped and rebuilt every frame.
  bool TopIsUse() const;
  bool TopIsScaledUse() const;
  // Takes the engine's factories and current target again.
  void TakeEngineResources();
  // Takes the engine's current target when none is held; false when there is none.
  bool HoldTarget();
  // The start of a shape's frame: false before the object is synced, else takes the engine's
  // resources again, sets the render transform and brings geometry and resources up to date.
  bool PrepareFrame(const gfx::Matrix3x2 &parentTransform);
  // The body of a shape's first sync: takes the engine's resources, marks the object synced and
  // builds geometry and resources; false when the geometry can't be built.
  bool SyncShape();
  // Maps a point through the inverse of m; (0, 0) when m is singular.
  static gfx::Point2F Unmap(const gfx::Matrix3x2 &m, gfx::Point2F p);
  // The render transform of the node's render object (identity without one).
  gfx::Matrix3x2 ObjectTransformOf(CSvgNodeBase *of) const;
};

// Appends the tokens of text delimited by any of the separators (no empty tokens), then one
// empty item as the end marker; the number of items minus one.
int SplitToVector(const CString &text, const char16_t *separators, std::vector<CString> &out);
// The font weight of a weight text: "normal" and no text at all 400, "bold" 700, "bolder" 800,
// "lighter" 300 (each in lower or upper case exactly), else its leading number when above 0,
// else 300.
int FontWeightFromText(std::u16string_view text);
// A node's stroke width as the strokes take it: a negative or unreadable width strokes nothing.
float DrawnStrokeWidth(float width);
// Text alignment codes 0 left, 1 centre, 2 right and paragraph codes 3 top, 4 middle, 5 bottom
// onto a layout; other codes leave its setting.
void ApplyTextAlignment(gfx::TextLayout &layout, int horizontal, int vertical);
// The numbers of a dash-array text cut at ",": at most the first 64.
std::vector<float> ReadDashArray(const char16_t *text);

// The arrow head of a span code 1 to 9 at a size: length and opening angle of a path head, and
// the radii of a circle head along and across the line.
struct ArrowHeadShape {
  float length;
  float angle;
  float alongRadius;
  float acrossRadius;
};
// False for a span outside 1..9 (out then unchanged).
bool ArrowHeadOfSpan(int span, float size, ArrowHeadShape &out);
