#include "sdk/render2d/TrendSeriesFigures.h"

#include "platform/StringNumber.h"

#include <algorithm>
#include <cmath>
#include <optional>

using qm::gfx::Point2F;

namespace {

// The pixel point as floats, or false when it does not fit a finite float.
bool ToPoint(double x, double y, Point2F &out) {
  out = {static_cast<float>(x), static_cast<float>(y)};
  return std::isfinite(out.x) && std::isfinite(out.y);
}

// Collects a line's points with the consecutive points of one pixel column of more than four
// reduced to the run's first point, its lowest and highest points and its last point, in their
// order: the stroke covers the column's rows as before (to within a row at its ends) while a
// dense series gives a few points a column instead of thousands.
class ColumnRuns {
public:
  explicit ColumnRuns(std::vector<Point2F> &out) : m_out(out) {}
  ~ColumnRuns() { Flush(); }

  void Add(Point2F p) {
    const float column = std::floor(p.x);
    if (m_count > 0 && column != m_column)
      Flush();
    if (m_count == 0) {
      m_column = column;
      m_low = m_high = p;
      m_lowAt = m_highAt = 0;
    } else if (p.y < m_low.y) {
      m_low = p;
      m_lowAt = m_count;
    } else if (p.y > m_high.y) {
      m_high = p;
      m_highAt = m_count;
    }
    if (m_count < kKept)
      m_kept[m_count] = p;
    m_last = p;
    ++m_count;
  }

  void Flush() {
    if (m_count <= kKept) {
      m_out.insert(m_out.end(), m_kept, m_kept + m_count);
    } else {
      m_out.push_back(m_kept[0]);
      const bool lowFirst = m_lowAt < m_highAt;
      const Point2F inner[2] = {lowFirst ? m_low : m_high, lowFirst ? m_high : m_low};
      const size_t innerAt[2] = {lowFirst ? m_lowAt : m_highAt, lowFirst ? m_highAt : m_lowAt};
      for (int k = 0; k < 2; ++k)
        if (innerAt[k] != 0 && innerAt[k] != m_count - 1)
          m_out.push_back(inner[k]);
      m_out.push_back(m_last);
    }
    m_count = 0;
  }

private:
  static constexpr size_t kKept = 4;
  std::vector<Point2F> &m_out;
  float m_column = 0;
  Point2F m_kept[kKept]{}, m_low{}, m_high{}, m_last{};
  size_t m_lowAt = 0, m_highAt = 0, m_count = 0;
};

// The newest sample drawn: the last one, or while the series does not flow, the oldest of
// those at or past the frame's right edge that the last one ends (never below the second).
size_t NewestDrawnSample(const std::vector<POINTD> &samples, const SeriesFigureInput &in) {
  size_t start = samples.size() - 1;
  if (!in.flow && samples[start].x > in.frame.xmax)
    while (start > 1 && samples[start - 1].x >= in.frame.xmax)
      --start;
  return start;
}

// Widens the auto-scaled value range to the sample's value: the line keeps the value as it
// is, the other types pass it as a float.
void WidenRange(SeriesFigures &out, int type, double value) {
  const double y = type == kSeriesLine ? value : static_cast<double>(static_cast<float>(value));
  if (y > out.ymax)
    out.ymax = y;
  if (y < out.ymin)
    out.ymin = y;
}

// A histogram's bar of the given width from the baseline up to the sample's point; none when
// a corner does not fit a finite float.
void AddHistogramBar(SeriesFigures &out, Point2F p, double baseline, double barWidth) {
  Point2F base, right, rightBase;
  if (ToPoint(p.x, baseline, base) && ToPoint(p.x + barWidth, p.y, right) &&
      ToPoint(p.x + barWidth, baseline, rightBase))
    out.figures.push_back({{base, p, right, rightBase}, false});
}

} // namespace

SeriesDrawMode ParseSeriesDrawMode(const CString &text) {
  if (text == u"color")
    return kSeriesColor;
  if (text == u"volume")
    return kSeriesVolume;
  if (text == u"color+volume")
    return kSeriesColorVolume;
  return kSeriesPlain;
}

SeriesVolumeType ParseSeriesVolumeType(const CString &text) {
  static constexpr const char16_t *kWords[] = {u"cx",       u"cy",         u"cx+cy",     u"height",
                                               u"rotation", u"position-x", u"position-y"};
  for (int i = 0; i < 7; ++i)
    if (text == kWords[i])
      return static_cast<SeriesVolumeType>(i + 1);
  return kVolumeNone;
}

bool SeriesFrame::Maps() const {
  const double xr = xmax - xmin;
  const double yr = ymax - ymin;
  return std::isfinite(xmin) && std::isfinite(ymin) && std::isfinite(xr) && std::isfinite(yr) &&
         xr != 0 && yr != 0 && std::isfinite(gx) && std::isfinite(gy) && std::isfinite(gw) &&
         std::isfinite(gh);
}

SeriesFigures BuildSeriesFigures(const std::vector<POINTD> &samples, const SeriesFigureInput &in) {
  SeriesFigures out;
  const SeriesFrame &f = in.frame;
  out.ymax = f.ymax;
  out.ymin = f.ymin;
  if (samples.empty() || !f.Maps())
    return out;
  const size_t start = NewestDrawnSample(samples, in);
  if (in.barVisible) {
    out.barValueSet = true;
    out.barValue = 0;
  }
  const double baseline = f.gy + f.ymax * f.gh / (f.ymax - f.ymin);
  const double barWidth = f.gw / ((f.xmax - f.xmin) / in.histogramInterval);
  const bool ownMarkers = in.type == kSeriesScatter && in.mode != kSeriesPlain;

  SeriesFigure chain; // the one figure of line, area and stair
  std::optional<ColumnRuns> runs;
  if (in.type == kSeriesLine && in.columnRuns)
    runs.emplace(chain.points);
  double previousX = 0, previousY = 0;
  bool havePrevious = false;
  for (size_t k = start + 1; k-- > 0;) {
    const POINTD &s = samples[k];
    if (in.autoScale)
      WidenRange(out, in.type, s.y);
    Point2F p;
    if (!ToPoint(f.PixelX(s.x), f.PixelY(s.y), p))
      continue;
    const bool inView = f.InView(s);
    switch (in.type) {
    case kSeriesLine:
      // The newest point begins the figure with a segment of length 0 (a dot of one sample).
      if (!havePrevious) {
        previousX = s.x;
        previousY = s.y;
        chain.points.push_back(p);
      }
      if (runs)
        runs->Add(p);
      else
        chain.points.push_back(p);
      if (in.barVisible && in.barPosition >= s.x && previousX > in.barPosition)
        out.barValue = (in.barPosition - s.x) / (previousX - s.x) * (previousY - s.y) + s.y;
      if (in.markers)
        out.sharedMarkers.push_back({p, 0, s.z1});
      break;
    case kSeriesArea:
      chain.points.push_back(p);
      if (inView && in.markers)
        out.sharedMarkers.push_back({p, 0, s.z1});
      break;
    case kSeriesScatter:
      if (inView) {
        if (ownMarkers)
          out.ownMarkers.push_back({p, in.mode == kSeriesColorVolume ? s.z2 : s.z1, s.z1});
        else if (in.markers)
          out.sharedMarkers.push_back({p, 0, s.z1});
      }
      break;
    case kSeriesHistogram:
      AddHistogramBar(out, p, baseline, barWidth);
      break;
    case kSeriesStem: {
      Point2F base;
      if (ToPoint(p.x, baseline, base))
        out.figures.push_back({{base, p}, false});
      if (inView && in.markers)
        out.sharedMarkers.push_back({p, 0, s.z1});
      break;
    }
    case kSeriesStair:
      if (chain.points.empty())
        chain.points.push_back(p);
      chain.points.push_back({chain.points.back().x, p.y});
      chain.points.push_back(p);
      break;
    default:
      break;
    }
    previousX = s.x;
    previousY = s.y;
    havePrevious = true;
  }
  runs.reset();
  if (!chain.points.empty()) {
    chain.closed = in.type == kSeriesArea;
    out.figures.push_back(std::move(chain));
  }
  return out;
}

int SeriesColorIndex(float elevation, float colorMin, float colorMax, int count) {
  if (count <= 0)
    return -1;
  const float step = (colorMax - colorMin) / static_cast<float>(count);
  for (int i = 0; i < count; ++i)
    if (colorMin + static_cast<float>(i) * step >= elevation)
      return i;
  return count - 1;
}

bool ParseVolumeRange(const CString &text, float &min, float &max) {
  int at = text.Find(u';');
  if (at <= 0)
    at = text.Find(u',');
  if (at <= 0)
    return false;
  CString low = text.Left(at);
  CString high = text.Mid(at + 1);
  low.Trim();
  high.Trim();
  min = static_cast<float>(qm::ReadDouble(low));
  max = static_cast<float>(qm::ReadDouble(high));
  return true;
}

MarkerOutline BuildMarkerOutline(const MarkerStyle &style, const SeriesFrame &frame, Point2F centre,
                                 double volume) {
  MarkerOutline out;
  double w = style.width;
  double h = style.height;
  double cx = centre.x;
  double cy = centre.y;
  double rotation = 0;
  const double xUnit = frame.gw / (frame.xmax - frame.xmin);
  const double yUnit = frame.gh / (frame.ymax - frame.ymin);
  if (style.mode == kSeriesVolume || style.mode == kSeriesColorVolume) {
    const float v =
        std::clamp(static_cast<float>(volume), std::min(style.volumeMin, style.volumeMax),
                   std::max(style.volumeMin, style.volumeMax));
    // Equal volume limits give the range's minimum.
    const float t = style.volumeMax == style.volumeMin
                        ? 0.0f
                        : (v - style.volumeMin) / (style.volumeMax - style.volumeMin);
    const double s = t * (style.rangeMax - style.rangeMin) + style.rangeMin;
    switch (style.volumeType) {
    case kVolumeCx:
      w = s;
      break;
    case kVolumeCy:
      h = s;
      break;
    case kVolumeCxCy:
      w = h = s;
      break;
    case kVolumeHeight:
      h = s;
      cy -= s / 2 * yUnit;
      break;
    case kVolumeRotation:
      rotation = s;
      break;
    case kVolumePositionX:
      cx += s * xUnit;
      break;
    case kVolumePositionY:
      cy -= s * yUnit;
      break;
    default:
      break;
    }
  }
  if (style.unitSized) {
    w *= xUnit;
    h *= yUnit;
  }
  std::vector<std::pair<double, double>> offsets;
  switch (style.symbolType) {
  case 1:
    offsets = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
    break;
  case 2: {
    // The triangle's height is the symbol's own, in pixels: only its width follows the volume.
    const double sy = style.height;
    offsets = {{0, -2 * sy / 3}, {w / 2, sy / 3}, {-w / 2, sy / 3}};
    break;
  }
  case 3: {
    const double k = 4 * (std::sqrt(2.0) - 1) / 3;
    const double a = w / 2, b = h / 2;
    offsets = {{0, -b},      {k * a, -b},  {a, -k * b}, {a, 0},      {a, k * b},
               {k * a, b},   {0, b},       {-k * a, b}, {-a, k * b}, {-a, 0},
               {-a, -k * b}, {-k * a, -b}, {0, -b}};
    out.curves = true;
    break;
  }
  default:
    return out;
  }
  const double radians = rotation * 0.017453292519943295;
  const double cosR = std::cos(radians), sinR = std::sin(radians);
  for (const auto &[dx, dy] : offsets) {
    Point2F p;
    if (!ToPoint(cx + dx * cosR - dy * sinR, cy + dx * sinR + dy * cosR, p))
      return {};
    out.points.push_back(p);
  }
  return out;
}
