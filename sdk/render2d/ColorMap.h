#pragma once
// The colour maps of contour charts: a colour-elevation text ("rgb(10,50,120);rgb(15,75,165)",
// "hsl_elevation_r(90:190,50,80:60)", ...) turned into a map that gives the colour of a value
// between the chart's minimum and maximum elevation. A lookup allocates nothing.
#include "platform/String.h"
#include "sdk/core/ColorParser.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// Red, green, blue, alpha; a new value is opaque black.
struct RgbaColor {
  unsigned char red = 0;
  unsigned char green = 0;
  unsigned char blue = 0;
  unsigned char alpha = 255;
  friend bool operator==(const RgbaColor &, const RgbaColor &) = default;
};

// One stop of a stop list, parsed once right after it is created.
class ColorStop {
public:
  enum Kind : std::int32_t { kNone = 0, kHsl = 1, kRgb = 2 };

  // "rgb"/"RGB" r g b, "rgba"/"RGBA" r g b a (a in 0..1), a text holding "#" (hexadecimal
  // pairs), or else a colour name. Components keep their low eight bits.
  void ParseRgb(const CString &text);
  // "hsl"/"HSL" hue saturation lightness, "hsla"/"HSLA" with alpha in 0..1; else no colour.
  void ParseHsl(const CString &text);

  Kind GetKind() const { return m_kind; }
  // The stop's colour; opaque black for a stop without one.
  RgbaColor GetColor() const;

private:
  std::optional<RgbaColor> m_rgba;
  std::optional<HslColor> m_hsl;
  Kind m_kind = kNone;
};

enum ColorMapKind : std::int32_t {
  kColorMapNone = 0,
  kColorMapHslList = 1,
  kColorMapRgbList = 2,
  kColorMapHslElevationR = 3,
  kColorMapHslaElevationR = 4,
  kColorMapHslElevationL = 5,
  kColorMapHslaElevationL = 6,
  kColorMapRgbElevation = 7,
  kColorMapRgbaElevation = 8,
};

// The map a contour chart holds. New maps have kind 0: every value is opaque black.
class ContourColorMap {
public:
  // Takes the text's first word (lower-cased) as the form; a word that names no form leaves
  // the map as it was. A list form replaces the stops; a gradient form reads its ranges, all
  // zero when a channel is missing.
  void Build(const CString &text);
  // The colour of value for the elevations min and max; t = (value - min) / (max - min) is not
  // clamped (max = min gives t = 0). Integer conversions saturate at the 32-bit limits, so any
  // float gives a colour.
  RgbaColor GetColor(float value, float min, float max) const;

  ColorMapKind GetKind() const { return m_kind; }
  const std::vector<std::unique_ptr<ColorStop>> &GetStops() const { return m_stops; }

  struct IntRange {
    std::int32_t start = 0;
    std::int32_t end = 0;
  };
  struct FloatRange {
    float start = 0;
    float end = 0;
  };
  IntRange GetFirstRange() const { return m_first; }
  FloatRange GetSecondRange() const { return m_second; }
  FloatRange GetThirdRange() const { return m_third; }
  IntRange GetAlphaRange() const { return m_alpha; }

private:
  void ReadRanges(const CString &text, int pos);

  ColorMapKind m_kind = kColorMapNone;
  std::vector<std::unique_ptr<ColorStop>> m_stops;
  IntRange m_first;
  FloatRange m_second;
  FloatRange m_third;
  IntRange m_alpha;
};

// value truncated toward zero to a 32-bit integer, held at the 32-bit limits; NaN gives 0.
std::int32_t SaturatingInt32(double value);
