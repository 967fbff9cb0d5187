#include "sdk/core/XmlEscape.h"

#include "platform/BlockWriter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <typeinfo>

namespace {

// The room of an attribute written in one piece; longer ones are gathered in pieces.
constexpr std::size_t kShortAttribute = 256;

// Eight UTF-16 units, tested side by side.
using Units8 = std::uint16_t __attribute__((vector_size(16)));
constexpr std::size_t kGroup = sizeof(Units8) / sizeof(char16_t);

// Whether any of the count units at text is one IsXmlEscaped escapes in an attribute. The units
// are read in whole groups, so text must stay readable, and hold no such unit, up to the end of
// the group that holds its end.
bool AnyAttributeEscape(const char16_t *text, std::size_t count) {
  for (std::size_t at = 0; at < count; at += kGroup) {
    Units8 units;
    std::memcpy(&units, text + at, sizeof units);
    // Plain integers on the scalar side: clang cannot compare these vectors with char16_t.
    const auto hits = ((units & 0xFFE0) == 0) | (units == 0x22) | (units == 0x26) |
                      (units == 0x3C) | (units == 0x3E) | (units == 0x7F);
    std::uint64_t halves[2];
    std::memcpy(halves, &hits, sizeof halves);
    if ((halves[0] | halves[1]) != 0)
      return true;
  }
  return false;
}

char16_t *Put(char16_t *out, std::u16string_view piece) {
  return std::copy(piece.begin(), piece.end(), out);
}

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
  const std::size_t size =
      lead.size() + separator.size() + name.size() + 2 + value.size() + 1 + tail.size();
  if (size <= kShortAttribute) {
    // The value is tested where it is copied to, followed by a group of units never escaped:
    // in the block of a block writer when there is room, else on the stack.
    constexpr std::size_t kRoom = (kShortAttribute + kGroup) * sizeof(char16_t);
    auto *const block =
        typeid(file) == typeid(qm::BlockWriter) ? static_cast<qm::BlockWriter *>(&file) : nullptr;
    unsigned char *const room = block != nullptr ? block->Room(kRoom) : nullptr;
    char16_t stack[kShortAttribute + kGroup];
    char16_t *const units =
        room != nullptr && reinterpret_cast<std::uintptr_t>(room) % alignof(char16_t) == 0
            ? reinterpret_cast<char16_t *>(room)
            : stack;
    char16_t *end = Put(Put(Put(units, lead), separator), name);
    *end++ = u'=';
    *end++ = u'"';
    char16_t *const copied = end;
    end = Put(end, value);
    std::fill_n(end, kGroup, u' ');
    if (!AnyAttributeEscape(copied, value.size())) {
      *end++ = u'"';
      Put(end, tail);
      if (units == stack)
        file.WriteText(std::u16string_view(units, size));
      else
        block->Commit(size * sizeof(char16_t));
      return;
    }
  }
  Gathered out(file);
  out.Add(lead);
  out.Add(separator);
  out.Add(name);
  out.Add(u"=\"");
  EncodeXml(value, true, [&out](std::u16string_view piece) { out.Add(piece); });
  out.Add(u"\"");
  out.Add(tail);
}
