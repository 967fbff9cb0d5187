#pragma once
// Bitmaps of 32-bit premultiplied BGRA pixels (cairo's ARGB32 in memory on little-endian),
// decoded from PNG, JPEG, BMP and GIF files or buffers, and saved as PNG or BMP.
#include "platform/gfx/Types.h"

#include <cairo.h>
#include <cstdint>
#include <memory>
#include <string>

namespace qm::gfx {

class Bitmap {
public:
  ~Bitmap();
  Bitmap(const Bitmap &) = delete;
  Bitmap &operator=(const Bitmap &) = delete;

  // Decodes the first frame of an image file at a native path (UTF-8). NotFound when the
  // file is missing, BadFormat when no decoder reads it.
  static Result LoadFromFile(const std::string &path, std::unique_ptr<Bitmap> &out);
  static Result LoadFromMemory(const void *bytes, std::size_t size, std::unique_ptr<Bitmap> &out);
  // Decodes the image a data: URL holds ("data:[type][;base64],data", the data in base64 or
  // percent-encoded). InvalidArg for a text that is no data: URL, BadFormat when no decoder
  // reads what it holds.
  static Result LoadFromDataUrl(const std::string &url, std::unique_ptr<Bitmap> &out);
  // Copies premultiplied BGRA rows of `stride` bytes. InvalidArg for a zero size or a stride
  // shorter than a row.
  static Result CreateFromPixels(std::uint32_t width, std::uint32_t height, const void *pixels,
                                 std::uint32_t stride, std::unique_ptr<Bitmap> &out);
  // Takes a reference to an ARGB32 image surface (the pixels are shared).
  static Result FromSurface(cairo_surface_t *surface, std::unique_ptr<Bitmap> &out);

  SizeU GetPixelSize() const;
  // Size in device-independent pixels (96 DPI: the same numbers as the pixel size).
  SizeF GetSize() const;

  Result SaveAsPng(const std::string &path) const;
  Result SaveAsBmp(const std::string &path) const;

  cairo_surface_t *Surface() const { return m_surface; }

private:
  explicit Bitmap(cairo_surface_t *surface) : m_surface(surface) {}
  Result Save(const std::string &path, const char *type) const;
  cairo_surface_t *m_surface;
};

// Direct access to a bitmap's pixels while it lives; changes are seen by later drawing.
class BitmapLock {
public:
  explicit BitmapLock(Bitmap &bitmap);
  ~BitmapLock();
  BitmapLock(const BitmapLock &) = delete;
  BitmapLock &operator=(const BitmapLock &) = delete;

  std::uint8_t *Data() const { return m_data; }
  std::uint32_t Stride() const { return m_stride; }
  SizeU Size() const { return m_size; }

private:
  cairo_surface_t *m_surface;
  std::uint8_t *m_data;
  std::uint32_t m_stride;
  SizeU m_size;
};

} // namespace qm::gfx
