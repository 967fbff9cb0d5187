#include "tests/tools/WindowCapture.h"

#include <wx/utils.h>

// Xlib last: its macros (None, Status, Bool) would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace qm::test {
namespace {

// The channel of a pixel under a colour mask, scaled to 8 bits.
std::uint8_t Channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0)
    return 0;
  int shift = 0;
  while (((mask >> shift) & 1u) == 0)
    ++shift;
  const unsigned long maximum = mask >> shift;
  return std::uint8_t(((pixel & mask) >> shift) * 255u / maximum);
}

} // namespace

Frame CaptureScreen(int x, int y, int width, int height) {
  Frame frame;
  Display *display = wxGetX11Display();
  if (display == nullptr)
    return frame;
  // A rectangle reaching past the screen cannot be read: nothing is there to show.
  const int screen = DefaultScreen(display);
  if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > DisplayWidth(display, screen) ||
      y + height > DisplayHeight(display, screen))
    return frame;
  // The toolkit's own connection: its drawing requests are carried out before the read.
  XSync(display, False);
  XImage *image = XGetImage(display, DefaultRootWindow(display), x, y, unsigned(width),
                            unsigned(height), AllPlanes, ZPixmap);
  if (image == nullptr)
    return frame;
  frame.size = {std::uint32_t(width), std::uint32_t(height)};
  frame.stride = std::uint32_t(width) * 4;
  frame.pixels.resize(std::size_t(frame.stride) * std::size_t(height));
  for (int row = 0; row < height; ++row)
    for (int column = 0; column < width; ++column) {
      const unsigned long pixel = XGetPixel(image, column, row);
      std::uint8_t *p = &frame.pixels[std::size_t(row) * frame.stride + std::size_t(column) * 4];
      p[0] = Channel(pixel, image->blue_mask);
      p[1] = Channel(pixel, image->green_mask);
      p[2] = Channel(pixel, image->red_mask);
      p[3] = 255;
    }
  XDestroyImage(image);
  return frame;
}

Frame CaptureClient(wxWindow *window) {
  if (window == nullptr || !window->IsShownOnScreen())
    return {};
  const wxPoint origin = window->ClientToScreen(wxPoint(0, 0));
  const wxSize size = window->GetClientSize();
  return CaptureScreen(origin.x, origin.y, size.x, size.y);
}

} // namespace qm::test
