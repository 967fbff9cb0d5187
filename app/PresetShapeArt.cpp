// The preset shapes' pictures, drawn from the outlines a page draws them with.
#include "app/PresetShapeArt.h"

#include "platform/WxText.h"
#include "sdk/render2d/PresetShapeOutline.h"
#include "sdk/svg/SvgExtShapeType.h"

#include <wx/dcmemory.h>
#include <wx/graphics.h>

#include <memory>

namespace {

constexpr float kMargin = 2.5f;

wxBitmap ShapePicture(int index, wxSize size) {
  wxBitmap bitmap(size.x, size.y, 32);
  wxMemoryDC dc(bitmap);
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  {
    // This block ends the graphics context before the bitmap is taken out of the DC it draws on.
    std::unique_ptr<wxGraphicsContext> gc{wxGraphicsContext::Create(dc)};
    auto *cr = gc ? static_cast<cairo_t *>(gc->GetNativeContext()) : nullptr;
    const qm::gfx::RectF box{kMargin, kMargin, float(size.x) - kMargin, float(size.y) - kMargin};
    // Without a context or an outline the picture stays plain white.
    if (cr != nullptr && AppendPresetShapeOutline(cr, index + kExtShapeTypeFirst, box)) {
      // A light body with a darker outline, readable at gallery size.
      cairo_set_source_rgb(cr, 0.74, 0.84, 0.95);
      // Keeps the path, which the stroke below still needs.
      cairo_fill_preserve(cr);
      cairo_set_source_rgb(cr, 0.16, 0.33, 0.58);
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
    }
  }
  // The bitmap must leave the DC before others can use it.
  dc.SelectObject(wxNullBitmap);
  return bitmap;
}

wxString ShapeName(int index) {
  // Item 0 is the type kExtShapeTypeFirst; a type without a name gives an empty string.
  const char16_t *name = ExtShapeTypeName(index + kExtShapeTypeFirst);
  return name != nullptr ? ToWx(CString(name)) : wxString();
}

} // namespace

ShapeGalleryArt PresetShapeArt() {
  return ShapeGalleryArt{&ShapePicture, &ShapeName};
}
