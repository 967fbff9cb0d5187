/*
 * Gives a page an edit box whose settings can be reached through typed setters, by attribute name,
 * or through descriptors that point straight at its fields. A name goes to the base class first
 * and to the box's own tables after that; setting and saving spell names with hyphens, describing
 * spells them with underscores. The text takes its own path: Set_text, Get_text and GetAttribute
 * work on a "#text" child unless the password flag is on, and Set_password moves the text between
 * the two places. Binding to a variable is a separate step, made by UpdateInterface once the flag
 * and the variable text are in place.
 */
#include "sdk/svg/SvgNodePgEditBox.h"

#include "platform/StringNumber.h"
#include "sdk/core/ColorParser.h"
#include "sdk/core/ObjectId.h"
#include "sdk/core/SharedText.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/svg/InterfaceBinding.h"
#include "sdk/svg/SvgFieldTable.h"
#include "sdk/svg/SvgNodeCast.h"
#include "sdk/svg/SvgNodeSharpText.h"
#include "sdk/svg/SvgNodeType.h"

#include <algorithm>
#include <string_view>

namespace {

// The colour of a page text; a text the parser rejects keeps the current bytes.
void ReadColor(const CString &text, const unsigned char *current, unsigned char *color) {
  // The output buffer must hold four bytes: three are seeded from the current colour and the
  // fourth is set to 255. With 200,200,200 as the current colour, "rgb(1,2)" leaves 200,200,200.
  std::copy_n(current, 3, color);
  color[3] = 255;
  ParseColorValue(text, color);
}

// Looks at direct children and skips other kinds of node, so the result need not be the first
// child. Null means there is no "#text" child, and callers have to handle that.
CSvgNodeSharpText *FirstTextChild(CSvgNodeBase *parent) {
  for (CSvgNodeBase *child = parent->GetFirstChild(); child; child = child->GetNextSibling()) {
    if (CSvgNodeSharpText *text = NodeCast<CSvgNodeSharpText>(child))
      return text;
  }
  return nullptr;
}

} // namespace

CSvgNodePgEditBox::CSvgNodePgEditBox() : m_strFontFamily(u"Arial") {
  Set_pg_type(DEF_NODE_PG_EDITBOX);
  Set_pg_nodename(SharedText<u"pg-editbox">());
  // The false argument keeps these defaults from counting as set: Get_b_stroke and
  // Get_b_stroke_width stay false on a fresh box, although the values are there and are saved.
  Set_stroke(50, 50, 50, false);
  Set_stroke_width(2, false);
}

CSvgNodePgEditBox::~CSvgNodePgEditBox() = default;

// The base part is copied even when the source is another kind of node; the box's own fields then
// keep their values. Neither the children nor the password text are copied, so a clone takes over
// the settings without the text.
void CSvgNodePgEditBox::Clone(CSvgNodeBase *source) {
  CSvgNodeGbase::Clone(source);
  auto *other = dynamic_cast<CSvgNodePgEditBox *>(source);
  if (other == nullptr)
    return;
  m_fX = other->m_fX;
  m_fY = other->m_fY;
  m_fRx = other->m_fRx;
  m_fRy = other->m_fRy;
  m_fWidth = other->m_fWidth;
  m_fHeight = other->m_fHeight;
  // Both colours are read through the getters, so a colour text that was edited in place through a
  // descriptor is parsed before its bytes are copied.
  const unsigned char *fill = other->Get_fill();
  Set_fill(fill[0], fill[1], fill[2]);
  const unsigned char *textColor = other->Get_text_color();
  Set_text_color(textColor[0], textColor[1], textColor[2]);
  m_fFillOpacity = other->m_fFillOpacity;
  m_strFontFamily = other->m_strFontFamily;
  // A descriptor can write 0 straight into the source's field; going through the setter turns that
  // into 10 here.
  Set_font_size(other->m_fFontSize);
  m_strFontWeight = other->m_strFontWeight;
  m_nFontStyle = other->m_nFontStyle;
  m_bDisabled = other->m_bDisabled;
  m_bMultiline = other->m_bMultiline;
  // If this changes the flag, it moves the text this box already has, not the source's.
  Set_password(other->m_bPassword);
  m_bReadOnly = other->m_bReadOnly;
  m_bWantReturn = other->m_bWantReturn;
  m_nHorizontalAlign = other->m_nHorizontalAlign;
  m_nVerticalAlign = other->m_nVerticalAlign;
  m_bBorder = other->m_bBorder;
  m_bNumber = other->m_bNumber;
  m_bLowercase = other->m_bLowercase;
  m_bUppercase = other->m_bUppercase;
  m_bStaticEdge = other->m_bStaticEdge;
  m_bAutoScroll = other->m_bAutoScroll;
  m_bHorizontalScroll = other->m_bHorizontalScroll;
  m_bVerticalScroll = other->m_bVerticalScroll;
  // The flag must go before the variable text, because switching it off empties that text. The
  // bound descriptor is not copied, so UpdateInterface has to run before the clone is bound to the
  // source's variable.
  Set_interface(other->m_bInterface);
  m_strVariable = other->m_strVariable;
}

// On success the descriptor holds the address of the live field, so a write through pValue changes
// the box without running a setter. Writing 40 through "width" makes Get_width return 40. Such an
// address is good for as long as the node that owns the field exists.
bool CSvgNodePgEditBox::GetAttribute(const char16_t *name, VariableStruct *var) {
  if (CSvgNodeGbase::GetAttribute(name, var))
    return true;
  if (var == nullptr || name == nullptr)
    return false;
  const std::u16string_view key(name);
  // These names take underscores: "font_size" is found here, while "font-size" falls through to
  // the failure result at the end.
  if (DescribeField({{u"x", &m_fX},
                     {u"y", &m_fY},
                     {u"width", &m_fWidth},
                     {u"height", &m_fHeight},
                     {u"rx", &m_fRx},
                     {u"ry", &m_fRy},
                     {u"font_size", &m_fFontSize},
                     {u"fill_opacity", &m_fFillOpacity},
                     {u"font_style", &m_nFontStyle},
                     {u"horizontal_align", &m_nHorizontalAlign},
                     {u"vertical_align", &m_nVerticalAlign},
                     {u"disabled", &m_bDisabled},
                     {u"multiline", &m_bMultiline},
                     {u"password", &m_bPassword},
                     {u"read_only", &m_bReadOnly},
                     {u"want_return", &m_bWantReturn},
                     {u"border", &m_bBorder},
                     {u"number", &m_bNumber},
                     {u"lowercase", &m_bLowercase},
                     {u"uppercase", &m_bUppercase},
                     {u"static_edge", &m_bStaticEdge},
                     {u"auto_scroll", &m_bAutoScroll},
                     {u"horizontal_scroll", &m_bHorizontalScroll},
                     {u"vertical_scroll", &m_bVerticalScroll},
                     {u"font_family", &m_strFontFamily},
                     {u"font_weight", &m_strFontWeight},
                     {u"fill", &m_fillColor},
                     {u"text_color", &m_textColor},
                     {u"interface", &m_bInterface},
                     {u"variable", &m_strVariable}},
                    key, var))
    return true;
  if (key == u"text" || key == u"textContent") {
    var->type = 4;
    if (m_bPassword) {
      // The address lets the box's scripts check the text; the value text stays empty.
      var->pValue = &m_strPasswordText;
      var->SetValueText(u"");
      return true;
    }
    // Asking for the text can change the tree: without a "#text" child one is created, so that the
    // descriptor has something to point at. It is linked last, which leaves the existing children
    // in place, and the next request finds it again.
    CSvgNodeSharpText *child = FirstTextChild(this);
    if (child == nullptr)
      child = NodeCast<CSvgNodeSharpText>(CreateTextChild(true));
    DescribeValue(var, child->GetTextObject());
    // The text is the child's: it stays live with the child, not with this box.
    child->EnterLiveField(var);
    return true;
  }
  // The failure result overwrites a reused descriptor, so the caller cannot go on using the
  // address of a field described earlier.
  var->type = -1;
  var->pValue = nullptr;
  return false;
}

// True means that the name was recognised, not that the value was usable: "height" with "abc"
// returns true and stores 0.
bool CSvgNodePgEditBox::SetAttribute(const char16_t *name, const char16_t *value) {
  if (CSvgNodeGbase::SetAttribute(name, value))
    return true;
  if (name == nullptr)
    return false;
  const std::u16string_view key(name);
  const CString text(value);
  struct FloatField {
    std::u16string_view name;
    float *value;
  };
  // These numbers are stored without a range check, so "ry" accepts -1. A trailing unit is
  // ignored: "12.5px" gives 12.5.
  const FloatField floats[] = {{u"x", &m_fX},
                               {u"y", &m_fY},
                               {u"width", &m_fWidth},
                               {u"height", &m_fHeight},
                               {u"rx", &m_fRx},
                               {u"ry", &m_fRy},
                               {u"fill-opacity", &m_fFillOpacity}};
  for (const FloatField &field : floats) {
    if (key == field.name) {
      *field.value = static_cast<float>(qm::ReadFloat(text));
      return true;
    }
  }
  return SetLookAttribute(key, text) || SetBehaviourAttribute(key, text);
}

bool CSvgNodePgEditBox::SetLookAttribute(std::u16string_view key, const CString &text) {
  if (key == u"font-size") {
    // An unreadable number comes back as 0, and the setter turns 0 and below into 10, so "abc" and
    // "-3" both end as 10.
    Set_font_size(static_cast<float>(qm::ReadFloat(text)));
    return true;
  }
  if (key == u"fill" || key == u"text-color") {
    const bool fill = key == u"fill";
    unsigned char color[4];
    ReadColor(text, fill ? m_fillColor.rgb : m_textColor.rgb, color);
    if (fill)
      Set_fill(color[0], color[1], color[2]);
    else
      Set_text_color(color[0], color[1], color[2]);
    return true;
  }
  if (key == u"font-family") {
    m_strFontFamily = text;
    return true;
  }
  if (key == u"font-weight") {
    m_strFontWeight = text;
    return true;
  }
  if (key == u"font-style") {
    // The comparison is case-sensitive, unlike that of the alignments: "Italic" matches nothing,
    // and the style stays as it was.
    if (text == u"normal")
      m_nFontStyle = 0;
    else if (text == u"italic")
      m_nFontStyle = 1;
    else if (text == u"oblique")
      m_nFontStyle = 2;
    return true;
  }
  if (key == u"text") {
    Set_text(text);
    return true;
  }
  return false;
}

bool CSvgNodePgEditBox::SetBehaviourAttribute(std::u16string_view key, const CString &text) {
  // Flags and alignments are compared in lower case; the original text is kept for "variable",
  // which is stored as written.
  CString lowered = text;
  lowered.MakeLower();
  // Whatever is not "true" counts as false. "1" therefore leaves a flag off, and it also takes the
  // border away, which is on by default.
  const bool isTrue = lowered == u"true";
  // The password and interface flags are kept out of the table below because their setters do more
  // than store a bool: one moves the text, the other drops the binding.
  if (key == u"password") {
    Set_password(isTrue);
    return true;
  }
  if (key == u"interface") {
    Set_interface(isTrue);
    return true;
  }
  if (key == u"variable") {
    m_strVariable = text;
    return true;
  }
  struct BoolField {
    std::u16string_view name;
    bool *value;
  };
  const BoolField flags[] = {
      {u"disabled", &m_bDisabled},
      {u"multiline", &m_bMultiline},
      {u"read-only", &m_bReadOnly},
      {u"want-return", &m_bWantReturn},
      {u"border", &m_bBorder},
      {u"number", &m_bNumber},
      {u"lowercase", &m_bLowercase},
      {u"uppercase", &m_bUppercase},
      {u"static-edge", &m_bStaticEdge},
      {u"auto-scroll", &m_bAutoScroll},
      {u"horizontal-scroll", &m_bHorizontalScroll},
      {u"vertical-scroll", &m_bVerticalScroll},
  };
  for (const BoolField &field : flags) {
    if (key == field.name) {
      *field.value = isTrue;
      return true;
    }
  }
  // Two names share one field, which is saved as "horizontal-align". An unknown word such as
  // "justify" keeps the current alignment and still returns true.
  if (key == u"horizontal-align" || key == u"text-align") {
    if (lowered == u"left")
      m_nHorizontalAlign = 0;
    else if (lowered == u"center")
      m_nHorizontalAlign = 1;
    else if (lowered == u"right")
      m_nHorizontalAlign = 2;
    return true;
  }
  if (key == u"vertical-align") {
    if (lowered == u"top")
      m_nVerticalAlign = 3;
    else if (lowered == u"middle")
      m_nVerticalAlign = 4;
    else if (lowered == u"bottom")
      m_nVerticalAlign = 5;
    return true;
  }
  return false;
}

// Values left out here come back as the member defaults on loading, so a changed default also
// changes how saved pages load. The order of the pieces is fixed, and the tests compare it
// literally.
void CSvgNodePgEditBox::SaveAttribute(qm::Writer *file, const char16_t *prefix) {
  CSvgNodeGbase::SaveAttribute(file, prefix);
  WriteAttribute(file, prefix, u"x", NumberText(u"%4.2f", m_fX));
  WriteAttribute(file, prefix, u"y", NumberText(u"%4.2f", m_fY));
  WriteAttribute(file, prefix, u"width", NumberText(u"%4.2f", m_fWidth));
  WriteAttribute(file, prefix, u"height", NumberText(u"%4.2f", m_fHeight));
  // A radius of 0 or below is not written, so -1 comes back as 0.
  if (m_fRx > 0)
    WriteAttribute(file, prefix, u"rx", NumberText(u"%4.2f", m_fRx));
  if (m_fRy > 0)
    WriteAttribute(file, prefix, u"ry", NumberText(u"%4.2f", m_fRy));
  WriteAttribute(file, prefix, u"fill", ColorToRgbText(Get_fill()));
  WriteAttribute(file, prefix, u"fill-opacity", NumberText(u"%4.2f", m_fFillOpacity));
  WriteAttribute(file, prefix, u"font-family", m_strFontFamily);
  WriteAttribute(file, prefix, u"font-size", NumberText(u"%4.1f", m_fFontSize));
  if (!m_strFontWeight.IsEmpty())
    WriteAttribute(file, prefix, u"font-weight", m_strFontWeight);
  WriteAttribute(file, prefix, u"font-style",
                 m_nFontStyle == 1   ? u"italic"
                 : m_nFontStyle == 2 ? u"oblique"
                                     : u"normal");
  WriteAttribute(file, prefix, u"text-color", ColorToRgbText(Get_text_color()));
  // For a password box the flag is saved, but its text is not.
  const std::pair<const char16_t *, bool> leading[] = {{u"disabled", m_bDisabled},
                                                       {u"multiline", m_bMultiline},
                                                       {u"password", m_bPassword},
                                                       {u"read-only", m_bReadOnly},
                                                       {u"want-return", m_bWantReturn}};
  for (const auto &[attribute, set] : leading) {
    if (set)
      WriteAttribute(file, prefix, attribute, u"true");
  }
  // The default 0 is skipped, so "left" is written just for a code outside 0 to 2, such as 9. The
  // vertical alignment below works the same way around its default 3: 7 is written as "top".
  if (m_nHorizontalAlign != 0)
    WriteAttribute(file, prefix, u"horizontal-align",
                   m_nHorizontalAlign == 1   ? u"center"
                   : m_nHorizontalAlign == 2 ? u"right"
                                             : u"left");
  if (m_nVerticalAlign != 3)
    WriteAttribute(file, prefix, u"vertical-align",
                   m_nVerticalAlign == 4   ? u"middle"
                   : m_nVerticalAlign == 5 ? u"bottom"
                                           : u"top");
  // The border is on by default, so only a box without one needs it written.
  if (!m_bBorder)
    WriteAttribute(file, prefix, u"border", u"false");
  const std::pair<const char16_t *, bool> trailing[] = {{u"number", m_bNumber},
                                                        {u"lowercase", m_bLowercase},
                                                        {u"uppercase", m_bUppercase},
                                                        {u"static-edge", m_bStaticEdge},
                                                        {u"auto-scroll", m_bAutoScroll},
                                                        {u"horizontal-scroll", m_bHorizontalScroll},
                                                        {u"vertical-scroll", m_bVerticalScroll}};
  for (const auto &[attribute, set] : trailing) {
    if (set)
      WriteAttribute(file, prefix, attribute, u"true");
  }
  // Only a bound box writes its binding, so that other boxes are saved as they always were.
  if (m_bInterface) {
    WriteAttribute(file, prefix, u"interface", u"true");
    WriteAttribute(file, prefix, u"variable", m_strVariable);
  }
}

void CSvgNodePgEditBox::Set_interface(bool on) {
  m_bInterface = on;
  if (on)
    return;
  m_strVariable.Empty();
  m_variable.Reset();
}

// Neither Set_interface nor Set_variable binds, so this has to run after a change to either. It
// does nothing while interface mode is off.
void CSvgNodePgEditBox::UpdateInterface() {
  if (m_bInterface)
    BindInterfaceVariable(*this, m_strVariable, *m_variable.Get());
}

void CSvgNodePgEditBox::Set_text(const char16_t *text) {
  if (m_bPassword) {
    m_strPasswordText = text;
    return;
  }
  if (GetFirstChild() == nullptr) {
    NodeCast<CSvgNodeSharpText>(CreateTextChild(false))->Set_text(CString(text));
    return;
  }
  SetChildTexts(CString(text));
}

// Hands out a copy and never creates a child, whereas GetAttribute gives the address of the text
// and may add one.
CString CSvgNodePgEditBox::Get_text() {
  if (m_bPassword)
    return m_strPasswordText;
  CSvgNodeSharpText *child = FirstTextChild(this);
  return child != nullptr ? CString(child->Get_text()) : CString();
}

void CSvgNodePgEditBox::Set_password(bool flag) {
  if (flag == m_bPassword)
    return;
  if (flag) {
    // The flag is still off here, so Get_text reads the child. Setting it first would make
    // Get_text return the password field itself, and the child's text would be lost in the next
    // step.
    m_strPasswordText = Get_text();
    SetChildTexts(CString());
    m_bPassword = true;
    return;
  }
  // The flag has to be off before Set_text runs, or the text would go straight back into the
  // password field. The copy is needed because that field is emptied in between.
  m_bPassword = false;
  const CString text = m_strPasswordText;
  m_strPasswordText.Empty();
  if (!text.IsEmpty())
    Set_text(text);
}

unsigned char *CSvgNodePgEditBox::Get_fill() {
  return m_fillColor.Get();
}

void CSvgNodePgEditBox::Set_fill(unsigned char red, unsigned char green, unsigned char blue) {
  m_fillColor.Set(red, green, blue);
}

unsigned char *CSvgNodePgEditBox::Get_text_color() {
  return m_textColor.Get();
}

void CSvgNodePgEditBox::Set_text_color(unsigned char red, unsigned char green, unsigned char blue) {
  m_textColor.Set(red, green, blue);
}

CSvgNodeBase *CSvgNodePgEditBox::CreateTextChild(bool asLast) {
  auto *child = new CSvgNodeSharpText;
  child->Set_id(MakeUniqueObjectId());
  child->SetSvgHandler(GetSvgHandler());
  if (asLast) {
    AppendChild(child);
    return child;
  }
  child->SetParent(this);
  // The old first child must be read before SetFirstChild replaces it; afterwards the new node
  // would become its own next sibling, and walks over the children would not end. With children A
  // and B, the new node T gives T, A, B, and A points back to T.
  child->SetNextSibling(GetFirstChild());
  if (GetFirstChild() != nullptr)
    GetFirstChild()->SetPrevSibling(child);
  SetFirstChild(child);
  return child;
}

// Reaches each direct "#text" child, not just the one Get_text reads, so the empty text from
// Set_password clears them all. Without such a child nothing happens.
void CSvgNodePgEditBox::SetChildTexts(const CString &text) {
  for (CSvgNodeBase *child = GetFirstChild(); child; child = child->GetNextSibling()) {
    if (CSvgNodeSharpText *sharp = NodeCast<CSvgNodeSharpText>(child))
      sharp->Set_text(text);
  }
}
