/*
 * Turns encoded images into cairo ARGB32 surfaces held by Bitmap, and writes them back out through
 * gdk-pixbuf. A data URL is unescaped and its bytes are handed to LoadFromMemory; file and memory
 * loads both end in FromPixbuf, which premultiplies the pixels and passes the surface to
 * FromSurface. The loaders and factories of Bitmap clear the output pointer first, so a failure
 * leaves it null. Save goes the other way and undoes the premultiplication. BitmapLock gives
 * direct pixel access between a cairo flush and a mark-dirty call.
 */
#include "platform/gfx/Bitmap.h"

#include "platform/gfx/Counters.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <gdk-pixbuf/gdk-pixbuf.h>

namespace qm::gfx {

namespace {

// Largest side accepted, so corrupt headers cannot ask for absurd allocations.
constexpr int kMaxSide = 32767;

// Premultiplied BGRA from a pixbuf's straight RGB(A) rows.
Result FromPixbuf(GdkPixbuf *pixbuf, std::unique_ptr<Bitmap> &out) {
  const int w = gdk_pixbuf_get_width(pixbuf), h = gdk_pixbuf_get_height(pixbuf);
  // The rows are read below as one byte per sample, so another depth is refused.
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide ||
      gdk_pixbuf_get_bits_per_sample(pixbuf) != 8)
    return Result::BadFormat;
  cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return Result::Failed;
  }
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
  const int srcStride = gdk_pixbuf_get_rowstride(pixbuf);
  const guchar *src = gdk_pixbuf_read_pixels(pixbuf);
  cairo_surface_flush(s);
  unsigned char *dst = cairo_image_surface_get_data(s);
  const int dstStride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < h; ++y) {
    // The offset is computed in std::size_t: 32766 rows of 131068 bytes are over four billion,
    // more than a 32-bit int holds.
    const guchar *sp = src + std::size_t(y) * srcStride;
    std::uint32_t *dp = reinterpret_cast<std::uint32_t *>(dst + std::size_t(y) * dstStride);
    for (int x = 0; x < w; ++x, sp += channels) {
      // Without alpha there are three bytes a pixel, and sp[3] would be the next pixel's red.
      const unsigned a = alpha ? sp[3] : 255;
      // Adding 127 rounds to the nearest value: c = 1 at a = 128 gives 255 / 255 = 1, where plain
      // division gives 0. Alpha 255 leaves c unchanged, and the result never exceeds a, as
      // premultiplied pixels require.
      const auto pm = [a](unsigned c) { return (c * a + 127) / 255; };
      dp[x] = (a << 24) | (pm(sp[0]) << 16) | (pm(sp[1]) << 8) | pm(sp[2]);
    }
  }
  cairo_surface_mark_dirty(s);
  // FromSurface adds its own reference, so the one from creation is dropped next whether or not it
  // succeeded.
  Result r = Bitmap::FromSurface(s, out);
  cairo_surface_destroy(s);
  // FromSurface has already noted a Bitmap, so a decoded image is noted under both kinds.
  if (r == Result::Ok)
    NoteCreated(CreatedKind::DecodedBitmap);
  return r;
}

bool WritableFormat(const char *name) {
  bool found = false;
  GSList *formats = gdk_pixbuf_get_formats();
  for (GSList *f = formats; f; f = f->next) {
    auto *fmt = static_cast<GdkPixbufFormat *>(f->data);
    gchar *n = gdk_pixbuf_format_get_name(fmt);
    if (std::strcmp(n, name) == 0 && gdk_pixbuf_format_is_writable(fmt))
      found = true;
    g_free(n);
  }
  // Only the list is freed here; the formats in it belong to gdk-pixbuf, while each name above is
  // a copy.
  g_slist_free(formats);
  return found;
}

} // namespace

Bitmap::~Bitmap() {
  cairo_surface_destroy(m_surface);
}

Result Bitmap::LoadFromFile(const std::string &path, std::unique_ptr<Bitmap> &out) {
  out.reset();
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_regular_file(path, ec))
    return Result::NotFound;
  GError *error = nullptr;
  GdkPixbuf *pixbuf = gdk_pixbuf_new_from_file(path.c_str(), &error);
  if (!pixbuf) {
    g_clear_error(&error);
    return Result::BadFormat;
  }
  const Result r = FromPixbuf(pixbuf, out);
  g_object_unref(pixbuf);
  return r;
}

Result Bitmap::LoadFromMemory(const void *bytes, std::size_t size, std::unique_ptr<Bitmap> &out) {
  out.reset();
  if (!bytes || size == 0)
    return Result::InvalidArg;
  GdkPixbufLoader *loader = gdk_pixbuf_loader_new();
  GError *error = nullptr;
  bool ok = gdk_pixbuf_loader_write(loader, static_cast<const guchar *>(bytes), size, &error);
  // Close runs even after a failed write, since a loader must be closed before its last reference
  // goes; it also reports data that ends too early. The error is passed only if the write left it
  // unset, and "&& ok" keeps a write failure whatever close returns.
  ok = gdk_pixbuf_loader_close(loader, ok ? &error : nullptr) && ok;
  g_clear_error(&error);
  // The pixbuf is borrowed from the loader, which must stay until FromPixbuf has copied the
  // pixels.
  GdkPixbuf *pixbuf = ok ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  const Result r = pixbuf ? FromPixbuf(pixbuf, out) : Result::BadFormat;
  g_object_unref(loader);
  return r;
}

Result Bitmap::LoadFromDataUrl(const std::string &url, std::unique_ptr<Bitmap> &out) {
  out.reset();
  const std::size_t comma = url.find(',');
  if (url.compare(0, 5, "data:") != 0 || comma == std::string::npos)
    return Result::InvalidArg;
  const std::string head = url.substr(5, comma - 5);
  // The marker counts only at the end of the head; in "data:;base64," the head is exactly these
  // seven characters.
  const bool base64 = head.size() >= 7 && head.compare(head.size() - 7, 7, ";base64") == 0;
  // Percent escapes are undone in both forms; base64 text may also hold blanks and line breaks,
  // which its decoder skips.
  GBytes *unescaped = g_uri_unescape_bytes(url.c_str() + comma + 1, -1, nullptr, nullptr);
  if (unescaped == nullptr)
    return Result::BadFormat;
  gsize size = 0;
  const auto *data = static_cast<const char *>(g_bytes_get_data(unescaped, &size));
  Result r = Result::BadFormat;
  if (base64) {
    // g_base64_decode needs a terminating zero, which the GBytes data does not promise; the copy
    // supplies it.
    const std::string text(data != nullptr ? data : "", size);
    gsize decodedSize = 0;
    guchar *bytes = g_base64_decode(text.c_str(), &decodedSize);
    if (bytes != nullptr && decodedSize > 0)
      r = LoadFromMemory(bytes, decodedSize, out);
    g_free(bytes);
  } else if (size > 0) {
    r = LoadFromMemory(data, size, out);
  }
  g_bytes_unref(unescaped);
  return r == Result::InvalidArg ? Result::BadFormat : r;
}

Result Bitmap::CreateFromPixels(std::uint32_t width, std::uint32_t height, const void *pixels,
                                std::uint32_t stride, std::unique_ptr<Bitmap> &out) {
  out.reset();
  // The width is bounded before it is multiplied, so width * 4 is at most 131068 and cannot wrap.
  if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide || !pixels ||
      stride < width * 4)
    return Result::InvalidArg;
  cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(width), int(height));
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return Result::Failed;
  }
  cairo_surface_flush(s);
  unsigned char *dst = cairo_image_surface_get_data(s);
  const int dstStride = cairo_image_surface_get_stride(s);
  for (std::uint32_t y = 0; y < height; ++y)
    std::memcpy(dst + std::size_t(y) * dstStride,
                static_cast<const unsigned char *>(pixels) + std::size_t(y) * stride,
                std::size_t(width) * 4);
  cairo_surface_mark_dirty(s);
  // The Bitmap takes over the reference from creation, so there is no destroy here as in
  // FromPixbuf.
  out.reset(new Bitmap(s));
  NoteCreated(CreatedKind::Bitmap);
  return Result::Ok;
}

Result Bitmap::FromSurface(cairo_surface_t *surface, std::unique_ptr<Bitmap> &out) {
  out.reset();
  if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32)
    return Result::InvalidArg;
  out.reset(new Bitmap(cairo_surface_reference(surface)));
  NoteCreated(CreatedKind::Bitmap);
  return Result::Ok;
}

SizeU Bitmap::GetPixelSize() const {
  return {std::uint32_t(cairo_image_surface_get_width(m_surface)),
          std::uint32_t(cairo_image_surface_get_height(m_surface))};
}

SizeF Bitmap::GetSize() const {
  const SizeU s = GetPixelSize();
  return {float(s.width), float(s.height)};
}

Result Bitmap::SaveAsPng(const std::string &path) const {
  return Save(path, "png");
}

Result Bitmap::SaveAsBmp(const std::string &path) const {
  return Save(path, "bmp");
}

Result Bitmap::Save(const std::string &path, const char *type) const {
  if (path.empty())
    return Result::InvalidArg;
  if (!WritableFormat(type))
    return Result::Unsupported;
  const SizeU size = GetPixelSize();
  GdkPixbuf *pixbuf =
      gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, int(size.width), int(size.height));
  if (!pixbuf)
    return Result::Failed;
  cairo_surface_flush(m_surface);
  const unsigned char *src = cairo_image_surface_get_data(m_surface);
  const int srcStride = cairo_image_surface_get_stride(m_surface);
  guchar *dst = gdk_pixbuf_get_pixels(pixbuf);
  const int dstStride = gdk_pixbuf_get_rowstride(pixbuf);
  for (std::uint32_t y = 0; y < size.height; ++y) {
    const auto *sp = reinterpret_cast<const std::uint32_t *>(src + std::size_t(y) * srcStride);
    guchar *dp = dst + std::size_t(y) * dstStride;
    for (std::uint32_t x = 0; x < size.width; ++x, dp += 4) {
      const std::uint32_t px = sp[x];
      const unsigned a = px >> 24;
      // Undoes the premultiplication, rounded: green 128 at alpha 128 gives (32640 + 64) / 128 =
      // 255. Alpha 0 has no colour to recover and would divide by zero; std::min holds back a
      // channel larger than its alpha.
      const auto un = [a](unsigned c) {
        return a == 0 ? 0u : std::min(255u, (c * 255 + a / 2) / a);
      };
      dp[0] = guchar(un((px >> 16) & 0xff));
      dp[1] = guchar(un((px >> 8) & 0xff));
      dp[2] = guchar(un(px & 0xff));
      dp[3] = guchar(a);
    }
  }
  GError *error = nullptr;
  const bool ok = gdk_pixbuf_save(pixbuf, path.c_str(), type, &error, nullptr);
  g_clear_error(&error);
  g_object_unref(pixbuf);
  return ok ? Result::Ok : Result::Failed;
}

// The surface is borrowed, so the bitmap must outlive the lock. Flushing comes first so that
// pending drawing is in the memory before it is read or written.
BitmapLock::BitmapLock(Bitmap &bitmap) : m_surface(bitmap.Surface()) {
  cairo_surface_flush(m_surface);
  m_data = cairo_image_surface_get_data(m_surface);
  m_stride = std::uint32_t(cairo_image_surface_get_stride(m_surface));
  m_size = bitmap.GetPixelSize();
}

// Tells cairo that the pixels may have changed outside its own drawing, so that it does not go on
// using anything it cached of them.
BitmapLock::~BitmapLock() {
  cairo_surface_mark_dirty(m_surface);
}

} // namespace qm::gfx
