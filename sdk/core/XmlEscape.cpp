#include "sdk/core/XmlEscape.h"

#include <string>

namespace {

CString Escape(const CString &value, bool attribute) {
  std::u16string text;
  text.reserve(static_cast<std::size_t>(value.GetLength()));
  EncodeXml(value.View(), attribute, [&text](std::u16string_view piece) { text += piece; });
  return CString(text);
}

} // namespace

CString EscapeXmlAttribute(const CString &value) {
  return Escape(value, true);
}

CString EscapeXmlText(const CString &text) {
  return Escape(text, false);
}
