// One frame of 10 000 mixed shapes (rectangles, ellipses, paths, text) into a 1920x1080 image,
// through the graphics layer and, as the peer, through plain cairo and pango calls.
#include "platform/gfx/Factory.h"
#include "platform/gfx/TextFactory.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <pango/pangocairo.h>
#include <vector>

namespace {

using namespace qm::gfx;

// Times the same fixed scene drawn two ways, so the cost of the graphics layer can be read against
// cairo and pango used directly. Both benchmarks take their shapes from MakeScene, lay out the
// labels before the timed loop, then clear and redraw the whole scene in each iteration. The layer
// also builds its path geometries beforehand, while the cairo side issues its path calls again in
// each frame.
constexpr int kShapes = 10000;
constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kTexts = 16; // distinct labels, laid out once as render objects cache them

struct Shape {
  int kind; // 0 rect, 1 ellipse, 2 path, 3 text
  float x, y, w, h;
  ColorF color;
};

// The fixed seed makes each call return the same scene, so both benchmarks draw equal work. Kinds
// cycle with i % 4, which gives 2500 shapes of each.
std::vector<Shape> MakeScene() {
  std::vector<Shape> shapes;
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    // The upper 24 bits fit a float exactly, so the result lies in [0, 1) and never rounds up to
    // 1.
    return float(seed >> 8) / float(1 << 24);
  };
  // Braced initializers run left to right, which fixes which random number goes to which field.
  // The ranges keep boxes inside the image: x is below 1860 and w below 60, so x + w stays within
  // 1920.
  for (int i = 0; i < kShapes; ++i)
    shapes.push_back({i % 4,
                      next() * (kWidth - 60),
                      next() * (kHeight - 40),
                      10 + next() * 50,
                      8 + next() * 30,
                      {next(), next(), next(), 1}});
  return shapes;
}

const char16_t *const kLabels[kTexts] = {
    u"Pump 1",  u"밸브",  u"Tank A", u"Flow", u"압력",   u"Level",  u"Motor",    u"온도",
    u"Valve 7", u"Alarm", u"정지",   u"Run",  u"Heater", u"냉각기", u"Setpoint", u"Mixer"};

void BM_GfxLayerFrame(benchmark::State &state) {
  const std::vector<Shape> scene = MakeScene();
  Factory factory;
  TextFactory texts;
  std::unique_ptr<ImageRenderTarget> target;
  factory.CreateImageRenderTarget({kWidth, kHeight}, target);
  std::unique_ptr<TextFormat> format;
  texts.CreateTextFormat(u"Arial", 400, FontStyle::Normal, 12, u"ko", format);
  std::vector<std::unique_ptr<TextLayout>> layouts(kTexts);
  for (int i = 0; i < kTexts; ++i)
    texts.CreateTextLayout(kLabels[i], *format, 80, 20, layouts[i]);
  // Holds one geometry per path shape, in scene order and absolute coordinates; the draw loop
  // relies on that order to find them by counting.
  std::vector<std::shared_ptr<PathGeometry>> paths;
  for (const Shape &s : scene) {
    if (s.kind != 2)
      continue;
    std::shared_ptr<PathGeometry> path;
    factory.CreatePathGeometry(path);
    std::unique_ptr<GeometrySink> sink;
    path->Open(sink);
    sink->BeginFigure({s.x, s.y + s.h}, FigureBegin::Filled);
    sink->AddLine({s.x + s.w / 2, s.y});
    sink->AddBezier({{s.x + s.w, s.y}, {s.x + s.w, s.y + s.h / 2}, {s.x + s.w, s.y + s.h}});
    sink->EndFigure(FigureEnd::Closed);
    sink->Close();
    paths.push_back(path);
  }
  SolidColorBrush brush{{0, 0, 0, 1}};
  SolidColorBrush outline{{0, 0, 0, 1}};
  for (auto _ : state) {
    target->BeginDraw();
    target->Clear({1, 1, 1, 1});
    // Both counters restart with each frame. Without the reset of path, the second frame would
    // index past the 2500 geometries.
    std::size_t path = 0;
    int text = 0;
    for (const Shape &s : scene) {
      brush.SetColor(s.color);
      switch (s.kind) {
      case 0:
        target->FillRectangle({s.x, s.y, s.x + s.w, s.y + s.h}, brush);
        target->DrawRectangle({s.x, s.y, s.x + s.w, s.y + s.h}, outline, 1);
        break;
      case 1:
        target->FillEllipse({{s.x + s.w / 2, s.y + s.h / 2}, s.w / 2, s.h / 2}, brush);
        target->DrawEllipse({{s.x + s.w / 2, s.y + s.h / 2}, s.w / 2, s.h / 2}, outline, 1);
        break;
      case 2:
        target->FillGeometry(*paths[path], brush);
        // The index advances only here, after the fill, so fill and outline use the same geometry.
        target->DrawGeometry(*paths[path++], outline, 1);
        break;
      default:
        target->DrawTextLayout({s.x, s.y}, *layouts[text++ % kTexts], brush);
        break;
      }
    }
    if (target->EndDraw() != Result::Ok)
      state.SkipWithError("EndDraw failed");
  }
  state.SetItemsProcessed(state.iterations() * kShapes);
}
BENCHMARK(BM_GfxLayerFrame)->Unit(benchmark::kMillisecond);

void BM_PlainCairoFrame(benchmark::State &state) {
  const std::vector<Shape> scene = MakeScene();
  cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  PangoFontMap *fontMap = pango_cairo_font_map_new();
  PangoContext *context = pango_font_map_create_context(fontMap);
  pango_context_set_language(context, pango_language_from_string("ko"));
  PangoFontDescription *font = pango_font_description_from_string("Arial");
  // An absolute size is in device units, giving 12 pixels whatever the font map's resolution; 12
  // points at 96 dpi would be 16 pixels.
  pango_font_description_set_absolute_size(font, 12 * PANGO_SCALE);
  std::vector<PangoLayout *> layouts;
  for (const char16_t *label : kLabels) {
    // The -1 means the label ends at its null character. The returned buffer belongs to the
    // caller, and pango_layout_set_text copies it, so it can be freed straight after.
    gchar *utf8 =
        g_utf16_to_utf8(reinterpret_cast<const gunichar2 *>(label), -1, nullptr, nullptr, nullptr);
    PangoLayout *layout = pango_layout_new(context);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_width(layout, 80 * PANGO_SCALE);
    pango_layout_set_text(layout, utf8, -1);
    g_free(utf8);
    layouts.push_back(layout);
  }
  for (auto _ : state) {
    cairo_t *cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_line_width(cr, 1);
    int text = 0;
    for (const Shape &s : scene) {
      switch (s.kind) {
      case 0:
        cairo_rectangle(cr, s.x, s.y, s.w, s.h);
        break;
      case 1:
        // A unit circle is scaled into the ellipse. The restore comes before the stroke so the pen
        // stays 1 wide and even; the path itself survives it, as cairo does not keep paths in the
        // saved state.
        cairo_save(cr);
        cairo_translate(cr, s.x + s.w / 2, s.y + s.h / 2);
        cairo_scale(cr, s.w / 2, s.h / 2);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_close_path(cr);
        cairo_restore(cr);
        break;
      case 2:
        cairo_move_to(cr, s.x, s.y + s.h);
        cairo_line_to(cr, s.x + s.w / 2, s.y);
        cairo_curve_to(cr, s.x + s.w, s.y, s.x + s.w, s.y + s.h / 2, s.x + s.w, s.y + s.h);
        cairo_close_path(cr);
        break;
      default:
        cairo_set_source_rgb(cr, s.color.r, s.color.g, s.color.b);
        cairo_move_to(cr, s.x, s.y);
        pango_cairo_show_layout(cr, layouts[text++ % kTexts]);
        // Drops the current point set for the text, so the next shape starts from an empty path.
        cairo_new_path(cr);
        // Continues the shape loop, skipping the fill and stroke below, which are for the three
        // outlined kinds.
        continue;
      }
      cairo_set_source_rgb(cr, s.color.r, s.color.g, s.color.b);
      // Keeps the path for the outline; cairo_stroke then clears it for the next shape.
      cairo_fill_preserve(cr);
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_stroke(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
  }
  state.SetItemsProcessed(state.iterations() * kShapes);
  for (PangoLayout *l : layouts)
    g_object_unref(l);
  pango_font_description_free(font);
  g_object_unref(context);
  g_object_unref(fontMap);
  cairo_surface_destroy(surface);
}
BENCHMARK(BM_PlainCairoFrame)->Unit(benchmark::kMillisecond);

} // namespace
