#pragma once
// The texts of the element and attribute names of the XML documents being read: each name is
// decoded once and then shared, as a document repeats a few names thousands of times.
#include "platform/String.h"

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

class XmlNameTexts {
public:
  XmlNameTexts() = default;
  // The table of recent names points into the table of texts.
  XmlNameTexts(const XmlNameTexts &) = delete;
  XmlNameTexts &operator=(const XmlNameTexts &) = delete;

  // The text of the UTF-8 name; the same shared text for the same name, held by the table.
  // Past kLimit distinct names a name is decoded afresh each time, so an odd document cannot
  // grow the table; such a text stays only until the next name is asked for.
  const CString &Text(std::string_view utf8);

  static constexpr std::size_t kLimit = 1024;

private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept {
      return std::hash<std::string_view>()(s);
    }
  };
  using Texts = std::unordered_map<std::string, CString, Hash, std::equal_to<>>;
  static constexpr std::size_t kRecentSlots = 32;

  Texts m_texts;
  // Entries of m_texts met last, by a slot of their length and end characters: a document
  // repeats a few names, and most of them are found here without hashing the whole name.
  std::array<const Texts::value_type *, kRecentSlots> m_recent{};
  CString m_unkept;
};

// The names of one document read on this thread: the outermost scope holds the table, scopes
// opened inside it (the reader recursing into children) use that one.
class XmlNameScope {
public:
  XmlNameScope();
  ~XmlNameScope();
  XmlNameScope(const XmlNameScope &) = delete;
  XmlNameScope &operator=(const XmlNameScope &) = delete;

  const CString &Text(const char *utf8) { return m_names->Text(utf8 != nullptr ? utf8 : ""); }

private:
  // Made by the outermost scope only.
  std::optional<XmlNameTexts> m_own;
  XmlNameTexts *m_names;
  bool m_outermost;
};
