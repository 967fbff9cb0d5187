// Nodes the editor creates: shapes, texts, images, edit boxes, trends and their series, uses,
// pins and links, each styled and attached to the page.
#include "sdk/svg/ProjectReport.h"
#include "sdk/svg/SvgHandler.h"

#include "sdk/core/Notice.h"
#include "sdk/core/ObjectId.h"
#include "sdk/page/PageProjectServices.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodeEllipse.h"
#include "sdk/svg/SvgNodeImage.h"
#include "sdk/svg/SvgNodeLine.h"
#include "sdk/svg/SvgNodePath.h"
#include "sdk/svg/SvgNodePgEditBox.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodePgPin.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "sdk/svg/SvgNodePgTrendContour.h"
#include "sdk/svg/SvgNodePgTrendSeries.h"
#include "sdk/svg/SvgNodePgTrendTitle.h"
#include "sdk/svg/SvgNodePoly.h"
#include "sdk/svg/SvgNodeRect.h"
#include "sdk/svg/SvgNodeSharpText.h"
#include "sdk/svg/SvgNodeSymbol.h"
#include "sdk/svg/SvgNodeText.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgNodeUse.h"

#include <cstdlib>

#include <algorithm>
#include <memory>
#include <string_view>

namespace {

// A factory's new node of the code with its id (a new one for a null or empty id). Marks the
// page modified, as every factory does before it knows whether the node stays.
template <typename T>
std::unique_ptr<T> MakeElement(CSvgHandler &page, int code, const char16_t *id) {
  // The node is held under its base type first, so it is destroyed here if it turns out not to be
  // a T.
  std::unique_ptr<CSvgNodeBase> made(page.CreateSvgObjectType(code, nullptr));
  page.SetModify(true);
  auto *node = NodeCast<T>(made.get());
  if (node == nullptr)
    return nullptr;
  // Ownership moves only after the cast has succeeded. Both pointers name the same object, so it
  // must be released from one before the other takes it.
  made.release();
  node->Set_id(id != nullptr && id[0] != u'\0' ? CString(id) : MakeUniqueObjectId());
  // The code has to be kept on the node because one class can serve several codes: CSvgNodePoly is
  // made as a polyline and as a polygon, CSvgNodeEllipse as a circle and as an ellipse.
  node->Set_pg_type(code);
  return std::unique_ptr<T>(node);
}

// Translation only when it moves the node, rotation only when it turns it.
void PlaceElement(CSvgNodeGbase &node, float xTranslate, float yTranslate, float rotation) {
  // The two parts are written together: a translation of (5, 0) stores x 5 and y 0, while (0, 0)
  // touches neither and leaves the node without a translation.
  if (xTranslate != 0 || yTranslate != 0) {
    node.Set_pg_xtranslate(xTranslate, true);
    node.Set_pg_ytranslate(yTranslate, true);
  }
  if (rotation != 0)
    node.Set_pg_rotation(rotation, true);
}

// Stroke colour (when given), stroke opacity, pen ends and joins and the dash array (when
// given), each marked present.
void PenElement(CSvgNodeGbase &node, const unsigned char *stroke, float strokeOpacity, int cap,
                int join, const char16_t *dashArray) {
  // The colour is read as three bytes: red, green, blue. Null leaves the node's own stroke colour
  // alone, yet the opacity, cap and join below are still written.
  if (stroke != nullptr)
    node.Set_stroke(stroke[0], stroke[1], stroke[2], true);
  node.Set_stroke_opacity(strokeOpacity, true);
  node.Set_stroke_linecap(cap, true);
  node.Set_stroke_linejoin(join, true);
  if (dashArray != nullptr)
    node.Set_stroke_dasharray(dashArray, true);
}

// Works for any node whose fill setters take a present mark. As with the stroke, a null colour
// skips only the colour; the opacity is written regardless.
template <typename T> void FillElement(T &node, const unsigned char *fill, float fillOpacity) {
  if (fill != nullptr)
    node.Set_fill(fill[0], fill[1], fill[2], true);
  node.Set_fill_opacity(fillOpacity, true);
}

} // namespace

// The arguments the shape factories share, gathered so that CreateStyledShape can apply them in
// one place. The factories fill it by position, so the field order must match their braced lists.
// Reordering fields of the same type, such as yTranslate and rotation or cap and join, would still
// compile and silently swap values.
struct CSvgHandler::CreatedShapeStyle {
  float xTranslate;
  float yTranslate;
  float rotation;
  // Borrowed from the caller, like dashArray, and read only during the factory call. Null means no
  // colour was given.
  const unsigned char *stroke;
  float strokeOpacity;
  int cap;
  int join;
  const char16_t *dashArray;
};

// Common path of the plain shapes: make the node, let the shape callback set its geometry and
// content, apply placement and pen, then attach it. A callback that returns false abandons the
// node, which is destroyed before it reaches the tree or a map. The page stays marked modified
// even then, because MakeElement has already run.
template <typename T, typename Shape>
T *CSvgHandler::CreateStyledShape(CSvgNodeBase *parent, int code, const char16_t *id,
                                  const CreatedShapeStyle &style, Shape shape) {
  // The root may be null as well. That case is left to AttachCreatedElement, which discards the
  // finished node.
  if (parent == nullptr)
    parent = m_pRootObject;
  auto node = MakeElement<T>(*this, code, id);
  if (!node || !shape(*node))
    return nullptr;
  PlaceElement(*node, style.xTranslate, style.yTranslate, style.rotation);
  PenElement(*node, style.stroke, style.strokeOpacity, style.cap, style.join, style.dashArray);
  // Releasing hands the node to AttachCreatedElement, which either puts it in the tree or deletes
  // it. It returns the same pointer or null, so the static cast back to T holds.
  return static_cast<T *>(AttachCreatedElement(parent, node.release()));
}

// Takes ownership of the node in every case. With a parent, the node becomes its last child and is
// entered by id in a map; without one, it is deleted and the caller gets null.
CSvgNodeBase *CSvgHandler::AttachCreatedElement(CSvgNodeBase *parent, CSvgNodeBase *node) {
  if (parent == nullptr) {
    // Children go too, since a text, an edit box or a trend arrives here with its inner nodes
    // already inserted.
    DeleteBufferObjectWithChild(node);
    return nullptr;
  }
  InsertObjectTail(parent, node);
  // Only the direct parent decides the map: a node placed straight into a symbol is entered in
  // that symbol's own map, and any other in the handler's. A parent that carries the symbol code
  // but fails the cast falls through to the handler's map.
  if (parent->Get_pg_type() == DEF_NODE_SYMBOL)
    if (auto *symbol = NodeCast<CSvgNodeSymbol>(parent)) {
      symbol->AddObjectToMapList(CString(node->Get_id()), node);
      return node;
    }
  AddObjectToMapList(node->Get_id(), node);
  return node;
}

// A line has no fill, so only its two end points are set besides the shared style. Nothing in its
// callback can refuse the node.
CSvgNodeLine *CSvgHandler::CreateLine(CSvgNodeBase *parent, const char16_t *id, float x1, float y1,
                                      float x2, float y2, float xTranslate, float yTranslate,
                                      float rotation, const unsigned char *stroke,
                                      float strokeOpacity, int cap, int join,
                                      const char16_t *dashArray) {
  // The callback captures the arguments by reference. That holds because CreateStyledShape runs it
  // before returning and does not keep it.
  return CreateStyledShape<CSvgNodeLine>(
      parent, DEF_NODE_LINE, id,
      {xTranslate, yTranslate, rotation, stroke, strokeOpacity, cap, join, dashArray},
      [&](CSvgNodeLine &line) {
        line.Set_x1(x1, true);
        line.Set_y1(y1, true);
        line.Set_x2(x2, true);
        line.Set_y2(y2, true);
        return true;
      });
}

// Null points make the result null, whereas an empty string is accepted and stored as given.
CSvgNodePoly *CSvgHandler::CreatePolyline(CSvgNodeBase *parent, const char16_t *id,
                                          const char16_t *points, float xTranslate,
                                          float yTranslate, float rotation,
                                          const unsigned char *stroke, float strokeOpacity, int cap,
                                          int join, const char16_t *dashArray) {
  return CreateStyledShape<CSvgNodePoly>(
      parent, DEF_NODE_POLYLINE, id,
      {xTranslate, yTranslate, rotation, stroke, strokeOpacity, cap, join, dashArray},
      [&](CSvgNodePoly &poly) {
        // Returning false makes CreateStyledShape drop the node before it is styled or attached.
        if (points == nullptr)
          return false;
        poly.Set_points(points, true);
        return true;
      });
}

// Builds the same class as CreatePolyline and refuses null points in the same way. The node code
// and the added fill are what set the two apart.
CSvgNodePoly *CSvgHandler::CreatePolygon(CSvgNodeBase *parent, const char16_t *id,
                                         const char16_t *points, float xTranslate, float yTranslate,
                                         float rotation, const unsigned char *fill,
                                         float fillOpacity, const unsigned char *stroke,
                                         float strokeOpacity, int cap, int join,
                                         const char16_t *dashArray) {
  return CreateStyledShape<CSvgNodePoly>(
      parent, DEF_NODE_POLYGON, id,
      {xTranslate, yTranslate, rotation, stroke, strokeOpacity, cap, join, dashArray},
      [&](CSvgNodePoly &poly) {
        if (points == nullptr)
          return false;
        poly.Set_points(points, true);
        FillElement(poly, fill, fillOpacity);
        return true;
      });
}

// Shares CSvgNodeEllipse with CreateEllipse, but sets the single radius r and leaves rx and ry
// untouched. The node code tells later readers which radii apply.
CSvgNodeEllipse *CSvgHandler::CreateCircle(CSvgNodeBase *parent, const char16_t *id, float r,
                                           float cx, float cy, float xTranslate, float yTranslate,
                                           float rotation, const unsigned char *fill,
                                           float fillOpacity, const unsigned char *stroke,
                                           float strokeOpacity, int cap, int join,
                                           const char16_t *dashArray) {
  return CreateStyledShape<CSvgNodeEllipse>(
      parent, DEF_NODE_CIRCLE, id,
      {xTranslate, yTranslate, rotation, stroke, strokeOpacity, cap, join, dashArray},
      [&](CSvgNodeEllipse &circle) {
        circle.Set_r(r, true);
        circle.Set_cx(cx, true);
        circle.Set_cy(cy, true);
        FillElement(circle, fill, fillOpacity);
        return true;
      });
}

// The counterpart of CreateCircle for two radii: rx and ry are set and r is left alone.
CSvgNodeEllipse *CSvgHandler::CreateEllipse(CSvgNodeBase *parent, const char16_t *id, float rx,
                                            float ry, float cx, float cy, float xTranslate,
                                            float yTranslate, float rotation,
                                            const unsigned char *fill, float fillOpacity,
                                            const unsigned char *stroke, float strokeOpacity,
                                            int cap, int join, const char16_t *dashArray) {
  return CreateStyledShape<CSvgNodeEllipse>(
      parent, DEF_NODE_ELLIPSE, id,
      {xTranslate, yTranslate, rotation, stroke, strokeOpacity, cap, join, dashArray},
      [&](CSvgNodeEllipse &ellipse) {
        ellipse.Set_rx(rx, true);
        ellipse.Set_ry(ry, true);
        ellipse.Set_cx(cx, true);
        ellipse.Set_cy(cy, true);
        FillElement(ellipse, fill, fillOpacity);
        return true;
      });
}

// Fills the rectangle by hand rather than through FillElement, because that helper passes a
// present mark and the setters used here take none. Placement and pen still go through the shared
// path.
CSvgNodeRect *CSvgHandler::CreateRect(CSvgNodeBase *parent, const char16_t *id, float x, float y,
                                      float width, float height, float xTranslate, float yTranslate,
                                      float rotation, const unsigned char *fill, float fillOpacity,
                                      const unsigned char *stroke, float strokeOpacity, int cap,
                                      int join, const char16_t *dashArray) {
  return CreateStyledShape<CSvgNodeRect>(
      parent, DEF_NODE_RECT, id,
      {xTranslate, yTranslate, rotation, stroke, strokeOpacity, cap, join, dashArray},
      [&](CSvgNodeRect &rect) {
        // The rectangle keeps no present marks for its box and fill.
        rect.Set_x(x);
        rect.Set_y(y);
        rect.Set_width(width);
        rect.Set_height(height);
        // Same rule as in FillElement: null keeps the node's own fill colour, and the opacity is
        // set either way.
        if (fill != nullptr)
          rect.Set_fill(fill[0], fill[1], fill[2]);
        rect.Set_fill_opacity(fillOpacity);
        return true;
      });
}

// A text is two nodes: the text element with its position and font, and a child that holds the
// characters. The child is made first and handed over inside the callback, so it is freed
// automatically if the text element cannot be made.
CSvgNodeText *CSvgHandler::CreateText(CSvgNodeBase *parent, const char16_t *id, float x, float y,
                                      float dx, float dy, const char16_t *content, float xTranslate,
                                      float yTranslate, float rotation, const char16_t *fontFamily,
                                      float fontSize, const char16_t *fontWeight, int fontStyle,
                                      int textAnchor, int baselineShift, const unsigned char *fill,
                                      float fillOpacity, const unsigned char *stroke,
                                      float strokeOpacity, int cap, int join,
                                      const char16_t *dashArray) {
  // The content child keeps the id the node factory gave it and enters no map.
  std::unique_ptr<CSvgNodeBase> madeContent(CreateSvgObjectType(DEF_NODE_SHARP_TEXT, nullptr));
  // A plain pointer into madeContent, kept because the callback still needs the derived type. It
  // owns nothing.
  auto *contentNode = dynamic_cast<CSvgNodeSharpText *>(madeContent.get());
  return CreateStyledShape<CSvgNodeText>(
      parent, DEF_NODE_TEXT, id,
      {xTranslate, yTranslate, rotation, stroke, strokeOpacity, cap, join, dashArray},
      [&](CSvgNodeText &text) {
        // Without the child there would be nowhere to keep the characters, so the whole text is
        // given up.
        if (contentNode == nullptr)
          return false;
        contentNode->Set_text(content != nullptr ? CString(content) : CString());
        // From here the text owns the child, so a later failure to attach deletes both together.
        InsertobjectHead(&text, madeContent.release());
        text.Set_x(x, true);
        text.Set_y(y, true);
        text.Set_dx(dx, true);
        text.Set_dy(dy, true);
        if (fontFamily != nullptr)
          text.Set_font_family(fontFamily, true);
        // A size of zero or less is replaced by 10: -3 becomes 10, while 12 stays 12.
        text.Set_font_size(fontSize <= 0 ? 10 : fontSize, true);
        if (fontWeight != nullptr)
          text.Set_font_weight(fontWeight, true);
        text.Set_font_style(fontStyle, true);
        text.Set_text_anchor(textAnchor, true);
        // The one setter here that gets its present mark switched off; the value is stored all the
        // same.
        text.Set_baseline_shift(baselineShift, false);
        FillElement(text, fill, fillOpacity);
        return true;
      });
}

CSvgNodeImage *CSvgHandler::CreateImage(CSvgNodeBase *parent, const char16_t *id, float x, float y,
                                        float width, float height, const char16_t *href,
                                        float xTranslate, float yTranslate, float rotation,
                                        const unsigned char *stroke, float strokeOpacity, int cap,
                                        int join, const char16_t *dashArray) {
  // Nothing is loaded or downloaded for an image that stays out of the page.
  const bool placed = parent != nullptr || m_pRootObject != nullptr;
  // The flag above repeats the choice of parent or root that CreateStyledShape makes inside. It
  // has to be worked out beforehand because the callback sees only the node, not the parent it
  // will get. If the fallback rule changes, both places must change.
  return CreateStyledShape<CSvgNodeImage>(
      parent, DEF_NODE_IMAGE, id,
      {xTranslate, yTranslate, rotation, stroke, strokeOpacity, cap, join, dashArray},
      [&](CSvgNodeImage &image) {
        image.Set_x(x, true);
        image.Set_y(y, true);
        image.Set_width(width, true);
        image.Set_height(height, true);
        // Setting the href is the step that can start loading, so it waits on the flag. A null
        // href is passed on as an empty one and does not refuse the image.
        if (placed)
          image.Set_href(href != nullptr ? href : u"");
        return true;
      });
}

CSvgNodePath *CSvgHandler::CreatePath(CSvgNodeBase *parent, const char16_t *id, const char16_t *d,
                                      int code, float xTranslate, float yTranslate, float rotation,
                                      const unsigned char *fill, float fillOpacity,
                                      const unsigned char *stroke, float strokeOpacity, int cap,
                                      int join, const char16_t *dashArray) {
  // Any code other than the path code is turned away before a node is made, so this refusal,
  // unlike those in the callbacks, does not mark the page modified.
  if (code != DEF_NODE_PATH)
    return nullptr;
  return CreateStyledShape<CSvgNodePath>(
      parent, code, id,
      {xTranslate, yTranslate, rotation, stroke, strokeOpacity, cap, join, dashArray},
      [&](CSvgNodePath &path) {
        // Null path data becomes an empty path and the node is still created, in contrast to the
        // null points of a polyline or polygon.
        path.Set_d(d != nullptr ? d : u"", true);
        FillElement(path, fill, fillOpacity);
        return true;
      });
}

// An edit box carries no pen or fill arguments, so it does not go through CreateStyledShape. It
// repeats the same steps by hand: choose the parent, make the nodes, set the box, place it and
// attach it.
CSvgNodePgEditBox *CSvgHandler::CreateEditbox(CSvgNodeBase *parent, const char16_t *id, float x,
                                              float y, float width, float height, float xTranslate,
                                              float yTranslate) {
  if (parent == nullptr)
    parent = m_pRootObject;
  std::unique_ptr<CSvgNodeBase> content(CreateSvgObjectType(DEF_NODE_SHARP_TEXT, nullptr));
  auto box = MakeElement<CSvgNodePgEditBox>(*this, DEF_NODE_PG_EDITBOX, id);
  // Both nodes are needed. If either is missing, the other is destroyed by its own pointer on
  // return.
  if (!box || !content)
    return nullptr;
  // The box takes over the content child before it is attached, so AttachCreatedElement deals with
  // the pair as one.
  InsertobjectHead(box.get(), content.release());
  box->Set_x(x);
  box->Set_y(y);
  box->Set_width(width);
  box->Set_height(height);
  // Rotation is passed as zero, which PlaceElement treats as nothing to write.
  PlaceElement(*box, xTranslate, yTranslate, 0);
  return NodeAs<CSvgNodePgEditBox>(AttachCreatedElement(parent, box.release()));
}

// Builds the trend together with its title, legend, axes and graph, which become its children
// before the trend is attached. The two unnamed integers are accepted but not used, which is why
// the stroke is set here by hand instead of through PenElement. Series are not part of this;
// AddTrendSeries appends them later.
CSvgNodePgTrend *CSvgHandler::CreateTrend(CSvgNodeBase *parent, const char16_t *id, float x,
                                          float y, float width, float height, float xTranslate,
                                          float yTranslate, float rotation,
                                          const unsigned char *fill, float fillOpacity,
                                          const unsigned char *stroke, float strokeOpacity, int,
                                          int, const char16_t *dashArray) {
  if (parent == nullptr)
    parent = m_pRootObject;
  auto trend = MakeElement<CSvgNodePgTrend>(*this, DEF_NODE_PG_TREND, id);
  if (!trend)
    return nullptr;
  PlaceElement(*trend, xTranslate, yTranslate, rotation);
  FillElement(*trend, fill, fillOpacity);
  if (stroke != nullptr)
    trend->Set_stroke(stroke[0], stroke[1], stroke[2], true);
  trend->Set_stroke_opacity(strokeOpacity, true);
  if (dashArray != nullptr)
    trend->Set_stroke_dasharray(dashArray, true);
  // The setters keep the previous size as the old size.
  trend->Set_x(x, true);
  // The title further down is centred from the trend's x and width, so the box must be set before
  // the parts are made.
  trend->Set_y(y, true);
  trend->Set_width(width, true);
  trend->Set_height(height, true);
  trend->Set_TrendComponentInit(true, true);
  // The order matters: the title has to come first, because the code below looks for it only in
  // the first child. A part that cannot be made is skipped and the rest are still added.
  for (int code : {DEF_NODE_PG_TRENDTITLE, DEF_NODE_PG_TRENDLEGEND, DEF_NODE_PG_TRENDXAXIS,
                   DEF_NODE_PG_TRENDYAXIS, DEF_NODE_PG_TRENDGRAPH})
    if (CSvgNodeBase *part = CreateSvgObjectType(code, nullptr))
      InsertObjectTail(trend.get(), part);
  // The type is checked because, if the title could not be made, the first child is the next part
  // that could.
  if (CSvgNodeBase *first = trend->GetFirstChild())
    if (first->Get_pg_type() == DEF_NODE_PG_TRENDTITLE) {
      auto *title = NodeAs<CSvgNodePgTrendTitle>(first);
      title->Set_stroke_opacity(0, true);
      // Puts the title at the horizontal middle of the trend: x 100 and width 400 give 300. The
      // trend's y plays no part, since the title's y is a fixed 10.
      title->Set_x(static_cast<float>(trend->Get_x() + trend->Get_width() / 2), false);
      title->Set_y(10, false);
    }
  return NodeAs<CSvgNodePgTrend>(AttachCreatedElement(parent, trend.release()));
}

// The fill colour and fill opacity are unnamed and ignored; a contour takes only the box, the
// placement and the pen.
CSvgNodePgTrendContour *CSvgHandler::CreateTrendContour(CSvgNodeBase *parent, const char16_t *id,
                                                        float x, float y, float width, float height,
                                                        float xTranslate, float yTranslate,
                                                        float rotation, const unsigned char *,
                                                        float, const unsigned char *stroke,
                                                        float strokeOpacity, int cap, int join,
                                                        const char16_t *dashArray) {
  return CreateStyledShape<CSvgNodePgTrendContour>(
      parent, DEF_NODE_PG_CONTOUR, id,
      {xTranslate, yTranslate, rotation, stroke, strokeOpacity, cap, join, dashArray},
      [&](CSvgNodePgTrendContour &contour) {
        contour.Set_x(x);
        contour.Set_y(y);
        contour.Set_width(width);
        contour.Set_height(height);
        // Every system this library runs on draws true contours.
        contour.Set_DrawType(u"contour");
        return true;
      });
}

// Creates a reference to a symbol and brings it to life on the page. It does not use
// AttachCreatedElement, because the symbol content has to be built between inserting the node and
// registering it. Null is returned only when the node, the parent or the href is missing; an
// unknown symbol still leaves the use on the page.
CSvgNodeUse *CSvgHandler::CreateUse(CSvgNodeBase *parent, const char16_t *id, float x, float y,
                                    const char16_t *href, const char16_t *typeText,
                                    float xTranslate, float yTranslate, float rotation) {
  if (parent == nullptr)
    parent = m_pRootObject;
  auto use = MakeElement<CSvgNodeUse>(*this, DEF_NODE_USE, id);
  // All refusals come before the node enters the tree, so its owning pointer can still destroy it.
  if (!use || parent == nullptr || href == nullptr)
    return nullptr;
  use->Set_x(x, true);
  use->Set_y(y, true);
  const CString reference(href);
  // Makes sure the reference starts with a hash sign: "pump" becomes "#pump", and "#pump" is kept
  // as it is.
  use->Set_href(reference.Left(1) == u"#" ? reference : CString(u"#") + reference);
  use->Set_type(typeText != nullptr ? typeText : u"");
  PlaceElement(*use, xTranslate, yTranslate, rotation);
  // The tree owns the node from the insertion on; this plain pointer serves the remaining steps.
  CSvgNodeUse *placed = use.release();
  InsertObjectTail(parent, placed);
  // A failure only shows a notice. The steps below run anyway, which is why the symbol child is
  // tested for null before it is used.
  if (!CreateDynamicSymbol(placed, true, true)) {
    CString message;
    message.Format(u"The Symbol (%s) not found.", placed->Get_href());
    ShowNotice(message);
  }
  CSvgNodeSymbol *symbol = placed->GetSymbolChild();
  // The structure is refreshed only in picture files, for uses whose type is not "hmi" and whose
  // symbol has a structure item. The symbol's pin variables are updated before the use's own
  // object ids and types.
  if (m_nSvgFileType == ProjectFileKind::Picture &&
      std::u16string_view(placed->Get_type()) != u"hmi" && symbol != nullptr &&
      symbol->GetStructItem() != nullptr) {
    symbol->UpdatePinInterfaceVariable();
    placed->UpdateQmrObjectIdAndType();
  }
  // Registration, initialisation, functions and scripts come last, when the symbol child, if
  // found, is already in place.
  AddMapList(placed);
  InitSvgObject(placed, placed);
  AddFunctionListWithChild(placed);
  RegisterScriptWithChild(placed);
  return placed;
}

// Puts a pin node under the parent and a circle under the pin, and returns the pin. Only the
// centre, the translation and the rotation are taken from the caller; the unnamed arguments are
// ignored and the look is fixed here.
CSvgNodeBase *CSvgHandler::CreatePinAndGraphic(CSvgNodeBase *parent, float cx, float cy, float,
                                               float, float xTranslate, float yTranslate,
                                               float rotation, const unsigned char *, float,
                                               const unsigned char *, float, int, int,
                                               const char16_t *) {
  if (parent == nullptr)
    parent = m_pRootObject;
  SetModify(true);
  std::unique_ptr<CSvgNodeBase> madePin(CreateSvgObjectType(DEF_NODE_PG_PIN, nullptr));
  auto *pin = dynamic_cast<CSvgNodePgPin *>(madePin.get());
  auto circle = MakeElement<CSvgNodeEllipse>(*this, DEF_NODE_CIRCLE, nullptr);
  // If any of the three is missing, the pin and the circle are still owned locally and are
  // destroyed on return.
  if (pin == nullptr || !circle || parent == nullptr)
    return nullptr;
  constexpr unsigned char kPinFill[3] = {0, 176, 80};
  constexpr unsigned char kPinStroke[3] = {200, 0, 0};
  // The fixed look is a green disc of radius 5 with a dashed red outline of width 1.
  circle->Set_r(5, true);
  circle->Set_cx(cx, true);
  circle->Set_cy(cy, true);
  FillElement(*circle, kPinFill, 1);
  circle->Set_stroke(kPinStroke[0], kPinStroke[1], kPinStroke[2], true);
  circle->Set_stroke_opacity(1, true);
  circle->Set_stroke_width(1, true);
  circle->Set_stroke_dasharray(u"1,1,1", true);
  // The placement goes on the circle, not on the pin, so the pin node itself carries no
  // translation or rotation.
  PlaceElement(*circle, xTranslate, yTranslate, rotation);
  InsertObjectTail(pin, circle.release());
  InsertObjectTail(parent, madePin.release());
  // The variable is created once the pin has its place in the tree, and before the pin is entered
  // in the maps.
  pin->CreateVariable();
  AddMapList(pin);
  return pin;
}

// Starts a connection from an object, a pin or both. The link node becomes a child of the drawn
// polyline, the reverse of a pin and its circle, and the polyline is what the caller gets back.
// UpdateLinkAndLine later completes the other end from that line.
CSvgNodePoly *CSvgHandler::CreateLinkAndLine(CSvgNodeBase *parent, const char16_t *points,
                                             float xTranslate, float yTranslate, float rotation,
                                             CSvgNodeBase *fromObject, CSvgNodePgPin *fromPin,
                                             const char16_t *libraryName,
                                             const char16_t *linkClass) {
  if (parent == nullptr)
    parent = m_pRootObject;
  SetModify(true);
  std::unique_ptr<CSvgNodeBase> madeLink(CreateSvgObjectType(DEF_NODE_PG_LINK, nullptr));
  auto *link = dynamic_cast<CSvgNodePgLink *>(madeLink.get());
  auto line = MakeElement<CSvgNodePoly>(*this, DEF_NODE_POLYLINE, nullptr);
  // Nothing is bound for a link that could not stay.
  if (link == nullptr || !line || parent == nullptr || points == nullptr ||
      (fromPin == nullptr && fromObject == nullptr))
    return nullptr;
  const CString library(libraryName);
  link->Set_type(library);

  CString className(linkClass);
  // The class is optional: with an empty name the link gets no structure and the lookup is
  // skipped.
  if (!className.IsEmpty()) {
    // Drops one leading hash sign, so "#pipe" is looked up as "pipe".
    if (className.Left(1) == u"#")
      className = className.Mid(1);
    CSvgNodeBase *found =
        m_pLogicClass != nullptr ? m_pLogicClass->FindSymbolForPage(className, library) : nullptr;
    // A node found under that name counts only if it is a symbol; anything else is treated like a
    // failed lookup.
    auto *symbol = found != nullptr && found->Get_pg_type() == DEF_NODE_SYMBOL
                       ? NodeAs<CSvgNodeSymbol>(found)
                       : nullptr;
    if (symbol == nullptr) {
      if (m_pProject != nullptr) {
        CString message;
        message.Format(u"error : %s - Failed to retrieve the defined link object.", className);
        ReportTo(m_pProject, message, CString());
      }
      // This is the last refusal. It happens before any object or pin has been told of the link,
      // so dropping both nodes leaves no reference behind.
      return nullptr;
    }
    link->Set_struct(symbol->Get_struct());
    if (m_nSvgFileType == ProjectFileKind::Picture && library != u"hmi" &&
        link->GetStructItem() != nullptr)
      link->UpdateQmrObjectIdAndType(CString(link->Get_id()));
  }

  // May store null, when only a pin was given.
  link->SetFromObject(fromObject);
  if (fromPin != nullptr) {
    // The object's id takes precedence. The pin's own id stands in only when there is no object,
    // and the pin itself is recorded through its variable on the next line.
    link->Set_from_id(fromObject != nullptr ? fromObject->Get_id() : fromPin->Get_id());
    link->Set_param_from(fromPin->Get_variable());
    link->SetFromPin(fromPin);
    // The pin is handed a plain pointer to the link. The link must therefore survive from here on,
    // and no return with null follows.
    fromPin->AddLinkObject(link);
    if (fromObject != nullptr && fromObject->Get_pg_type() == DEF_NODE_USE)
      link->SetFromQmrObject(NodeAs<CSvgNodeUse>(fromObject)->GetSymbolStructValue());
    link->SetFromQmrParam(fromPin->GetValuePointer(), fromPin->GetVariableType());
  } else {
    // The object cannot be null here, because the guard above refused the case with neither pin
    // nor object.
    link->Set_from_id(fromObject->Get_id());
    if (fromObject->Get_pg_type() == DEF_NODE_USE) {
      auto *use = NodeAs<CSvgNodeUse>(fromObject);
      // A use whose symbol was not found has no symbol child. The link then keeps the object and
      // its id, but is not registered with the use and gets no structure value.
      if (use->GetSymbolChild() != nullptr) {
        use->AddLinkObject(link);
        link->SetFromQmrObject(use->GetSymbolStructValue());
      }
    } else if (fromObject->Get_pg_type() == DEF_NODE_PG_LINK) {
      // A link can itself be the source of another link; its structure pointer then takes the
      // place of a use's symbol value.
      auto *fromLink = NodeAs<CSvgNodePgLink>(fromObject);
      fromLink->AddLinkObject(link);
      link->SetFromQmrObject(fromLink->GetStructPointer());
    }
  }

  CSvgNodePoly *placed = line.release();
  // The link must be the line's first child, since UpdateLinkAndLine looks for it only there.
  InsertObjectTail(placed, madeLink.release());
  placed->Set_points(points, true);
  PlaceElement(*placed, xTranslate, yTranslate, rotation);
  // The line is always solid black at full opacity; the caller has no say in its colour.
  placed->Set_stroke(0, 0, 0, true);
  placed->Set_stroke_opacity(1, true);
  InsertObjectTail(parent, placed);
  // Runs after the source is bound, the points are set and the line is in the tree.
  link->UpdateLinkFrom();
  AddMapList(placed);
  return placed;
}

// Binds the far end of a connection made by CreateLinkAndLine. An object alone is bound as a
// whole; a pin is bound only together with a use. Other combinations, such as a pin without an
// object, bind nothing, but the link is still refreshed, the page marked modified and true
// returned. False means the line was not a polyline with a link as its first child.
bool CSvgHandler::UpdateLinkAndLine(CSvgNodeBase *line, CSvgNodeBase *toObject,
                                    CSvgNodePgPin *toPin) {
  if (line == nullptr || line->Get_pg_type() != DEF_NODE_POLYLINE)
    return false;
  CSvgNodeBase *first = line->GetFirstChild();
  if (first == nullptr || first->Get_pg_type() != DEF_NODE_PG_LINK)
    return false;
  auto *link = NodeAs<CSvgNodePgLink>(first);
  // No pin: the object itself is the target, and it also keeps a reference to the link when it is
  // a use or another link.
  if (toPin == nullptr && toObject != nullptr) {
    link->SetToObject(toObject);
    link->Set_to_id(toObject->Get_id());
    if (toObject->Get_pg_type() == DEF_NODE_USE) {
      auto *use = NodeAs<CSvgNodeUse>(toObject);
      use->AddLinkObject(link);
      link->SetToQmrObject(use->GetSymbolStructValue());
    } else if (toObject->Get_pg_type() == DEF_NODE_PG_LINK) {
      auto *target = NodeAs<CSvgNodePgLink>(toObject);
      target->AddLinkObject(link);
      link->SetToQmrObject(target->GetStructPointer());
    }
  } else if (toPin != nullptr && toObject != nullptr && toObject->Get_pg_type() == DEF_NODE_USE) {
    auto *use = NodeAs<CSvgNodeUse>(toObject);
    link->SetToObject(toObject);
    // The target id is that of the use, not of the pin. The pin is identified by its variable,
    // stored as the target parameter, and it is the pin, not the use, that registers the link.
    link->Set_to_id(toObject->Get_id());
    link->Set_param_to(toPin->Get_variable());
    link->SetToPin(toPin);
    toPin->AddLinkObject(link);
    link->SetToQmrObject(use->GetSymbolStructValue());
    link->SetToQmrParam(toPin->GetValuePointer(), toPin->GetVariableType());
  }
  link->UpdateLinkTo();
  SetModify(true);
  return true;
}

// Appends a series to the trend and picks its colour from the number of series already there. The
// page is marked modified even when the series node cannot be made; a null trend changes nothing.
CSvgNodePgTrendSeries *CSvgHandler::AddTrendSeries(CSvgNodePgTrend *trend,
                                                   const char16_t *seriesId) {
  if (trend == nullptr)
    return nullptr;
  std::unique_ptr<CSvgNodeBase> made(CreateSvgObjectType(DEF_NODE_PG_TRENDSERIES, nullptr));
  auto *series = dynamic_cast<CSvgNodePgTrendSeries *>(made.get());
  SetModify(true);
  if (series == nullptr)
    return nullptr;
  series->Set_id(seriesId != nullptr ? seriesId : u"");
  // Counts series only, so the title, legend, axes and graph do not shift the colours. The new
  // node is not inserted yet, so the first series gets index 0, which is red.
  int count = 0;
  for (CSvgNodeBase *child = trend->GetFirstChild(); child; child = child->GetNextSibling())
    if (child->Get_pg_type() == DEF_NODE_PG_TRENDSERIES)
      ++count;
  static constexpr unsigned char kSeriesColours[10][3] = {
      {255, 0, 0},   {0, 0, 255},   {0, 255, 0}, {0, 255, 255}, {128, 128, 255},
      {255, 0, 255}, {128, 0, 128}, {0, 128, 0}, {0, 0, 0},     {128, 128, 128}};
  unsigned char colour[3];
  // The index is the current count, not a running number. With red, blue and green present,
  // deleting red leaves two, so the next series gets index 2 and is green again. From the eleventh
  // series on, the colour is random.
  if (count < 10) {
    std::copy_n(kSeriesColours[count], 3, colour);
  } else {
    // Blue, green and red, in this order, from the low bytes of three random numbers.
    for (int part = 2; part >= 0; --part)
      colour[part] = static_cast<unsigned char>(std::rand() & 0xFF);
  }
  series->Set_stroke(colour[0], colour[1], colour[2], true);
  // The trend now owns the node, so the pointer returned below stays usable only as long as the
  // trend keeps the series.
  InsertObjectTail(trend, made.release());
  return series;
}

// Deletes the first series with this id and passes on the result of the deletion. If several share
// the id, the others stay. False also covers a null argument and an id that is not found.
bool CSvgHandler::DeleteTrendSeries(CSvgNodePgTrend *trend, const char16_t *seriesId) {
  if (trend == nullptr || seriesId == nullptr)
    return false;
  const std::u16string_view id(seriesId);
  // The loop must end with the deletion, because stepping on would read the sibling pointer of a
  // node that is gone.
  for (CSvgNodeBase *child = trend->GetFirstChild(); child; child = child->GetNextSibling())
    if (child->Get_pg_type() == DEF_NODE_PG_TRENDSERIES && id == child->Get_id())
      return DeleteObjectWithChild(child);
  return false;
}
