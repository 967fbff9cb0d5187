#include "sdk/core/XmlEscape.h"

#include <cstring>
#include <string>

namespace {

// Pieces of text gathered in place and written on together.
class Gathered {
public:
  explicit Gathered(qm::Writer &file) : m_file(file) {}
  ~Gathered() { Flush(); }
  Gathered(const Gathered &) = delete;
  Gathered &operator=(const Gathered &) = delete;

  void Add(std::u16string_view piece) {
    if (piece.empty())
      return;
    if (piece.size() > kCapacity - m_used) {
      Flush();
      if (piece.size() > kCapacity) {
        m_file.WriteText(piece);
        return;
      }
    }
    std::memcpy(m_units + m_used, piece.data(), piece.size() * sizeof(char16_t));
    m_used += piece.size();
  }

private:
  static constexpr std::size_t kCapacity = 512;

  void Flush() {
    if (m_used > 0)
      m_file.WriteText(std::u16string_view(m_units, m_used));
    m_used = 0;
  }

  qm::Writer &m_file;
  char16_t m_units[kCapacity];
  std::size_t m_used = 0;
};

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

void WriteXmlAttribute(qm::Writer &file, std::u16string_view lead, std::u16string_view separator,
                       std::u16string_view name, std::u16string_view value,
                       std::u16string_view tail) {
  Gathered out(file);
  out.Add(lead);
  out.Add(separator);
  out.Add(name);
  out.Add(u"=\"");
  EncodeXml(value, true, [&out](std::u16string_view piece) { out.Add(piece); });
  out.Add(u"\"");
  out.Add(tail);
}
