/*
 * Translates wx mouse and key events into flag bits, virtual-key codes and UTF-16 units. The
 * functions keep no state: each result depends on the event passed in and, for keys outside the
 * letter, digit and function ranges, on a constant table.
 */
#include "sdk/view/WindowsInput.h"

#include <wx/event.h>

#include <iterator>

namespace qm::view {
namespace {

// Several wx codes may share one virtual key, as both Enter keys do, so the table can be read only
// from wx code to virtual key.
struct KeyRow {
  int wxCode;
  int virtualKey;
};

// Keys whose wx code is not their virtual-key code.
constexpr KeyRow kKeys[] = {
    {WXK_BACK, 0x08},
    {WXK_TAB, 0x09},
    {WXK_RETURN, kVkReturn},
    {WXK_NUMPAD_ENTER, kVkReturn},
    {WXK_ESCAPE, kVkEscape},
    {WXK_SPACE, 0x20},
    {WXK_PAGEUP, 0x21},
    {WXK_PAGEDOWN, 0x22},
    {WXK_END, 0x23},
    {WXK_HOME, 0x24},
    {WXK_LEFT, 0x25},
    {WXK_UP, 0x26},
    {WXK_RIGHT, 0x27},
    {WXK_DOWN, 0x28},
    {WXK_INSERT, 0x2D},
    {WXK_DELETE, 0x2E},
    {WXK_SHIFT, 0x10},
    {WXK_CONTROL, 0x11},
    {WXK_ALT, 0x12},
    {WXK_PAUSE, 0x13},
    {WXK_CAPITAL, 0x14},
    {WXK_WINDOWS_LEFT, 0x5B},
    {WXK_WINDOWS_RIGHT, 0x5C},
    {WXK_WINDOWS_MENU, 0x5D},
    {WXK_MULTIPLY, 0x6A},
    {WXK_NUMPAD_MULTIPLY, 0x6A},
    {WXK_ADD, 0x6B},
    {WXK_NUMPAD_ADD, 0x6B},
    {WXK_SUBTRACT, 0x6D},
    {WXK_NUMPAD_SUBTRACT, 0x6D},
    {WXK_DECIMAL, 0x6E},
    {WXK_NUMPAD_DECIMAL, 0x6E},
    {WXK_DIVIDE, 0x6F},
    {WXK_NUMPAD_DIVIDE, 0x6F},
    {WXK_NUMLOCK, 0x90},
    {WXK_SCROLL, 0x91},
    {WXK_NUMPAD_HOME, 0x24},
    {WXK_NUMPAD_END, 0x23},
    {WXK_NUMPAD_LEFT, 0x25},
    {WXK_NUMPAD_UP, 0x26},
    {WXK_NUMPAD_RIGHT, 0x27},
    {WXK_NUMPAD_DOWN, 0x28},
    {WXK_NUMPAD_PAGEUP, 0x21},
    {WXK_NUMPAD_PAGEDOWN, 0x22},
    {WXK_NUMPAD_INSERT, 0x2D},
    {WXK_NUMPAD_DELETE, 0x2E},
    {';', 0xBA},
    {':', 0xBA},
    {'=', 0xBB},
    {'+', 0xBB},
    {',', 0xBC},
    {'<', 0xBC},
    {'-', 0xBD},
    {'_', 0xBD},
    {'.', 0xBE},
    {'>', 0xBE},
    {'/', 0xBF},
    {'?', 0xBF},
    {'`', 0xC0},
    {'~', 0xC0},
    {'[', 0xDB},
    {'{', 0xDB},
    {'\\', 0xDC},
    {'|', 0xDC},
    {']', 0xDD},
    {'}', 0xDD},
    {'\'', 0xDE},
    {'"', 0xDE},
};

} // namespace

unsigned MouseFlags(const wxMouseEvent &event) {
  unsigned flags = 0;
  const wxEventType type = event.GetEventType();
  // The event's own type outranks the reported button state: a press or double click counts as
  // held even when down is false, and a release counts as not held even when down is still true.
  const auto held = [&](bool down, wxEventType press, wxEventType dclick, wxEventType release) {
    return (down || type == press || type == dclick) && type != release;
  };
  if (held(event.LeftIsDown(), wxEVT_LEFT_DOWN, wxEVT_LEFT_DCLICK, wxEVT_LEFT_UP))
    flags |= kMkLButton;
  if (held(event.RightIsDown(), wxEVT_RIGHT_DOWN, wxEVT_RIGHT_DCLICK, wxEVT_RIGHT_UP))
    flags |= kMkRButton;
  if (held(event.MiddleIsDown(), wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_DCLICK, wxEVT_MIDDLE_UP))
    flags |= kMkMButton;
  if (event.ShiftDown())
    flags |= kMkShift;
  // On macOS ControlDown() reports the Command key; the raw call reads the physical Control key.
  if (event.RawControlDown())
    flags |= kMkControl;
  if (event.AltDown())
    flags |= kMkAlt;
  return flags;
}

unsigned KeyFlags(const wxKeyEvent &event) {
  return (event.ShiftDown() ? kMkShift : 0u) | (event.RawControlDown() ? kMkControl : 0u) |
         (event.AltDown() ? kMkAlt : 0u);
}

int VirtualKey(const wxKeyEvent &event) {
  const int code = event.GetKeyCode();
  // Both cases of a letter give the capital's code: 'a' (97) becomes 65.
  if (code >= 'a' && code <= 'z')
    return code - 'a' + 'A';
  if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9'))
    return code;
  // The F keys are consecutive on both sides, so F5 gives 0x70 + 4 = 0x74.
  if (code >= WXK_F1 && code <= WXK_F24)
    return 0x70 + (code - WXK_F1);
  if (code >= WXK_NUMPAD0 && code <= WXK_NUMPAD9)
    return 0x60 + (code - WXK_NUMPAD0);
  for (const KeyRow &row : kKeys)
    if (row.wxCode == code)
      return row.virtualKey;
  return 0;
}

std::vector<std::uint16_t> Utf16Units(const wxKeyEvent &event) {
  long code = long(event.GetUnicodeKey());
  if (code == WXK_NONE) {
    // Control characters (Ctrl with a letter) come as key codes below the special keys.
    code = event.GetKeyCode();
    // Ctrl+A arrives as 1 and passes; an arrow key's code lies above WXK_START and yields no text.
    if (code <= 0 || code >= WXK_START)
      return {};
  }
  if (code > 0x10FFFF)
    return {};
  if (code <= 0xFFFF)
    return {std::uint16_t(code)};
  // Splits the 20-bit offset into a surrogate pair: U+1F600 leaves 0xF600, whose upper bits 0x3D
  // give 0xD83D and lower bits 0x200 give 0xDE00.
  const long offset = code - 0x10000;
  return {std::uint16_t(0xD800 + (offset >> 10)), std::uint16_t(0xDC00 + (offset & 0x3FF))};
}

} // namespace qm::view
