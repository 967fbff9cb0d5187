#pragma once
// Test tools of the 2D render engine: a page read from text or a file, a frame rendered at a
// size and zoom and read back as straight RGBA pixels, saved as PNG, and compared with a
// golden image within a channel tolerance.
//
//   CSvgHandler page;
//   ASSERT_TRUE(qm::test::LoadPageText(page, "<svg width=\"100\" height=\"100\">...</svg>"));
//   CDirect2DHandler engine(100, 100);
//   engine.SetSvgHandler(&page);
//   qm::test::Frame frame = qm::test::RenderFrame(engine);
//   EXPECT_EQ(frame.At(5, 5), (qm::test::Rgba{255, 255, 255, 255}));
#include "platform/String.h"
#include "platform/gfx/Bitmap.h"
#include "sdk/render2d/Direct2DHandler.h"
#include "sdk/svg/SvgHandler.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TreePaths.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace qm::test {

struct Rgba {
  int r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Rgba &) const = default;
};

inline std::ostream &operator<<(std::ostream &out, const Rgba &c) {
  return out << "rgba(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}

// A finished frame: premultiplied BGRA rows as the window target hands them out.
struct Frame {
  gfx::SizeU size;
  std::uint32_t stride = 0;
  std::vector<std::uint8_t> pixels;

  // Straight (un-premultiplied) colour of a pixel; transparent outside the frame.
  Rgba At(int x, int y) const {
    if (x < 0 || y < 0 || std::uint32_t(x) >= size.width || std::uint32_t(y) >= size.height)
      return {};
    const std::uint8_t *p = &pixels[std::size_t(y) * stride + std::size_t(x) * 4];
    const int a = p[3];
    if (a == 0)
      return {0, 0, 0, 0};
    const auto straight = [a](int v) { return (v * 255 + a / 2) / a; };
    return {straight(p[2]), straight(p[1]), straight(p[0]), a};
  }
  bool Save(const std::string &path) const {
    std::unique_ptr<gfx::Bitmap> bitmap;
    return gfx::Bitmap::CreateFromPixels(size.width, size.height, pixels.data(), stride, bitmap) ==
               gfx::Result::Ok &&
           bitmap->SaveAsPng(path) == gfx::Result::Ok;
  }
};

// Whether two colours differ by at most tolerance in every channel.
inline bool Near(const Rgba &a, const Rgba &b, int tolerance = 2) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

// How a frame compares with a golden image: pixels differing by more than the channel
// tolerance, out of all; a golden that cannot be read or has another size fails.
struct GoldenComparison {
  bool readable = false;
  std::size_t offPixels = 0;
  std::size_t pixels = 0;
  // At most 0.1 % of the pixels off.
  bool Matches() const { return readable && offPixels * 1000 <= pixels; }
};

inline Frame ReadPng(const std::string &path) {
  Frame frame;
  std::unique_ptr<gfx::Bitmap> bitmap;
  if (gfx::Bitmap::LoadFromFile(path, bitmap) != gfx::Result::Ok)
    return frame;
  gfx::BitmapLock lock(*bitmap);
  frame.size = lock.Size();
  frame.stride = lock.Stride();
  frame.pixels.assign(lock.Data(), lock.Data() + std::size_t(lock.Stride()) * frame.size.height);
  return frame;
}

// Compares with the golden PNG at path. With QM_WRITE_GOLDENS set in the environment the
// frame is written there first (to make or renew a golden after a deliberate change).
inline GoldenComparison CompareWithGolden(const Frame &frame, const std::string &path,
                                          int tolerance = 2) {
  if (std::getenv("QM_WRITE_GOLDENS") != nullptr)
    frame.Save(path);
  GoldenComparison result;
  const Frame golden = ReadPng(path);
  if (golden.size.width != frame.size.width || golden.size.height != frame.size.height ||
      golden.pixels.empty())
    return result;
  result.readable = true;
  for (std::uint32_t y = 0; y < frame.size.height; ++y)
    for (std::uint32_t x = 0; x < frame.size.width; ++x) {
      ++result.pixels;
      if (!Near(frame.At(int(x), int(y)), golden.At(int(x), int(y)), tolerance))
        ++result.offPixels;
    }
  return result;
}

// Rendering tests read fonts through a fixed fontconfig file (set before any font is
// looked up), so text renders the same whatever the machine's own font settings.
inline const bool kFixedFonts = [] {
  ::setenv("FONTCONFIG_FILE", (QM_SOURCE_DIR + "/tests/tools/fonts.conf").c_str(), 1);
  return true;
}();

// Reads page text (UTF-8) into page through a file of its own.
inline bool LoadPageText(CSvgHandler &page, const std::string &svg) {
  const TempFolder folder("qm_render_page");
  const std::filesystem::path file = folder.Path() / "page.svg";
  std::ofstream(file, std::ios::binary) << svg;
  return page.LoadSvgFile(FromUtf8(file.string()), ProjectFileKind::Picture);
}

// A node of the code appended to parent (the root when null), its attributes applied as a
// page file would.
inline CSvgNodeBase *
AddNode(CSvgHandler &page, CSvgNodeBase *parent, int code,
        std::initializer_list<std::pair<const char16_t *, const char16_t *>> attributes = {}) {
  CSvgNodeBase *node = page.CreateSvgObjectType(code, nullptr);
  page.InsertObjectTail(parent != nullptr ? parent : page.GetRootObject(), node);
  for (const auto &[name, value] : attributes)
    page.UpdateAttribute(node, CString(name), CString(value), false, false);
  return node;
}

inline bool LoadPageFile(CSvgHandler &page, const std::filesystem::path &file) {
  return page.LoadSvgFile(FromUtf8(file.string()), ProjectFileKind::Picture);
}

// Renders one frame and copies it.
inline Frame RenderFrame(CDirect2DHandler &engine, int *result = nullptr) {
  const int r = engine.Render();
  if (result != nullptr)
    *result = r;
  Frame frame;
  if (gfx::WindowRenderTarget *target = engine.GetWindowRenderTarget())
    target->CopyFrame(frame.pixels, frame.size, frame.stride);
  return frame;
}

} // namespace qm::test
