/*
 * Turns SVG path text into geometry that can be drawn and hit-tested, and works out the points
 * needed for arcs and arrow heads. SplitPathData cuts the text into commands with absolute or
 * relative arguments; BuildPathOutline walks them with a pen, maps the points and groups the
 * segments into figures. EmitPathFigures replays those figures into a geometry sink, and
 * BuildSubpathGeometries uses it to make one geometry per figure for HitTestSubpaths. The
 * functions share no state, so everything passes through the structures handed from one step to
 * the next. Text errors and values that are not finite end the reading early but keep what was
 * read before them.
 */
#include "sdk/render2d/PathGeometry.h"

#include "platform/StringNumber.h"
#include "sdk/core/Geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

using qm::gfx::ArcSize;
using qm::gfx::FigureBegin;
using qm::gfx::FigureEnd;
using qm::gfx::GeometrySink;
using qm::gfx::Matrix3x2;
using qm::gfx::Point2F;
using qm::gfx::SweepDirection;

namespace {

constexpr double kPi = std::numbers::pi;

// The letter e is not a command, so the exponent in "1e5" does not end an argument set.
bool IsCommandLetter(char16_t c) {
  switch (c) {
  case u'A':
  case u'C':
  case u'H':
  case u'L':
  case u'M':
  case u'Q':
  case u'S':
  case u'T':
  case u'V':
  case u'Z':
  case u'a':
  case u'c':
  case u'h':
  case u'l':
  case u'm':
  case u'q':
  case u's':
  case u't':
  case u'v':
  case u'z':
    return true;
  default:
    return false;
  }
}

char16_t Upper(char16_t c) {
  return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c;
}

// The number of arguments in one set. Zero stands for the close command, and SplitPathData relies
// on that to tell it from commands with arguments.
int Arity(char16_t letter) {
  switch (Upper(letter)) {
  case u'M':
  case u'L':
  case u'T':
    return 2;
  case u'H':
  case u'V':
    return 1;
  case u'C':
    return 6;
  case u'S':
  case u'Q':
    return 4;
  case u'A':
    return 7;
  default:
    return 0;
  }
}

bool IsSpace(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

bool IsSeparator(char16_t c) {
  return IsSpace(c) || c == u',';
}

bool IsDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

bool StartsNumber(char16_t c) {
  return IsDigit(c) || c == u'.' || c == u'+' || c == u'-';
}

// End of the SVG number at `i` (sign, digits with an optional fraction or a fraction alone, an
// optional exponent with digits), or i when there is none. "0.5.5" ends after "0.5".
std::size_t ScanNumber(std::u16string_view s, std::size_t i) {
  std::size_t j = i;
  if (j < s.size() && (s[j] == u'+' || s[j] == u'-'))
    ++j;
  std::size_t digits = 0;
  while (j < s.size() && IsDigit(s[j]))
    ++j, ++digits;
  if (j < s.size() && s[j] == u'.') {
    std::size_t k = j + 1, fraction = 0;
    while (k < s.size() && IsDigit(s[k]))
      ++k, ++fraction;
    // A point with digits on either side is taken, so "5." and ".5" are numbers, while a lone "."
    // is not.
    if (fraction > 0 || digits > 0) {
      j = k;
      digits += fraction;
    }
  }
  if (digits == 0)
    return i;
  // The exponent is consumed only if at least one digit follows; otherwise the number ends before
  // the letter, as in "1e-", which ends after "1".
  if (j < s.size() && (s[j] == u'e' || s[j] == u'E')) {
    std::size_t k = j + 1;
    if (k < s.size() && (s[k] == u'+' || s[k] == u'-'))
      ++k;
    if (k < s.size() && IsDigit(s[k])) {
      while (k < s.size() && IsDigit(s[k]))
        ++k;
      j = k;
    }
  }
  return j;
}

std::size_t SkipSeparators(std::u16string_view s, std::size_t i) {
  while (i < s.size() && IsSeparator(s[i]))
    ++i;
  return i;
}

std::size_t SkipSpaces(std::u16string_view s, std::size_t i) {
  while (i < s.size() && IsSpace(s[i]))
    ++i;
  return i;
}

// Reads one argument set of `letter` at `i` (separators before it skipped). On success `i` is
// after its last number and `first` where its first number starts.
const char16_t *ReadArgumentSet(std::u16string_view s, std::size_t &i, char16_t letter,
                                PathCommand &command, std::size_t &first) {
  // Returns null on success or the reason for the failure. Numbers need no separator when the next
  // one starts with a sign or a second point: "10-5" reads as 10 and -5.
  const int arity = Arity(letter);
  const bool arc = Upper(letter) == u'A';
  command.argCount = 0;
  for (int k = 0; k < arity; ++k) {
    i = SkipSeparators(s, i);
    if (k == 0)
      first = i;
    // Reaching the end or another command letter before the set is full is an error.
    if (i >= s.size() || IsCommandLetter(s[i]))
      return u"incomplete argument set";
    // The two arc flags are single characters and may be run together with what follows. In "0110
    // 10" after the rotation, the flags are 0 and 1 and the end point is (10, 10), which the
    // general number scan would misread.
    if (arc && (k == 3 || k == 4)) {
      if (s[i] != u'0' && s[i] != u'1')
        return u"arc flag other than 0 or 1";
      command.args[k] = s[i] == u'1' ? 1 : 0;
      ++i;
    } else {
      const std::size_t end = ScanNumber(s, i);
      if (end == i)
        return StartsNumber(s[i]) ? u"malformed number" : u"unexpected character";
      // The view is not null-terminated at the end of the number, so the digits are copied before
      // the conversion.
      const std::u16string number(s.substr(i, end - i));
      const double value = qm::ReadDouble(number.c_str());
      // A well-formed number may still be too large for a double, as 1e999 is, and is refused
      // here.
      if (!std::isfinite(value))
        return u"number out of range";
      command.args[k] = value;
      i = end;
    }
    command.argCount = k + 1;
  }
  return nullptr;
}

// Commands already collected stay in out; only the error fields and the unread rest are set.
void Fail(PathData &out, std::u16string_view text, std::size_t position, const char16_t *reason) {
  out.errorPosition = int(position);
  out.errorReason = reason;
  out.tail = CString(text.substr(position));
}

// The angle comes from the arc tangent, moved into the right quadrant: (-1, -1) gives 5pi/4 and
// (1, -1) gives 7pi/4. A vector with x of 0 gives pi/2 or -pi/2, and a zero vector gives -pi/2, so
// the result is not limited to 0 and above.
double Angle(double ux, double uy) {
  if (ux == 0)
    return uy > 0 ? kPi / 2 : -kPi / 2;
  double a = std::atan(uy / ux);
  if (ux < 0)
    a += kPi;
  else if (uy < 0)
    a += 2 * kPi;
  return a;
}

bool Finite(Point2F p) {
  return std::isfinite(p.x) && std::isfinite(p.y);
}

Point2F ToPoint(double x, double y) {
  return {float(x), float(y)};
}

// Builds a one-arc figure and asks for its bounds after the frame transform. The closing chord
// adds nothing, because its two ends lie on the arc already.
qm::gfx::RectF ArcFigureBounds(const PathSegment &segment, const Matrix3x2 &frame,
                               bool complement) {
  qm::gfx::ArcSegment arc = segment.arc;
  // Flipping both the direction and the size keeps the end points and the ellipse but selects the
  // other part of it.
  if (complement) {
    arc.sweepDirection = arc.sweepDirection == SweepDirection::Clockwise
                             ? SweepDirection::CounterClockwise
                             : SweepDirection::Clockwise;
    arc.arcSize = arc.arcSize == ArcSize::Large ? ArcSize::Small : ArcSize::Large;
  }
  qm::gfx::PathGeometry path;
  std::unique_ptr<GeometrySink> sink;
  qm::gfx::RectF bounds{};
  // A geometry that cannot be opened or closed gives an empty rectangle at the origin.
  if (path.Open(sink) != qm::gfx::Result::Ok)
    return bounds;
  sink->BeginFigure(segment.start, FigureBegin::Filled);
  sink->AddArc(arc);
  sink->EndFigure(FigureEnd::Closed);
  if (sink->Close() != qm::gfx::Result::Ok || path.GetBounds(&frame, bounds) != qm::gfx::Result::Ok)
    return qm::gfx::RectF{};
  return bounds;
}

// The pen of an outline being read, as read (before the map): the current point and the
// last control point.
struct PathPen {
  // Kept in double and unmapped, so relative steps add up without float rounding and the map is
  // applied once to each resulting point.
  double x = 0, y = 0;
  double kx = 0, ky = 0;
};

// An empty map leaves the point as read.
Point2F MapPoint(const PathPointMap &map, double x, double y) {
  const Point2F p = ToPoint(x, y);
  return map ? map(p) : p;
}

// The segment of one command other than a close, drawn from the pen; next is the pen after
// it. previous is the upper-case letter of the command before, whose control point a smooth
// curve reflects.
PathSegment ReadSegment(const PathCommand &command, char16_t previous, const PathPen &pen,
                        const PathPointMap &map, PathPen &next) {
  const char16_t letter = Upper(command.letter);
  // A lower-case letter differs from its upper-case form, and that marks the command as relative.
  const bool relative = command.letter != letter;
  const double *a = command.args;
  const double px = pen.x, py = pen.y, kx = pen.kx, ky = pen.ky;
  // A relative command adds the pen to each coordinate: with the pen at (10, 20), "l 5 0" ends at
  // (15, 20), and "L 5 0" ends at (5, 0).
  const double ox = relative ? px : 0, oy = relative ? py : 0;
  auto mapped = [&map](double x, double y) { return MapPoint(map, x, y); };
  PathSegment segment;
  segment.start = mapped(px, py);
  segment.relative = relative;
  double nx = px, ny = py;   // current point after the command
  // Commands without a control point pass the old one on. It does no harm, since a reflection also
  // requires the previous letter to be a curve of the same family.
  double nkx = kx, nky = ky; // last control point after it
  switch (letter) {
  case u'M':
    segment.kind = kPathMove;
    nx = a[0] + ox, ny = a[1] + oy;
    segment.end = mapped(nx, ny);
    break;
  case u'L':
    segment.kind = kPathLine;
    nx = a[0] + ox, ny = a[1] + oy;
    segment.end = mapped(nx, ny);
    break;
  case u'H':
    segment.kind = kPathHorizontal;
    nx = a[0] + ox;
    segment.end = mapped(nx, ny);
    break;
  case u'V':
    segment.kind = kPathVertical;
    ny = a[0] + oy;
    segment.end = mapped(nx, ny);
    break;
  case u'C':
  case u'S': {
    double c1x, c1y;
    int k = 0;
    if (letter == u'C') {
      segment.kind = kPathCubic;
      c1x = a[0] + ox, c1y = a[1] + oy;
      k = 2;
    } else {
      segment.kind = kPathSmoothCubic;
      const bool reflect = previous == u'C' || previous == u'S';
      // With the pen at (100, 50) and the last control point at (80, 30), the reflected point is
      // (120, 70). After another kind of command the pen itself serves as the first control point.
      c1x = reflect ? 2 * px - kx : px;
      c1y = reflect ? 2 * py - ky : py;
    }
    // The second control point is remembered, because that is the one the next smooth cubic
    // reflects. For S it is the first pair of arguments, for C the second.
    nkx = a[k] + ox, nky = a[k + 1] + oy;
    nx = a[k + 2] + ox, ny = a[k + 3] + oy;
    segment.cubic = {mapped(c1x, c1y), mapped(nkx, nky), mapped(nx, ny)};
    break;
  }
  case u'Q':
    segment.kind = kPathQuadratic;
    nkx = a[0] + ox, nky = a[1] + oy;
    nx = a[2] + ox, ny = a[3] + oy;
    segment.quad = {mapped(nkx, nky), mapped(nx, ny)};
    break;
  case u'T': {
    segment.kind = kPathSmoothQuadratic;
    const bool reflect = previous == u'Q' || previous == u'T';
    // The implied control point is stored as if it had been written, so each T in a chain reflects
    // the one before it.
    nkx = reflect ? 2 * px - kx : px;
    nky = reflect ? 2 * py - ky : py;
    nx = a[0] + ox, ny = a[1] + oy;
    segment.quad = {mapped(nkx, nky), mapped(nx, ny)};
    break;
  }
  case u'A': {
    segment.kind = kPathArc;
    nx = a[5] + ox, ny = a[6] + oy;
    // The radii go through the linear part of the map (their pair as a point from the
    // origin), so a position scale scales them too.
    Point2F radii = ToPoint(std::fabs(a[0]), std::fabs(a[1]));
    if (map) {
      // Subtracting the mapped origin removes the shift: with a scale of 2 and a shift of 10,
      // radii (5, 3) map to (20, 16), the origin maps to (10, 10), and the result is (10, 6).
      const Point2F o = map({0, 0}), r = map(radii);
      radii = {std::fabs(r.x - o.x), std::fabs(r.y - o.y)};
    }
    segment.arc.point = mapped(nx, ny);
    segment.arc.size = {radii.x, radii.y};
    segment.arc.rotationAngle = float(a[2]);
    segment.arc.arcSize = a[3] != 0 ? ArcSize::Large : ArcSize::Small;
    segment.arc.sweepDirection =
        a[4] != 0 ? SweepDirection::Clockwise : SweepDirection::CounterClockwise;
    break;
  }
  default:
    break;
  }
  // The new pen is returned apart from the old one, so the caller moves on only after the segment
  // has been found finite.
  next = {nx, ny, nkx, nky};
  return segment;
}

// Whether every point, radius and angle of the segment is finite.
bool IsFinite(const PathSegment &segment) {
  // The reader has checked doubles only. A value such as 1e39 passes there but exceeds the float
  // range, and sums or the map can overflow as well.
  return Finite(segment.start) && Finite(segment.end) && Finite(segment.cubic.point1) &&
         Finite(segment.cubic.point2) && Finite(segment.cubic.point3) &&
         Finite(segment.quad.point1) && Finite(segment.quad.point2) && Finite(segment.arc.point) &&
         std::isfinite(segment.arc.size.width) && std::isfinite(segment.arc.size.height) &&
         std::isfinite(segment.arc.rotationAngle);
}

} // namespace

bool SplitPathData(std::u16string_view text, PathData &out) {
  out = PathData{};
  std::size_t i = 0;
  // Anything ahead of the first command letter is skipped. A text without a command letter
  // therefore succeeds with no commands.
  while (i < text.size() && !IsCommandLetter(text[i]))
    ++i;
  if (i < text.size() && Upper(text[i]) != u'M') {
    Fail(out, text, i, u"first command is not a move");
    return false;
  }
  while (i < text.size()) {
    const char16_t letter = text[i];
    const std::size_t letterAt = i;
    ++i;
    if (Arity(letter) == 0) {
      PathCommand command;
      command.letter = letter;
      command.position = int(letterAt);
      out.commands.push_back(std::move(command));
      // After a close only white space may precede the next letter; a comma there is an error.
      i = SkipSpaces(text, i);
      if (i < text.size() && !IsCommandLetter(text[i])) {
        Fail(out, text, i, u"unexpected character");
        return false;
      }
      continue;
    }
    // The first set follows the letter; each further set is a command of its own.
    char16_t setLetter = letter;
    std::size_t setAt = letterAt;
    for (;;) {
      PathCommand command;
      command.letter = setLetter;
      command.position = int(setAt);
      std::size_t first = i;
      // The error is placed at the start of the failing set, which is the letter for the first set
      // and the first number for later ones.
      if (const char16_t *reason = ReadArgumentSet(text, i, setLetter, command, first)) {
        Fail(out, text, setAt, reason);
        return false;
      }
      // The text kept with the command covers its arguments without the letter or the separators
      // around them.
      command.text = CString(text.substr(first, i - first));
      out.commands.push_back(std::move(command));
      const std::size_t next = SkipSeparators(text, i);
      if (next >= text.size() || IsCommandLetter(text[next])) {
        i = next;
        break;
      }
      if (!StartsNumber(text[next])) {
        Fail(out, text, next, u"unexpected character");
        return false;
      }
      // Further pairs after a move are lines of the same kind: "M0 0 10 10" gives M and L, and "m"
      // goes on as "l". Other letters repeat unchanged.
      if (setLetter == u'M')
        setLetter = u'L';
      else if (setLetter == u'm')
        setLetter = u'l';
      setAt = next;
      i = next;
    }
  }
  return true;
}

// Each kind keeps its end in its own structure. The plain end field is filled only for moves and
// straight lines, so curve and arc ends must be read through here.
Point2F SegmentEndPoint(const PathSegment &segment) {
  switch (segment.kind) {
  case kPathCubic:
  case kPathSmoothCubic:
    return segment.cubic.point3;
  case kPathQuadratic:
  case kPathSmoothQuadratic:
    return segment.quad.point2;
  case kPathArc:
    return segment.arc.point;
  default:
    return segment.end;
  }
}

// Moves stay in the segment list but belong to no figure, because a figure begins with its first
// drawing command. "M0 0 L10 0 L10 10 Z" gives three segments and one closed figure covering
// segments 1 and 2, with endSegment 3.
void BuildPathOutline(const std::vector<PathCommand> &commands, const PathPointMap &map,
                      const Matrix3x2 &arcFrame, PathOutline &out) {
  out = PathOutline{};
  PathPen pen;
  double sx = 0, sy = 0; // start of the current subpath, as read
  char16_t previous = 0; // upper-case letter of the previous command
  bool figureOpen = false;
  // Set by a move that has not been followed by a drawing command yet. It separates a close right
  // after a move, which makes an empty figure, from a repeated close, which adds none.
  bool beginPending = false;
  for (std::size_t index = 0; index < commands.size(); ++index) {
    const PathCommand &command = commands[index];
    const char16_t letter = Upper(command.letter);
    if (letter == u'Z') {
      if (figureOpen) {
        out.figures.back().endSegment = int(out.segments.size());
        out.figures.back().closed = true;
        out.hasClosedFigure = true;
      } else if (beginPending) {
        // A close right after a move closes an empty figure.
        const int at = int(out.segments.size());
        out.figures.push_back({MapPoint(map, pen.x, pen.y), at, at, true});
        out.hasClosedFigure = true;
      }
      figureOpen = beginPending = false;
      // The pen goes back to the subpath's start, so a drawing command right after the close opens
      // a new figure from there without a move.
      pen.x = sx, pen.y = sy;
      previous = letter;
      continue;
    }
    PathPen next;
    PathSegment segment = ReadSegment(command, previous, pen, map, next);
    // The outline ends at the first segment with a value that is not finite. The earlier segments
    // remain usable, and stoppedAt tells which command failed.
    if (!IsFinite(segment)) {
      out.stoppedAt = int(index);
      break;
    }
    if (letter == u'M') {
      // A move ends the running figure but leaves it open.
      if (figureOpen)
        out.figures.back().endSegment = int(out.segments.size());
      figureOpen = false;
      beginPending = true;
      sx = next.x, sy = next.y;
    } else if (!figureOpen) {
      // The end index 0 is provisional. It is filled in by the next close, the next move or the
      // end of the loop.
      out.figures.push_back({MapPoint(map, pen.x, pen.y), int(out.segments.size()), 0, false});
      figureOpen = true;
      beginPending = false;
      sx = pen.x, sy = pen.y;
    }
    // This must come before the push, which stores a copy of the segment.
    if (letter == u'A')
      ComputeArcCentreAndMidpoint(segment, arcFrame);
    out.segments.push_back(segment);
    pen = next;
    previous = letter;
  }
  if (figureOpen)
    out.figures.back().endSegment = int(out.segments.size());
}

// A negative index sends all figures and an index past the end sends none. Opening and closing the
// sink is left to the caller.
void EmitPathFigures(const PathOutline &outline, GeometrySink &sink, int figure) {
  const int first = figure < 0 ? 0 : figure;
  const int last = figure < 0 ? int(outline.figures.size()) : figure + 1;
  for (int f = first; f < last && f < int(outline.figures.size()); ++f) {
    const PathFigure &fig = outline.figures[f];
    sink.BeginFigure(fig.start, FigureBegin::Filled);
    for (int s = fig.firstSegment; s < fig.endSegment; ++s) {
      const PathSegment &segment = outline.segments[s];
      switch (segment.kind) {
      case kPathLine:
      case kPathHorizontal:
      case kPathVertical:
        sink.AddLine(segment.end);
        break;
      case kPathCubic:
      case kPathSmoothCubic:
        sink.AddBezier(segment.cubic);
        break;
      case kPathQuadratic:
      case kPathSmoothQuadratic:
        sink.AddQuadraticBezier(segment.quad);
        break;
      case kPathArc:
        sink.AddArc(segment.arc);
        break;
      // Moves fall in the default branch, though BuildPathOutline keeps them outside the figures'
      // ranges.
      default:
        break;
      }
    }
    sink.EndFigure(fig.closed ? FigureEnd::Closed : FigureEnd::Open);
  }
}

qm::gfx::RectF GetArcBounds(const PathSegment &arc, const Matrix3x2 &frame) {
  return ArcFigureBounds(arc, frame, false);
}

qm::gfx::RectF GetComplementArcBounds(const PathSegment &arc, const Matrix3x2 &frame) {
  return ArcFigureBounds(arc, frame, true);
}

// Finds the centre without solving the ellipse equations: the arc and its complement together make
// the whole ellipse, so the middle of their joint bounds is its centre. For a quarter circle from
// (10, 0) to (0, 10) the arc covers 0 to 10, the rest covers -10 to 10, and the centre is (0, 0).
void ComputeArcCentreAndMidpoint(PathSegment &arc, const Matrix3x2 &frame) {
  const qm::gfx::RectF rest = GetComplementArcBounds(arc, frame);
  const qm::gfx::RectF own = GetArcBounds(arc, frame);
  arc.arcEllipseBounds = {std::min(rest.left, own.left), std::min(rest.top, own.top),
                          std::max(rest.right, own.right), std::max(rest.bottom, own.bottom)};
  const qm::gfx::RectF &b = arc.arcEllipseBounds;
  arc.arcCentre = {(b.left + b.right) / 2, (b.top + b.bottom) / 2};
  Matrix3x2 inverse = frame;
  // arcCentre and the bounds stay in the frame's space, while the angles need the arc's own space,
  // hence the inverse.
  const Point2F c = inverse.Invert() ? inverse.TransformPoint(arc.arcCentre) : Point2F{};
  const double a0 = Angle(double(arc.start.x) - c.x, double(arc.start.y) - c.y);
  double a1 = Angle(double(arc.arc.point.x) - c.x, double(arc.arc.point.y) - c.y);
  // Puts the end angle at or after the start angle, so the difference is the span in the direction
  // of growing angles.
  if (a0 > a1)
    a1 += 2 * kPi;
  double am = (a0 + a1) / 2;
  const bool inside = a0 < am && am < a1;
  // The mean of the two angles may lie on the wrong side of the ellipse. For a small arc between
  // 10 and 350 degrees the span is 340 and the mean 180, so half a turn is added to reach 0.
  if (arc.arc.arcSize == ArcSize::Small) {
    if (a1 - a0 > kPi && inside)
      am += kPi;
  } else if (arc.arc.sweepDirection == SweepDirection::CounterClockwise) {
    // A large counter-clockwise arc from 10 to 80 degrees runs the long way round; the mean of 45
    // becomes 225. A large clockwise arc follows growing angles, so its mean is already on it.
    if (a1 - a0 < kPi && inside)
      am += kPi;
  }
  arc.arcMidPoint =
      ToPoint(c.x + arc.arc.size.width * std::cos(am), c.y + arc.arc.size.height * std::sin(am));
}

// Finds where the ray from the centre towards target leaves an ellipse whose axes are parallel to
// the coordinate axes. The fallback is returned when the target equals the centre or the equation
// has no real solution.
Point2F RayEllipsePoint(Point2F centre, Point2F target, Point2F fallback, float rx, float ry) {
  const float cx = centre.x, cy = centre.y;
  const float dx = target.x - cx, dy = target.y - cy;
  // A vertical ray has no finite slope, so it is handled before the division.
  if (dx == 0) {
    if (dy > 0)
      return {cx, cy + ry};
    if (dy < 0)
      return {cx, cy - ry};
    return fallback;
  }
  if (dy == 0)
    return dx > 0 ? Point2F{cx + rx, cy} : Point2F{cx - rx, cy};
  const float k = dy / dx;
  const float rx2 = rx * rx, ry2 = ry * ry, k2 = k * k;
  // Coefficients of the quadratic in x, from putting the ray's line into the ellipse equation.
  // With the centre at the origin, both radii 5 and the target (3, 4), the positive root is 3 and
  // y becomes 4.
  const float qa = ry2 + rx2 * k2;
  const float qb = 2 * (-rx2 * k2 * cx - ry2 * cx);
  const float qc = ry2 * cx * cx + rx2 * k2 * cx * cx - rx2 * ry2;
  const float disc = qb * qb - 4 * qa * qc;
  if (disc < 0)
    return fallback;
  const double root = std::sqrt(double(disc));
  // The line meets the ellipse on both sides of the centre; the sign of dx picks the side that
  // faces the target.
  const double x = dx > 0 ? (root - qb) / (2.0 * qa) : (-root - qb) / (2.0 * qa);
  const float q = ry2 - ry2 / rx2 * float((x - cx) * (x - cx));
  // Rounding near the ends of the x axis can push this slightly below 0, where the square root
  // would not be a number.
  if (q < 0)
    return fallback;
  const double y = dy > 0 ? cy + std::sqrt(double(q)) : cy - std::sqrt(double(q));
  return ToPoint(x, y);
}

// Steps back from the arc's end by the arrow length and stores that point in arrow.tip. The
// outline must begin with a move followed by an arc; otherwise the result is false and arrow is
// untouched.
bool ComputeArrowBasePoint(const std::vector<PathSegment> &segments, Point2F p, bool threePoint,
                           Point2F centre, ArrowHeadState &arrow) {
  if (segments.size() < 2 || segments[0].kind != kPathMove || segments[1].kind != kPathArc)
    return false;
  const Point2F s = segments[0].end;
  const Point2F e = segments[1].arc.point;
  const float rx = segments[1].arc.size.width;
  PointF c{centre.x, centre.y};
  if (threePoint) {
    // Collinear points give no circle; the given centre stands in.
    PointF found{};
    if (CircleFromThreePoints({s.x, s.y}, {p.x, p.y}, {e.x, e.y}, found) != 0)
      c = found;
  }
  // Angle of a vector in [0, 2pi), a vertical one straight up at 3pi/2.
  auto direction = [](double ux, double uy) {
    // Angle gives -pi/2 for a vector straight up, so vertical vectors are answered here to keep
    // the stated range.
    if (ux == 0)
      return uy < 0 ? 3 * kPi / 2 : kPi / 2;
    return Angle(ux, uy);
  };
  const float toEnd = PointDistance({p.x, p.y}, {e.x, e.y});
  // The shortened length is written back for the caller. A length of 20 with a radius of 30 and a
  // distance of 24 becomes 12, the smallest of 20, 15 and 12.
  if (rx != 0)
    arrow.length = std::min({arrow.length, rx / 2, toEnd / 2});
  else
    arrow.length = std::min(arrow.length, toEnd);
  const double length = arrow.length;
  if (rx != 0) {
    const double m = direction(double(e.x) - c.x, double(e.y) - c.y);
    // A chord of this length makes the angle acos(length / 2 / rx) with the radius at the end
    // point. The cap above keeps the argument at no more than a quarter, within the range of acos.
    const double w = std::acos(length / 2 / rx);
    const bool clockwise = segments[1].arc.sweepDirection == SweepDirection::Clockwise;
    // m + pi points from the end to the centre; turning by w to the side the arc comes from puts
    // the new point back on the circle.
    const double a = m + kPi + (clockwise ? w : -w);
    arrow.tip = ToPoint(e.x + length * std::cos(a), e.y + length * std::sin(a));
  } else {
    // With a radius of 0 the arc is a straight line, so the step back follows the direction from
    // start to end.
    const double t = direction(double(e.x) - s.x, double(e.y) - s.y);
    arrow.tip = ToPoint(e.x - length * std::cos(t), e.y - length * std::sin(t));
  }
  return true;
}

// A figure whose geometry fails to open or close is left out, so positions in the result need not
// match those in outline.figures.
std::vector<SubpathGeometry> BuildSubpathGeometries(const PathOutline &outline) {
  std::vector<SubpathGeometry> subpaths;
  for (int f = 0; f < int(outline.figures.size()); ++f) {
    auto geometry = std::make_shared<qm::gfx::PathGeometry>();
    std::unique_ptr<GeometrySink> sink;
    if (geometry->Open(sink) != qm::gfx::Result::Ok)
      continue;
    EmitPathFigures(outline, *sink, f);
    if (sink->Close() != qm::gfx::Result::Ok)
      continue;
    subpaths.push_back({std::move(geometry), !outline.figures[f].closed});
  }
  return subpaths;
}

bool HitTestSubpaths(const std::vector<SubpathGeometry> &subpaths, Point2F point,
                     const Matrix3x2 &renderTransform, float zoom) {
  constexpr float kTolerance = 0.25f;
  for (const SubpathGeometry &sub : subpaths) {
    bool hit = false;
    // The inside counts as a hit only for closed subpaths; open ones respond along their outline.
    if (!sub.open &&
        sub.geometry->FillContainsPoint(point, &renderTransform, kTolerance, hit) ==
            qm::gfx::Result::Ok &&
        hit)
      return true;
    // The test stroke gets thinner as the zoom grows, 5 wide at zoom 2 and 10 at zoom 1, so zoom
    // must not be 0. The hit flag counts only when the call itself succeeded.
    if (sub.geometry->StrokeContainsPoint(point, 10 / zoom, nullptr, &renderTransform, kTolerance,
                                          hit) == qm::gfx::Result::Ok &&
        hit)
      return true;
  }
  return false;
}
