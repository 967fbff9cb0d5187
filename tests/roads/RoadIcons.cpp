/*
 * Makes the pictures that the roads look for on the screen, drawn in the test process by the
 * ribbon's own image code or the toolkit's art provider. Each public function first has the
 * toolkit started, then turns its bitmap into a Screenshot through Picture.
 */
#include "tests/roads/RoadIcons.h"

#include "app/RibbonImages.h"

#include <cstdlib>
#include <stdexcept>
#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/image.h>

namespace qm::road {

namespace {

// The static runs the start once per process, so the first display given holds and a later,
// different one is ignored. A start that returned false is remembered too, and each later call
// throws.
void StartToolkit(const std::string &display) {
  static const bool started = [&] {
    // Must come before wxEntryStart, which connects to the display named here.
    setenv("DISPLAY", display.c_str(), 1);
    wxApp::SetInstance(new wxApp);
    // Static, so the arguments stay valid after this function returns.
    static char name[] = "road_tests";
    static char *argv[] = {name, nullptr};
    int argc = 1;
    return wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
  }();
  if (!started)
    throw std::runtime_error("the toolkit did not start on " + display);
}

Screenshot Picture(const wxImage &image) {
  std::vector<Rgb> pixels;
  std::vector<bool> mask;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x) {
      // Packed as 0xRRGGBB: red 200, green 204, blue 210 gives 0xC8CCD2.
      pixels.push_back(Rgb(image.GetRed(x, y)) << 16 | Rgb(image.GetGreen(x, y)) << 8 |
                       image.GetBlue(x, y));
      // Only fully opaque pixels count, as a blended edge takes on the colour of the ground behind
      // it. Without an alpha channel the whole picture counts.
      mask.push_back(!image.HasAlpha() || image.GetAlpha(x, y) == 255);
    }
  return Screenshot::WithMask(image.GetWidth(), image.GetHeight(), std::move(pixels),
                              std::move(mask));
}

} // namespace

Screenshot CommandIcon(const std::string &display, int id, const std::string &label, int size) {
  StartToolkit(display);
  return Picture(ribbon::CommandBitmap(id, wxString::FromUTF8(label), size).ConvertToImage());
}

Screenshot DisabledCommandIcon(const std::string &display, int id, const std::string &label,
                               int size) {
  StartToolkit(display);
  return Picture(ribbon::CommandBitmap(id, wxString::FromUTF8(label), size)
                     .ConvertToImage()
                     .ConvertToGreyscale());
}

Screenshot GalleryIcon(const std::string &display, int strip, int index, int width, int height) {
  StartToolkit(display);
  return Picture(ribbon::GalleryBitmap(strip, index, width, height).ConvertToImage());
}

Screenshot ArtIcon(const std::string &display, const std::string &art, int width, int height) {
  StartToolkit(display);
  return Picture(
      wxArtProvider::GetBitmap(wxString::FromUTF8(art), wxART_TOOLBAR, wxSize(width, height))
          .ConvertToImage());
}

} // namespace qm::road
