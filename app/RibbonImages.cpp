// Pictures of the ribbon.
#include "app/RibbonImages.h"
#include "app/CommandIds.h"

#include <wx/artprov.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace ribbon {
namespace {

struct ArtRow {
  int id;
  const char *art;
};

// Commands listed here are offered to the art provider first; an id without a row gets a null name
// from ArtFor and goes straight to the drawn tile.
constexpr ArtRow kArt[] = {
    {ID_EDIT_PASTE, wxART_PASTE},
    {ID_EDIT_CUT, wxART_CUT},
    {ID_EDIT_COPY, wxART_COPY},
    {ID_EDIT_DELETE, wxART_DELETE},
    {ID_EDIT_FIND, wxART_FIND},
    {ID_EDIT_UNDO, wxART_UNDO},
    {ID_EDIT_REDO, wxART_REDO},
    {ID_NEW_PROJECT, wxART_NEW},
    {ID_NEW_FILE, wxART_NEW},
    {ID_OPEN_PROJECT, wxART_FILE_OPEN},
    {ID_SAVE_PROJECT, wxART_FILE_SAVE},
    {ID_SAVE_FILE, wxART_FILE_SAVE},
    {ID_FILE_SAVE_AS, wxART_FILE_SAVE_AS},
    {ID_FILE_PRINT_PREVIEW, wxART_PRINT},
    {ID_APP_EXIT, wxART_QUIT},
    {ID_CLOSE_PROJECT, wxART_CLOSE},
    {ID_FILE_CLOSE, wxART_CLOSE},
    {ID_RUNTIME_CLOSE, wxART_CLOSE},
    {ID_APP_ABOUT, wxART_HELP},
};
// Prev, Next and Reload have tiles of their own: the theme draws its arrows grey, which passes
// for a disabled button's look.

const char *ArtFor(int id) {
  for (const ArtRow &row : kArt)
    if (row.id == id)
      return row.art;
  return nullptr;
}

// A bitmap of that size, transparent or white, drawn by draw with a graphics context.
wxBitmap Paint(int width, int height, bool transparent,
               const std::function<void(wxGraphicsContext *)> &draw) {
  // The depth of 32 bits leaves room for the alpha channel that transparent pictures use.
  wxBitmap bitmap(width, height, 32);
  if (transparent)
    bitmap.UseAlpha();
  wxMemoryDC dc(bitmap);
  dc.SetBackground(transparent ? *wxTRANSPARENT_BRUSH : *wxWHITE_BRUSH);
  dc.Clear();
  // Create can return null, and the bitmap then keeps its plain background. The context lives only
  // for this statement, so its drawing is finished before the bitmap is taken out of the DC below.
  if (std::unique_ptr<wxGraphicsContext> gc{wxGraphicsContext::Create(dc)})
    draw(gc.get());
  // A bitmap still selected into a DC can't be used freely elsewhere, so it is released before it
  // is returned.
  dc.SelectObject(wxNullBitmap);
  return bitmap;
}

// A colour of its own for each command, so neighbouring tiles differ.
wxColour TileColour(int id) {
  static constexpr std::array<unsigned, 8> kColours = {0x3A6EA5, 0x5B8C3A, 0xA0522D, 0x7B5EA7,
                                                       0x2E8B8B, 0xB8860B, 0x8B3A62, 0x4F6D7A};
  // The cast keeps the index in range for negative ids too. Consecutive ids get different colours
  // and ids 8 apart share one: 33059 % 8 = 3 gives 0x7B5EA7.
  const unsigned rgb = kColours[static_cast<unsigned>(id) % kColours.size()];
  return wxColour((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// Draws the shape of a drawing-tool command in the box; false for other commands.
bool DrawShape(wxGraphicsContext &gc, int id, double s) {
  // Shapes are laid out in fractions of the side s, so one set of numbers serves each size; at 32
  // pixels a and b are 6.4 and 25.6.
  const double a = s * 0.2, b = s * 0.8;
  wxGraphicsPath path = gc.CreatePath();
  switch (id) {
  case ID_TOOL_LINE:
    path.MoveToPoint(a, b);
    path.AddLineToPoint(b, a);
    break;
  case ID_TOOL_POLYLINE:
    path.MoveToPoint(a, b);
    path.AddLineToPoint(s * 0.4, a);
    path.AddLineToPoint(s * 0.6, s * 0.7);
    path.AddLineToPoint(b, a);
    break;
  case ID_TOOL_POLYGON:
    path.MoveToPoint(s * 0.5, a);
    path.AddLineToPoint(b, s * 0.45);
    path.AddLineToPoint(s * 0.65, b);
    path.AddLineToPoint(s * 0.35, b);
    path.AddLineToPoint(a, s * 0.45);
    path.CloseSubpath();
    break;
  case ID_TOOL_CIRCLE:
  case ID_3D_SPHERE:
    path.AddCircle(s * 0.5, s * 0.5, s * 0.3);
    break;
  case ID_TOOL_ELLIPSE:
    path.AddEllipse(a, s * 0.3, b - a, s * 0.4);
    break;
  case ID_TOOL_RECT:
  case ID_3D_BOX:
    path.AddRectangle(a, s * 0.3, b - a, s * 0.4);
    break;
  case ID_TOOL_PIE:
    path.MoveToPoint(s * 0.5, s * 0.5);
    // The angles are radians: 4.7 is just under three quarters of a turn. Starting at the centre
    // and closing the path there gives the slice its two straight edges.
    path.AddArc(s * 0.5, s * 0.5, s * 0.3, 0, 4.7, true);
    path.CloseSubpath();
    break;
  default:
    return false;
  }
  // The path is only stroked, with the pen the caller has set, so closed shapes let the tile's
  // colour show through.
  gc.StrokePath(path);
  return true;
}

// A rounded tile in the command's colour with its shape or the label's first letter.
wxBitmap DrawnBitmap(int id, const wxString &label, int size) {
  return Paint(size, size, true, [&](wxGraphicsContext *gc) {
    const double s = size;
    gc->SetBrush(wxBrush(TileColour(id)));
    gc->SetPen(*wxTRANSPARENT_PEN);
    // The half-pixel inset keeps the antialiased edge inside the bitmap.
    gc->DrawRoundedRectangle(0.5, 0.5, s - 1, s - 1, s / 6);
    gc->SetPen(wxPen(*wxWHITE, size >= 32 ? 2 : 1));
    gc->SetBrush(*wxTRANSPARENT_BRUSH);
    // The letter comes from the label's text before the line break, without mnemonic marks and
    // leading blanks, so "&Paste\nP" gives "P". A label with nothing left gives "?".
    if (!DrawShape(*gc, id, s)) {
      wxString text = label.BeforeFirst('\n');
      text.Replace("&", "");
      text.Trim(false);
      const wxString letter = text.empty() ? wxString("?") : text.Left(1).Upper();
      gc->SetFont(wxFont(wxFontInfo(size * 0.55).Bold()), *wxWHITE);
      double w = 0, h = 0;
      gc->GetTextExtent(letter, &w, &h);
      gc->DrawText(letter, (s - w) / 2, (s - h) / 2);
    }
  });
}

} // namespace

// The provider may return a bitmap of another size than asked for. Such a bitmap is passed over
// and the tile drawn instead, which is what keeps the result size by size.
wxBitmap CommandBitmap(int id, const wxString &label, int size) {
  if (const char *art = ArtFor(id)) {
    wxBitmap bitmap = wxArtProvider::GetBitmap(art, wxART_TOOLBAR, wxSize(size, size));
    if (bitmap.IsOk() && bitmap.GetWidth() == size && bitmap.GetHeight() == size)
      return bitmap;
  }
  return DrawnBitmap(id, label, size);
}

// The table is built once, on the first call, and lives until the program ends, so callers may
// keep the reference. The index wraps round: 7 gives pattern 0 again.
const wxArrayInt &DashPattern(int index) {
  static const std::array<wxArrayInt, 7> kPatterns = [] {
    std::array<wxArrayInt, 7> patterns;
    // Dash and gap lengths in turn, with zeros as filler that the loop drops: {4, 2, 0, 0} becomes
    // 4, 2. The first row ends up empty, which LineStripBitmap takes to mean a solid line.
    const std::array<std::array<int, 4>, 7> lengths = {{{0, 0, 0, 0},
                                                        {1, 1, 0, 0},
                                                        {2, 2, 0, 0},
                                                        {4, 2, 0, 0},
                                                        {6, 3, 0, 0},
                                                        {6, 2, 2, 2},
                                                        {8, 2, 2, 2}}};
    for (std::size_t i = 0; i < lengths.size(); ++i)
      for (int n : lengths[i])
        if (n > 0)
          patterns[i].Add(n);
    return patterns;
  }();
  return kPatterns.at(static_cast<std::size_t>(index) % kPatterns.size());
}

wxBitmap LineStripBitmap(int strip, int index) {
  return Paint(96, 13, true, [&](wxGraphicsContext *gc) {
    wxGraphicsPenInfo pen(*wxBLACK, strip == 333 ? index + 1 : 2);
    if (strip != 333 && !DashPattern(index).empty()) {
      const wxArrayInt &pattern = DashPattern(index);
      // The pen info holds only a pointer to these dashes, so the pen must be created while the
      // vector exists; that is why this branch makes its own.
      std::vector<wxDash> dashes(pattern.begin(), pattern.end());
      pen.Style(wxPENSTYLE_USER_DASH).Dashes(static_cast<int>(dashes.size()), dashes.data());
      gc->SetPen(gc->CreatePen(pen));
    } else {
      gc->SetPen(gc->CreatePen(pen));
    }
    // 6.5 is the middle of the 13-pixel height, so a line one pixel wide fills row 6 exactly
    // instead of blurring over two rows.
    gc->StrokeLine(4, 6.5, 92, 6.5);
  });
}

wxBitmap GalleryBitmap(int strip, int index, int width, int height) {
  return Paint(width, height, false, [&](wxGraphicsContext *gc) {
    const wxColour colour = TileColour(index + strip);
    gc->SetPen(wxPen(colour, 1));
    gc->SetBrush(wxBrush(colour.ChangeLightness(150)));
    // The width alone chooses the kind of picture: up to 24 pixels an outline, above that colour
    // bands.
    if (width <= 24) {
      // A preset shape: one of a few outlines, turned by its number.
      const double s = width;
      wxGraphicsPath path = gc->CreatePath();
      // Between 3 and 8 sides. Items 0 and 108 are both triangles, told apart by the turn of 0.3
      // radians per index added below.
      const int sides = 3 + index % 6;
      for (int k = 0; k < sides; ++k) {
        const double angle = 2 * M_PI * k / sides + index * 0.3;
        // Both axes are measured from the width, so the outline is centred in a square item.
        const double x = s / 2 + s * 0.4 * std::cos(angle), y = s / 2 + s * 0.4 * std::sin(angle);
        k == 0 ? path.MoveToPoint(x, y) : path.AddLineToPoint(x, y);
      }
      path.CloseSubpath();
      gc->DrawPath(path);
    } else {
      // A layout or palette preset: bands of its colours.
      const int bands = 2 + index % 5;
      for (int k = 0; k < bands; ++k) {
        // Lightness rises from band to band, with values below 100 darkening the colour and those
        // above lightening it. Index 11 has 2 + 11 % 5 = 3 bands, at 60, 86 and 113.
        gc->SetBrush(wxBrush(TileColour(index * 7 + k).ChangeLightness(60 + 80 * k / bands)));
        // The offset multiplies before it divides, so rounding doesn't add up across the bands. A
        // 64-pixel item with 3 bands has them at x = 2, 22 and 42, each 20 wide.
        gc->DrawRectangle(2 + (width - 4) * k / bands, 2, (width - 4) / bands, height - 4);
      }
    }
  });
}

} // namespace ribbon
