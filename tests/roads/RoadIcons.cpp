#include "tests/roads/RoadIcons.h"

#include "app/RibbonImages.h"

#include <cstdlib>
#include <stdexcept>
#include <wx/app.h>
#include <wx/image.h>

namespace qm::road {

Screenshot CommandIcon(const std::string &display, int id, const std::string &label, int size) {
  static const bool started = [&] {
    setenv("DISPLAY", display.c_str(), 1);
    wxApp::SetInstance(new wxApp);
    static char name[] = "road_tests";
    static char *argv[] = {name, nullptr};
    int argc = 1;
    return wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
  }();
  if (!started)
    throw std::runtime_error("the toolkit did not start on " + display);
  const wxImage image = ribbon::CommandBitmap(id, wxString::FromUTF8(label), size).ConvertToImage();
  std::vector<Rgb> pixels;
  std::vector<bool> mask;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x) {
      pixels.push_back(Rgb(image.GetRed(x, y)) << 16 | Rgb(image.GetGreen(x, y)) << 8 |
                       image.GetBlue(x, y));
      mask.push_back(!image.HasAlpha() || image.GetAlpha(x, y) == 255);
    }
  return Screenshot::WithMask(image.GetWidth(), image.GetHeight(), std::move(pixels),
                              std::move(mask));
}

} // namespace qm::road
