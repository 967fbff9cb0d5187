#include "sdk/render2d/PathRewrite.h"

#include "platform/StringNumber.h"
#include "platform/Utf.h"
#include "sdk/core/Geometry.h"

#include <charconv>
#include <cmath>
#include <numbers>
#include <string_view>

using qm::gfx::ArcSize;
using qm::gfx::Point2F;
using qm::gfx::SweepDirection;

namespace {

constexpr double kPi = std::numbers::pi;

char16_t Upper(char16_t c) {
  return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c;
}

int KindOfLetter(char16_t upper) {
  switch (upper) {
  case u'M':
    return kPathMove;
  case u'L':
    return kPathLine;
  case u'H':
    return kPathHorizontal;
  case u'V':
    return kPathVertical;
  case u'C':
    return kPathCubic;
  case u'S':
    return kPathSmoothCubic;
  case u'Q':
    return kPathQuadratic;
  case u'T':
    return kPathSmoothQuadratic;
  case u'A':
    return kPathArc;
  default:
    return 0;
  }
}

// Direction of a vector in [0, 2pi); a vertical one is pi/2 downwards (y >= 0), 3pi/2 upwards.
double Direction(double ux, double uy) {
  if (ux == 0)
    return uy >= 0 ? kPi / 2 : 3 * kPi / 2;
  double a = std::atan(uy / ux);
  if (ux < 0)
    a += kPi;
  else if (uy < 0)
    a += 2 * kPi;
  return a;
}

Point2F Sub(Point2F a, Point2F b) {
  return {a.x - b.x, a.y - b.y};
}

float SquaredLength(Point2F v) {
  return v.x * v.x + v.y * v.y;
}

// The shortest fixed-point text that reads back as v (a float or a double).
std::string ShortestFixed(auto v) {
  char digits[400];
  const std::to_chars_result written =
      std::to_chars(digits, digits + sizeof digits, v, std::chars_format::fixed);
  return std::string(digits, written.ptr);
}

// Appends the number with two decimals, or with as many as it takes to read back as the same
// float, so that a rewritten text read and rewritten again stays the same; false when it is
// not finite.
bool AppendNumber(CString &text, float v) {
  if (!std::isfinite(v))
    return false;
  CString two;
  two.Format(u"%0.2f", double(v));
  if (float(qm::ReadDouble(two)) == v) {
    text += two;
    return true;
  }
  text += CString(qm::Utf8ToUtf16(ShortestFixed(v)));
  return true;
}

// Appends "x,y" as AppendNumber writes each; false when a number is not finite.
bool AppendPoint(CString &text, Point2F p) {
  if (!std::isfinite(p.x) || !std::isfinite(p.y))
    return false;
  AppendNumber(text, p.x);
  text += u',';
  AppendNumber(text, p.y);
  return true;
}

// The current point as the path reader keeps it: in double, the sum of the numbers it read.
struct ReadPoint {
  double x = 0, y = 0;
};

// Appends a coordinate that the reader, adding it to origin, takes to the float target: as
// AppendNumber writes the difference when that lands there, else as the shortest double text
// of the difference. Far from the origin a float difference can miss the target by a float
// step, and a rewrite read and rewritten again would then move the point. A target that no
// difference reaches (a tiny number next to a huge origin) is written as the point it does
// reach is, so that the next rewrite writes the same text. `read` is the sum the reader will
// make; false when the target is not finite.
bool AppendCoordinate(CString &text, float target, double origin, double &read) {
  if (!std::isfinite(target))
    return false;
  std::string candidate;
  for (int pass = 0; pass < 2; ++pass) {
    const double offset = double(target) - origin;
    const auto lands = [&](const std::string &written) {
      candidate = written;
      read = origin + qm::ReadDouble(CString(qm::Utf8ToUtf16(written)));
      // A negative zero counts apart: a sum with zero reads it back as zero.
      return float(read) == target && std::signbit(float(read)) == std::signbit(target);
    };
    CString two;
    two.Format(u"%0.2f", offset);
    if ((float(qm::ReadDouble(two)) == float(offset) && lands(qm::ToUtf8(two))) ||
        lands(ShortestFixed(float(offset))) || lands(ShortestFixed(offset)) ||
        !std::isfinite(float(read)))
      break;
    target = float(read);
  }
  text += CString(qm::Utf8ToUtf16(candidate));
  return true;
}

// Appends "x,y" as AppendCoordinate writes each, and sets `read` to the point the reader finds.
bool AppendPointFrom(CString &text, Point2F target, ReadPoint origin, ReadPoint &read) {
  if (!std::isfinite(target.x) || !std::isfinite(target.y))
    return false;
  AppendCoordinate(text, target.x, origin.x, read.x);
  text += u',';
  AppendCoordinate(text, target.y, origin.y, read.y);
  return true;
}

// The point through the map; the point itself without one.
Point2F Mapped(const PathPointMap &map, Point2F p) {
  return map ? map(p) : p;
}

// The arguments of an arc record: its radii back through the linear part of the map, its
// rotation, its flags and its end point, read from origin into end. False when a value has
// no text that reads back.
bool AppendArcArguments(CString &text, const PathSegment &record, const PathPointMap &mapBack,
                        ReadPoint origin, ReadPoint &end) {
  Point2F radii{record.arc.size.width, record.arc.size.height};
  if (mapBack) {
    const Point2F o = mapBack({0, 0}), r = mapBack(radii);
    radii = {std::fabs(r.x - o.x), std::fabs(r.y - o.y)};
  }
  bool ok = AppendPoint(text, radii);
  text += u' ';
  // A whole rotation is written as an integer, any other as AppendNumber writes it.
  const float rotation = record.arc.rotationAngle;
  if (!std::isfinite(rotation))
    ok = false;
  else if (rotation == std::trunc(rotation) && std::fabs(rotation) < 2e9f)
    text.AppendFormat(u"%d", int(rotation));
  else
    AppendNumber(text, rotation);
  text.AppendFormat(u" %d,%d ", record.arc.arcSize == ArcSize::Large ? 1 : 0,
                    record.arc.sweepDirection == SweepDirection::Clockwise ? 1 : 0);
  return AppendPointFrom(text, Mapped(mapBack, record.arc.point), origin, end) && ok;
}

// The argument text of one record, its points back through the map and relative to origin;
// end is the point the reader reaches after it. False when some value has no text that reads
// back, or for a kind without arguments.
bool RecordText(const PathSegment &record, const PathPointMap &mapBack, ReadPoint origin,
                CString &text, ReadPoint &end) {
  ReadPoint control;
  const auto point = [&](Point2F p, ReadPoint &read) {
    return AppendPointFrom(text, Mapped(mapBack, p), origin, read);
  };
  bool ok = true;
  switch (record.kind) {
  case kPathMove:
  case kPathLine:
    return point(record.end, end);
  case kPathHorizontal:
    return AppendCoordinate(text, Mapped(mapBack, record.end).x, origin.x, end.x);
  case kPathVertical:
    return AppendCoordinate(text, Mapped(mapBack, record.end).y, origin.y, end.y);
  case kPathCubic:
    ok = point(record.cubic.point1, control);
    text += u' ';
    ok = point(record.cubic.point2, control) && ok;
    text += u' ';
    ok = point(record.cubic.point3, end) && ok;
    text += u' ';
    return ok;
  case kPathSmoothCubic:
    ok = point(record.cubic.point2, control);
    text += u' ';
    ok = point(record.cubic.point3, end) && ok;
    text += u' ';
    return ok;
  case kPathQuadratic:
    ok = point(record.quad.point1, control);
    text += u' ';
    return point(record.quad.point2, end) && ok;
  case kPathSmoothQuadratic:
    return point(record.quad.point2, end);
  case kPathArc:
    return AppendArcArguments(text, record, mapBack, origin, end);
  default:
    return false;
  }
}

// The commands' letters and texts, then the tail, each after a blank but the first.
CString JoinCommands(const std::vector<PathCommand> &commands, const CString &tail) {
  CString out;
  for (const PathCommand &command : commands) {
    if (!out.IsEmpty())
      out += u' ';
    out += command.letter;
    out += command.text;
  }
  if (!tail.IsEmpty()) {
    if (!out.IsEmpty())
      out += u' ';
    out += tail;
  }
  return out;
}

} // namespace

void ScalePathSegments(std::vector<PathSegment> &saved, std::vector<PathSegment> &live,
                       const PathScaling &scaling) {
  if (saved.empty())
    return;
  if (live.size() != saved.size())
    live = saved;
  const auto map = [&scaling](Point2F p) { return scaling.point ? scaling.point(p) : p; };
  Point2F current{};
  Point2F control{};
  Point2F figureStart{};
  Point2F savedCurrent{};
  int previous = 0;
  for (std::size_t i = 0; i < saved.size(); ++i) {
    const PathSegment &from = saved[i];
    // A record that starts elsewhere than its predecessor ended follows a close, which took
    // the current point back to the figure's start.
    if (i > 0 && from.kind != kPathMove &&
        (from.start.x != savedCurrent.x || from.start.y != savedCurrent.y))
      current = figureStart;
    PathSegment to = from;
    to.start = current;
    switch (from.kind) {
    case kPathMove:
    case kPathLine:
      to.end = map(from.end);
      current = to.end;
      break;
    case kPathHorizontal:
      to.end = {map(from.end).x, current.y};
      if (scaling.ancestorSpace)
        to.kind = kPathLine;
      current.x = to.end.x;
      break;
    case kPathVertical:
      to.end = {current.x, map(from.end).y};
      if (scaling.ancestorSpace)
        to.kind = kPathLine;
      current.y = to.end.y;
      break;
    case kPathCubic:
      to.cubic = {map(from.cubic.point1), map(from.cubic.point2), map(from.cubic.point3)};
      control = to.cubic.point2;
      current = to.cubic.point3;
      break;
    case kPathSmoothCubic: {
      const bool reflect = previous == kPathCubic || previous == kPathSmoothCubic;
      to.cubic.point1 =
          reflect ? Point2F{2 * current.x - control.x, 2 * current.y - control.y} : current;
      to.cubic.point2 = map(from.cubic.point2);
      to.cubic.point3 = map(from.cubic.point3);
      control = to.cubic.point2;
      current = to.cubic.point3;
      break;
    }
    case kPathQuadratic:
    case kPathSmoothQuadratic:
      to.quad = {map(from.quad.point1), map(from.quad.point2)};
      current = to.quad.point2;
      break;
    case kPathArc:
      to.arc.point = map(from.arc.point);
      to.arc.size = {from.arc.size.width * scaling.radii.x, from.arc.size.height * scaling.radii.y};
      if (scaling.arcCentre)
        to.arcCentre = scaling.arcCentre(saved[i], live[i]);
      current = to.arc.point;
      break;
    default:
      break;
    }
    if (from.kind == kPathMove)
      figureStart = current;
    savedCurrent = SegmentEndPoint(from);
    previous = from.kind;
    live[i] = to;
  }
}

bool UpdateArrowHead(std::vector<PathSegment> &segments, Point2F mid, Point2F centre,
                     bool computeCentre, ArrowHeadState &arrow) {
  if (segments.size() < 5 || !ComputeArrowBasePoint(segments, mid, computeCentre, centre, arrow))
    return false;
  const Point2F e = segments[1].arc.point;
  const Point2F t = arrow.tip;
  const double lambda = Direction(double(e.x) - t.x, double(e.y) - t.y);
  const double h = std::tan(arrow.angle / 2 * 0.017453292) * arrow.length;
  const Point2F b1{float(t.x - h * std::cos(lambda - kPi / 2)),
                   float(t.y - h * std::sin(lambda - kPi / 2))};
  segments[2].end = e;
  segments[3].end = b1;
  segments[4].end = {2 * t.x - b1.x, 2 * t.y - b1.y};
  return true;
}

void ScaleArrowSegments(const std::vector<PathSegment> &saved, std::vector<PathSegment> &live,
                        const PathPointMap &point, ArrowHeadState &arrow) {
  if (saved.empty())
    return;
  if (live.size() != saved.size())
    live = saved;
  const auto map = [&point](Point2F p) { return point ? point(p) : p; };
  Point2F last{};
  Point2F mid{};
  Point2F centre{};
  for (std::size_t i = 0; i < saved.size(); ++i) {
    PathSegment &to = live[i];
    to.start = last;
    if (saved[i].kind == kPathMove) {
      to.end = map(saved[i].end);
      last = to.end;
    } else if (saved[i].kind == kPathArc) {
      const PathSegment &from = saved[i];
      const Point2F s0 = to.start;
      const Point2F e = map(from.arc.point);
      const Point2F moved = map(from.arcMidPoint);
      const Point2F h{(s0.x + e.x) / 2, (s0.y + e.y) / 2};
      const double s = std::sqrt(double(SquaredLength(Sub(moved, h))));
      double theta = Direction(double(e.x) - s0.x, double(e.y) - s0.y);
      to.arc.point = e;
      if (from.arc.size.width != 0) {
        theta += from.arc.sweepDirection == SweepDirection::Clockwise ? 3 * kPi / 2 : kPi / 2;
        mid = {float(h.x + s * std::cos(theta)), float(h.y + s * std::sin(theta))};
        PointF z{to.arcCentre.x, to.arcCentre.y};
        const float r = CircleFromThreePoints({s0.x, s0.y}, {mid.x, mid.y}, {e.x, e.y}, z);
        to.arc.arcSize =
            SquaredLength(Sub(mid, e)) + SquaredLength(Sub(mid, s0)) > SquaredLength(Sub(e, s0))
                ? ArcSize::Large
                : ArcSize::Small;
        centre = {z.x, z.y};
        to.arcCentre = centre;
        to.arcMidPoint = mid;
        to.arc.size = {r, r};
      } else {
        mid = h;
        centre = {};
      }
      last = e;
    }
  }
  UpdateArrowHead(live, mid, centre, false, arrow);
}

CString RewritePathText(std::vector<PathCommand> &commands,
                        const std::vector<PathSegment> &segments, const PathPointMap &mapBack,
                        const CString &tail) {
  // Relative numbers are taken from the point the reader will have reached, so that the
  // text reads back as the same records.
  ReadPoint current;
  ReadPoint figureStart;
  std::size_t i = 0;
  for (PathCommand &command : commands) {
    const char16_t upper = Upper(command.letter);
    const bool relative = command.letter != upper;
    if (upper == u'Z') {
      current = figureStart;
      continue;
    }
    if (i >= segments.size())
      break;
    const PathSegment &record = segments[i];
    const bool converted = (upper == u'H' || upper == u'V') && record.kind == kPathLine;
    if (KindOfLetter(upper) != record.kind && !converted)
      continue;
    ++i;
    ReadPoint end = current;
    CString text;
    if (RecordText(record, mapBack, relative ? current : ReadPoint{}, text, end)) {
      command.text = text;
      if (converted)
        command.letter = relative ? u'l' : u'L';
    } else {
      // The command keeps its old text: its end as recorded is the best guess of the point.
      const Point2F recorded = Mapped(mapBack, SegmentEndPoint(record));
      end = {recorded.x, recorded.y};
      if (record.kind == kPathHorizontal)
        end.y = current.y;
      else if (record.kind == kPathVertical)
        end.x = current.x;
    }
    current = end;
    if (record.kind == kPathMove)
      figureStart = current;
  }
  return JoinCommands(commands, tail);
}
