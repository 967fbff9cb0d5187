#pragma once
// Brushes paint fills, strokes and text: solid colours, linear and radial gradients, and a
// bitmap repeated in both directions. They can be changed between frames.
#include "platform/gfx/Types.h"

#include <cairo.h>
#include <memory>
#include <vector>

namespace qm::gfx {

class Bitmap;

struct GradientStop {
  float position = 0; // 0..1 along the gradient
  ColorF color;
};

// Gradient stops sorted by position; colours past the ends are clamped.
class GradientStopCollection {
public:
  // InvalidArg without stops or with a non-finite position.
  static Result Create(const GradientStop *stops, int count,
                       std::unique_ptr<GradientStopCollection> &out);
  const std::vector<GradientStop> &Stops() const { return m_stops; }

private:
  GradientStopCollection() = default;
  std::vector<GradientStop> m_stops;
};

enum class BitmapInterpolation { NearestNeighbor, Linear };

class Brush {
public:
  virtual ~Brush() = default;
  // Makes the brush the source of `cr` (patterns are given in `cr`'s user space).
  virtual void Apply(cairo_t *cr) const = 0;

protected:
  Brush() = default;
};

// Opacity (0..1) multiplied into a brush's colours.
class BrushOpacity {
public:
  float GetOpacity() const { return m_opacity; }
  void SetOpacity(float opacity);

protected:
  float m_opacity = 1;
};

class SolidColorBrush final : public Brush, public BrushOpacity {
public:
  explicit SolidColorBrush(const ColorF &color, float opacity = 1);
  void SetColor(const ColorF &color) { m_color = color; }
  const ColorF &GetColor() const { return m_color; }
  void Apply(cairo_t *cr) const override;

private:
  ColorF m_color;
};

class LinearGradientBrush final : public Brush, public BrushOpacity {
public:
  LinearGradientBrush(Point2F start, Point2F end, std::vector<GradientStop> stops);
  void SetStartPoint(Point2F p) { m_start = p; }
  void SetEndPoint(Point2F p) { m_end = p; }
  Point2F GetStartPoint() const { return m_start; }
  Point2F GetEndPoint() const { return m_end; }
  void Apply(cairo_t *cr) const override;

private:
  Point2F m_start, m_end;
  std::vector<GradientStop> m_stops;
};

// An elliptical gradient: position 0 at centre + originOffset, 1 on the ellipse of the radii.
class RadialGradientBrush final : public Brush, public BrushOpacity {
public:
  RadialGradientBrush(Point2F centre, Point2F originOffset, float radiusX, float radiusY,
                      std::vector<GradientStop> stops);
  void SetCenter(Point2F c) { m_centre = c; }
  void SetGradientOriginOffset(Point2F o) { m_offset = o; }
  void SetRadiusX(float r) { m_rx = r; }
  void SetRadiusY(float r) { m_ry = r; }
  Point2F GetCenter() const { return m_centre; }
  Point2F GetGradientOriginOffset() const { return m_offset; }
  float GetRadiusX() const { return m_rx; }
  float GetRadiusY() const { return m_ry; }
  void Apply(cairo_t *cr) const override;

private:
  Point2F m_centre, m_offset;
  float m_rx, m_ry;
  std::vector<GradientStop> m_stops;
};

// A bitmap tiled in both directions from the user-space origin.
class BitmapBrush final : public Brush {
public:
  BitmapBrush(const Bitmap &bitmap, BitmapInterpolation interpolation);
  ~BitmapBrush() override;
  BitmapBrush(const BitmapBrush &) = delete;
  BitmapBrush &operator=(const BitmapBrush &) = delete;
  void Apply(cairo_t *cr) const override;

private:
  cairo_surface_t *m_surface;
  BitmapInterpolation m_interpolation;
};

} // namespace qm::gfx
