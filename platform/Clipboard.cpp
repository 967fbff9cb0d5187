/*
 * Calls choose between two stores: the toolkit's clipboard, or a process-wide one guarded by its
 * own mutex. Toolkit work is a lambda run on the UI thread while the clipboard is open; its
 * results come back through captured references, which relies on the caller waiting for it. Images
 * are premultiplied BGRA on this side and straight RGB with a separate alpha plane on the
 * toolkit's, so they are converted in both directions.
 */
#include "platform/Clipboard.h"

#include "platform/Ui.h"
#include "platform/WxUiHost.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/image.h>

#include <algorithm>
#include <mutex>
#include <optional>

namespace qm {
namespace {

// The headless clipboard.
struct OwnClipboard {
  std::mutex mutex;
  std::optional<std::string> text;
  std::optional<ClipboardImage> image;
};

OwnClipboard &Own() {
  static OwnClipboard clipboard;
  return clipboard;
}

bool UsesToolkit() {
  // A null host, or one of another kind, fails the cast and leads to the process's own clipboard.
  return dynamic_cast<WxUiHost *>(GetUiHost()) != nullptr && wxTheClipboard != nullptr;
}

// Runs the call with the toolkit's clipboard open, on the UI thread; false when it would not
// open.
template <typename Call> bool WithToolkitClipboard(Call call) {
  // Stays false when the locker could not open the clipboard. The locker closes it on leaving the
  // lambda, so call has to finish its work with the clipboard before returning.
  bool opened = false;
  InvokeOnUiThread([&] {
    wxClipboardLocker locker(wxTheClipboard);
    if (!locker)
      return;
    opened = true;
    call(*wxTheClipboard);
  });
  return opened;
}

} // namespace

bool SetClipboardText(const std::string &utf8) {
  if (!UsesToolkit()) {
    std::lock_guard lock(Own().mutex);
    Own().text = utf8;
    Own().image.reset();
    return true;
  }
  bool set = false;
  const bool opened = WithToolkitClipboard([&](wxClipboard &clipboard) {
    // The clipboard takes ownership of the data object, so it is not deleted here.
    set = clipboard.SetData(new wxTextDataObject(wxString::FromUTF8(utf8)));
  });
  return opened && set;
}

bool GetClipboardText(std::string &utf8) {
  utf8.clear();
  if (!UsesToolkit()) {
    std::lock_guard lock(Own().mutex);
    if (!Own().text)
      return false;
    utf8 = *Own().text;
    return true;
  }
  bool got = false;
  WithToolkitClipboard([&](wxClipboard &clipboard) {
    if (!clipboard.IsSupported(wxDF_UNICODETEXT) && !clipboard.IsSupported(wxDF_TEXT))
      return;
    wxTextDataObject data;
    if (!clipboard.GetData(data))
      return;
    // The text is kept while it is converted: a buffer of a temporary would point at freed
    // characters.
    const wxString text = data.GetText();
    utf8 = text.utf8_string();
    got = true;
  });
  return got;
}

bool ClipboardHasText() {
  if (!UsesToolkit()) {
    std::lock_guard lock(Own().mutex);
    return Own().text.has_value();
  }
  bool has = false;
  WithToolkitClipboard([&](wxClipboard &clipboard) {
    has = clipboard.IsSupported(wxDF_UNICODETEXT) || clipboard.IsSupported(wxDF_TEXT);
  });
  return has;
}

bool ClipboardHasImage() {
  if (!UsesToolkit()) {
    std::lock_guard lock(Own().mutex);
    return Own().image.has_value();
  }
  bool has = false;
  WithToolkitClipboard([&](wxClipboard &clipboard) { has = clipboard.IsSupported(wxDF_BITMAP); });
  return has;
}

void EmptyClipboard() {
  if (!UsesToolkit()) {
    std::lock_guard lock(Own().mutex);
    Own().text.reset();
    Own().image.reset();
    return;
  }
  WithToolkitClipboard([](wxClipboard &clipboard) { clipboard.Clear(); });
}

namespace {

bool FillsItsSize(const ClipboardImage &image) {
  // Widening before the multiplication keeps the product from wrapping at 32 bits. A 2 x 2 image
  // needs exactly 16 bytes, and one with a zero side needs none.
  return image.pixels.size() == std::size_t(image.width) * image.height * 4;
}

// Straight RGBA of the toolkit's image from premultiplied BGRA, and back.
wxImage ToToolkitImage(const ClipboardImage &image) {
  // The new image is not cleared, because the loop writes every pixel's colour and alpha.
  wxImage out(int(image.width), int(image.height), false);
  out.SetAlpha();
  unsigned char *rgb = out.GetData();
  unsigned char *alpha = out.GetAlpha();
  for (std::size_t i = 0, n = std::size_t(image.width) * image.height; i < n; ++i) {
    const std::uint8_t *p = &image.pixels[i * 4];
    const unsigned a = p[3];
    // Undoes the premultiplying, rounded to nearest: 50 at alpha 128 gives (12750 + 64) / 128 =
    // 100. Alpha 0 gives 0 instead of dividing by zero, and min caps a channel that is larger than
    // its alpha.
    const auto un = [a](unsigned c) { return a == 0 ? 0u : std::min(255u, (c * 255 + a / 2) / a); };
    rgb[i * 3] = static_cast<unsigned char>(un(p[2]));
    rgb[i * 3 + 1] = static_cast<unsigned char>(un(p[1]));
    rgb[i * 3 + 2] = static_cast<unsigned char>(un(p[0]));
    alpha[i] = static_cast<unsigned char>(a);
  }
  return out;
}

void FromToolkitImage(const wxImage &in, ClipboardImage &image) {
  image.width = std::uint32_t(in.GetWidth());
  image.height = std::uint32_t(in.GetHeight());
  image.pixels.resize(std::size_t(image.width) * image.height * 4);
  const unsigned char *rgb = in.GetData();
  const unsigned char *alpha = in.HasAlpha() ? in.GetAlpha() : nullptr;
  for (std::size_t i = 0, n = std::size_t(image.width) * image.height; i < n; ++i) {
    // An image without an alpha plane is read as opaque, which leaves its colours unchanged by
    // pre.
    const unsigned a = alpha != nullptr ? alpha[i] : 255;
    // Scales a channel by its alpha with rounding: 100 at alpha 128 gives (12800 + 127) / 255 =
    // 50.
    const auto pre = [a](unsigned c) { return std::uint8_t((c * a + 127) / 255); };
    std::uint8_t *p = &image.pixels[i * 4];
    p[0] = pre(rgb[i * 3 + 2]);
    p[1] = pre(rgb[i * 3 + 1]);
    p[2] = pre(rgb[i * 3]);
    p[3] = std::uint8_t(a);
  }
}

} // namespace

bool SetClipboardImage(const ClipboardImage &image, const std::string *utf8) {
  if (!FillsItsSize(image))
    return false;
  if (!UsesToolkit()) {
    std::lock_guard lock(Own().mutex);
    Own().image = image;
    // The old text goes even when no new text is given, so it cannot be taken for the new image's
    // text.
    Own().text.reset();
    if (utf8 != nullptr)
      Own().text = *utf8;
    return true;
  }
  bool set = false;
  const bool opened = WithToolkitClipboard([&](wxClipboard &clipboard) {
    // The composite offers both formats in one SetData call and owns the objects added to it; the
    // bitmap is marked as the preferred one.
    auto *both = new wxDataObjectComposite();
    both->Add(new wxBitmapDataObject(wxBitmap(ToToolkitImage(image))), true);
    if (utf8 != nullptr)
      both->Add(new wxTextDataObject(wxString::FromUTF8(*utf8)));
    set = clipboard.SetData(both);
  });
  return opened && set;
}

ClipboardImageRead GetClipboardImage(ClipboardImage &image) {
  image = {};
  if (!UsesToolkit()) {
    std::lock_guard lock(Own().mutex);
    if (!Own().image)
      return ClipboardImageRead::None;
    // Tested before the size check, since an image with a zero side and no pixels does fill its
    // size.
    if (Own().image->width == 0 || Own().image->height == 0)
      return ClipboardImageRead::Empty;
    if (!FillsItsSize(*Own().image))
      return ClipboardImageRead::Unreadable;
    image = *Own().image;
    return ClipboardImageRead::Ok;
  }
  ClipboardImageRead read = ClipboardImageRead::None;
  WithToolkitClipboard([&](wxClipboard &clipboard) {
    if (!clipboard.IsSupported(wxDF_BITMAP))
      return;
    wxBitmapDataObject data;
    // The format was offered but no usable bitmap came with it, which is told apart from None,
    // where no bitmap is offered.
    if (!clipboard.GetData(data) || !data.GetBitmap().IsOk()) {
      read = ClipboardImageRead::Empty;
      return;
    }
    const wxImage pixels = data.GetBitmap().ConvertToImage();
    if (!pixels.IsOk() || pixels.GetWidth() <= 0 || pixels.GetHeight() <= 0) {
      read = ClipboardImageRead::Unreadable;
      return;
    }
    FromToolkitImage(pixels, image);
    read = ClipboardImageRead::Ok;
  });
  return read;
}

} // namespace qm
