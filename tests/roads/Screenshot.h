#pragma once
// A picture of the screen as the X server shows it, and the searches a person's eye makes in
// it: a region of one colour, a picture (a command's icon), what changed between two.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qm::road {

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
  int CenterX() const { return x + width / 2; }
  int CenterY() const { return y + height / 2; }
  bool Contains(int px, int py) const {
    return px >= x && py >= y && px < x + width && py < y + height;
  }
};

// 0xRRGGBB.
using Rgb = std::uint32_t;

class Screenshot {
public:
  Screenshot() = default;
  Screenshot(int width, int height, std::vector<Rgb> pixels);
  // A picture with an alpha mask: pixels whose mask is false are not compared.
  static Screenshot WithMask(int width, int height, std::vector<Rgb> pixels,
                             std::vector<bool> mask);

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  Rgb At(int x, int y) const { return m_pixels[std::size_t(y) * m_width + x]; }
  bool Counts(int x, int y) const { return m_mask.empty() || m_mask[std::size_t(y) * m_width + x]; }
  // The pixels of the area (clipped to the picture).
  Screenshot Crop(const Rect &area) const;
  // Written as PNG for a person to look at when a road fails; false when it cannot be.
  bool SavePng(const std::string &path) const;

  // The largest rectangle inside area whose pixels all have the colour and, with a before
  // picture, all differ from it there: a region that appeared in that colour.
  std::optional<Rect> LargestRegion(Rgb colour, const Rect &area,
                                    const Screenshot *before = nullptr) const;
  // The places inside area where the picture shows, each channel within tolerance on every
  // compared pixel of it, in reading order.
  std::vector<Rect> Find(const Screenshot &picture, const Rect &area, int tolerance) const;
  // The number of pixels inside area whose colour is within tolerance of colour.
  int CountNear(Rgb colour, const Rect &area, int tolerance) const;
  // The bounding box of the pixels inside area that differ from other's.
  std::optional<Rect> Changed(const Screenshot &other, const Rect &area) const;

private:
  Rect Clip(const Rect &area) const;

  int m_width = 0, m_height = 0;
  std::vector<Rgb> m_pixels;
  std::vector<bool> m_mask;
};

// Each of r, g, b within tolerance.
bool Near(Rgb a, Rgb b, int tolerance);

} // namespace qm::road
