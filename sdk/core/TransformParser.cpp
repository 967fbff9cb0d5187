/*
 * Turns attribute texts into numbers in two ways. The transform reader is a small state machine: a
 * keyword token selects the target, and the number tokens after it fill that target until the next
 * keyword. The vector readers share one template that expects a fixed count of numbers and shows a
 * notice when the text runs out early.
 */
#include "sdk/core/TransformParser.h"

#include "platform/StringNumber.h"
#include "platform/TextViews.h"
#include "sdk/core/Notice.h"

#include <cstddef>
#include <string_view>

// Keywords are compared with views whose lengths are known when compiled.
using namespace std::string_view_literals;

namespace {

enum class Keyword { None, Translate, Rotate, Scale };

Keyword ToKeyword(std::u16string_view token) {
  if (token == u"translate"sv) {
    return Keyword::Translate;
  }
  if (token == u"rotate"sv) {
    return Keyword::Rotate;
  }
  if (token == u"scale"sv) {
    return Keyword::Scale;
  }
  return Keyword::None;
}

bool IsTransformDelimiter(char16_t c) {
  return c == u' ' || c == u',' || c == u'(' || c == u')';
}

// The next run of characters that are no delimiters at or after pos, as qm::NextToken gives
// with the delimiters " ,()"; an empty view at the end. Every shape of a page carries a
// transform, so its delimiters are tested inline.
std::u16string_view NextTransformToken(std::u16string_view text, std::size_t &pos) {
  // Leading delimiters are skipped first, so an empty token can mean only the end of the text,
  // which is what stops the caller's loop.
  while (pos < text.size() && IsTransformDelimiter(text[pos]))
    ++pos;
  const std::size_t start = pos;
  while (pos < text.size() && !IsTransformDelimiter(text[pos]))
    ++pos;
  return text.substr(start, pos - start);
}

// Reads exactly count tokens and ignores whatever follows them; values must have room for count
// elements, and read turns one token into an element.
template <typename T, typename Read>
void ParseVector(std::u16string_view text, T *values, int count, Read read) {
  int pos = 0;
  for (int i = 0; i < count; ++i) {
    const std::u16string_view token = qm::NextToken(text, u", ", pos);
    // The end is reported through a negative pos, so it is tested before the store: with "1 2" and
    // a count of 3, the third pass stops here and values[2] is untouched.
    if (pos < 0) {
      ShowNotice(u"error : missed vector data.");
      return;
    }
    values[i] = read(token);
  }
}

float ReadFloat(std::u16string_view token) {
  return static_cast<float>(qm::ReadDouble(token));
}
int ReadInt(std::u16string_view token) {
  return qm::ReadLong(token, 10);
}

} // namespace

void ParseTransformAttribute(const CString &text, float &translateX, float &translateY,
                             float &rotate, float &scaleX, float &scaleY) {
  ParseTransformAttribute(text.View(), translateX, translateY, rotate, scaleX, scaleY);
}

void ParseTransformAttribute(std::u16string_view text, float &translateX, float &translateY,
                             float &rotate, float &scaleX, float &scaleY) {
  // Set before reading, so a part the text does not mention gets its neutral value and not the
  // caller's old one.
  translateX = 0.0f;
  translateY = 0.0f;
  rotate = 0.0f;
  scaleX = 1.0f;
  scaleY = 1.0f;
  Keyword current = Keyword::None;
  // True just for the number that directly follows a keyword, where it picks x over y. In
  // translate(1,2,3) the 1 goes to x, 2 to y, and 3 then replaces the 2.
  bool first = false;
  std::size_t pos = 0;
  // Tokens stay views into the text.
  for (std::u16string_view token = NextTransformToken(text, pos); !token.empty();
       token = NextTransformToken(text, pos)) {
    const Keyword keyword = ToKeyword(token);
    if (keyword != Keyword::None) {
      current = keyword;
      first = true;
      continue;
    }
    // Any token that is no keyword lands here, unknown function names included: after
    // translate(1,2), the word matrix is read as 0 into y, and the numbers behind it overwrite y
    // in turn.
    const float number = static_cast<float>(qm::ReadDouble(token));
    switch (current) {
    case Keyword::Translate:
      (first ? translateX : translateY) = number;
      break;
    case Keyword::Scale:
      (first ? scaleX : scaleY) = number;
      break;
    case Keyword::Rotate:
      rotate = number;
      break;
    case Keyword::None:
      break;
    }
    first = false;
  }
}

void ParseVec2f(std::u16string_view text, float *values) {
  ParseVector(text, values, 2, ReadFloat);
}
void ParseVec3f(std::u16string_view text, float *values) {
  ParseVector(text, values, 3, ReadFloat);
}
void ParseVec4f(std::u16string_view text, float *values) {
  ParseVector(text, values, 4, ReadFloat);
}
void ParseVec2i(std::u16string_view text, int *values) {
  ParseVector(text, values, 2, ReadInt);
}
