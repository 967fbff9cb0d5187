#pragma once
// The system clipboard, callable from any thread. With the wx host installed (a running wx
// application) every call runs on the UI thread through the UI service and reaches the
// toolkit's clipboard; the caller waits for it. Headless the clipboard is the process's own:
// shared by every thread.
#include <cstdint>
#include <string>
#include <vector>

namespace qm {

// Puts UTF-8 text on the clipboard in place of what it held; false when it could not be opened.
bool SetClipboardText(const std::string &utf8);
// The clipboard's text as UTF-8; false (text emptied) when it holds none.
bool GetClipboardText(std::string &utf8);
// Whether it holds text, or an image.
bool ClipboardHasText();
bool ClipboardHasImage();
// Empties the clipboard.
void EmptyClipboard();

// An image as premultiplied BGRA rows of width * 4 bytes.
struct ClipboardImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;
};
// Puts the image (and the text, when given) on the clipboard in place of what it held; false
// when it could not be opened or the image's pixels do not fill its size.
bool SetClipboardImage(const ClipboardImage &image, const std::string *utf8 = nullptr);
enum class ClipboardImageRead {
  None,       // no image offered
  Empty,      // an image offered without data
  Unreadable, // its data could not be read as pixels
  Ok,
};
ClipboardImageRead GetClipboardImage(ClipboardImage &image);

} // namespace qm
