#include "sdk/render2d/PresetAdjust.h"

#include "sdk/render2d/PresetAdjustRules.h"
#include "sdk/render2d/PresetShape.h"

#include <cmath>
#include <map>
#include <mutex>
#include <string_view>

using qm::gfx::Point2F;

namespace {

// The command family of a record: points, cubics, quadratics, arcs.
int Family(int kind) {
  switch (kind) {
  case kPathMove:
  case kPathLine:
  case kPathHorizontal:
  case kPathVertical:
    return 0;
  case kPathCubic:
  case kPathSmoothCubic:
    return 1;
  case kPathQuadratic:
  case kPathSmoothQuadratic:
    return 2;
  default:
    return 3;
  }
}

// The record families of a kind's template as drawn, read once per kind.
const std::vector<int> &TemplateFamilies(int kind) {
  static std::mutex lock;
  static std::map<int, std::vector<int>> families;
  const std::lock_guard<std::mutex> hold(lock);
  const auto found = families.find(kind);
  if (found != families.end())
    return found->second;
  std::vector<int> &out = families[kind];
  const CString text = BuildPresetShapePathData(kind, {0, 0}, {100, 100});
  PathData data;
  if (!text.IsEmpty() && SplitPathData(text.View(), data)) {
    PathOutline outline;
    BuildPathOutline(data.commands, {}, qm::gfx::Matrix3x2::Identity(), outline);
    for (const PathSegment &s : outline.segments)
      out.push_back(Family(s.kind));
  }
  return out;
}

// One point of a handle row: record `index` and which of its points ('p' where the record
// ends, 'e' and 'c' a cubic's end and first control point, 'a' an arc's end, 'm' its middle).
struct Ref {
  int index = 0;
  char field = 'p';
};

Point2F At(const std::vector<PathSegment> &s, Ref r) {
  const PathSegment &g = s[std::size_t(r.index)];
  switch (r.field) {
  case 'e':
    return g.cubic.point3;
  case 'c':
    return g.cubic.point1;
  case 'a':
    return g.arc.point;
  case 'm':
    return g.arcMidPoint;
  default:
    // A plain "Rn" that names a curve (kinds 105 and 106) means where the curve ends.
    return SegmentEndPoint(g);
  }
}

// Reads "R12", "R2.e", "R1.mid", "R19.c1"; moves `text` past it and its blank.
Ref ReadRef(std::string_view &text) {
  Ref r;
  std::size_t i = 1; // past the 'R'
  r.index = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9')
    r.index = r.index * 10 + (text[i++] - '0');
  if (i < text.size() && text[i] == '.') {
    r.field = text[i + 1];
    while (i < text.size() && text[i] != ' ' && text[i] != '|')
      ++i;
  }
  text.remove_prefix(i);
  return r;
}

// One row per kind of the plain handle table. `flipX` "a b": the flag is set exactly when
// a.x < b.x; `flipY` likewise with y; "-" leaves the flag. `handles`: blank-separated points,
// "a|b" the point (a.x, b.y).
struct HandleRow {
  int kind;
  std::string_view flipX, flipY, handles;
};

constexpr HandleRow kHandleRows[] = {
    {100, "R2 R0", "R3 R0", "R1"},          {101, "R3 R0", "R6 R1", "R1 R5"},
    {102, "R3 R0", "R6 R1", "R0 R1"},       {103, "R3 R0", "R5 R0", "R0 R1"},
    {104, "R3 R0", "R4 R0", "R1"},          {105, "R4 R0", "R6 R2", "R1 R5"},
    {106, "R4 R0", "R6 R2", "R0 R1"},       {107, "R2 R0", "R2 R1", "R1"},
    {109, "R2 R0", "R0 R2", "R1"},          {110, "R2 R0", "R0 R2", "R1"},
    {113, "R2.e R0", "R4.e R2.e", "R2.e"},  {114, "R3 R0", "R5 R1", "R1"},
    {116, "R3 R0", "R6 R1", "R1"},          {119, "-", "-", "R0 R2"},
    {120, "R1 R0", "R5 R0", "R0|R3 R4|R0"}, {121, "R3 R0", "R5 R0", "R1 R0|R2"},
    {122, "R2 R0", "R3 R2", "R0"},          {123, "R5 R0", "R9 R2", "R2"},
    {124, "R4 R0", "R6 R2", "R1.e"},        {125, "R2 R0", "R2 R0", "R4|R0"},
    {126, "R6 R0", "R3.e R1.e", "R6"},      {128, "R3 R0", "R3 R0", "R1.e"},
    {129, "R1 R0", "R3 R0", "R0"},          {156, "R1 R0", "R3 R0", "R0"},
    {130, "R5 R4", "R8 R4", "R0|R4"},       {132, "R2.e R0", "R3.e R1.e", "R0"},
    {135, "R2.e R1.e", "R0 R2.e", "R3.e"},  {137, "R1 R0", "R4 R0", "R3"},
    {138, "R4 R0", "R0 R4", "R2"},          {139, "R7 R0", "R0 R7", "R5"},
    {140, "R0 R2", "R0 R2", "R2"},          {141, "R2 R0", "R2 R0", "R1.e"},
    {142, "R0 R2", "R0 R2", "R3.e R5"},     {143, "R2 R0", "R2 R0", "R1.e R3.e"},
    {145, "R1 R0", "R12 R10", "R0 R10"},    {146, "R2 R0", "R4 R0", "R1"},
    {147, "R2 R0", "R4 R0", "R1"},          {148, "R3 R0", "R4 R2", "R0 R2"},
    {149, "R3 R0", "R4 R2", "R0 R2"},       {150, "R3 R0", "R6 R1", "R1 R3"},
    {151, "R2 R0", "R4 R1", "R0 R5"},       {152, "R5 R0", "R6 R2", "R0 R2"},
    {153, "R5 R0", "R6 R4", "R1 R3"},       {154, "R2 R0", "R6 R1", "R0 R8"},
    {155, "R6 R0", "R8 R2", "R0"},          {157, "R6 R0", "R7 R1", "R0"},
    {159, "R1 R0", "R3 R0", "R0 R2"},       {203, "-", "-", "R0"},
    {204, "R30.e R0", "R36.e R26.e", "R0"}, {205, "-", "-", "R18"},
};

// The even-pointed stars: the two tips giving the box's x, the two giving its y, and one inner
// vertex (every record index of a star is below 2n).
struct StarRow {
  int kind, xa, xb, yb, yc, inner;
};

constexpr StarRow kStarRows[] = {
    {191, 0, 4, 2, 6, 1},     {193, 0, 6, 2, 8, 1},     {195, 0, 8, 4, 12, 3},
    {196, 0, 10, 4, 14, 3},   {197, 0, 12, 6, 18, 5},   {198, 0, 16, 8, 24, 7},
    {199, 0, 24, 12, 36, 11}, {200, 0, 32, 16, 48, 15},
};

struct Flip {
  bool set = false; // false: the flag is left
  Ref a, b;
};

Flip ReadFlip(std::string_view text) {
  Flip f;
  if (text == "-")
    return f;
  f.set = true;
  f.a = ReadRef(text);
  text.remove_prefix(1);
  f.b = ReadRef(text);
  return f;
}

// The largest record index a row reads.
int Reach(const HandleRow &row) {
  int most = 0;
  for (std::string_view text : {row.flipX, row.flipY, row.handles}) {
    while (!text.empty()) {
      if (text[0] == 'R')
        most = std::max(most, ReadRef(text).index);
      else
        text.remove_prefix(1);
    }
  }
  return most;
}

bool FromRow(const HandleRow &row, const std::vector<PathSegment> &s, PresetHandles &out) {
  if (Reach(row) >= int(s.size()))
    return false;
  const Flip fx = ReadFlip(row.flipX), fy = ReadFlip(row.flipY);
  if (fx.set)
    out.flipX = At(s, fx.a).x < At(s, fx.b).x;
  if (fy.set)
    out.flipY = At(s, fy.a).y < At(s, fy.b).y;
  std::string_view text = row.handles;
  while (!text.empty()) {
    if (text[0] == ' ') {
      text.remove_prefix(1);
      continue;
    }
    const Ref x = ReadRef(text);
    Ref y = x;
    if (!text.empty() && text[0] == '|') {
      text.remove_prefix(1);
      y = ReadRef(text);
    }
    out.points.push_back({At(s, x).x, At(s, y).y});
  }
  return true;
}

float Distance(Point2F a, Point2F b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

void StarHandle(const StarRow &row, std::vector<PathSegment> &s, PresetHandles &out) {
  const Point2F xa = s[row.xa].end, xb = s[row.xb].end, yb = s[row.yb].end, yc = s[row.yc].end;
  const Point2F v = s[row.inner].end;
  out.flipX = xb.x < xa.x;
  out.flipY = yc.y < yb.y;
  const Point2F c{(xa.x + xb.x) / 2, (yb.y + yc.y) / 2};
  const float a = std::fabs(c.x - xa.x), b = std::fabs(c.y - yb.y);
  const Point2F x = RayEllipsePoint(c, v, c, a, b);
  const float outer = Distance(x, c);
  // A star without extent has no ratio to measure: it counts as a full one.
  float rho = outer > 0 ? Distance(v, c) / outer : 1;
  if (!(rho <= 1))
    rho = 1;
  else if (rho < 0.05f)
    rho = 0.05f;
  s[0].arcCentre.x = rho;
  out.points.push_back({c.x, out.flipY ? c.y + rho * b : c.y - rho * b});
}

// y of the line through p and q at x; `otherwise` for a vertical line.
float LineYAt(Point2F p, Point2F q, float x, float otherwise) {
  if (q.x == p.x)
    return otherwise;
  return p.y + (x - p.x) * (q.y - p.y) / (q.x - p.x);
}

} // namespace

bool MatchesPresetTemplate(int kind, const std::vector<PathSegment> &segments) {
  const std::vector<int> &families = TemplateFamilies(kind);
  if (families.empty() || segments.size() < families.size())
    return false;
  for (std::size_t i = 0; i < families.size(); ++i)
    if (Family(segments[i].kind) != families[i])
      return false;
  return true;
}

void ComputePresetHandles(int kind, std::vector<PathSegment> &s, int calloutTip,
                          PresetHandles &handles) {
  if (s.empty())
    return;
  handles.points.clear();
  if (!MatchesPresetTemplate(kind, s))
    return;
  for (const HandleRow &row : kHandleRows)
    if (row.kind == kind) {
      FromRow(row, s, handles);
      return;
    }
  for (const StarRow &row : kStarRows)
    if (row.kind == kind)
      return StarHandle(row, s, handles);
  switch (kind) {
  case 131: {
    const PathSegment &mouth = s[19];
    handles.flipX = mouth.cubic.point3.x < s[18].end.x;
    handles.flipY = s[3].cubic.point3.y < s[1].cubic.point3.y;
    const float middle = (s[18].end.x + mouth.cubic.point3.x) / 2;
    const float slope = std::fabs(0.3f * (s[3].cubic.point3.y - s[1].cubic.point3.y) /
                                  (mouth.cubic.point3.x - s[18].end.x));
    // A mouth without width or a face without height has its handle in the mouth's middle.
    const float x = slope > 0 && std::isfinite(slope)
                        ? (s[18].end.y - mouth.cubic.point1.y) / slope + middle
                        : middle;
    handles.points.push_back({x, s[18].end.y});
    return;
  }
  case 192:
    handles.flipX = s[4].end.x < s[0].end.x;
    handles.flipY = s[6].end.y < s[2].end.y;
    handles.points.push_back(
        {s[2].end.x, 2 * LineYAt(s[0].end, s[5].end, s[2].end.x, s[7].end.y) - s[7].end.y});
    return;
  case 194:
    handles.flipX = s[6].end.x < s[0].end.x;
    handles.flipY = s[8].end.y < s[2].end.y;
    handles.points.push_back(
        {s[4].end.x, 2 * LineYAt(s[0].end, s[7].end, s[4].end.x, s[11].end.y) - s[11].end.y});
    return;
  case 201:
  case 202:
    handles.flipX = s[kind == 201 ? 4 : 5].end.x < s[0].end.x;
    handles.flipY = s[kind == 201 ? 8 : 10].end.y < s[0].end.y;
    if (calloutTip >= 0 && std::size_t(calloutTip) < s.size())
      handles.points.push_back(SegmentEndPoint(s[std::size_t(calloutTip)]));
    return;
  default:
    return;
  }
}

namespace {

bool Finite(const PathSegment &g) {
  const auto ok = [](Point2F p) { return std::isfinite(p.x) && std::isfinite(p.y); };
  return ok(g.start) && ok(g.end) && ok(g.cubic.point1) && ok(g.cubic.point2) &&
         ok(g.cubic.point3) && ok(g.quad.point1) && ok(g.quad.point2) && ok(g.arc.point) &&
         std::isfinite(g.arc.size.width) && std::isfinite(g.arc.size.height);
}

void Mirror(std::vector<PathSegment> &s, bool x, bool y) {
  const auto flip = [x, y](Point2F &p) {
    if (x)
      p.x = -p.x;
    if (y)
      p.y = -p.y;
  };
  for (PathSegment &g : s) {
    flip(g.end);
    flip(g.cubic.point1);
    flip(g.cubic.point2);
    flip(g.cubic.point3);
  }
}

bool SkipsMirror(int kind) {
  return kind == 119 || kind == 144 || kind == 203 || kind == 205;
}

} // namespace

void AdjustPresetSegments(int kind, int handle, Point2F start, Point2F pointer,
                          std::vector<PathSegment> &s, PresetDragState &state) {
  if (HasPresetRule(kind) && MatchesPresetTemplate(kind, s)) {
    const bool mx = state.flipX && !SkipsMirror(kind), my = state.flipY && !SkipsMirror(kind);
    const std::vector<PathSegment> before = s;
    const PresetDragState stateBefore = state;
    Mirror(s, mx, my);
    if (mx)
      start.x = -start.x, pointer.x = -pointer.x;
    if (my)
      start.y = -start.y, pointer.y = -pointer.y;
    RunPresetRule(kind, handle, start, pointer, s, state);
    Mirror(s, mx, my);
    // A step that would write a number that is not finite is not taken.
    for (const PathSegment &g : s)
      if (!Finite(g)) {
        s = before;
        state = stateBefore;
        break;
      }
  }
  for (std::size_t i = 1; i < s.size(); ++i)
    switch (s[i].kind) {
    case kPathMove:
    case kPathLine:
    case kPathHorizontal:
    case kPathVertical:
    case kPathCubic:
    case kPathSmoothCubic:
      s[i].start = SegmentEndPoint(s[i - 1]);
      break;
    default:
      break;
    }
}
