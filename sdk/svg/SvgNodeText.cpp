/*
 * Implements the SVG text node: its position, font, fill and interface attributes, the child nodes
 * that hold the characters, and the check of a display format against a bound variable. Attributes
 * arrive by name through SetAttribute, are handed out as pointers to the live members by
 * GetAttribute and are written by SaveAttribute; each of these asks the base class first. The
 * characters themselves live in text children, which are created on demand. Since a caller may
 * change a member through such a pointer, style and anchor numbers are worked out again whenever
 * their text has changed. UpdateInterface binds the variable before the format is checked, because
 * the check depends on the bound type.
 */
#include "sdk/svg/SvgNodeText.h"

#include "platform/PrintedNumber.h"
#include "platform/StringNumber.h"
#include "platform/Ui.h"
#include "sdk/core/AttributeEnums.h"
#include "sdk/core/ColorParser.h"
#include "sdk/core/Notice.h"
#include "sdk/core/ObjectId.h"
#include "sdk/core/SharedText.h"
#include "sdk/page/PageProjectServices.h"
#include "sdk/svg/InterfaceBinding.h"
#include "sdk/svg/ProjectReport.h"
#include "sdk/svg/SvgFillGradient.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodeGradient.h"
#include "sdk/svg/SvgNodeSharpText.h"
#include "sdk/svg/SvgNodeSvg.h"
#include "sdk/svg/SvgNodeType.h"

#include <algorithm>
#include <cmath>
#include <string_view>

// Attribute names are compared with views whose lengths are known when compiled.
using namespace std::string_view_literals;

namespace {

// A decoration text of exactly 64 units is still shown in full; from 65 on GetAttribute shows a
// fixed message in its place.
constexpr int kDecorationValueLimit = 64;

float ReadNumber(const char16_t *text) {
  return static_cast<float>(qm::ReadFloat(text));
}

// The number truncated toward zero, held to the int range (non-numbers give 0).
int TruncateToInt(double value) {
  // Infinities give 0 as well and are not held to a bound. The clamp must come before the cast,
  // because casting a double outside the int range is undefined: 1e12 becomes 2147483647, and -3.7
  // becomes -3.
  if (!std::isfinite(value))
    return 0;
  return static_cast<int>(std::clamp(value, -2147483648.0, 2147483647.0));
}

// The text "%d" prints for value ("%.0f" of a whole number), held in place.
qm::PrintedNumber IntText(int value) {
  return qm::PrintedNumber(value, qm::PrintedNumber::Style::Fixed, 0);
}

bool IsOneOf(char16_t ch, std::u16string_view letters) {
  return letters.find(ch) != std::u16string_view::npos;
}

// Type 4 marks a text. Even when the text is too long to show, pValue still points at the complete
// CString.
void DescribeString(VariableStruct *var, CString *text, bool tooLong) {
  var->type = 4;
  var->pValue = text;
  var->SetValueText(tooLong ? u"Value Data Too Long" : text->GetString());
}

} // namespace

CSvgNodeText::CSvgNodeText() : m_strFontFamily(u"Arial"), m_strTextDecoration(u"none") {
  Set_pg_type(DEF_NODE_TEXT);
  Set_pg_nodename(SharedText<u"text">());
  Set_stroke(0, 0, 0, false);
}

CSvgNodeText::~CSvgNodeText() = default;

void CSvgNodeText::Clone(CSvgNodeBase *source) {
  // The base part is copied whatever the source is. A source that is null or no text node then
  // ends the copy, with the text fields left unchanged.
  CSvgNodeGbase::Clone(source);
  auto *other = dynamic_cast<CSvgNodeText *>(source);
  if (other == nullptr)
    return;
  Set_x(other->m_fX, false);
  Set_y(other->m_fY, false);
  Set_dx(other->m_fDx, false);
  Set_dy(other->m_fDy, false);
  Set_font_family(other->m_strFontFamily, false);
  Set_font_size(other->m_fFontSize, false);
  Set_font_weight(other->m_strFontWeight, false);
  // The getter is used, not the stored number, because it first brings the number in line with the
  // source's style text. The anchor below works the same way.
  Set_font_style(other->Get_font_style(), false);
  Set_text_anchor(other->Get_text_anchor(), false);
  Set_baseline_shift(other->m_nBaselineShift, false);
  m_fBaselineHeight = other->m_fBaselineHeight;
  const unsigned char *fill = other->Get_fill();
  Set_fill(fill[0], fill[1], fill[2], false);
  Set_fill_opacity(other->m_fFillOpacity, false);
  m_strTextDecoration = other->m_strTextDecoration;
  // Must come before the two variable texts are copied: switching the interface off empties both
  // and resets the binding, so in the other order they would be lost. The binding itself is not
  // copied here; UpdateInterface makes it.
  Set_interface(other->m_bInterface);
  m_strVariable = other->m_strVariable;
  m_strVariableFormat = other->m_strVariableFormat;
}

// Hands out the address of a member, so the caller sees later changes and can write through it.
// Compound names such as font_size have underscores here, while SetAttribute expects font-size;
// text-decoration is spelled alike in both.
bool CSvgNodeText::GetAttribute(const char16_t *name, VariableStruct *var) {
  if (CSvgNodeGbase::GetAttribute(name, var))
    return true;
  // The view built next needs a non-null name, and the branches write to var without asking again.
  if (name == nullptr || var == nullptr)
    return false;
  const std::u16string_view key(name);
  struct FloatField {
    std::u16string_view name;
    float *value;
  };
  const FloatField floats[] = {{u"x", &m_fX},
                               {u"y", &m_fY},
                               {u"dx", &m_fDx},
                               {u"dy", &m_fDy},
                               {u"fill_opacity", &m_fFillOpacity},
                               {u"font_size", &m_fFontSize}};
  for (const FloatField &field : floats) {
    if (key == field.name) {
      DescribeValue(var, field.value);
      return true;
    }
  }
  if (key == u"text"sv || key == u"textContent"sv) {
    // Reading the text can change the tree: with no text child an empty one is added at the end,
    // so that there is a CString to point at.
    CSvgNodeSharpText *child = FirstTextChild();
    if (child == nullptr)
      child = AddTextChild(false);
    DescribeString(var, child->GetTextObject(), false);
    return true;
  }
  struct TextField {
    std::u16string_view name;
    CString *text;
  };
  const TextField texts[] = {{u"fill", &m_fillColor.text},
                             {u"font_family", &m_strFontFamily},
                             {u"font_weight", &m_strFontWeight},
                             {u"font_style", &m_strFontStyle},
                             {u"text_anchor", &m_strTextAnchor},
                             {u"variable", &m_strVariable},
                             {u"variable_format", &m_strVariableFormat}};
  for (const TextField &field : texts) {
    if (key == field.name) {
      DescribeString(var, field.text, false);
      return true;
    }
  }
  if (key == u"text-decoration"sv) {
    DescribeString(var, &m_strTextDecoration,
                   m_strTextDecoration.GetLength() > kDecorationValueLimit);
    return true;
  }
  if (key == u"interface"sv) {
    DescribeValue(var, &m_bInterface);
    return true;
  }
  // An unknown name is marked by type -1 and a null pointer, so a var reused from an earlier call
  // does not keep pointing at that attribute.
  var->type = -1;
  var->pValue = nullptr;
  return false;
}

// Returns whether the name is known, not whether the value was usable: an unknown text-anchor word
// keeps the old anchor and still gives true. A null value is treated as an empty text.
bool CSvgNodeText::SetAttribute(const char16_t *name, const char16_t *value) {
  if (CSvgNodeGbase::SetAttribute(name, value))
    return true;
  if (name == nullptr)
    return false;
  const std::u16string_view key(name);
  // A view of the value; a text is made only where one is kept.
  const char16_t *text = value != nullptr ? value : u"";
  if (key == u"text"sv)
    Set_text(text, true);
  else if (key == u"x"sv)
    Set_x(ReadNumber(text), true);
  else if (key == u"y"sv)
    Set_y(ReadNumber(text), true);
  else if (key == u"dx"sv)
    Set_dx(ReadNumber(text), true);
  else if (key == u"dy"sv)
    Set_dy(ReadNumber(text), true);
  else if (key == u"font-family"sv)
    Set_font_family(text, true);
  else if (key == u"font-weight"sv)
    Set_font_weight(text, true);
  else if (key == u"font-size"sv)
    Set_font_size(ReadNumber(text), true);
  else if (key == u"text-anchor"sv) {
    if (const auto anchor = MatchTextAnchor(CString(text)))
      Set_text_anchor(*anchor, true);
  } else if (key == u"baseline-shift"sv) {
    // The percent sign is dropped and the fraction cut off, so "50%" gives 50 and "-12.7%" gives
    // -12.
    CString number = text;
    number.Remove(u'%');
    Set_baseline_shift(TruncateToInt(qm::ReadFloat(number)), true);
  } else if (key == u"font-style"sv) {
    if (const auto style = MatchFontStyle(CString(text)))
      Set_font_style(*style, true);
  } else if (key == u"fill"sv) {
    // In a drawing by SVG's rules a gradient reference gives the text its gradient and leaves
    // its colour as it is.
    if (std::u16string_view(text).starts_with(u"url"sv) &&
        CSvgNodeSvg::PageDrawsBySvgRules(*this)) {
      // Returning here skips the lines below, which would clear the pattern id and read the
      // reference as a colour.
      ApplyFillGradientUrl(*this, CString(text));
      return true;
    }
    // A plain fill replaces any earlier pattern; if the id stayed, SaveAttribute would write the
    // pattern instead of the colour. The fill counts as present only if the colour could be read.
    SetFillPatternId(CString());
    if (m_fillColor.Read(CString(text)))
      m_bPresentFill = true;
    // A fill that means no paint is expressed as opacity 0. Attributes take effect in the order
    // they arrive, so a later fill-opacity replaces this 0.
    if (IsNoPaintText(text))
      Set_fill_opacity(0, true);
  } else if (key == u"fill-opacity"sv)
    Set_fill_opacity(ReadNumber(text), true);
  else if (key == u"text-decoration"sv)
    m_strTextDecoration = text;
  else if (key == u"interface"sv) {
    // Case does not matter, so "TRUE" switches it on. Every other value goes through
    // Set_interface, which also drops the variable, its format and the binding; a variable set
    // before interface="false" is therefore gone.
    CString lower = text;
    if (lower.MakeLower() == u"true")
      m_bInterface = true;
    else
      Set_interface(false);
  } else if (key == u"variable"sv)
    m_strVariable = text;
  else if (key == u"variable-format"sv)
    m_strVariableFormat = text;
  else
    return false;
  return true;
}

void CSvgNodeText::SaveAttribute(qm::Writer *file, const char16_t *prefix) {
  CSvgNodeGbase::SaveAttribute(file, prefix);
  // A run without its own x or y goes on from the run before it, so it writes only the
  // positions it was given.
  const bool run = Get_pg_type() == DEF_NODE_TSPAN;
  const struct {
    const char16_t *name;
    float value;
    bool present;
  } positions[] = {{u"x", m_fX, m_bPresentX},
                   {u"y", m_fY, m_bPresentY},
                   {u"dx", m_fDx, m_bPresentDx},
                   {u"dy", m_fDy, m_bPresentDy}};
  // Plain text nodes write all four positions even if none was given.
  for (const auto &position : positions)
    if (!run || position.present)
      WriteAttribute(file, prefix, position.name, NumberText(u"%4.2f", position.value));
  WriteAttribute(file, prefix, u"font-family", m_strFontFamily);
  WriteAttribute(file, prefix, u"font-size", NumberText(u"%4.1f", m_fFontSize));
  WriteAttribute(file, prefix, u"font-weight", m_strFontWeight);
  // Asked through the getter so that a style text changed from outside is saved too. Numbers other
  // than 1 and 2 are written as normal.
  const int style = Get_font_style();
  WriteAttribute(file, prefix, u"font-style",
                 style == 1   ? u"italic"
                 : style == 2 ? u"oblique"
                              : u"normal");
  const int anchor = Get_text_anchor();
  WriteAttribute(file, prefix, u"text-anchor",
                 anchor == 1   ? u"middle"
                 : anchor == 2 ? u"end"
                               : u"start");
  // Written without a percent sign; SetAttribute reads it back with or without one.
  WriteAttribute(file, prefix, u"baseline-shift", IntText(m_nBaselineShift));
  WriteAttribute(file, prefix, u"baseline-height", NumberText(u"%f", m_fBaselineHeight));
  CString paint;
  // The order decides what is saved: a gradient wins over a pattern, and a pattern over the
  // colour. The colour stays stored beside a gradient, so testing it first would lose the
  // reference.
  if (CSvgNodeGradient *gradient = GetGradientNode())
    paint.Format(u"url(#%s)", gradient->Get_id());
  else if (!GetFillPatternId().IsEmpty())
    paint.Format(u"url(#%s)", GetFillPatternId().GetString());
  else
    paint = ColorToRgbText(Get_fill());
  WriteAttribute(file, prefix, u"fill", paint);
  WriteAttribute(file, prefix, u"fill-opacity", NumberText(u"%4.2f", m_fFillOpacity));
  WriteAttribute(file, prefix, u"pg-line-count", IntText(m_nLineCount));
  WriteAttribute(file, prefix, u"pg-oneline-height", NumberText(u"%f", m_fOnelineHeight));
  WriteAttribute(file, prefix, u"text-decoration", m_strTextDecoration);
  if (m_bInterface) {
    WriteAttribute(file, prefix, u"interface", u"true");
    WriteAttribute(file, prefix, u"variable", m_strVariable);
    WriteAttribute(file, prefix, u"variable-format", m_strVariableFormat);
  }
}

void CSvgNodeText::UpdateInterface() {
  // The format is looked at only after a successful binding, since the bound type decides which
  // conversion letters fit. An empty format is left alone.
  if (BindInterfaceVariable(*this, m_strVariable, *m_variable.Get()) &&
      !m_strVariableFormat.IsEmpty())
    CheckVariableFormat();
}

void CSvgNodeText::Set_text(const char16_t *text, bool) {
  // Only a node without any children gets a new text child. Otherwise each direct text child
  // receives the same text, and a node whose children are all of other kinds stays as it is.
  if (GetFirstChild() == nullptr) {
    AddTextChild(true)->Set_text(text);
    return;
  }
  for (CSvgNodeBase *child = GetFirstChild(); child; child = child->GetNextSibling())
    if (child->Get_pg_type() == DEF_NODE_SHARP_TEXT)
      if (auto *content = NodeCast<CSvgNodeSharpText>(child))
        content->Set_text(text);
}

// Gives the first direct text child only, wherever it stands among the runs; without one the
// result is empty.
CString CSvgNodeText::Get_text() const {
  CSvgNodeSharpText *child = FirstTextChild();
  return child != nullptr ? CString(child->Get_text()) : CString();
}

// Differs from Get_text in stopping at the first run: for a run followed by "b" this gives an
// empty text, whereas Get_text gives "b".
CString CSvgNodeText::Get_leading_text() const {
  for (CSvgNodeBase *child = GetFirstChild(); child; child = child->GetNextSibling()) {
    if (child->Get_pg_type() == DEF_NODE_TSPAN)
      break;
    if (auto *content = NodeCast<CSvgNodeSharpText>(child))
      return CString(content->Get_text());
  }
  return CString();
}

int CSvgNodeText::Get_font_style() {
  // GetAttribute hands out the address of the style text, so it can change without a setter being
  // called. Comparing it with the last text parsed catches that and parses only after a change.
  if (m_strFontStyle != m_strFontStyleSeen) {
    m_strFontStyleSeen = m_strFontStyle;
    m_nFontStyle = ParseFontStyle(m_strFontStyleSeen);
  }
  return m_nFontStyle;
}

int CSvgNodeText::Get_text_anchor() {
  // Same scheme as the font style: the anchor text is the source and the number follows it on
  // demand.
  if (m_strTextAnchor != m_strTextAnchorSeen) {
    m_strTextAnchorSeen = m_strTextAnchor;
    m_nTextAnchor = ParseTextAnchor(m_strTextAnchorSeen);
  }
  return m_nTextAnchor;
}

// The result points into the colour object; Clone reads elements 0 to 2 of it as red, green and
// blue.
unsigned char *CSvgNodeText::Get_fill() {
  return m_fillColor.Get();
}

void CSvgNodeText::Set_fill(unsigned char red, unsigned char green, unsigned char blue,
                            bool present) {
  m_fillColor.Set(red, green, blue);
  m_bPresentFill = present;
}

// Switching on only sets the flag, and the binding waits for UpdateInterface. Switching off clears
// the texts and the binding together, so no binding outlives the name it was made from.
void CSvgNodeText::Set_interface(bool on) {
  m_bInterface = on;
  if (on)
    return;
  m_strVariable.Empty();
  m_strVariableFormat.Empty();
  m_variable.Reset();
}

// Looks at direct children only, so characters inside a run are not found. The kind is checked
// before the cast.
CSvgNodeSharpText *CSvgNodeText::FirstTextChild() const {
  for (CSvgNodeBase *child = GetFirstChild(); child; child = child->GetNextSibling())
    if (child->Get_pg_type() == DEF_NODE_SHARP_TEXT)
      if (auto *content = NodeCast<CSvgNodeSharpText>(child))
        return content;
  return nullptr;
}

// Creates an empty text child and links it in front or at the end. The result is never null, and
// callers use it unchecked.
CSvgNodeSharpText *CSvgNodeText::AddTextChild(bool first) {
  auto *child = new CSvgNodeSharpText;
  child->Set_id(MakeUniqueObjectId());
  child->SetSvgHandler(GetSvgHandler());
  // Within a page the handler does the linking, so the links must not be set here a second time.
  if (CSvgHandler *handler = GetSvgHandler()) {
    if (first)
      handler->InsertobjectHead(this, child);
    else
      handler->InsertObjectTail(this, child);
    return child;
  }
  // Outside a page the links are set here; first and last are the same for a childless node
  // and a first child otherwise goes in front.
  if (!first) {
    AppendChild(child);
    return child;
  }
  // The old first child is linked behind the new one before SetFirstChild runs. Afterwards
  // GetFirstChild would return the new child, which would then become its own neighbour.
  child->SetNextSibling(GetFirstChild());
  if (GetFirstChild() != nullptr)
    GetFirstChild()->SetPrevSibling(child);
  SetFirstChild(child);
  child->SetParent(this);
  return child;
}

// One pass over the pattern: digits and one "." may stand between "%" and
// the conversion letter, the letter must suit the bound type, and only one conversion is
// allowed besides "%%". Each correction is made in place and shown to the user.
void CSvgNodeText::CheckVariableFormat() {
  const int type = m_variable.Read().type;
  // Corrections go to a copy, which is stored at the end or when the check stops early.
  CString pattern = m_strVariableFormat;
  m_bFormatValidation = true;
  // "inside" holds from a percent sign until its conversion is settled, "start" is the index of
  // that sign, "taken" tells that the one conversion is used up, and "dots" counts points since
  // the sign. For "%5.2f" on a float, start is 0, the digits and the point are passed over, and
  // the f at index 4 is taken.
  bool inside = false;
  int start = 0;
  int taken = 0;
  int dots = 0;
  int i = 0;
  // The length is read on every turn because corrections can shorten the pattern.
  while (i < pattern.GetLength()) {
    const char16_t ch = pattern[i];
    if (!inside) {
      if (ch == u'%') {
        inside = true;
        start = i;
        dots = 0;
      }
      ++i;
      continue;
    }
    // After the first conversion a percent sign may only be doubled. Any other character behind it
    // is overwritten with a percent sign, so "%d %d" turns into "%d %%" and prints a literal sign
    // instead of asking for a second value.
    if (taken > 0) {
      if (ch != u'%') {
        pattern.SetAt(i, u'%');
        RejectFormat(u"error : variable-format have 2 or more output format.");
      }
      inside = false;
      ++i;
      continue;
    }
    if (IsOneOf(ch, u"EGXcdefginopsux")) {
      // The call may rewrite the pattern and move i back, so i is only stepped afterwards.
      const Conversion checked = CheckConversion(pattern, i, start, type);
      // Without a known type no letter can be judged, so the scan ends and keeps what was
      // corrected so far.
      if (checked == Conversion::Unbound) {
        m_strVariableFormat = pattern;
        return;
      }
      if (checked == Conversion::Taken) {
        taken = 1;
        inside = false;
      }
      ++i;
      continue;
    }
    if ((ch >= u'0' && ch <= u'9') || (ch == u'.' && dots == 0)) {
      if (ch == u'.')
        ++dots;
      ++i;
      continue;
    }
    // i stays put, since the next character moves into this place. "%5..2f" loses its second point
    // and becomes "%5.2f"; flags go the same way, so "%-5d" becomes "%5d".
    pattern.Delete(i);
    RejectFormat(ch == u'.' ? u"error : only input a comma between the percent sign and the output "
                              u"format."
                            : u"error : only input number and comma between the percent sign and "
                              u"the output format.");
  }
  // The pattern ended before a conversion letter was accepted. It holds a single percent sign
  // here, as the loop deletes further ones while a conversion is open, so Replace changes one
  // place: "Level %" becomes "Level %d" for an int. The format is marked invalid without a notice,
  // and a type outside 0 to 4 changes nothing.
  if (taken == 0 && inside) {
    const char16_t *whole = type == 0                ? u"%d"
                            : type == 1 || type == 2 ? u"%f"
                            : type == 3 || type == 4 ? u"%s"
                                                     : nullptr;
    if (whole != nullptr && pattern.Replace(u"%", whole) > 0)
      m_bFormatValidation = false;
  }
  m_strVariableFormat = pattern;
}

// A null message marks the format as corrected without showing anything.
void CSvgNodeText::RejectFormat(const char16_t *message) {
  m_bFormatValidation = false;
  if (message != nullptr)
    ShowNotice(message, qm::MB_ICONERROR);
}

// Judges the letter at i against the bound type and corrects it in place. Taken uses up the one
// conversion, Unbound ends the scan, and Skipped leaves the conversion open. i is a reference
// because deleting characters before the letter shifts it.
CSvgNodeText::Conversion CSvgNodeText::CheckConversion(CString &pattern, int &i, int start,
                                                       int type) {
  const char16_t ch = pattern[i];
  switch (type) {
  case -1:
    ShowNotice(u"알수없는 인자의 업데이트 인터페이스 함수 호출입니다.");
    m_bFormatValidation = false;
    return Conversion::Unbound;
  case 0:
    if (!IsOneOf(ch, u"EGXdegiopux")) {
      // Only the letter is replaced and a width before it stays, so "%5s" becomes "%5d".
      pattern.SetAt(i, u'd');
      RejectFormat(u"error : It does not match the variable format. automatic change output type");
    }
    return Conversion::Taken;
  case 1:
  case 2:
    if (IsOneOf(ch, u"diu")) {
      // An integer letter for a floating value is kept: the project gets a warning, no notice is
      // shown and the format still counts as valid.
      ReportToProject(
          GetSvgHandler(),
          u"warning : Data loss can occur when automatic transfer from float, double to int.",
          Get_id());
    } else if (!IsOneOf(ch, u"EGXefgopx")) {
      pattern.SetAt(i, u'f');
      RejectFormat(u"error : It does not match the variable format.");
    }
    return Conversion::Taken;
  case 3:
  case 4:
    if (ch == u's') {
      if (i - start > 1) {
        // A text conversion is kept bare, so everything between the sign and the s goes. For
        // "%10s" with start 0 and i 3, two characters are deleted and i moves to 1, the new place
        // of the s; without that the scan would go on too far along.
        pattern.Delete(start + 1, i - start - 1);
        i = start + 1;
        RejectFormat(nullptr);
      }
    } else {
      pattern.SetAt(i, u's');
      RejectFormat(u"error : It does not match the variable format.");
    }
    return Conversion::Taken;
  default:
    return Conversion::Skipped;
  }
}
