#pragma once
// Pointer and key input in the terms the render engine and page scripts speak: the mouse-key
// flags of a pointer message, virtual-key codes, wheel notches of 120 and UTF-16 units.
#include <cstdint>
#include <vector>

class wxKeyEvent;
class wxMouseEvent;

namespace qm::view {

inline constexpr unsigned kMkLButton = 0x0001;
inline constexpr unsigned kMkRButton = 0x0002;
inline constexpr unsigned kMkShift = 0x0004;
inline constexpr unsigned kMkControl = 0x0008;
inline constexpr unsigned kMkMButton = 0x0010;
// Ours: the Alt key, which pointer messages do not carry.
inline constexpr unsigned kMkAlt = 0x0020;

inline constexpr int kVkReturn = 0x0D;
inline constexpr int kVkEscape = 0x1B;
inline constexpr int kVkF1 = 0x70;

// The flags of a pointer event: buttons held after it (the pressed one included, the released
// one not) and the modifier keys.
unsigned MouseFlags(const wxMouseEvent &event);
// The modifier keys of a key event as mouse-key flags.
unsigned KeyFlags(const wxKeyEvent &event);
// The virtual-key code of a key event's key; 0 for a key without one.
int VirtualKey(const wxKeyEvent &event);
// The character of a char event as UTF-16 units (two for a character past U+FFFF); empty for
// none.
std::vector<std::uint16_t> Utf16Units(const wxKeyEvent &event);

} // namespace qm::view
