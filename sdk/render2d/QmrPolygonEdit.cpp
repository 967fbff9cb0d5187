// Point editing of polylines, polygons and link lines: the point handles, vertex and segment
// drags that keep a link line orthogonal, the moves of a link's end points with its symbol
// instances, and the tidying of the points that these leave behind.
#include "sdk/render2d/QmrPolygon.h"
#include "sdk/render2d/RenderHost.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodePoly.h"
#include "sdk/svg/SvgNodeType.h"

#include "platform/StringNumber.h"

#include <cmath>

namespace {

// Coordinates compared as integers are truncated toward zero first.
int Whole(float v) {
  return int(std::trunc(v));
}

// 1 for a segment whose y are equal as integers, 2 for one whose x are, else 0.
int Orientation(gfx::Point2F a, gfx::Point2F b) {
  if (Whole(a.y) == Whole(b.y))
    return 1;
  if (Whole(a.x) == Whole(b.x))
    return 2;
  return 0;
}

bool Near(gfx::Point2F a, gfx::Point2F b, float within) {
  return std::fabs(a.x - b.x) < within && std::fabs(a.y - b.y) < within;
}

// The length of a segment from its integer extents, the squares summed in integers.
double IntegerLength(gfx::Point2F a, gfx::Point2F b) {
  const long long ix = Whole(b.x - a.x);
  const long long iy = Whole(b.y - a.y);
  return std::sqrt(double(ix * ix + iy * iy));
}

gfx::Point2F Mid(gfx::Point2F a, gfx::Point2F b) {
  return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

// Whether the segment from a to b runs more across than up: no steeper than 45 degrees, and
// not upright.
bool Flat(gfx::Point2F a, gfx::Point2F b) {
  return b.x != a.x && std::fabs((b.y - a.y) / (b.x - a.x)) <= 1;
}

// The view points of a link line after the first Alt drag step on segment k splits it: four
// points in the segment's quarters, the inner two stepped out by the drag across the
// segment's main direction (across a point-long segment as across a flat one).
void SplitSegment(const std::vector<gfx::Point2F> &v, int k, gfx::Point2F drag,
                  std::vector<gfx::Point2F> &out) {
  const gfx::Point2F a = v[std::size_t(k)], b = v[std::size_t(k) + 1];
  const gfx::Point2F m = Mid(a, b);
  gfx::Point2F p0, p1, p2, p3;
  if ((a.x == b.x && a.y == b.y) || Flat(a, b)) {
    p0 = {a.x, a.y + (m.y - a.y) / 2};
    p1 = {a.x + drag.x, p0.y};
    p2 = {b.x + drag.x, m.y + (b.y - m.y) / 2};
    p3 = {b.x, p2.y};
  } else {
    p0 = {a.x + (m.x - a.x) / 2, a.y};
    p1 = {p0.x, a.y + drag.y};
    p2 = {m.x + (b.x - m.x) / 2, b.y + drag.y};
    p3 = {p2.x, b.y};
  }
  for (std::size_t i = 0; i < v.size(); ++i) {
    out.push_back(v[i]);
    if (i == std::size_t(k))
      out.insert(out.end(), {p0, p1, p2, p3});
  }
}

// An inner segment k of a link line moved across itself by the drag: an upright one along x,
// any other along y.
void ShiftSegment(std::vector<gfx::Point2F> &v, int k, gfx::Point2F drag,
                  std::vector<gfx::Point2F> &out) {
  gfx::Point2F &a = v[std::size_t(k)];
  gfx::Point2F &b = v[std::size_t(k) + 1];
  if (a.x == b.x && a.y != b.y) {
    a.x += drag.x;
    b.x += drag.x;
  } else {
    a.y += drag.y;
    b.y += drag.y;
  }
  out.insert(out.end(), v.begin(), v.end());
}

// The first segment of a link line dragged across itself to c: its far end moves to c's level
// (a flat segment) or column (an upright one), reached through a step halfway to c. False
// when the drag runs along the segment, which then stays.
bool BendFirstSegment(const std::vector<gfx::Point2F> &v, gfx::Point2F c, bool alongX,
                      std::vector<gfx::Point2F> &out) {
  const gfx::Point2F a = v[0], b = v[1];
  const bool horizontal = Flat(a, b);
  if (alongX == horizontal) {
    out.insert(out.end(), v.begin(), v.end());
    return false;
  }
  out.push_back(a);
  if (horizontal) {
    const float mx = (c.x + a.x) / 2;
    out.insert(out.end(), {{mx, a.y}, {mx, c.y}, {b.x, c.y}});
  } else {
    const float my = (c.y + a.y) / 2;
    out.insert(out.end(), {{a.x, my}, {c.x, my}, {c.x, b.y}});
  }
  out.insert(out.end(), v.begin() + 2, v.end());
  return true;
}

// The last segment of a link line dragged across itself to c: its near end moves to c's level
// (a flat segment) or column (an upright one), and a step halfway to the end leads back to
// it. A drag along the segment leaves it.
void BendLastSegment(const std::vector<gfx::Point2F> &v, gfx::Point2F c, bool alongX,
                     std::vector<gfx::Point2F> &out) {
  const std::size_t n = v.size();
  const gfx::Point2F a = v[n - 2], b = v[n - 1];
  const bool horizontal = a.y == b.y;
  if (alongX == horizontal) {
    out.insert(out.end(), v.begin(), v.end());
    return;
  }
  out.insert(out.end(), v.begin(), v.end() - 2);
  if (horizontal) {
    const float mx = (c.x + b.x) / 2;
    out.insert(out.end(), {{a.x, c.y}, {mx, c.y}, {mx, b.y}});
  } else {
    const float my = (c.y + b.y) / 2;
    out.insert(out.end(), {{c.x, a.y}, {c.x, my}, {b.x, my}});
  }
  out.push_back(b);
}

} // namespace

bool SegmentCrossesEdge(gfx::Point2F p, gfx::Point2F q, gfx::Point2F e, gfx::Point2F f,
                        gfx::Point2F &out) {
  const double d = double(p.x - q.x) * (e.y - f.y) - double(p.y - q.y) * (e.x - f.x);
  if (d == 0)
    return false;
  const double a = double(p.x) * q.y - double(p.y) * q.x;
  const double b = double(e.x) * f.y - double(e.y) * f.x;
  const double x = (a * (e.x - f.x) - b * (p.x - q.x)) / d;
  const double y = (a * (e.y - f.y) - b * (p.y - q.y)) / d;
  if (x < std::min(e.x, f.x) - 1 || x > std::max(e.x, f.x) + 1 || y < std::min(e.y, f.y) - 1 ||
      y > std::max(e.y, f.y) + 1)
    return false;
  out = {float(x), float(y)};
  return true;
}

void CQmrPolygon::SnapshotPoints() {
  const std::size_t n = std::min(viewPoints.size(), std::size_t(std::max(pointCount, 0)));
  snapshot.assign(viewPoints.begin(), viewPoints.begin() + std::ptrdiff_t(n));
}

void CQmrPolygon::WritePoints(const std::vector<gfx::Point2F> &list) {
  CString text;
  for (const gfx::Point2F &p : list)
    text.AppendFormat(u"%f,%f ", double(p.x), double(p.y));
  text.Trim(u' ');
  static_cast<CSvgNodePoly *>(node)->Set_points(text, true);
  updateFlag = true;
}

void CQmrPolygon::SetPointsFromList(const std::vector<gfx::Point2F> &list) {
  if (list.empty())
    return;
  if (containerNode == nullptr || containerNode->Get_pg_type() != DEF_NODE_USE) {
    WritePoints(list);
    return;
  }
  std::vector<gfx::Point2F> mapped;
  mapped.reserve(list.size());
  for (const gfx::Point2F &p : list)
    mapped.push_back(ScreenToParentLocal(p.x, p.y));
  WritePoints(mapped);
}

void CQmrPolygon::DrawPointHandles(gfx::SolidColorBrush &brush, float radius) {
  if (target == nullptr || engine == nullptr)
    return;
  CSvgNodePgLink *link = FindLink();
  if (link != nullptr && link->Get_hidden())
    return;
  const gfx::ColorF saved = brush.GetColor();
  target->SetTransform(renderTransform);
  const float zoom = engine->GetZoomX();
  const CSvgNodeGbase *g = GraphicNode();
  const float xScale = g != nullptr ? g->Get_pg_xscale() : 1;
  const float yScale = g != nullptr ? g->Get_pg_yscale() : 1;
  const float rx = radius / (zoom * xScale);
  const float ry = radius / (zoom * yScale);
  const auto handle = [&](gfx::Point2F at) {
    const gfx::EllipseF e{Unmap(renderTransform, at), rx, ry};
    brush.SetColor({1, 0.7529412f, 0, 1});
    target->FillEllipse(e, brush);
    brush.SetColor({0, 0, 0, 1});
    target->DrawEllipse(e, brush, 1 / zoom);
  };
  if (link != nullptr) {
    for (std::size_t i = 0; i + 1 < viewPoints.size(); ++i)
      handle(Mid(viewPoints[i], viewPoints[i + 1]));
  } else {
    for (const gfx::Point2F &v : viewPoints)
      handle(v);
  }
  brush.SetColor(saved);
}

int CQmrPolygon::HitTestPointHandle(int x, int y) const {
  const float t = handleTolerance;
  const float px = float(x), py = float(y);
  if (FindLink() != nullptr) {
    for (std::size_t i = 0; i + 1 < viewPoints.size(); ++i) {
      const gfx::Point2F m = Mid(viewPoints[i], viewPoints[i + 1]);
      if (m.x - t <= px && px <= m.x + t && m.y - t <= py && py <= m.y + t)
        return int(i);
    }
    return -1;
  }
  for (std::size_t i = 0; i < viewPoints.size(); ++i) {
    const float dx = px - viewPoints[i].x, dy = py - viewPoints[i].y;
    if (dy * dy / (t * t) + dx * dx / (t * t) <= 1)
      return int(i);
  }
  return -1;
}

void CQmrPolygon::MovePointHandle(gfx::Point2F c, gfx::Point2F q, int k, bool commit, bool alt) {
  CSvgNodePgLink *link = FindLink();
  const int n = pointCount;
  // The handle must name a vertex (plain line) or a segment (link line) of the points the last
  // draw placed; anything else is a stale or foreign index.
  const int handles = link != nullptr ? n - 1 : n;
  if (k < 0 || k >= handles || viewPoints.size() != std::size_t(n))
    return;
  // The new points are made in view space, then taken back to local space.
  editBuffer.clear();
  const auto toLocal = [this] {
    for (gfx::Point2F &p : editBuffer)
      p = Unmap(renderTransform, p);
  };
  std::vector<gfx::Point2F> v = viewPoints;
  if (link == nullptr) {
    v[std::size_t(k)] = c;
    editBuffer = v;
    toLocal();
    SetPointsFromList(editBuffer);
    return;
  }
  if (link->Get_hidden())
    return;
  const gfx::Point2F drag{c.x - q.x, c.y - q.y};
  if (alt && !splitDone) {
    splitDone = true;
    SplitSegment(v, k, drag, editBuffer);
    if (engine != nullptr)
      engine->SetHitHandle(node, k + 2);
  } else if (k != 0 && k != n - 2) {
    ShiftSegment(v, k, drag, editBuffer);
  } else {
    if (drag.x == 0 && drag.y == 0)
      return;
    const bool alongX = std::fabs(drag.x) >= std::fabs(drag.y);
    if (k != 0)
      BendLastSegment(v, c, alongX, editBuffer);
    else if (BendFirstSegment(v, c, alongX, editBuffer) && engine != nullptr)
      engine->SetHitHandle(node, 2);
  }
  toLocal();
  SetPointsFromList(editBuffer);
  if (commit) {
    splitDone = false;
    CommitPoints();
  }
}

float CQmrPolygon::GetRectCrossingRatio(float left, float top, float right, float bottom) const {
  const std::size_t n = points.size();
  if (n < 2)
    return 0;
  double total = 0;
  for (std::size_t i = 0; i + 1 < n; ++i)
    total += IntegerLength(points[i], points[i + 1]);
  if (total == 0)
    return 0;
  const gfx::Point2F edges[4][2] = {{{left, top}, {right, bottom}},
                                    {{left, top}, {right, top}},
                                    {{right, top}, {right, bottom}},
                                    {{left, bottom}, {right, bottom}}};
  double before = 0;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    for (const auto &edge : edges) {
      gfx::Point2F x;
      if (SegmentCrossesEdge(points[i], points[i + 1], edge[0], edge[1], x))
        return float((before + IntegerLength(x, points[i])) / total);
    }
    before += IntegerLength(points[i], points[i + 1]);
  }
  return 0;
}

void CQmrPolygon::MoveEndPoint(gfx::Point2F w, bool start, bool commit) {
  if (editBuffer.empty())
    editBuffer = points;
  DetectEndSegmentOrientation();
  const gfx::Point2F e = Unmap(renderTransform, w);
  std::vector<gfx::Point2F> &p = editBuffer;
  const std::size_t n = p.size();
  if (n > 3) {
    const std::size_t end = start ? 0 : n - 1;
    const std::size_t next = start ? 1 : n - 2;
    endSegmentOrientation = Orientation(p[end], p[next]);
    p[end] = e;
    if (endSegmentOrientation == 1 || (start ? firstSegmentHorizontal : lastSegmentHorizontal))
      p[next].y = e.y;
    else
      p[next].x = e.x;
  } else if (n == 2) {
    if (start) {
      p[0] = e;
      p.insert(p.begin() + 1, {e.x, p[1].y});
    } else {
      p[1] = e;
      p.insert(p.begin() + 1, {e.x, p[0].y});
    }
  } else if (n == 3) {
    // The far end stays; the corner follows the moved end, or snaps onto it when nearly there.
    const std::size_t end = start ? 0 : 2;
    const std::size_t far = start ? 2 : 0;
    p[end] = e;
    gfx::Point2F &corner = p[1];
    if (corner.x == p[far].x)
      corner.y = p[end].y;
    else if (corner.y == p[far].y)
      corner.x = p[end].x;
    else if (std::fabs(corner.x - p[far].x) < 3)
      corner = {p[far].x, p[end].y};
    else if (std::fabs(corner.y - p[far].y) < 3)
      corner = {p[end].x, p[far].y};
  }
  endSegmentOrientation = 0;
  CommitPoints();
  if (commit) {
    endSegmentOrientation = 0;
    CommitPoints();
    // The next drag starts again from the points then drawn.
    editBuffer.clear();
  }
}

void CQmrPolygon::DetectEndSegmentOrientation() {
  std::vector<CString> items;
  const int count =
      SplitToVector(CString(static_cast<CSvgNodePoly *>(node)->Get_points()), u" ", items);
  if (count < 2)
    return;
  const auto read = [&items](int i) {
    const CString &item = items[std::size_t(i)];
    const int comma = item.Find(u',');
    const CString x = comma >= 0 ? item.Left(comma) : item;
    const CString y = comma >= 0 ? item.Mid(comma + 1) : CString();
    return gfx::Point2F{float(qm::ReadDouble(x)), float(qm::ReadDouble(y))};
  };
  const auto horizontal = [](gfx::Point2F a, gfx::Point2F b) {
    return std::fabs(a.x - b.x) >= std::fabs(a.y - b.y);
  };
  firstSegmentHorizontal = horizontal(read(0), read(1));
  lastSegmentHorizontal = horizontal(read(count - 2), read(count - 1));
}

void CQmrPolygon::CommitPoints() {
  while (RemoveRedundantPoint()) {
  }
  WritePoints(editBuffer);
}

bool CQmrPolygon::RemoveRedundantPoint() {
  std::vector<gfx::Point2F> &p = editBuffer;
  if (p.size() > 3) {
    if (Whole(p[1].y) == Whole(p[2].y) && std::fabs(p[1].y - p[0].y) < 3) {
      p.erase(p.begin() + 1);
      p[1].y = p[0].y;
    } else if (Whole(p[1].x) == Whole(p[2].x) && std::fabs(p[1].x - p[0].x) < 3) {
      p.erase(p.begin() + 1);
      p[1].x = p[0].x;
    }
  }
  if (p.size() > 3) {
    const std::size_t n = p.size();
    if (Whole(p[n - 3].y) == Whole(p[n - 2].y) && std::fabs(p[n - 2].y - p[n - 1].y) < 3) {
      p.erase(p.begin() + std::ptrdiff_t(n - 2));
      p[n - 3].y = p[n - 2].y;
    } else if (Whole(p[n - 3].x) == Whole(p[n - 2].x) && std::fabs(p[n - 2].x - p[n - 1].x) < 3) {
      p.erase(p.begin() + std::ptrdiff_t(n - 2));
      p[n - 3].x = p[n - 2].x;
    }
  }
  const std::size_t n = p.size();
  for (std::size_t i = 1; i + 1 < n; ++i) {
    if (Orientation(p[i - 1], p[i]) != 0)
      continue;
    if (p[i - 1].y == p[i + 1].y || p[i - 1].x == p[i + 1].x)
      p[i] = {p[i - 1].x, p[i - 1].y - (p[i - 1].y - p[i + 1].y) * 0.5f};
    else if (i == 1)
      p[1] = {p[2].x, p[0].y};
    else
      p[i] = {p[i - 1].x, p[i + 1].y};
  }
  for (std::size_t i = 1; i + 1 < n; ++i) {
    const int before = Orientation(p[i - 1], p[i]);
    if ((before != 0 && before == Orientation(p[i], p[i + 1])) || Near(p[i], p[i - 1], 5) ||
        Near(p[i + 1], p[i - 1], 5)) {
      p.erase(p.begin() + std::ptrdiff_t(i));
      return true;
    }
  }
  if (n > 2 && Near(p[n - 1], p[n - 2], 5))
    p.erase(p.begin() + std::ptrdiff_t(n - 2));
  return false;
}
