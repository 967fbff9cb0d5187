/*
 * Holds a screen picture as a row-major array of colours and answers questions about it by
 * scanning pixels. The searches first cut the asked area down to the picture with Clip, because At
 * does not check its coordinates. They return positions in the coordinates of the whole picture,
 * not of the area. Near supplies the tolerant colour comparison for Find and CountNear, while
 * LargestRegion and Changed compare colours exactly. A second screen picture is read at the same
 * coordinates, so it must cover the clipped area too.
 */
#include "tests/roads/Screenshot.h"

#include <algorithm>
#include <cairo.h>
#include <cstdlib>

namespace qm::road {

bool Near(Rgb a, Rgb b, int tolerance) {
  // The channels become int before the subtraction, since an unsigned difference would wrap below
  // zero. 0x00AEEE and 0x00B0EE differ by 2 in green, so they are near at tolerance 2 but not at
  // 1.
  for (int shift : {0, 8, 16})
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance)
      return false;
  return true;
}

Screenshot::Screenshot(int width, int height, std::vector<Rgb> pixels)
    : m_width(width), m_height(height), m_pixels(std::move(pixels)) {}

// The mask is indexed like the pixels, so it needs one entry for each; an empty mask makes every
// pixel count.
Screenshot Screenshot::WithMask(int width, int height, std::vector<Rgb> pixels,
                                std::vector<bool> mask) {
  Screenshot shot(width, height, std::move(pixels));
  shot.m_mask = std::move(mask);
  return shot;
}

// Both edges are clamped, not the size: x -5 with width 20 becomes x 0 with width 15. An area
// wholly outside gets no width or height, and the loops over it do not run.
Rect Screenshot::Clip(const Rect &area) const {
  const int left = std::clamp(area.x, 0, m_width), top = std::clamp(area.y, 0, m_height);
  const int right = std::clamp(area.x + area.width, 0, m_width);
  const int bottom = std::clamp(area.y + area.height, 0, m_height);
  return {left, top, right - left, bottom - top};
}

// The result's coordinates start at the clipped corner, and it carries no mask.
Screenshot Screenshot::Crop(const Rect &area) const {
  const Rect clip = Clip(area);
  std::vector<Rgb> pixels;
  pixels.reserve(std::size_t(clip.width) * clip.height);
  for (int y = clip.y; y < clip.y + clip.height; ++y)
    for (int x = clip.x; x < clip.x + clip.width; ++x)
      pixels.push_back(At(x, y));
  return Screenshot(clip.width, clip.height, std::move(pixels));
}

bool Screenshot::SavePng(const std::string &path) const {
  cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, m_width, m_height);
  cairo_surface_flush(surface);
  unsigned char *data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  // Copied row by row because cairo's stride may be wider than the pixels of a row.
  for (int y = 0; y < m_height; ++y)
    std::copy_n(&m_pixels[std::size_t(y) * m_width], m_width,
                reinterpret_cast<std::uint32_t *>(data + std::size_t(y) * stride));
  cairo_surface_mark_dirty(surface);
  const bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return written;
}

std::optional<Rect> Screenshot::LargestRegion(Rgb colour, const Rect &area,
                                              const Screenshot *before) const {
  // The largest rectangle under a histogram, row by row: heights count the matching pixels
  // above each column.
  const Rect clip = Clip(area);
  // The extra last column stays at height 0, which empties the stack at the end of each row.
  std::vector<int> heights(std::size_t(clip.width) + 1, 0);
  std::optional<Rect> best;
  long bestArea = 0;
  std::vector<int> stack;
  for (int y = clip.y; y < clip.y + clip.height; ++y) {
    for (int i = 0; i < clip.width; ++i) {
      const int x = clip.x + i;
      const bool match = At(x, y) == colour && (before == nullptr || before->At(x, y) != colour);
      heights[std::size_t(i)] = match ? heights[std::size_t(i)] + 1 : 0;
    }
    stack.clear();
    for (int i = 0; i <= clip.width; ++i) {
      const int h = i < clip.width ? heights[std::size_t(i)] : 0;
      // The stack holds columns of rising height. For heights 2, 3, 1 the column of 1 pops 3 (area
      // 3), then 2, which reaches over two columns (area 4, the best).
      while (!stack.empty() && heights[std::size_t(stack.back())] >= h) {
        const int top = heights[std::size_t(stack.back())];
        stack.pop_back();
        const int left = stack.empty() ? 0 : stack.back() + 1;
        const long size = long(top) * (i - left);
        if (size > bestArea) {
          bestArea = size;
          best = Rect{clip.x + left, y - top + 1, i - left, top};
        }
      }
      stack.push_back(i);
    }
  }
  return best;
}

std::vector<Rect> Screenshot::Find(const Screenshot &picture, const Rect &area,
                                   int tolerance) const {
  std::vector<Rect> found;
  const Rect clip = Clip(area);
  // The first compared pixel rejects most places at once.
  int firstX = -1, firstY = -1;
  for (int y = 0; y < picture.Height() && firstX < 0; ++y)
    for (int x = 0; x < picture.Width() && firstX < 0; ++x)
      if (picture.Counts(x, y)) {
        firstX = x;
        firstY = y;
      }
  // Without a compared pixel the picture would match everywhere, so it is found nowhere.
  if (firstX < 0)
    return found;
  for (int y = clip.y; y + picture.Height() <= clip.y + clip.height; ++y)
    for (int x = clip.x; x + picture.Width() <= clip.x + clip.width; ++x) {
      if (!Near(At(x + firstX, y + firstY), picture.At(firstX, firstY), tolerance))
        continue;
      bool all = true;
      for (int py = 0; py < picture.Height() && all; ++py)
        for (int px = 0; px < picture.Width() && all; ++px)
          all = !picture.Counts(px, py) || Near(At(x + px, y + py), picture.At(px, py), tolerance);
      if (all)
        found.push_back({x, y, picture.Width(), picture.Height()});
    }
  return found;
}

int Screenshot::CountNear(Rgb colour, const Rect &area, int tolerance) const {
  const Rect clip = Clip(area);
  int count = 0;
  for (int y = clip.y; y < clip.y + clip.height; ++y)
    for (int x = clip.x; x < clip.x + clip.width; ++x)
      count += Near(At(x, y), colour, tolerance) ? 1 : 0;
  return count;
}

std::optional<Rect> Screenshot::Changed(const Screenshot &other, const Rect &area) const {
  const Rect clip = Clip(area);
  // The bounds start inside out, so the first differing pixel sets all four; right stays -1 when
  // none differs.
  int left = clip.x + clip.width, top = clip.y + clip.height, right = -1, bottom = -1;
  for (int y = clip.y; y < clip.y + clip.height; ++y)
    for (int x = clip.x; x < clip.x + clip.width; ++x)
      if (At(x, y) != other.At(x, y)) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  if (right < 0)
    return std::nullopt;
  return Rect{left, top, right - left + 1, bottom - top + 1};
}

} // namespace qm::road
