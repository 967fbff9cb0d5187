/*
 * Works out where the markers of a shape stand, how they are turned and how their content is
 * mapped there. The outline is replayed into a throwaway cairo context and split into subpaths,
 * whose segments give each vertex its point and angle; one such vertex, the marker's kept
 * attributes and the stroke width then give the matrices and the clip. The remaining functions
 * find the referred element: the id out of a url(), the element by id and name, and a value set on
 * a node or its nearest ancestor.
 */
#include "sdk/render2d/SvgMarkers.h"

#include "platform/StringNumber.h"
#include "platform/gfx/Geometry.h"
#include "sdk/svg/SvgForeignValues.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeSvg.h"
#include "sdk/svg/SvgNodeType.h"

#include <cairo.h>

#include <cmath>
#include <initializer_list>
#include <numbers>

namespace gfx = qm::gfx;

namespace {

// A vector of any length, since only its angle is used. Zero means that there is no direction,
// which callers must test first: Degrees gives 0 for it, the same as for pointing right.
struct Direction {
  double x = 0, y = 0;
  bool Zero() const { return x == 0 && y == 0; }
  double Degrees() const { return std::atan2(y, x) * 180 / std::numbers::pi; }
};

// A segment of the outline with the ways it leaves its start and reaches its end.
struct Segment {
  gfx::Point2F from, to;
  Direction out, in;
};

Direction Between(gfx::Point2F a, gfx::Point2F b) {
  return {double(b.x) - a.x, double(b.y) - a.y};
}

// The first of the directions that is not zero; zero when all are.
Direction FirstOf(std::initializer_list<Direction> directions) {
  for (const Direction &d : directions)
    if (!d.Zero())
      return d;
  return {};
}

// The mean of two angles is taken the short way round: 170 in and -170 out differ by 340, so -170
// becomes 190 and the mean is 180; without that step it would be 0, pointing backwards. Where one
// way is zero the other decides alone.
double Bisector(Direction in, Direction out) {
  if (in.Zero())
    return out.Degrees();
  if (out.Zero())
    return in.Degrees();
  double a = in.Degrees(), b = out.Degrees();
  if (b - a > 180)
    b -= 360;
  else if (a - b > 180)
    b += 360;
  return (a + b) / 2;
}

// The start is kept apart from the segments because a close has to draw back to it.
struct Subpath {
  std::vector<Segment> segments;
  gfx::Point2F start;
  bool closed = false;
};

std::vector<Subpath> Subpaths(const gfx::Geometry &geometry) {
  std::vector<Subpath> subpaths;
  // Nothing is drawn on this surface; cairo just needs one to give a context that can hold a path.
  cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t *cr = cairo_create(surface);
  if (geometry.AppendPath(cr, false) == gfx::Result::Ok) {
    cairo_path_t *path = cairo_copy_path(cr);
    gfx::Point2F at{};
    // An element's length counts its header as well, so adding it lands on the next header, and
    // the element's points begin at index 1.
    for (int i = 0; path->status == CAIRO_STATUS_SUCCESS && i < path->num_data;
         i += path->data[i].header.length) {
      const cairo_path_data_t *data = &path->data[i];
      const auto point = [&](int k) {
        return gfx::Point2F{float(data[k].point.x), float(data[k].point.y)};
      };
      switch (data->header.type) {
      case CAIRO_PATH_MOVE_TO:
        // A move after a move, or the one cairo adds after a close, only moves the start.
        at = point(1);
        if (subpaths.empty() || !subpaths.back().segments.empty())
          subpaths.push_back({{}, at, false});
        else
          subpaths.back().start = at;
        break;
      case CAIRO_PATH_LINE_TO: {
        if (subpaths.empty())
          subpaths.push_back({{}, at, false});
        const Direction d = Between(at, point(1));
        subpaths.back().segments.push_back({at, point(1), d, d});
        at = point(1);
        break;
      }
      case CAIRO_PATH_CURVE_TO: {
        if (subpaths.empty())
          subpaths.push_back({{}, at, false});
        const gfx::Point2F c1 = point(1), c2 = point(2), end = point(3);
        // A control point lying on its end gives no direction there, so the next point along the
        // curve is tried: with c1 on the start, the curve leaves towards c2.
        subpaths.back().segments.push_back(
            {at, end, FirstOf({Between(at, c1), Between(at, c2), Between(at, end)}),
             FirstOf({Between(c2, end), Between(c1, end), Between(at, end)})});
        at = end;
        break;
      }
      case CAIRO_PATH_CLOSE_PATH:
        if (subpaths.empty())
          break;
        {
          Subpath &s = subpaths.back();
          const Direction d = Between(at, s.start);
          // The closing line is added even when the outline is already back at its start. It then
          // has no length and zero directions, which OutOf and InTo pass over.
          s.segments.push_back({at, s.start, d, d});
          s.closed = true;
          at = s.start;
        }
        break;
      }
    }
    cairo_path_destroy(path);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  // Moves that no segment follows draw nothing, and stand for no vertex.
  std::erase_if(subpaths, [](const Subpath &s) { return s.segments.empty(); });
  return subpaths;
}

// The way the outline leaves segment i of s, the segments of no length passed over.
Direction OutOf(const Subpath &s, std::size_t i) {
  for (; i < s.segments.size(); ++i)
    if (!s.segments[i].out.Zero())
      return s.segments[i].out;
  return {};
}

// The counterpart of OutOf, looking back from segment i to the first one. The index is unsigned,
// so the loop tests before it decrements and still visits 0.
Direction InTo(const Subpath &s, std::size_t i) {
  for (std::size_t k = i + 1; k-- > 0;)
    if (!s.segments[k].in.Zero())
      return s.segments[k].in;
  return {};
}

double LengthOf(const CSvgNodeBase &node, std::u16string_view name, double initial) {
  const CString *text = node.FindKeptAttribute(name);
  if (text == nullptr)
    return initial;
  return ForeignLength(*text, 16).value_or(qm::ReadDouble(*text));
}

// An angle with CSS's units (deg, the default, grad, rad, turn) in degrees.
double AngleDegrees(const CString &text) {
  CString number = text;
  number.Trim();
  const std::u16string_view view = number.View();
  const double value = qm::ReadDouble(number);
  // This has to come before rad, as a value in grad ends with those letters too: 100grad is 90
  // degrees.
  if (view.ends_with(u"grad"))
    return value * 0.9;
  if (view.ends_with(u"rad"))
    return value * 180 / std::numbers::pi;
  if (view.ends_with(u"turn"))
    return value * 360;
  return value;
}

} // namespace

// An open outline from 0,0 over 10,0 to 10,10 gives three vertices with the angles 0, 45 and 90.
// In a closed subpath the first and last vertex share a point and the bisector of the last and
// first segments.
std::vector<MarkerVertex> MarkerVertices(const gfx::Geometry &geometry) {
  std::vector<MarkerVertex> vertices;
  const std::vector<Subpath> subpaths = Subpaths(geometry);
  for (const Subpath &s : subpaths) {
    // Subpaths leaves out those without segments, so the last index here cannot wrap below zero.
    const Direction first = OutOf(s, 0), last = InTo(s, s.segments.size() - 1);
    const double ends = s.closed ? Bisector(last, first) : first.Degrees();
    vertices.push_back({s.start, ends, MarkerPosition::Mid});
    for (std::size_t i = 0; i + 1 < s.segments.size(); ++i)
      vertices.push_back(
          {s.segments[i].to, Bisector(InTo(s, i), OutOf(s, i + 1)), MarkerPosition::Mid});
    vertices.push_back(
        {s.segments.back().to, s.closed ? ends : last.Degrees(), MarkerPosition::Mid});
  }
  if (!vertices.empty()) {
    // Start and end belong to the whole outline, not to each subpath: where a second subpath
    // begins, the vertices on both sides stay Mid.
    vertices.front().position = MarkerPosition::Start;
    vertices.back().position = MarkerPosition::End;
  }
  return vertices;
}

std::optional<MarkerPlacement> PlaceMarker(const CSvgNodeBase &marker, const MarkerVertex &vertex,
                                           double strokeWidth) {
  const double width = LengthOf(marker, u"markerWidth", 3);
  const double height = LengthOf(marker, u"markerHeight", 3);
  if (!(width > 0 && height > 0))
    return std::nullopt;
  // From the content onto the marker's viewport.
  gfx::Matrix3x2 toViewport;
  if (const CString *viewBox = marker.FindKeptAttribute(u"viewBox")) {
    const CString *aspect = marker.FindKeptAttribute(u"preserveAspectRatio");
    toViewport = CSvgNodeSvg::ViewBoxMapping(*viewBox, aspect != nullptr ? *aspect : CString(),
                                             width, height);
    // An identity may also be a true mapping, such as 0 0 3 3 onto 3 by 3, so the numbers are read
    // again here. Drawing stops only when all four are there and the width or height is not
    // positive.
    if (toViewport.IsIdentity()) {
      // A viewBox that is not four numbers is none; one of no size draws nothing.
      double box[4] = {};
      int pos = 0, read = 0;
      for (double &number : box) {
        const CString token = viewBox->Tokenize(u", \t\r\n", pos);
        if (pos < 0)
          break;
        number = qm::ReadDouble(token);
        ++read;
      }
      if (read == 4 && !(box[2] > 0 && box[3] > 0))
        return std::nullopt;
    }
  }
  // The reference point is given in content units but used in the viewport's: with a viewBox of 0
  // 0 10 10 on a marker 3 by 3, refX 5 becomes 1.5.
  const gfx::Point2F ref = toViewport.TransformPoint(
      {float(LengthOf(marker, u"refX", 0)), float(LengthOf(marker, u"refY", 0))});
  double angle = 0;
  if (const CString *orient = marker.FindKeptAttribute(u"orient")) {
    if (*orient == u"auto")
      angle = vertex.angle;
    else if (*orient == u"auto-start-reverse")
      angle = vertex.position == MarkerPosition::Start ? vertex.angle + 180 : vertex.angle;
    else
      angle = AngleDegrees(*orient);
  }
  const CString *units = marker.FindKeptAttribute(u"markerUnits");
  const float scale = units != nullptr && *units == u"userSpaceOnUse" ? 1.0f : float(strokeWidth);
  MarkerPlacement placed;
  // The factors apply from left to right. The reference point goes to the origin first, so that
  // scaling and turning leave it there and the last step puts it exactly on the vertex.
  placed.toUser = gfx::Matrix3x2::Translation(-ref.x, -ref.y) *
                  gfx::Matrix3x2::Scale(scale, scale) * gfx::Matrix3x2::Rotation(float(angle)) *
                  gfx::Matrix3x2::Translation(vertex.at.x, vertex.at.y);
  placed.content = toViewport * placed.toUser;
  placed.viewport = {0, 0, float(width), float(height)};
  const CString *overflow = marker.FindKeptAttribute(u"overflow");
  // Content is clipped unless overflow asks otherwise; a value such as visible lets it reach past
  // the viewport.
  placed.clipped = overflow == nullptr || *overflow == u"hidden" || *overflow == u"scroll";
  return placed;
}

bool DrawsWhereReferred(CSvgNodeBase *node) {
  if (node->Get_pg_type() != DEF_NODE_UNKNOWN)
    return false;
  const std::u16string_view name = node->Get_pg_nodename();
  return name == u"marker" || name == u"mask" || name == u"pattern";
}

// Takes what stands between the # and the closing bracket, so url('#a') first gives a' and the
// trim then removes the quote. A # that comes only after the bracket does not count, and the
// result is empty.
CString ReferencedUrlId(const CString &value) {
  const std::u16string_view text = value.View();
  const std::size_t open = text.find(u"url(");
  if (open == std::u16string_view::npos)
    return {};
  const std::size_t hash = text.find(u'#', open);
  const std::size_t close = text.find(u')', open);
  if (hash == std::u16string_view::npos || close == std::u16string_view::npos || hash > close)
    return {};
  CString id(std::u16string(text.substr(hash + 1, close - hash - 1)).c_str());
  id.Trim();
  id.Trim(u"'\"");
  return id;
}

// Searches depth first in document order and never tests root itself. Of several elements with the
// same id, the first with the wanted name is found; one with another name does not stop the
// search.
CSvgNodeBase *FindElementById(CSvgNodeBase *root, std::u16string_view element, const CString &id) {
  for (CSvgNodeBase *child = root != nullptr ? root->GetFirstChild() : nullptr; child != nullptr;
       child = child->GetNextSibling()) {
    if (id == child->Get_id() && element == child->Get_pg_nodename())
      return child;
    if (CSvgNodeBase *found = FindElementById(child, element, id))
      return found;
  }
  return nullptr;
}

// The node's own value comes before those of its ancestors, and the nearest ancestor that has one
// wins.
const CString *InheritedKeptValue(const CSvgNodeBase *node, std::u16string_view name) {
  for (; node != nullptr; node = node->GetParent())
    if (const CString *value = node->FindKeptAttribute(name))
      return value;
  return nullptr;
}
