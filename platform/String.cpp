/*
 * Carries out copy-on-write editing, searching and tokenizing of UTF-16 text held in counted heap
 * blocks. In-place edits first make sure that the string is the sole holder of its block, mostly
 * through PrepareWrite, then move the characters, and call SetLength last if the length changed.
 * PrepareWrite may replace the block, so a pointer taken from m_pch before it may be stale
 * afterwards. Allocate and Release get and return blocks through NewBlock and DeleteBlock, which
 * keep a small per-thread stock of short ones. Empty strings normally point at one static block
 * whose negative count keeps it from being counted, written or freed.
 */
#include "platform/String.h"

#include "platform/TextViews.h"
#include "platform/Utf.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>

// The static empty text, laid out like a heap block: the terminator sits right behind the header,
// so Header() works on it as on any other text.
struct CString::EmptyRep {
  Rep rep;
  char16_t nul;
};

namespace {

// Null counts as length 0, so callers can pass a null text on without a test of their own.
std::size_t Length(const char16_t *s) noexcept {
  return s ? std::char_traits<char16_t>::length(s) : 0;
}

// The limit of INT_MAX / 2 lets PrepareWrite compute length + length / 2 in an int: at the largest
// length, 1073741823, the sum is 1610612734 and still fits.
int CheckedLength(std::size_t n) {
  if (n > static_cast<std::size_t>(INT_MAX / 2))
    throw std::length_error("CString too long");
  return static_cast<int>(n);
}

bool IsWhiteSpace(char16_t c) noexcept {
  if (c <= 0x20)
    return c == 0x20 || (c >= 0x09 && c <= 0x0D);
  return c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 ||
         c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// A null set contains nothing, and a NUL character is never found, because the loop ends at the
// set's terminator.
bool Contains(const char16_t *set, char16_t c) noexcept {
  for (; set && *set; ++set)
    if (*set == c)
      return true;
  return false;
}

// A set of ASCII characters as bits: a token scan tests one bit per character instead of
// walking the delimiter text.
class AsciiSet {
public:
  // False when the set holds a character outside ASCII.
  bool Assign(const char16_t *set) noexcept {
    for (; set && *set; ++set) {
      if (*set >= 128)
        return false;
      // The upper bit of the 7-bit code picks the word and the lower six pick the bit: ',' (44) is
      // bit 44 of word 0, 'a' (97) is bit 33 of word 1.
      m_bits[*set >> 6] |= std::uint64_t{1} << (*set & 63);
    }
    return true;
  }
  bool Has(char16_t c) const noexcept { return c < 128 && ((m_bits[c >> 6] >> (c & 63)) & 1); }

private:
  std::uint64_t m_bits[2] = {0, 0};
};

// The next token at or after pos, skipping delimiters first; pos moves past the delimiter
// after the token, or becomes -1 when no token is left.
template <typename IsDelimiter>
std::u16string_view ScanToken(std::u16string_view text, int &pos, IsDelimiter isDelimiter) {
  const std::size_t length = text.size();
  if (pos >= 0 && static_cast<std::size_t>(pos) < length) {
    std::size_t start = static_cast<std::size_t>(pos);
    while (start < length && isDelimiter(text[start]))
      ++start;
    if (start < length) {
      std::size_t end = start;
      while (end < length && !isDelimiter(text[end]))
        ++end;
      // This may land one past the end, which the length test above accepts on the next call. In
      // "a,b" with ',' the calls give "a" with pos 2, then "b" with pos 4, then nothing with pos
      // -1.
      pos = static_cast<int>(end) + 1;
      return text.substr(start, end - start);
    }
  }
  pos = -1;
  return {};
}

// Case mapping through a fixed UTF-8 locale object, so the process locale has no say.
locale_t CaseLocale() noexcept {
  // Created once, on first use, and kept for the life of the process. If the UTF-8 locale is not
  // available, the plain "C" locale stands in.
  static const locale_t loc = [] {
    locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    return l ? l : newlocale(LC_CTYPE_MASK, "C", nullptr);
  }();
  return loc;
}

// Maps one unit to one unit, so the length of a text never changes and MakeLower can work in
// place. Surrogates come back as they are, so characters outside the BMP keep their case, as does
// a character whose mapping would not fit in one unit.
char16_t ToLower(char16_t c) noexcept {
  if (c < 0x80)
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
  if (c >= 0xD800 && c <= 0xDFFF)
    return c;
  const wint_t r = towlower_l(c, CaseLocale());
  return r <= 0xFFFF ? static_cast<char16_t>(r) : c;
}

char16_t ToUpper(char16_t c) noexcept {
  if (c < 0x80)
    return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
  if (c >= 0xD800 && c <= 0xDFFF)
    return c;
  const wint_t r = towupper_l(c, CaseLocale());
  return r <= 0xFFFF ? static_cast<char16_t>(r) : c;
}

// Orders by unsigned code unit, and when one text is a prefix of the other the shorter comes
// first: "ab" against "abc" finds no difference in two units and returns -1. Lengths are explicit,
// so embedded NULs take part.
int CompareUnits(const char16_t *a, std::size_t na, const char16_t *b, std::size_t nb) noexcept {
  const int r = std::char_traits<char16_t>::compare(a, b, std::min(na, nb));
  if (r != 0)
    return r;
  return na < nb ? -1 : (na > nb ? 1 : 0);
}

// Blocks of short strings that a thread freed, kept for the next strings it makes: most strings
// are short and short-lived, and the heap's own path costs more than all their other work. The
// sizes are those the heap itself hands out for such requests, so a string holds no more memory
// than before. Under AddressSanitizer every block goes back to the heap, which then still sees
// each use after a free.
constexpr std::size_t kSpareBytes[] = {24, 40, 56, 72, 88};
constexpr int kSpareSizes = 5;
// Caps what an idle thread can hold on to: 16 blocks of each size come to 16 * 280 = 4480 bytes.
constexpr int kSparesPerSize = 16;

// Trivial, so a string freed after the thread's destructors ran still finds it closed.
struct SpareBlocks {
  void *first[kSpareSizes]; // each spare block's first bytes hold the next one
  int count[kSpareSizes];
  bool armed;  // the closer is registered for this thread's end
  bool closed; // the thread is ending: blocks go back to the heap
};
thread_local constinit SpareBlocks t_spares{};

// Frees the spare blocks when the thread ends.
struct SpareBlocksCloser {
  ~SpareBlocksCloser() {
    SpareBlocks &spares = t_spares;
    // Set before the lists are emptied, so that a string released later in the thread's shutdown
    // goes to the heap and not into a list nobody will free again.
    spares.closed = true;
    for (void *&first : spares.first) {
      while (void *block = first) {
        std::memcpy(&first, block, sizeof(void *));
        ::operator delete(block);
      }
    }
  }
};
thread_local SpareBlocksCloser t_closer;

// Which spare size holds a block of bytes (the sizes step by 16); -1 for none.
int SpareSize(std::size_t bytes) {
#if defined(__SANITIZE_ADDRESS__)
  static_cast<void>(bytes);
  return -1;
#else
  if (bytes > kSpareBytes[kSpareSizes - 1])
    return -1;
  // The division rounds up to the next size: 24 bytes give 0, 26 give (26 - 24 - 1) / 16 + 1 = 1,
  // the 40-byte size, and 42 give 2, the 56-byte size.
  return bytes <= kSpareBytes[0] ? 0 : static_cast<int>((bytes - kSpareBytes[0] - 1) / 16 + 1);
#endif
}

void *NewBlock(std::size_t bytes) {
  const int size = SpareSize(bytes);
  if (size < 0)
    return ::operator new(bytes);
  SpareBlocks &spares = t_spares;
  void *block = spares.first[size];
  // The full size is requested, not just bytes, because the block may later be reused for any
  // request of the same size class.
  if (block == nullptr)
    return ::operator new(kSpareBytes[size]);
  // Pops the head of the list: the block's first bytes hold the next spare, which becomes the new
  // head. They must be read before the caller overwrites them.
  std::memcpy(&spares.first[size], block, sizeof(void *));
  --spares.count[size];
  return block;
}

// bytes as NewBlock was given them.
void DeleteBlock(void *block, std::size_t bytes) {
  // The same byte count leads to the same size class as in NewBlock, which is how the block's real
  // size is known here. The block joins the list of the freeing thread, whichever thread made it.
  const int size = SpareSize(bytes);
  SpareBlocks &spares = t_spares;
  if (size < 0 || spares.closed || spares.count[size] == kSparesPerSize) {
    ::operator delete(block);
    return;
  }
  if (!spares.armed) {
    // Naming the thread_local object makes sure that it is initialized and its destructor
    // registered for this thread. This happens only once a block is about to be kept, so threads
    // that keep none pay nothing.
    SpareBlocksCloser &closer = t_closer;
    static_cast<void>(closer);
    spares.armed = true;
  }
  std::memcpy(block, &spares.first[size], sizeof(void *));
  spares.first[size] = block;
  ++spares.count[size];
}

// Counts the matching characters first and deletes them in one step, so the rest moves only once
// and a string with nothing to trim stays shared.
template <typename Match> CString &TrimLeftWith(CString &s, Match match) {
  const int length = s.GetLength();
  int cut = 0;
  while (cut < length && match(s[cut]))
    ++cut;
  if (cut > 0)
    s.Delete(0, cut);
  return s;
}

template <typename Match> CString &TrimRightWith(CString &s, Match match) {
  const int length = s.GetLength();
  int keep = length;
  while (keep > 0 && match(s[keep - 1]))
    --keep;
  if (keep < length)
    s.Delete(keep, length - keep);
  return s;
}

} // namespace

// The count of -1 marks the block as static. Constant initialization makes it ready before any
// dynamic initialization runs, so global strings can rely on it.
char16_t *CString::EmptyChars() noexcept {
  static constinit EmptyRep empty{{-1, 0, 0}, 0};
  static_assert(offsetof(EmptyRep, nul) == sizeof(Rep));
  return &empty.nul;
}

// Returns a block with one reference, length 0 and a terminator; the caller fills in the text and
// sets the length. Header and characters share one allocation: with the 12-byte header, capacity 5
// takes 12 + 6 * 2 = 24 bytes, the smallest spare size.
char16_t *CString::Allocate(int capacity) {
  assert(capacity >= 0);
  void *block = NewBlock(sizeof(Rep) + (static_cast<std::size_t>(capacity) + 1) * sizeof(char16_t));
  Rep *rep = new (block) Rep{{1}, 0, capacity};
  char16_t *chars = reinterpret_cast<char16_t *>(reinterpret_cast<char *>(rep) + sizeof(Rep));
  chars[0] = 0;
  return chars;
}

void CString::Release(char16_t *chars) noexcept {
  Rep *rep = reinterpret_cast<Rep *>(reinterpret_cast<char *>(chars) - sizeof(Rep));
  const int refs = rep->refs.load(std::memory_order_acquire);
  if (refs < 0)
    return;
  // The only holder may free without the locked decrement: no other thread can reach the
  // text to copy it meanwhile.
  if (refs == 1 || rep->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    // Rebuilds the size that Allocate asked for, so rep->capacity must stay as Allocate set it. It
    // is read before the header is destroyed.
    const std::size_t bytes =
        sizeof(Rep) + (static_cast<std::size_t>(rep->capacity) + 1) * sizeof(char16_t);
    rep->~Rep();
    DeleteBlock(rep, bytes);
  }
}

// Needs an unshared block with enough capacity: the length lives in the shared header, so a write
// here would otherwise change every copy. It also writes the terminator, which is why callers copy
// only the characters.
void CString::SetLength(int length) noexcept {
  Rep *rep = Header();
  assert(rep->refs.load(std::memory_order_relaxed) == 1 && length <= rep->capacity);
  rep->length = length;
  m_pch[length] = 0;
}

void CString::PrepareWrite(int capacity) {
  // A negative capacity turns into a huge unsigned value and throws here, before anything has
  // changed.
  CheckedLength(static_cast<std::size_t>(capacity));
  Rep *rep = Header();
  const int length = rep->length;
  // Acquire pairs with the decrement in Release: once the count reads 1, another thread's last use
  // of the text is over and writing in place cannot disturb it. The static empty text has -1 and
  // so always gets a real block.
  const bool unique = rep->refs.load(std::memory_order_acquire) == 1;
  if (unique && rep->capacity >= capacity)
    return;
  int newCapacity = std::max(capacity, length);
  // A text of 100 asked to hold 101 gets room for 150, and an empty one asked for 1 gets 8.
  // Without growth, as when a shared text is only unshared, the new block fits the text exactly.
  if (capacity > length) // growing: leave room so that repeated appends stay linear
    newCapacity = std::max({newCapacity, 8, std::min(INT_MAX / 2, length + length / 2)});
  char16_t *chars = Allocate(newCapacity);
  std::memcpy(chars, m_pch, (static_cast<std::size_t>(length) + 1) * sizeof(char16_t));
  Release(m_pch);
  m_pch = chars;
  Header()->length = length;
}

void CString::Assign(const char16_t *s, int length) {
  if (length <= 0) {
    Empty();
    return;
  }
  Rep *rep = Header();
  if (rep->refs.load(std::memory_order_acquire) == 1 && rep->capacity >= length) {
    // memmove, because s may point into this very text.
    std::memmove(m_pch, s, static_cast<std::size_t>(length) * sizeof(char16_t));
    SetLength(length);
    return;
  }
  char16_t *chars = Allocate(length);
  std::memcpy(chars, s, static_cast<std::size_t>(length) * sizeof(char16_t));
  // Released only after the copy, since s may point into the old block.
  Release(m_pch);
  m_pch = chars;
  SetLength(length);
}

CString::CString(const char16_t *s) : CString(s, CheckedLength(Length(s))) {}

// A new string owns nothing yet, so it takes its own block with no release of the empty one.
CString::CString(const char16_t *s, int length) : CString() {
  if (s == nullptr || length <= 0)
    return;
  // If this throws, the delegated constructor has already finished, so the destructor runs; it
  // finds m_pch still at the static empty text.
  m_pch = Allocate(length);
  std::memcpy(m_pch, s, static_cast<std::size_t>(length) * sizeof(char16_t));
  SetLength(length);
}

CString::CString(char16_t ch, int repeat) : CString() {
  if (repeat <= 0)
    return;
  m_pch = Allocate(CheckedLength(static_cast<std::size_t>(repeat)));
  std::fill_n(m_pch, repeat, ch);
  SetLength(repeat);
}

CString::CString(std::u16string_view s) : CString(s.data(), CheckedLength(s.size())) {}

// Relaxed order is enough for the increment because other already holds a reference, so the block
// cannot go away meanwhile. The static text's negative count is left alone.
CString::CString(const CString &other) noexcept : m_pch(other.m_pch) {
  Rep *rep = Header();
  if (rep->refs.load(std::memory_order_relaxed) >= 0)
    rep->refs.fetch_add(1, std::memory_order_relaxed);
}

CString::CString(CString &&other) noexcept : m_pch(other.m_pch) {
  // The source must keep a valid text, as its destructor and methods read the header before the
  // characters.
  other.m_pch = EmptyChars();
}

CString::~CString() {
  Release(m_pch);
}

CString &CString::operator=(const CString &other) noexcept {
  // Two strings on the same text, self-assignment included, need no work. Otherwise the swap hands
  // the old text to the temporary, whose destructor releases it.
  if (m_pch != other.m_pch) {
    CString copy(other);
    std::swap(m_pch, copy.m_pch);
  }
  return *this;
}

CString &CString::operator=(CString &&other) noexcept {
  // The old text goes to other and is released when other is destroyed or changed, not here.
  std::swap(m_pch, other.m_pch);
  return *this;
}

CString &CString::operator=(const char16_t *s) {
  // The copy is complete before the old text is released, so s may point into this string.
  CString copy(s);
  std::swap(m_pch, copy.m_pch);
  return *this;
}

CString &CString::operator=(char16_t ch) {
  Assign(&ch, 1);
  return *this;
}

void CString::Empty() noexcept {
  Release(m_pch);
  m_pch = EmptyChars();
}

char16_t CString::GetAt(int index) const noexcept {
  return (index >= 0 && index < GetLength()) ? m_pch[index] : char16_t(0);
}

void CString::SetAt(int index, char16_t ch) {
  if (index < 0 || index >= GetLength())
    return;
  // Asking for the present length adds no room; it only unshares the text so that copies do not
  // see the write.
  PrepareWrite(GetLength());
  m_pch[index] = ch;
}

CString &CString::Append(const CString &s) {
  return Append(s.m_pch, s.GetLength());
}

CString &CString::Append(const char16_t *s) {
  return Append(s, CheckedLength(Length(s)));
}

CString &CString::Append(const char16_t *s, int length) {
  if (!s || length <= 0)
    return *this;
  Rep *rep = Header();
  const int old = rep->length;
  // Subtracting from the capacity avoids the overflow that old + length could cause. The static
  // empty text has capacity 0 and never passes this test.
  if (length <= rep->capacity - old && rep->refs.load(std::memory_order_acquire) == 1) {
    if (length == 1)
      m_pch[old] = *s;
    else
      std::memmove(m_pch + old, s, static_cast<std::size_t>(length) * sizeof(char16_t));
    SetLength(old + length);
    return *this;
  }
  // The sum is formed in size_t and checked before any change, so a result that is too long throws
  // and leaves the text as it was.
  const int total = CheckedLength(static_cast<std::size_t>(old) + static_cast<std::size_t>(length));
  if (s >= m_pch && s <= m_pch + old) {
    // Appending part of itself: the reference keeps s alive while the buffer moves.
    const CString keep(*this);
    // With keep alive the count is at least 2, so this always moves to a new block and the copy
    // below cannot overlap its source.
    PrepareWrite(total);
    std::memcpy(m_pch + old, s, static_cast<std::size_t>(length) * sizeof(char16_t));
  } else {
    PrepareWrite(total);
    std::memcpy(m_pch + old, s, static_cast<std::size_t>(length) * sizeof(char16_t));
  }
  SetLength(total);
  return *this;
}

void CString::Preallocate(int length) {
  // A length that already fits the text does nothing, so a shared text is not copied for it.
  if (length > GetLength())
    PrepareWrite(length);
}

int CString::Compare(const char16_t *s) const noexcept {
  return CompareUnits(m_pch, static_cast<std::size_t>(GetLength()), s ? s : u"", Length(s));
}

// Compares the lower-case forms up to the first NUL on either side. Unlike Compare, which uses the
// stored length of this string, it ignores whatever follows an embedded NUL.
int CString::CompareNoCase(const char16_t *s) const noexcept {
  const char16_t *a = m_pch;
  const char16_t *b = s ? s : u"";
  for (;; ++a, ++b) {
    const char16_t ca = ToLower(*a);
    const char16_t cb = ToLower(*b);
    if (ca != cb)
      return ca < cb ? -1 : 1;
    if (ca == 0)
      return 0;
  }
}

int CString::Find(char16_t ch, int start) const noexcept {
  if (start < 0)
    return -1;
  const std::size_t pos = View().find(ch, static_cast<std::size_t>(start));
  return pos == std::u16string_view::npos ? -1 : static_cast<int>(pos);
}

int CString::Find(const char16_t *sub, int start) const noexcept {
  // A start equal to the length is allowed: an empty sub is found there, as it is at any valid
  // start.
  if (!sub || start < 0 || start > GetLength())
    return -1;
  const std::size_t pos = View().find(sub, static_cast<std::size_t>(start));
  return pos == std::u16string_view::npos ? -1 : static_cast<int>(pos);
}

int CString::ReverseFind(char16_t ch) const noexcept {
  const std::size_t pos = View().rfind(ch);
  return pos == std::u16string_view::npos ? -1 : static_cast<int>(pos);
}

int CString::FindOneOf(const char16_t *chars) const noexcept {
  const int length = GetLength();
  for (int i = 0; i < length; ++i)
    if (Contains(chars, m_pch[i]))
      return i;
  return -1;
}

CString CString::Left(int count) const {
  return Mid(0, count);
}

CString CString::Mid(int start) const {
  return Mid(start, INT_MAX);
}

CString CString::Mid(int start, int count) const {
  const int length = GetLength();
  start = std::clamp(start, 0, length);
  // Clamping against length - start avoids computing start + count, which would overflow for the
  // INT_MAX passed by Mid(start). "hello" with start 3 gives count 2 and "lo".
  count = std::clamp(count, 0, length - start);
  // The whole text is returned as a shared copy, with no allocation.
  if (start == 0 && count == length)
    return *this;
  return CString(m_pch + start, count);
}

CString CString::Right(int count) const {
  const int length = GetLength();
  count = std::clamp(count, 0, length);
  return Mid(length - count, count);
}

CString &CString::Trim() {
  return TrimLeft().TrimRight();
}
CString &CString::Trim(char16_t ch) {
  return TrimLeft(ch).TrimRight(ch);
}
CString &CString::Trim(const char16_t *chars) {
  return TrimLeft(chars).TrimRight(chars);
}

CString &CString::TrimLeft() {
  return TrimLeftWith(*this, IsWhiteSpace);
}
CString &CString::TrimLeft(char16_t ch) {
  return TrimLeftWith(*this, [ch](char16_t c) { return c == ch; });
}
CString &CString::TrimLeft(const char16_t *chars) {
  return TrimLeftWith(*this, [chars](char16_t c) { return Contains(chars, c); });
}

CString &CString::TrimRight() {
  return TrimRightWith(*this, IsWhiteSpace);
}
CString &CString::TrimRight(char16_t ch) {
  return TrimRightWith(*this, [ch](char16_t c) { return c == ch; });
}
CString &CString::TrimRight(const char16_t *chars) {
  return TrimRightWith(*this, [chars](char16_t c) { return Contains(chars, c); });
}

int CString::Replace(char16_t oldCh, char16_t newCh) {
  int count = 0;
  const int length = GetLength();
  for (int i = Find(oldCh); i >= 0 && i < length; i = Find(oldCh, i + 1)) {
    // Unshares at the first hit only, so a text without oldCh stays shared. The search resumes
    // behind each hit, so it ends even if newCh equals oldCh.
    if (count++ == 0)
      PrepareWrite(length);
    m_pch[i] = newCh;
  }
  return count;
}

int CString::Replace(const char16_t *oldText, const char16_t *newText) {
  const std::size_t oldLength = Length(oldText);
  // An empty pattern would match at every position without moving forward, so it replaces nothing.
  if (oldLength == 0)
    return 0;
  const std::u16string_view from(oldText, oldLength);
  const std::u16string_view to(newText ? newText : u"", Length(newText));
  const std::u16string_view text = View();
  int count = 0;
  std::u16string result;
  std::size_t done = 0;
  // The search goes on behind the replaced part in the old text, so inserted text is never
  // searched again: replacing "aa" by "b" in "aaa" gives "ba" and count 1. As this string changes
  // only at the end, both arguments may point into it.
  for (std::size_t pos = text.find(from); pos != text.npos; pos = text.find(from, done)) {
    result.append(text.substr(done, pos - done)).append(to);
    done = pos + oldLength;
    ++count;
  }
  if (count > 0) {
    result.append(text.substr(done));
    *this = CString(std::u16string_view(result));
  }
  return count;
}

int CString::Remove(char16_t ch) {
  const int first = Find(ch);
  if (first < 0)
    return 0;
  const int length = GetLength();
  PrepareWrite(length);
  // Characters to keep slide down over the removed ones, with out never ahead of i. Removing '-'
  // from "a-b-c" starts at 1, ends with out at 3 and returns 2.
  int out = first;
  for (int i = first; i < length; ++i)
    if (m_pch[i] != ch)
      m_pch[out++] = m_pch[i];
  SetLength(out);
  return length - out;
}

int CString::Insert(int index, char16_t ch) {
  // Goes through the NUL-terminated overload, so inserting u'\0' adds nothing and returns the
  // present length.
  const char16_t s[2] = {ch, 0};
  return Insert(index, s);
}

int CString::Insert(int index, const char16_t *s) {
  const int length = GetLength();
  const CString add(s); // s may point into this string
  if (add.IsEmpty())
    return length;
  index = std::clamp(index, 0, length);
  const int total = CheckedLength(static_cast<std::size_t>(length) + add.GetLength());
  PrepareWrite(total);
  // Opens the gap from the end, with memmove as the ranges can overlap: inserting "cd" at 2 in
  // "abef" moves the two units "ef" from 2 to 4. The terminator is not moved; SetLength writes a
  // new one.
  std::memmove(m_pch + index + add.GetLength(), m_pch + index,
               static_cast<std::size_t>(length - index) * sizeof(char16_t));
  std::memcpy(m_pch + index, add.m_pch,
              static_cast<std::size_t>(add.GetLength()) * sizeof(char16_t));
  SetLength(total);
  return total;
}

int CString::Delete(int index, int count) {
  const int length = GetLength();
  // A negative index becomes 0 without shortening count, so Delete(-2, 3) removes the first three
  // characters.
  if (index < 0)
    index = 0;
  if (count <= 0 || index >= length)
    return length;
  count = std::min(count, length - index);
  // Deleting everything drops the block and returns to the static empty text, without first
  // copying a shared one.
  if (count == length) {
    Empty();
    return 0;
  }
  PrepareWrite(length);
  // In "abcdef", Delete(1, 2) moves the three units "def" from 3 to 1 and leaves length 4.
  std::memmove(m_pch + index, m_pch + index + count,
               static_cast<std::size_t>(length - index - count) * sizeof(char16_t));
  SetLength(length - count);
  return length - count;
}

CString CString::Tokenize(const char16_t *delims, int &pos) const {
  const std::u16string_view token = qm::NextToken(View(), delims, pos);
  // A found token is never empty, so pos alone tells the end of the text from a token.
  return pos < 0 ? CString() : CString(token);
}

CString &CString::MakeLower() {
  const int length = GetLength();
  for (int i = 0; i < length; ++i) {
    const char16_t c = ToLower(m_pch[i]);
    if (c != m_pch[i]) {
      // Called at each changed character, but after the first call the text is unshared and the
      // call returns at once. A text already in lower case stays shared.
      PrepareWrite(length);
      m_pch[i] = c;
    }
  }
  return *this;
}

CString &CString::MakeUpper() {
  const int length = GetLength();
  for (int i = 0; i < length; ++i) {
    const char16_t c = ToUpper(m_pch[i]);
    if (c != m_pch[i]) {
      PrepareWrite(length);
      m_pch[i] = c;
    }
  }
  return *this;
}

char16_t *CString::GetBuffer() {
  return GetBuffer(0);
}

char16_t *CString::GetBuffer(int minLength) {
  // Keeps the text and its stored length; what the caller writes counts only after ReleaseBuffer.
  // Even an empty string gets a block of its own here, so the static text is never handed out for
  // writing.
  PrepareWrite(std::max(minLength, 0));
  return m_pch;
}

char16_t *CString::GetBufferSetLength(int length) {
  length = std::max(length, 0);
  PrepareWrite(length);
  // Sets the length before the caller has written: units beyond the old text hold no defined value
  // until then.
  SetLength(length);
  return m_pch;
}

void CString::ReleaseBuffer(int newLength) {
  if (Header()->refs.load(std::memory_order_relaxed) < 0)
    return; // no buffer was taken from the shared empty string
  PrepareWrite(GetLength());
  const int capacity = Header()->capacity;
  // A length beyond the capacity is treated like -1. The search stops at the capacity, so a buffer
  // filled without a NUL counts as full.
  if (newLength < 0 || newLength > capacity)
    newLength = static_cast<int>(std::find(m_pch, m_pch + capacity, u'\0') - m_pch);
  if (newLength == 0) {
    Empty();
    return;
  }
  SetLength(newLength);
}

CString operator+(const CString &a, const CString &b) {
  // Starts by sharing a's text; Append then moves r to a larger block, so a stays unchanged. If b
  // is empty, the result simply shares a's text.
  CString r(a);
  return r.Append(b);
}

CString operator+(const CString &a, const char16_t *b) {
  CString r(a);
  return r.Append(b);
}

CString operator+(const char16_t *a, const CString &b) {
  CString r(a);
  return r.Append(b);
}

CString operator+(const CString &a, char16_t b) {
  CString r(a);
  return r.AppendChar(b);
}

CString operator+(char16_t a, const CString &b) {
  CString r(a);
  return r.Append(b);
}

bool operator==(const CString &a, const CString &b) noexcept {
  // Copies that share one block compare equal by pointer, without a look at the characters.
  return a.GetString() == b.GetString() || a.View() == b.View();
}

bool operator<(const CString &a, const CString &b) noexcept {
  return a.View() < b.View();
}

namespace qm {

std::string ToUtf8(const CString &s) {
  return Utf16ToUtf8(s.View());
}

// The token is a view into text and is valid only as long as that text is. Null or empty delims
// match nothing, so the whole rest comes back as one token.
std::u16string_view NextToken(std::u16string_view text, const char16_t *delims, int &pos) noexcept {
  AsciiSet ascii;
  if (ascii.Assign(delims))
    return ScanToken(text, pos, [&ascii](char16_t c) { return ascii.Has(c); });
  // One delimiter outside ASCII sends the whole scan to the slower walk over delims; the partly
  // filled bit set is not used.
  return ScanToken(text, pos, [delims](char16_t c) { return Contains(delims, c); });
}

} // namespace qm
