#include "platform/Clipboard.h"

#include "platform/Ui.h"
#include "platform/WxUiHost.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include <mutex>
#include <optional>

namespace qm {
namespace {

// The headless clipboard.
struct OwnClipboard {
  std::mutex mutex;
  std::optional<std::string> text;
};

OwnClipboard &Own() {
  static OwnClipboard clipboard;
  return clipboard;
}

bool UsesToolkit() {
  return dynamic_cast<WxUiHost *>(GetUiHost()) != nullptr && wxTheClipboard != nullptr;
}

// Runs the call with the toolkit's clipboard open, on the UI thread; false when it would not
// open.
template <typename Call> bool WithToolkitClipboard(Call call) {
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
    return true;
  }
  bool set = false;
  const bool opened = WithToolkitClipboard([&](wxClipboard &clipboard) {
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
    const wxScopedCharBuffer chars = data.GetText().utf8_str();
    utf8.assign(chars.data(), chars.length());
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
  if (!UsesToolkit())
    return false;
  bool has = false;
  WithToolkitClipboard([&](wxClipboard &clipboard) { has = clipboard.IsSupported(wxDF_BITMAP); });
  return has;
}

void EmptyClipboard() {
  if (!UsesToolkit()) {
    std::lock_guard lock(Own().mutex);
    Own().text.reset();
    return;
  }
  WithToolkitClipboard([](wxClipboard &clipboard) { clipboard.Clear(); });
}

} // namespace qm
