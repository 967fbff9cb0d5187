/*
 * Reads, describes and saves the coordinates and arrow heads of a line node. A name is offered to
 * CSvgNodeGbase first, then to the four coordinates, then to CSvgArrowEnds, which finds the end by
 * the name's prefix and the field by the rest. SetAttribute takes arrow names with hyphens,
 * GetAttribute takes them with underscores and hands out the address of the live field. An arrow
 * type or span is thus held both as a code and as a text that callers may overwrite, so saving and
 * copying go through TypeCode and SpanCode, which bring the code up to date.
 */
#include "sdk/svg/SvgNodeLine.h"

#include "platform/StringNumber.h"
#include "sdk/core/AttributeEnums.h"
#include "sdk/core/SharedText.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/svg/SvgFieldTable.h"
#include "sdk/svg/SvgNodeType.h"

namespace {

struct Word {
  std::u16string_view text;
  int code;
};

constexpr Word kArrowTypes[] = {{u"none", 0},          {u"arrow", 1},   {u"line arrow", 2},
                                {u"stealth arrow", 3}, {u"diamond", 4}, {u"circle", 5}};
// Spans count from 1, so code 0 has no word here, unlike in the type table; the default code 5 is
// medium2.
constexpr Word kArrowSpans[] = {{u"large1", 1},  {u"large2", 2},  {u"large3", 3},
                                {u"medium1", 4}, {u"medium2", 5}, {u"medium3", 6},
                                {u"small1", 7},  {u"small2", 8},  {u"small3", 9}};

// Stores the code of an exactly matching word and sets the flag; other words change nothing.
template <std::size_t N>
void MatchWord(const Word (&table)[N], const CString &text, int &code, bool &present) {
  for (const Word &word : table) {
    if (word.text == text.View()) {
      code = word.code;
      present = true;
      return;
    }
  }
}

// The word of a code; a code outside the table, which only the integer setters can store,
// is written as the word the reader falls back to.
template <std::size_t N>
CString WordOf(const Word (&table)[N], int code, const char16_t *fallback) {
  for (const Word &word : table)
    if (word.code == code)
      return CString(word.text);
  return CString(fallback);
}

// Rounds to two decimals, so 123.456 is saved as 123.46 and the page holds less precision than the
// field. The width of 4 adds no padding to a finite number, as even 0.00 fills it.
CString Fixed2(float value) {
  CString text;
  text.Format(u"%4.2f", value);
  return text;
}

// Text without a number is not reported: "12px" gives 12 and "abc" gives 0.
float ReadNumber(const char16_t *text) {
  return static_cast<float>(qm::ReadFloat(text));
}

// The address points into the node, so it must not be used after the node is gone. Callers here
// pass type 1 with a float and type 4 with a CString.
void DescribeAddress(VariableStruct *var, int type, void *address) {
  var->type = type;
  var->pValue = address;
}

} // namespace

bool CSvgArrowEnds::SetAttribute(std::u16string_view name, const CString &value) {
  for (End *e : {&begin, &end}) {
    const bool isBegin = e == &begin;
    const std::u16string_view head = isBegin ? u"pg-begin-arrow-" : u"pg-end-arrow-";
    if (!name.starts_with(head))
      continue;
    // For "pg-end-arrow-size" the first round is skipped, the second finds its prefix and "size"
    // is left over.
    const std::u16string_view part = name.substr(head.size());
    if (part == u"type")
      MatchWord(kArrowTypes, value, e->type, e->presentType);
    else if (part == u"span")
      MatchWord(kArrowSpans, value, e->span, e->presentSpan);
    else if (part == u"size") {
      // No range is checked, and the flag goes up even when the text holds no number.
      e->size = ReadNumber(value);
      e->presentSize = true;
    } else if (part == u"angle") {
      e->angle = ReadNumber(value);
      e->presentAngle = true;
    } else
      return false;
    return true;
  }
  return false;
}

bool CSvgArrowEnds::GetAttribute(std::u16string_view name, VariableStruct *var) {
  for (End *e : {&begin, &end}) {
    const std::u16string_view head = e == &begin ? u"pg_begin_arrow_" : u"pg_end_arrow_";
    if (!name.starts_with(head))
      continue;
    const std::u16string_view part = name.substr(head.size());
    // Type and span give their text, not the code, because a changed text is what TypeCode and
    // SpanCode look for. The text is still empty after SetAttribute, which stores only the code.
    if (part == u"type")
      DescribeAddress(var, 4, &e->typeText);
    else if (part == u"span")
      DescribeAddress(var, 4, &e->spanText);
    else if (part == u"size")
      DescribeAddress(var, 1, &e->size);
    else if (part == u"angle")
      DescribeAddress(var, 1, &e->angle);
    else
      return false;
    return true;
  }
  return false;
}

std::array<CSvgArrowEnds::Piece, 8> CSvgArrowEnds::SavedPieces() {
  return {{
      {u"pg-begin-arrow-type", WordOf(kArrowTypes, TypeCode(begin), u"none")},
      {u"pg-begin-arrow-size", Fixed2(begin.size)},
      {u"pg-begin-arrow-angle", Fixed2(begin.angle)},
      {u"pg-begin-arrow-span", WordOf(kArrowSpans, SpanCode(begin), u"medium2")},
      {u"pg-end-arrow-type", WordOf(kArrowTypes, TypeCode(end), u"none")},
      {u"pg-end-arrow-size", Fixed2(end.size)},
      {u"pg-end-arrow-angle", Fixed2(end.angle)},
      {u"pg-end-arrow-span", WordOf(kArrowSpans, SpanCode(end), u"medium2")},
  }};
}

void CSvgArrowEnds::CopyValues(CSvgArrowEnds &source) {
  for (End *e : {&begin, &end}) {
    End &from = e == &begin ? source.begin : source.end;
    // The getter first parses a text still waiting in the source, which may change the source,
    // hence the non-const reference. A "diamond" just written there arrives as 4.
    e->type = TypeCode(from);
    e->size = from.size;
    e->angle = from.angle;
    e->span = SpanCode(from);
  }
  ClearPresent();
}

// The typeParsed field remembers the last text read, so each change is parsed once and a code set
// by other means stands until the text changes again. After "diamond" has been read as 4, setting
// the attribute to "arrow" stores 1, and 1 stays because the text still equals typeParsed.
int CSvgArrowEnds::TypeCode(End &e) {
  if (e.typeText != e.typeParsed) {
    e.typeParsed = e.typeText;
    e.type = ParseArrowType(e.typeParsed);
  }
  return e.type;
}

// Works like TypeCode. An unknown word written to the text gives 5 (medium2), whereas SetAttribute
// would keep the old code.
int CSvgArrowEnds::SpanCode(End &e) {
  if (e.spanText != e.spanParsed) {
    e.spanParsed = e.spanText;
    e.span = ParseArrowSpan(e.spanParsed);
  }
  return e.span;
}

void CSvgArrowEnds::ClearPresent() {
  for (End *e : {&begin, &end})
    e->presentType = e->presentSize = e->presentAngle = e->presentSpan = false;
}

CSvgNodeLine::CSvgNodeLine() {
  Set_pg_nodename(SharedText<u"line">());
  Set_pg_type(DEF_NODE_LINE);
  // The false keeps the present flag down: 2 is a default, not a width that was given.
  Set_stroke_width(2, false);
}

CSvgNodeLine::~CSvgNodeLine() = default;

void CSvgNodeLine::Clone(CSvgNodeBase *source) {
  CSvgNodeGbase::Clone(source);
  auto *other = dynamic_cast<CSvgNodeLine *>(source);
  // For a source of another class only the base part is copied; coordinates, arrows and their
  // flags stay as they were.
  if (other == nullptr)
    return;
  m_fX1 = other->m_fX1;
  m_fY1 = other->m_fY1;
  m_fX2 = other->m_fX2;
  m_fY2 = other->m_fY2;
  m_arrows.CopyValues(other->m_arrows);
  m_bPresentX1 = m_bPresentY1 = m_bPresentX2 = m_bPresentY2 = false;
}

bool CSvgNodeLine::GetAttribute(const char16_t *name, VariableStruct *var) {
  if (CSvgNodeGbase::GetAttribute(name, var))
    return true;
  if (name == nullptr || var == nullptr)
    return false;
  const std::u16string_view key(name);
  if (DescribeField({{u"x1", &m_fX1}, {u"y1", &m_fY1}, {u"x2", &m_fX2}, {u"y2", &m_fY2}}, key,
                    var) ||
      m_arrows.GetAttribute(key, var))
    return true;
  // Resets var so that no address from an earlier call is left in it; CSvgArrowEnds::GetAttribute
  // leaves this to its caller.
  var->type = -1;
  var->pValue = nullptr;
  return false;
}

bool CSvgNodeLine::SetAttribute(const char16_t *name, const char16_t *value) {
  if (CSvgNodeGbase::SetAttribute(name, value))
    return true;
  if (name == nullptr)
    return false;
  const std::u16string_view key(name);
  const CString text(value);
  // Setters instead of field addresses, so that value and present flag change together.
  const std::pair<std::u16string_view, void (CSvgNodeLine::*)(float, bool)> coordinates[] = {
      {u"x1", &CSvgNodeLine::Set_x1},
      {u"y1", &CSvgNodeLine::Set_y1},
      {u"x2", &CSvgNodeLine::Set_x2},
      {u"y2", &CSvgNodeLine::Set_y2}};
  for (const auto &[coordinate, setter] : coordinates) {
    if (key == coordinate) {
      (this->*setter)(ReadNumber(text), true);
      return true;
    }
  }
  return m_arrows.SetAttribute(key, text);
}

void CSvgNodeLine::SaveAttribute(qm::Writer *file, const char16_t *prefix) {
  CSvgNodeGbase::SaveAttribute(file, prefix);
  // Both x values come before the y values, and all four are written whatever their flags.
  WriteAttribute(file, prefix, u"x1", Fixed2(m_fX1));
  WriteAttribute(file, prefix, u"x2", Fixed2(m_fX2));
  WriteAttribute(file, prefix, u"y1", Fixed2(m_fY1));
  WriteAttribute(file, prefix, u"y2", Fixed2(m_fY2));
  for (const CSvgArrowEnds::Piece &piece : m_arrows.SavedPieces())
    WriteAttribute(file, prefix, piece.name, piece.value);
}
