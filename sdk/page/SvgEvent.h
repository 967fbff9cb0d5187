#pragma once
// The events a page node answers, each named once: the attribute that holds a graphic node's
// handler call ("onclick") and the script function that handles the event ("_onclick").
#include <optional>
#include <string_view>

// In the order of a graphic node's event texts.
enum SvgEventKind : int {
  kOnClick,
  kOnMouseOver,
  kOnMouseOut,
  kOnMouseDown,
  kOnMouseUp,
  kOnMouseMove,
  kOnFocusIn,
  kOnFocusOut,
  kOnActivate,
  kOnLoad,
  kOnTaskView,
  kOnTask,
  kOnMouseWheel,
  kEventCount
};

struct SvgEventName {
  std::u16string_view attribute;
  // Null-terminated, so it serves where a C text is asked for.
  const char16_t *function;
};

inline constexpr SvgEventName kSvgEventNames[kEventCount] = {
    {u"onclick", u"_onclick"},          {u"onmouseover", u"_onmouseover"},
    {u"onmouseout", u"_onmouseout"},    {u"onmousedown", u"_onmousedown"},
    {u"onmouseup", u"_onmouseup"},      {u"onmousemove", u"_onmousemove"},
    {u"onfocusin", u"_onfocusin"},      {u"onfocusout", u"_onfocusout"},
    {u"onactivate", u"_onactivate"},    {u"onload", u"_onload"},
    {u"ontaskview", u"_ontaskview"},    {u"ontask", u"_ontask"},
    {u"onmousewheel", u"_onmousewheel"}};

constexpr std::u16string_view EventAttribute(SvgEventKind kind) {
  return kSvgEventNames[kind].attribute;
}

constexpr const char16_t *EventFunction(SvgEventKind kind) {
  return kSvgEventNames[kind].function;
}

// The event whose attribute is named so; none for any other name.
constexpr std::optional<SvgEventKind> EventOfAttribute(std::u16string_view name) {
  for (int kind = 0; kind < kEventCount; ++kind)
    if (kSvgEventNames[kind].attribute == name)
      return SvgEventKind(kind);
  return std::nullopt;
}

// The event whose handler function is named so; none for any other name (and for null).
constexpr std::optional<SvgEventKind> EventOfFunction(const char16_t *name) {
  if (name == nullptr)
    return std::nullopt;
  for (int kind = 0; kind < kEventCount; ++kind)
    if (std::u16string_view(kSvgEventNames[kind].function) == name)
      return SvgEventKind(kind);
  return std::nullopt;
}
