/*
 * Turns a structure instance in packed memory into one text of fields and reads such fields back
 * into memory. AppendInstanceText and SetInstanceFields walk the members in the same order, with
 * the same nesting limit and offset steps, which lets a field be matched to its member by position
 * alone; a change to one walk needs the same change in the other. SplitValueFields makes the field
 * list for the reading side, and the quoting functions keep texts that contain separators whole.
 */
#include "sdk/svg/StructValueText.h"

#include "sdk/core/DataType.h"
#include "sdk/core/Dimension.h"
#include "sdk/core/ElementValue.h"
#include "sdk/core/NestingLimit.h"
#include "sdk/core/StructItem.h"
#include "sdk/core/StructValue.h"

#include <cstdint>
#include <string_view>

namespace {

bool IsBlank(char16_t ch) {
  return ch == u' ' || ch == u'\t' || ch == u'\r' || ch == u'\n';
}

bool IsSeparator(char16_t ch, std::u16string_view separators) {
  return separators.find(ch) != std::u16string_view::npos;
}

bool IsCharArrayCode(int code) {
  return code == DEF_CHAR || code == DEF_WCHAR_T;
}

// The sum is 64-bit, so it does not wrap at the int limit. Four bytes at offset 4 of a 4-byte
// block give 8 > 4 and are refused.
bool FitsBlock(std::int64_t offset, std::int64_t size, int allocationSize) {
  return offset >= 0 && size >= 0 && offset + size <= allocationSize;
}

void AppendField(CString &text, const CString &field) {
  if (!text.IsEmpty())
    text += u',';
  text += field;
}

// An untyped pointer has no value text: its address changes on every run and would only leak
// into saved files. The reader skips such fields.
CString ElementText(const unsigned char *base, int offset, int code) {
  // The "0" fills the pointer's place, so the fields after it keep their positions.
  return code == DEF_VOID_PTR ? CString(u"0") : FormatValueAtOffset(base, offset, code);
}

void AppendInstanceText(CString &text, const unsigned char *base, int allocationSize,
                        const StructItem &item, std::int64_t start, int depth) {
  if (depth > kMaxNestingDepth)
    return;
  std::int64_t offset = start;
  for (const StructMemberItem &member : item.members) {
    const int elements = MultiplyDimensions(member.dimensions);
    // The offset moves on past a member that does not fit. With sizes of zero or more, once a
    // member ends past the block the later ones do too, so what is left out is the tail of the
    // text.
    if (!FitsBlock(offset, member.size, allocationSize)) {
      offset += member.size;
      continue;
    }
    if (member.type == DEF_STRUCT) {
      if (member.nestedType != nullptr) {
        const int count = member.dimensions.empty() ? 1 : elements;
        for (int k = 0; k < count; ++k)
          AppendInstanceText(text, base, allocationSize, *member.nestedType,
                             offset + std::int64_t(k) * member.elementSize, depth + 1);
      }
    } else if (member.dimensions.empty()) {
      CString value = ElementText(base, static_cast<int>(offset), member.type);
      AppendField(text, member.type == DEF_STRING ? QuoteValueFieldIfNeeded(value) : value);
    } else if (IsCharArrayCode(member.type)) {
      AppendField(text, QuoteValueField(CharArrayToText(base, static_cast<int>(offset), member.type,
                                                        elements)));
    } else {
      CString joined;
      // String elements are quoted without a check, so an empty one still holds its place as a
      // pair of quotes.
      for (int k = 0; k < elements; ++k) {
        const int at = static_cast<int>(offset + std::int64_t(k) * member.elementSize);
        CString value = ElementText(base, at, member.type);
        if (member.type == DEF_STRING)
          value = QuoteValueField(value);
        if (k > 0)
          joined += u',';
        joined += value;
      }
      joined.TrimRight(u',');
      AppendField(text, joined);
    }
    offset += member.size;
  }
}

// The next field for a member, or null when the list is used up; the index advances anyway.
const CString *TakeField(const std::vector<CString> &fields, int *next) {
  // After a short list *next can end beyond fields.size(): it counts the places asked for, not the
  // fields found. The pointer returned points into fields and holds while that vector is
  // unchanged.
  const int index = (*next)++;
  return index >= 0 && index < static_cast<int>(fields.size()) ? &fields[index] : nullptr;
}

void SetInstanceFields(unsigned char *base, int allocationSize, const StructItem &item,
                       std::int64_t start, const std::vector<CString> &fields, int *next,
                       int depth) {
  if (depth > kMaxNestingDepth)
    return;
  std::int64_t offset = start;
  for (const StructMemberItem &member : item.members) {
    const int elements = MultiplyDimensions(member.dimensions);
    const bool inside = FitsBlock(offset, member.size, allocationSize);
    if (member.type == DEF_STRUCT) {
      if (member.nestedType != nullptr) {
        const int count = member.dimensions.empty() ? 1 : elements;
        for (int k = 0; k < count; ++k)
          SetInstanceFields(base, allocationSize, *member.nestedType,
                            offset + std::int64_t(k) * member.elementSize, fields, next, depth + 1);
      }
    } else if (member.dimensions.empty()) {
      // The field is taken before the tests, so an untyped pointer or a member outside the block
      // still uses up its place and the next member gets its own field. A missing field leaves the
      // member as it was.
      const CString *field = TakeField(fields, next);
      if (field != nullptr && inside && member.type != DEF_VOID_PTR) {
        const CString text = member.type == DEF_STRING ? UnquoteValueField(*field) : *field;
        SetMemberInitialValue(base, static_cast<int>(offset), member, text, &item,
                              static_cast<int>(start));
      }
    } else if (IsCharArrayCode(member.type)) {
      // The text was written from the whole array, so it is read back into the whole array.
      const CString *field = TakeField(fields, next);
      if (field != nullptr && inside)
        StoreCharArrayText(base, static_cast<int>(offset), member.type, UnquoteValueField(*field),
                           elements);
    } else {
      // The loop goes on rather than breaking off: each element takes its place in the list even
      // when nothing is written, which keeps the members after the array aligned.
      for (int k = 0; k < elements; ++k) {
        const CString *field = TakeField(fields, next);
        if (field == nullptr || !inside || member.type == DEF_VOID_PTR)
          continue;
        const CString text = member.type == DEF_STRING ? UnquoteValueField(*field) : *field;
        SetMemberInitialValue(base, static_cast<int>(offset + std::int64_t(k) * member.elementSize),
                              member, text, &item, static_cast<int>(start), k);
      }
    }
    offset += member.size;
  }
}

} // namespace

CString StripValueBraces(const CString &text) {
  CString result = text;
  result.TrimLeft(u'{');
  result.TrimRight(u'}');
  return result;
}

std::vector<CString> SplitValueFields(const CString &text, const char16_t *separators,
                                      bool stopAtBlank) {
  const std::u16string_view view = text.View();
  const std::u16string_view seps(separators);
  std::vector<CString> fields;
  size_t pos = 0;
  while (pos < view.size()) {
    // Separators are skipped one by one, which is why "1,,2" gives two fields, not three.
    if (IsSeparator(view[pos], seps)) {
      ++pos;
      continue;
    }
    size_t first = pos;
    while (first < view.size() && IsBlank(view[first]) && !IsSeparator(view[first], seps))
      ++first;
    size_t end = pos;
    if (first < view.size() && view[first] == u'"') {
      // The closing quote is the one followed by blanks and then a separator or the end.
      size_t close = std::u16string_view::npos;
      // In "say "hi"" ; 3 the quotes around hi are passed over, since an h and another quote
      // follow them; the last quote has a blank and then a ; after it and closes the field.
      for (size_t q = first + 1; q < view.size(); ++q) {
        if (view[q] != u'"')
          continue;
        size_t after = q + 1;
        while (after < view.size() && IsBlank(view[after]) && !IsSeparator(view[after], seps))
          ++after;
        if (after == view.size() || IsSeparator(view[after], seps)) {
          close = q;
          end = after;
          break;
        }
      }
      // Without a closing quote the field is cut at the next separator like a plain one: "open,1
      // gives "open and 1.
      if (close == std::u16string_view::npos)
        end = view.find_first_of(seps, pos);
    } else {
      end = view.find_first_of(seps, pos);
    }
    if (end == std::u16string_view::npos)
      end = view.size();
    CString field(view.substr(pos, end - pos));
    field.Trim();
    // Split at commas, the text 1, ,2 ends here after 1 when stopAtBlank is set, and otherwise
    // gives 1, an empty field and 2. A quoted empty text still has its two quotes here, so it does
    // not end the list.
    if (field.IsEmpty() && stopAtBlank)
      break;
    fields.push_back(field);
    pos = end;
  }
  return fields;
}

CString UnquoteValueField(const CString &field) {
  const int n = field.GetLength();
  // The length test keeps a lone quote from counting as both ends of a pair.
  if (n >= 2 && field[0] == u'"' && field[n - 1] == u'"')
    return field.Mid(1, n - 2);
  return field;
}

CString QuoteValueField(const CString &text) {
  CString quoted(u'"');
  quoted += text;
  quoted += u'"';
  return quoted;
}

CString QuoteValueFieldIfNeeded(const CString &text) {
  const int n = text.GetLength();
  // The n == 0 test must come first, since later ones read text[0] and text[n - 1]. Unquoted,
  // blanks at an end would go in the Trim of SplitValueFields, and braces at an end in
  // StripValueBraces.
  if (n == 0 || text.FindOneOf(u",;\"") >= 0 || IsBlank(text[0]) || IsBlank(text[n - 1]) ||
      text[0] == u'{' || text[n - 1] == u'}')
    return QuoteValueField(text);
  return text;
}

CString GetStructValueText(const void *base, int allocationSize, const StructItem *item,
                           int start) {
  CString text;
  if (base != nullptr && item != nullptr)
    AppendInstanceText(text, static_cast<const unsigned char *>(base), allocationSize, *item, start,
                       0);
  return text;
}

void SetStructValueFields(void *base, int allocationSize, const StructItem *item, int start,
                          const std::vector<CString> &fields, int *next) {
  if (base != nullptr && item != nullptr && next != nullptr)
    SetInstanceFields(static_cast<unsigned char *>(base), allocationSize, *item, start, fields,
                      next, 0);
}
