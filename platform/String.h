#pragma once
// UTF-16 text of the whole system. A CString is exactly one pointer: it points at the
// NUL-terminated characters, and a header before them holds an atomic reference count, the
// length and the capacity. Copies share the characters until one of them writes (copy on
// write); every empty string shares one static representation. Nothing depends on the object's
// own address, so a CString may be constructed in place in a raw 8-byte slot of value memory.
#include "platform/Export.h"
#include "platform/Format.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

class QM_EXPORT CString {
public:
  CString() noexcept : m_pch(EmptyChars()) {}
  CString(const char16_t *s);             // null gives the empty string
  CString(const char16_t *s, int length); // length units of s (s may hold NULs)
  CString(char16_t ch, int repeat = 1);
  explicit CString(std::u16string_view s);
  CString(const CString &other) noexcept;
  CString(CString &&other) noexcept;
  ~CString();

  CString &operator=(const CString &other) noexcept;
  CString &operator=(CString &&other) noexcept;
  CString &operator=(const char16_t *s);
  CString &operator=(char16_t ch);

  // Never null: the empty string gives u"".
  operator const char16_t *() const noexcept { return m_pch; }
  const char16_t *GetString() const noexcept { return m_pch; }
  std::u16string_view View() const noexcept {
    return {m_pch, static_cast<std::size_t>(GetLength())};
  }

  int GetLength() const noexcept { return Header()->length; }
  bool IsEmpty() const noexcept { return GetLength() == 0; }
  void Empty() noexcept;

  // Out-of-range indexes read u'\0' and write nothing.
  char16_t GetAt(int index) const noexcept;
  char16_t operator[](int index) const noexcept { return GetAt(index); }
  void SetAt(int index, char16_t ch);

  CString &operator+=(const CString &s) { return Append(s); }
  CString &operator+=(const char16_t *s) { return Append(s); }
  CString &operator+=(char16_t ch) { return AppendChar(ch); }
  CString &Append(const CString &s);
  CString &Append(const char16_t *s);
  CString &Append(const char16_t *s, int length);
  CString &AppendChar(char16_t ch) {
    Rep *rep = Header();
    if (rep->length < rep->capacity && rep->refs.load(std::memory_order_acquire) == 1) {
      m_pch[rep->length++] = ch;
      m_pch[rep->length] = 0;
      return *this;
    }
    return Append(&ch, 1);
  }
  // Makes room for length characters in total, so that appending up to there does not move the
  // text.
  void Preallocate(int length);

  // Exact comparison by code unit: <0, 0 or >0.
  int Compare(const char16_t *s) const noexcept;
  // Compares with simple case folding (ASCII, Latin-1 and the BMP), independent of the locale.
  int CompareNoCase(const char16_t *s) const noexcept;

  // Index of the first match at or after start, -1 when absent (or start out of range).
  int Find(char16_t ch, int start = 0) const noexcept;
  int Find(const char16_t *sub, int start = 0) const noexcept;
  int ReverseFind(char16_t ch) const noexcept;
  int FindOneOf(const char16_t *chars) const noexcept;

  // Counts and starts out of range are clamped to the string.
  CString Left(int count) const;
  CString Mid(int start) const;
  CString Mid(int start, int count) const;
  CString Right(int count) const;

  // Without an argument these trim white space.
  CString &Trim();
  CString &Trim(char16_t ch);
  CString &Trim(const char16_t *chars);
  CString &TrimLeft();
  CString &TrimLeft(char16_t ch);
  CString &TrimLeft(const char16_t *chars);
  CString &TrimRight();
  CString &TrimRight(char16_t ch);
  CString &TrimRight(const char16_t *chars);

  // Return the number of replacements / removed characters.
  int Replace(char16_t oldCh, char16_t newCh);
  int Replace(const char16_t *oldText, const char16_t *newText);
  int Remove(char16_t ch);
  // Return the new length; an index beyond the end inserts at the end.
  int Insert(int index, char16_t ch);
  int Insert(int index, const char16_t *s);
  int Delete(int index, int count = 1);

  // The next token at or after pos, skipping empty tokens; pos moves past it. At the end
  // returns an empty string and sets pos to -1.
  CString Tokenize(const char16_t *delims, int &pos) const;

  CString &MakeLower();
  CString &MakeUpper();

  // A writable buffer of at least minLength characters (plus the NUL), unshared. Call
  // ReleaseBuffer(newLength) afterwards; -1 takes the length up to the first NUL.
  char16_t *GetBuffer();
  char16_t *GetBuffer(int minLength);
  char16_t *GetBufferSetLength(int length);
  void ReleaseBuffer(int newLength = -1);

  // printf-style formatting with Windows rules, checked against the real argument types.
  template <typename... Args> void Format(const char16_t *fmt, const Args &...args) {
    CString out;
    out.AppendFormat(fmt, args...);
    *this = std::move(out);
  }
  template <typename... Args> void AppendFormat(const char16_t *fmt, const Args &...args) {
    const std::array<qm::FormatArg, sizeof...(Args)> list{qm::FormatArg(args)...};
    qm::AppendFormatArgs(*this, fmt, list.data(), list.size());
  }

private:
  struct Rep {
    std::atomic<int> refs; // negative: the shared static empty string, never freed
    int length;
    int capacity; // characters, without the NUL
  };
  struct EmptyRep;

  static char16_t *EmptyChars() noexcept;
  Rep *Header() const noexcept {
    return reinterpret_cast<Rep *>(reinterpret_cast<char *>(m_pch) - sizeof(Rep));
  }
  static char16_t *Allocate(int capacity);
  static void Release(char16_t *chars) noexcept;
  void Assign(const char16_t *s, int length);
  // Makes the characters unshared with room for capacity characters; keeps the text.
  void PrepareWrite(int capacity);
  void SetLength(int length) noexcept;

  char16_t *m_pch;
};

static_assert(sizeof(CString) == sizeof(void *), "a CString fills one 8-byte value slot");

inline qm::FormatArg::FormatArg(const CString &s) noexcept
    : kind(Kind::String), size(0), str{s.GetString(), static_cast<std::size_t>(s.GetLength())} {}

QM_EXPORT CString operator+(const CString &a, const CString &b);
QM_EXPORT CString operator+(const CString &a, const char16_t *b);
QM_EXPORT CString operator+(const char16_t *a, const CString &b);
QM_EXPORT CString operator+(const CString &a, char16_t b);
QM_EXPORT CString operator+(char16_t a, const CString &b);

QM_EXPORT bool operator==(const CString &a, const CString &b) noexcept;
inline bool operator==(const CString &a, const char16_t *b) noexcept {
  return a.Compare(b) == 0;
}
inline bool operator==(const char16_t *a, const CString &b) noexcept {
  return b.Compare(a) == 0;
}
inline bool operator!=(const CString &a, const CString &b) noexcept {
  return !(a == b);
}
inline bool operator!=(const CString &a, const char16_t *b) noexcept {
  return !(a == b);
}
inline bool operator!=(const char16_t *a, const CString &b) noexcept {
  return !(a == b);
}
QM_EXPORT bool operator<(const CString &a, const CString &b) noexcept;
inline bool operator<(const CString &a, const char16_t *b) noexcept {
  return a.Compare(b) < 0;
}
inline bool operator<(const char16_t *a, const CString &b) noexcept {
  return b.Compare(a) > 0;
}
inline bool operator>(const CString &a, const CString &b) noexcept {
  return b < a;
}
inline bool operator>(const CString &a, const char16_t *b) noexcept {
  return a.Compare(b) > 0;
}
inline bool operator>(const char16_t *a, const CString &b) noexcept {
  return b.Compare(a) < 0;
}
inline bool operator<=(const CString &a, const CString &b) noexcept {
  return !(b < a);
}
inline bool operator<=(const CString &a, const char16_t *b) noexcept {
  return a.Compare(b) <= 0;
}
inline bool operator<=(const char16_t *a, const CString &b) noexcept {
  return b.Compare(a) >= 0;
}
inline bool operator>=(const CString &a, const CString &b) noexcept {
  return !(a < b);
}
inline bool operator>=(const CString &a, const char16_t *b) noexcept {
  return a.Compare(b) >= 0;
}
inline bool operator>=(const char16_t *a, const CString &b) noexcept {
  return b.Compare(a) <= 0;
}

template <> struct std::hash<CString> {
  std::size_t operator()(const CString &s) const noexcept {
    return std::hash<std::u16string_view>()(s.View());
  }
};

namespace qm {

// UTF-8 of s (lone surrogates become U+FFFD), and back (invalid UTF-8 becomes U+FFFD).
QM_EXPORT std::string ToUtf8(const CString &s);
QM_EXPORT CString FromUtf8(std::string_view utf8);

} // namespace qm
