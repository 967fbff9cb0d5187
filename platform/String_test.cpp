/*
 * Pins down what callers may rely on in CString: value semantics over shared characters, clamped
 * indexes, editing and searching, and conversion to UTF-8. Sharing is observed by comparing
 * GetString() addresses, and separation by changing one string and reading the other. Several
 * tests pass a string its own characters, or leave the last reference to another thread, because
 * there a wrong order of copying and releasing would read freed memory.
 */
#include "platform/String.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

// The object must be one pointer and nothing more, since LivesInRawValueSlots reads a slot
// directly as a character pointer.
static_assert(sizeof(CString) == sizeof(void *));

// Lets test failures show the text.
static void PrintTo(const CString &s, std::ostream *os) {
  *os << '"' << qm::ToUtf8(s) << '"';
}

namespace {

TEST(CString, EmptyStringsShareOneRepresentationAndAreNeverNull) {
  const CString a;
  const CString b(u"");
  const CString c(static_cast<const char16_t *>(nullptr));
  CString d(u"x");
  d.Empty();
  EXPECT_EQ(a.GetString(), b.GetString());
  EXPECT_EQ(a.GetString(), c.GetString());
  EXPECT_EQ(a.GetString(), d.GetString());
  const char16_t *p = a;
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[0], u'\0');
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_EQ(CString(u'z', 0).GetString(), a.GetString());
}

TEST(CString, ConstructsFromPointerLengthAndRepeat) {
  EXPECT_EQ(CString(u"hello", 3), u"hel");
  EXPECT_EQ(CString(u'-', 4), u"----");
  EXPECT_EQ(CString(u'q'), u"q");
  EXPECT_EQ(CString(std::u16string_view(u"view")), u"view");
  // The explicit length keeps the embedded zero and the 'b' after it; a search for the terminator
  // would stop at length 1.
  const CString withNul(u"a\0b", 3);
  EXPECT_EQ(withNul.GetLength(), 3);
  EXPECT_EQ(withNul.GetAt(2), u'b');
}

TEST(CString, CopiesShareUntilOneWrites) {
  CString original(u"shared");
  CString copy(original);
  EXPECT_EQ(copy.GetString(), original.GetString());
  // The append must move copy to characters of its own first, or original would change with it.
  copy += u'!';
  EXPECT_EQ(copy, u"shared!");
  EXPECT_EQ(original, u"shared");
  CString other = original;
  other.SetAt(0, u'S');
  EXPECT_EQ(other, u"Shared");
  EXPECT_EQ(original, u"shared");
  CString moved(std::move(other));
  EXPECT_EQ(moved, u"Shared");
  EXPECT_TRUE(other.IsEmpty()); // NOLINT(bugprone-use-after-move): moved-from is empty
}

// Value memory keeps strings in raw 8-byte slots; a C reader sees a pointer to the characters.
TEST(CString, LivesInRawValueSlots) {
  alignas(8) unsigned char buf[16];
  auto *first = new (buf) CString(u"hello");
  auto *second = new (buf + 8) CString(*first);
  const char16_t *raw = nullptr;
  // memcpy reads the slot's bytes as a C reader would. The view built from raw then searches for
  // the zero, so the characters must be terminated.
  std::memcpy(&raw, buf + 8, sizeof raw);
  EXPECT_EQ(std::u16string_view(raw), u"hello");
  EXPECT_EQ(first->GetString(), second->GetString());

  second->SetAt(0, u'J');
  EXPECT_EQ(*second, u"Jello");
  EXPECT_EQ(*first, u"hello");
  std::memcpy(&raw, buf, sizeof raw);
  EXPECT_EQ(std::u16string_view(raw), u"hello");

  *first = *second;
  EXPECT_EQ(*first, u"Jello");
  // Placement new leaves destruction to the caller; without these calls the references held in buf
  // would never be released.
  second->~CString();
  first->~CString();
}

TEST(CString, CopiesReleasedFromManyThreads) {
  auto *text = new CString(u"a string shared by every thread");
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    // Capturing by value gives each thread its own reference, taken before the thread starts, so
    // text can be deleted while the threads run. From then on the reference count changes from
    // several threads at once.
    threads.emplace_back([copy = *text] {
      for (int i = 0; i < 2000; ++i) {
        std::vector<CString> copies(8, copy);
        CString changed = copies[i % 8];
        changed += u'x';
        ASSERT_EQ(changed.GetLength(), copy.GetLength() + 1);
      }
    });
  }
  delete text; // the threads hold the last references
  for (auto &thread : threads)
    thread.join();
}

// Blocks of freed short strings are taken again by the next strings of the thread that freed
// them, whichever thread made them: every length around the block sizes keeps its text.
TEST(CString, StringsFreedOnAnotherThreadKeepLaterTextsWhole) {
  const auto text = [](int length, char16_t first) {
    CString made;
    for (int k = 0; k < length; ++k)
      made += static_cast<char16_t>(first + k % 26);
    return made;
  };
  std::vector<CString> made;
  for (int length = 0; length < 60; ++length)
    made.push_back(text(length, u'a'));
  // The strings were made on the main thread and are freed here. The join follows at once, so made
  // is never used by two threads together.
  std::thread([&made, &text] {
    made.clear();
    for (int round = 0; round < 3; ++round) {
      std::vector<CString> again;
      // Passing the pointer builds a new string from the characters instead of sharing the
      // temporary's. Upper case tells new text from leftovers of the freed lower-case strings.
      for (int length = 59; length >= 0; --length)
        again.emplace_back(text(length, u'A').GetString());
      // Checked only once all 60 strings live together, so a block handed out twice shows up as
      // overwritten text.
      for (int length = 59; length >= 0; --length) {
        const CString &one = again[59 - length];
        ASSERT_EQ(one.GetLength(), length);
        EXPECT_TRUE(one == text(length, u'A')) << length;
      }
    }
  }).join();
}

TEST(CString, ComparesExactly) {
  const CString abc(u"abc");
  EXPECT_TRUE(abc == u"abc");
  EXPECT_TRUE(u"abc" == abc);
  EXPECT_TRUE(abc != CString(u"abd"));
  EXPECT_TRUE(abc < CString(u"abd"));
  EXPECT_TRUE(abc < u"abcd");
  EXPECT_TRUE(u"abd" > abc);
  EXPECT_TRUE(abc > u"ABC");
  EXPECT_TRUE(abc <= u"abc" && abc >= u"abc");
  EXPECT_LT(abc.Compare(u"abd"), 0);
  EXPECT_GT(abc.Compare(u"ab"), 0);
  EXPECT_EQ(abc.Compare(u"abc"), 0);
  EXPECT_GT(CString(u"\xE9").Compare(u"z"), 0); // by code unit, not by locale
}

TEST(CString, ComparesIgnoringCaseBeyondAscii) {
  EXPECT_EQ(CString(u"Hello").CompareNoCase(u"hELLO"), 0);
  EXPECT_EQ(CString(u"\u00C4RGER").CompareNoCase(u"\u00E4rger"), 0);
  EXPECT_EQ(CString(u"\u0394\u0399\u0391").CompareNoCase(u"\u03B4\u03B9\u03B1"), 0);
  // By code unit 'a' (0x61) comes after 'B' (0x42); only folding case first puts apple before
  // BANANA.
  EXPECT_LT(CString(u"apple").CompareNoCase(u"BANANA"), 0);
  EXPECT_GT(CString(u"apples").CompareNoCase(u"APPLE"), 0);
}

TEST(CString, ChangesCase) {
  CString s(u"Gr\u00FC\u00DFe \u00C9t\u00E9 123");
  EXPECT_EQ(CString(s).MakeUpper(), u"GR\u00DC\u00DFE \u00C9T\u00C9 123");
  EXPECT_EQ(s.MakeLower(), u"gr\u00FC\u00DFe \u00E9t\u00E9 123");
}

TEST(CString, ConcatenatesAllMixes) {
  const CString a(u"a");
  EXPECT_EQ(a + CString(u"b"), u"ab");
  EXPECT_EQ(a + u"b", u"ab");
  EXPECT_EQ(u"b" + a, u"ba");
  EXPECT_EQ(a + u'c', u"ac");
  EXPECT_EQ(u'c' + a, u"ca");
  CString s(u"xy");
  // Here and in the next two steps the source lies inside the string's own buffer, so it must stay
  // readable until it has been copied, even if the buffer grows.
  s += s;
  EXPECT_EQ(s, u"xyxy");
  s.Append(s.GetString() + 2);
  EXPECT_EQ(s, u"xyxyxy");
  s = s.GetString() + 4;
  EXPECT_EQ(s, u"xy");
  s = u'k';
  EXPECT_EQ(s, u"k");
}

TEST(CString, FindsAndClampsLikeMfc) {
  const CString s(u"hello world");
  EXPECT_EQ(s.Find(u'o'), 4);
  EXPECT_EQ(s.Find(u'o', 5), 7);
  EXPECT_EQ(s.Find(u'z'), -1);
  EXPECT_EQ(s.Find(u'o', 100), -1);
  EXPECT_EQ(s.Find(u"world"), 6);
  EXPECT_EQ(s.Find(u"o", 8), -1);
  EXPECT_EQ(s.Find(u"", 3), 3);
  EXPECT_EQ(s.Find(u"x", 50), -1);
  EXPECT_EQ(s.ReverseFind(u'o'), 7);
  EXPECT_EQ(s.ReverseFind(u'q'), -1);
  EXPECT_EQ(s.FindOneOf(u"wr"), 6);
  EXPECT_EQ(s.FindOneOf(u"XYZ"), -1);

  struct Slice {
    CString result;
    const char16_t *expected;
  };
  // A negative start becomes 0 without shortening the count: Mid(-3, 4) gives four characters,
  // "hell", not one.
  const Slice slices[] = {
      {s.Left(5), u"hello"},
      {s.Left(100), u"hello world"},
      {s.Left(-1), u""},
      {s.Right(5), u"world"},
      {s.Right(100), u"hello world"},
      {s.Right(-3), u""},
      {s.Mid(6), u"world"},
      {s.Mid(-2), u"hello world"},
      {s.Mid(20), u""},
      {s.Mid(6, 2), u"wo"},
      {s.Mid(6, 100), u"world"},
      {s.Mid(-3, 4), u"hell"},
      {s.Mid(4, -1), u""},
      {s.Mid(11, 1), u""},
  };
  for (const Slice &slice : slices)
    EXPECT_EQ(slice.result, slice.expected);
}

TEST(CString, TokenizeSkipsEmptyTokens) {
  const CString s(u",,alpha;; beta,gamma,,");
  std::vector<CString> tokens;
  int pos = 0;
  // The end is told by pos being -1, not by an empty token, so pos is tested before the token is
  // used.
  for (CString t = s.Tokenize(u",; ", pos); pos != -1; t = s.Tokenize(u",; ", pos))
    tokens.push_back(t);
  ASSERT_EQ(tokens.size(), 3u);
  EXPECT_EQ(tokens[0], u"alpha");
  EXPECT_EQ(tokens[1], u"beta");
  EXPECT_EQ(tokens[2], u"gamma");
  EXPECT_EQ(pos, -1);
  EXPECT_TRUE(s.Tokenize(u",", pos).IsEmpty());

  int emptyPos = 0;
  EXPECT_TRUE(CString(u",,,").Tokenize(u",", emptyPos).IsEmpty());
  EXPECT_EQ(emptyPos, -1);
  int lastPos = 0;
  EXPECT_EQ(CString(u"one").Tokenize(u",", lastPos), u"one");
  // The position moves past the token and the place of a delimiter, 3 + 1 = 4, even though the
  // text ends at 3. The next call finds nothing there and sets -1.
  EXPECT_EQ(lastPos, 4);
  EXPECT_TRUE(CString(u"one").Tokenize(u",", lastPos).IsEmpty());
  EXPECT_EQ(lastPos, -1);
}

TEST(CString, TrimsWhiteSpaceCharsAndSets) {
  EXPECT_EQ(CString(u" \t\r\n x y \u00A0\u3000").Trim(), u"x y");
  EXPECT_EQ(CString(u"  x  ").TrimLeft(), u"x  ");
  EXPECT_EQ(CString(u"  x  ").TrimRight(), u"  x");
  EXPECT_EQ(CString(u"--x-y--").Trim(u'-'), u"x-y");
  EXPECT_EQ(CString(u"--x--").TrimLeft(u'-'), u"x--");
  EXPECT_EQ(CString(u"--x--").TrimRight(u'-'), u"--x");
  // The argument is a set, so its order does not matter.
  EXPECT_EQ(CString(u"<[x]>").Trim(u"<>[]"), u"x");
  EXPECT_EQ(CString(u"<[x]>").TrimLeft(u"<["), u"x]>");
  EXPECT_EQ(CString(u"<[x]>").TrimRight(u"]>"), u"<[x");
  EXPECT_TRUE(CString(u"   ").Trim().IsEmpty());
}

TEST(CString, ReplacesRemovesInsertsDeletes) {
  CString s(u"a-b-c");
  const CString before(s);
  EXPECT_EQ(s.Replace(u'-', u'+'), 2);
  EXPECT_EQ(s, u"a+b+c");
  EXPECT_EQ(before, u"a-b-c");
  EXPECT_EQ(s.Replace(u'z', u'y'), 0);
  EXPECT_EQ(s.Replace(u"+", u"--"), 2);
  EXPECT_EQ(s, u"a--b--c");
  EXPECT_EQ(s.Replace(u"--", u""), 2);
  EXPECT_EQ(s, u"abc");
  // An empty search text matches nothing, rather than matching at every position.
  EXPECT_EQ(s.Replace(u"", u"x"), 0);
  CString aaa(u"aaaa");
  // Matches do not overlap and replaced text is not searched again: the pairs at 0 and 2 each
  // become one 'a'.
  EXPECT_EQ(aaa.Replace(u"aa", u"a"), 2);
  EXPECT_EQ(aaa, u"aa");

  CString r(u"banana");
  EXPECT_EQ(r.Remove(u'a'), 3);
  EXPECT_EQ(r, u"bnn");
  EXPECT_EQ(r.Remove(u'q'), 0);

  CString i(u"ace");
  EXPECT_EQ(i.Insert(1, u'b'), 4);
  EXPECT_EQ(i.Insert(3, u"d"), 5);
  EXPECT_EQ(i, u"abcde");
  EXPECT_EQ(i.Insert(99, u"!"), 6);
  EXPECT_EQ(i.Insert(-5, u"<"), 7);
  EXPECT_EQ(i, u"<abcde!");
  EXPECT_EQ(i.Delete(0), 6);
  EXPECT_EQ(i.Delete(3, 100), 3);
  EXPECT_EQ(i, u"abc");
  EXPECT_EQ(i.Delete(10, 2), 3);
  EXPECT_EQ(i.Delete(0, 3), 0);
  EXPECT_TRUE(i.IsEmpty());
}

TEST(CString, IndexesOutOfRangeReadNulAndWriteNothing) {
  CString s(u"ab");
  EXPECT_EQ(s[1], u'b');
  EXPECT_EQ(s.GetAt(2), u'\0');
  EXPECT_EQ(s.GetAt(-1), u'\0');
  s.SetAt(5, u'x');
  s.SetAt(-1, u'x');
  EXPECT_EQ(s, u"ab");
}

TEST(CString, BufferAccessUnsharesAndTakesTheNewLength) {
  CString s(u"abc");
  const CString copy(s);
  char16_t *buf = s.GetBuffer(10);
  // The count of 9 includes the terminator, which ReleaseBuffer() needs to find the new length of
  // 8.
  std::char_traits<char16_t>::copy(buf, u"wxyz0123", 9);
  s.ReleaseBuffer();
  EXPECT_EQ(s, u"wxyz0123");
  EXPECT_EQ(copy, u"abc");
  s.GetBuffer();
  s.ReleaseBuffer(2);
  EXPECT_EQ(s, u"wx");
  // The length is 4 at once and "wx" is kept, so only the two new characters need writing and no
  // ReleaseBuffer follows.
  char16_t *exact = s.GetBufferSetLength(4);
  exact[2] = u'!';
  exact[3] = u'?';
  EXPECT_EQ(s, u"wx!?");
  CString empty;
  empty.ReleaseBuffer();
  EXPECT_TRUE(empty.IsEmpty());
  s.GetBuffer(3)[0] = 0;
  s.ReleaseBuffer();
  EXPECT_TRUE(s.IsEmpty());
}

TEST(CString, AppendsInPlaceWithinPreallocatedRoom) {
  CString s(u"ab");
  const CString copy(s);
  s.Preallocate(100);
  const char16_t *before = s.GetString();
  // 2 + 98 characters fill the requested 100 exactly, so the address may not change; the '!' added
  // later goes beyond that request.
  for (int i = 0; i < 98; ++i)
    s += u'x';
  s.Append(u"", 0);
  EXPECT_EQ(s.GetString(), before);
  EXPECT_EQ(s.GetLength(), 100);
  EXPECT_EQ(s, u"ab" + CString(u'x', 98));
  EXPECT_EQ(copy, u"ab");
  s += u'!';
  EXPECT_EQ(s.Right(2), u"x!");
}

TEST(CString, FormatsIntoItself) {
  CString s(u"ab");
  s.Format(u"%s-%s", s, s);
  EXPECT_EQ(s, u"ab-ab");
  s.AppendFormat(u"[%d]", 7);
  EXPECT_EQ(s, u"ab-ab[7]");
  // The string is its own format here; having no '%', it must come out unchanged.
  s.Format(s);
  EXPECT_EQ(s, u"ab-ab[7]");
}

TEST(CString, ConvertsToAndFromUtf8) {
  const CString text(u"Gr\u00FC\u00DFe \U0001F600");
  const std::string utf8 = qm::ToUtf8(text);
  // The literal is split because 'e' is a hexadecimal digit and would otherwise be read as part of
  // \x9F.
  EXPECT_EQ(utf8, "Gr\xC3\xBC\xC3\x9F"
                  "e \xF0\x9F\x98\x80");
  EXPECT_EQ(qm::FromUtf8(utf8), text);
}

TEST(CString, HashesByContent) {
  // The same text built in two ways must hash alike, or lookups in hash containers would miss
  // equal keys.
  EXPECT_EQ(std::hash<CString>()(CString(u"key")), std::hash<CString>()(CString(u"ke") + u'y'));
}

} // namespace
