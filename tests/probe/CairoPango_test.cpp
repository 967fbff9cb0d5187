// cairo and pango: Latin and Korean text drawn into an ARGB32 image surface.
#include <cairo.h>
#include <pango/pangocairo.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

// Drops the one reference that the create call returned, so each unique_ptr with this deleter
// stands for exactly one reference.
struct SurfaceFree {
  void operator()(cairo_surface_t *surface) const { cairo_surface_destroy(surface); }
};
struct ContextFree {
  void operator()(cairo_t *cr) const { cairo_destroy(cr); }
};
// Takes a void pointer because the same deleter serves PangoLayout and PangoFont, both GObjects.
struct ObjectFree {
  void operator()(void *object) const { g_object_unref(object); }
};
struct FontFree {
  void operator()(PangoFontDescription *font) const { pango_font_description_free(font); }
};

// Zero and an empty family are what a failed measurement or font lookup leaves behind, so the
// tests' lower bounds and family checks fail on them.
struct Drawn {
  int changedPixels = 0;
  int width = 0;
  int height = 0;
  std::string family; // the family fontconfig chose for the first character
};

// Draws text in black on white and counts the pixels that are no longer white.
Drawn DrawText(const char *family, const std::string &text) {
  constexpr int kWidth = 400;
  constexpr int kHeight = 100;
  const std::unique_ptr<cairo_surface_t, SurfaceFree> surface(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight));
  EXPECT_EQ(cairo_surface_status(surface.get()), CAIRO_STATUS_SUCCESS);
  const std::unique_ptr<cairo_t, ContextFree> cr(cairo_create(surface.get()));
  cairo_set_source_rgb(cr.get(), 1, 1, 1);
  // A new ARGB32 surface starts out transparent, which is 0 and not white. Without this paint
  // every pixel would be counted as changed at the end.
  cairo_paint(cr.get());

  const std::unique_ptr<PangoLayout, ObjectFree> layout(pango_cairo_create_layout(cr.get()));
  const std::unique_ptr<PangoFontDescription, FontFree> font(pango_font_description_new());
  pango_font_description_set_family(font.get(), family);
  // An absolute size is in device units scaled by PANGO_SCALE, so the text is 24 pixels high
  // whatever resolution is set.
  pango_font_description_set_absolute_size(font.get(), 24 * PANGO_SCALE);
  pango_layout_set_font_description(layout.get(), font.get());
  pango_layout_set_text(layout.get(), text.c_str(), -1);

  Drawn drawn;
  pango_layout_get_pixel_size(layout.get(), &drawn.width, &drawn.height);
  // Asks for the closest installed match to the description, so the requested family and the one
  // found can differ, as with "Arial" below. On null the family stays empty.
  const std::unique_ptr<PangoFont, ObjectFree> used(
      pango_context_load_font(pango_layout_get_context(layout.get()), font.get()));
  if (used) {
    // The family string belongs to this description, so it is copied into drawn.family before the
    // description is freed.
    const std::unique_ptr<PangoFontDescription, FontFree> usedDescription(
        pango_font_describe(used.get()));
    drawn.family = pango_font_description_get_family(usedDescription.get());
  }

  cairo_set_source_rgb(cr.get(), 0, 0, 0);
  cairo_move_to(cr.get(), 10, 10);
  pango_cairo_show_layout(cr.get(), layout.get());
  // Drawing may still be pending inside cairo; the flush has to come before the pixel memory is
  // read directly.
  cairo_surface_flush(surface.get());
  EXPECT_EQ(cairo_status(cr.get()), CAIRO_STATUS_SUCCESS);

  const unsigned char *data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  for (int y = 0; y < kHeight; ++y) {
    // The stride is in bytes and may be larger than 4 * kWidth, so a row is found by byte offset
    // first and only then read as 32-bit pixels.
    const auto *row = reinterpret_cast<const std::uint32_t *>(data + y * stride);
    for (int x = 0; x < kWidth; ++x)
      drawn.changedPixels += row[x] != 0xFFFFFFFFu;
  }
  return drawn;
}

// Needs a font configuration that maps Arial to Liberation Sans. The size and pixel limits are
// loose lower bounds, so small rendering differences do not fail the test.
TEST(CairoPangoProbe, DrawsArialTextWithLiberationSans) {
  const Drawn drawn = DrawText("Arial", "Quillmar 123");
  EXPECT_EQ(drawn.family, "Liberation Sans");
  EXPECT_GT(drawn.width, 50);
  EXPECT_GT(drawn.height, 10);
  EXPECT_GT(drawn.changedPixels, 100);
}

// The family is searched for a part of the name, so a longer family name that contains it also
// passes.
TEST(CairoPangoProbe, DrawsKoreanTextWithNotoCjk) {
  const Drawn drawn = DrawText("Noto Sans CJK KR", "한글 화면 표시");
  EXPECT_NE(drawn.family.find("Noto Sans CJK"), std::string::npos) << drawn.family;
  EXPECT_GT(drawn.width, 50);
  EXPECT_GT(drawn.height, 10);
  EXPECT_GT(drawn.changedPixels, 100);

  // Korean through the "Arial" family falls back to a CJK font instead of drawing boxes: the
  // layout knows no unknown glyphs.
  const std::unique_ptr<cairo_surface_t, SurfaceFree> surface(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 10, 10));
  // The layout is only measured and never drawn, so a 10 by 10 surface is enough for the context
  // it needs.
  const std::unique_ptr<cairo_t, ContextFree> cr(cairo_create(surface.get()));
  const std::unique_ptr<PangoLayout, ObjectFree> layout(pango_cairo_create_layout(cr.get()));
  const std::unique_ptr<PangoFontDescription, FontFree> font(
      pango_font_description_from_string("Arial 12"));
  pango_layout_set_font_description(layout.get(), font.get());
  pango_layout_set_text(layout.get(), "한글", -1);
  EXPECT_EQ(pango_layout_get_unknown_glyphs_count(layout.get()), 0);
}

} // namespace
