#pragma once
// The texts of the element and attribute names of the XML documents being read: each name is
// decoded once and then shared, as a document repeats a few names thousands of times.
#include "platform/String.h"

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

class XmlNameTexts {
public:
  XmlNameTexts() = default;
  // The entries link to each other, so a table is never copied.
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
  // A name's text and the last few names asked for after it: a document repeats its names in
  // the same order element after element, so the next name is mostly known without a lookup.
  struct Entry {
    CString text;
    std::array<std::pair<const std::string, Entry> *, 4> next{};
    std::size_t replaced = 0;
  };
  using Table = std::unordered_map<std::string, Entry, Hash, std::equal_to<>>;
  const CString &Kept(Table::value_type &entry);

  Table m_texts;
  Table::value_type *m_last = nullptr;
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
  XmlNameTexts m_own;
  XmlNameTexts *m_names;
  bool m_outermost;
};
