/*
 * Holds the attributes of a window node and carries them between attribute text, a copy and the
 * saved file. SetAttribute offers a name to the base class first and then hands the value to the
 * matching setter; Clone uses the same setters. The rectangle setters store both the configured
 * and the shown numbers, while SaveAttribute writes the configured ones.
 */
#include "sdk/svg/SvgNodePgWindow.h"

#include "platform/StringNumber.h"
#include "sdk/core/FixedText.h"
#include "sdk/core/SharedText.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/TrendAttribute.h"

#include <string_view>

CSvgNodePgWindow::CSvgNodePgWindow() {
  Set_pg_type(DEF_NODE_PG_WINDOW);
  Set_pg_nodename(SharedText<u"use">());
  CopyFixedText(m_szBorder, u"Dialog Frame");
  CopyFixedText(m_szStyle, u"child");
}

CSvgNodePgWindow::~CSvgNodePgWindow() = default;

void CSvgNodePgWindow::Set_xlink_href(const char16_t *text) {
  CopyFixedText(m_szHref, text);
}

void CSvgNodePgWindow::Set_border(const char16_t *text) {
  CopyFixedText(m_szBorder, text);
}

void CSvgNodePgWindow::Set_style(const char16_t *text) {
  CopyFixedText(m_szStyle, text);
}

// The base part is copied whatever the source is. If the source is not a window node, the cast
// gives null and the window's own fields stay as they were.
void CSvgNodePgWindow::Clone(CSvgNodeBase *source) {
  CSvgNodeBase::Clone(source);
  auto *other = dynamic_cast<CSvgNodePgWindow *>(source);
  if (other == nullptr)
    return;
  Set_xlink_href(other->m_szHref);
  // These setters overwrite the shown rectangle too, so a source configured 200 wide but shown at
  // 50 gives a copy with 200 for both.
  Set_x(other->m_fX, false);
  Set_y(other->m_fY, false);
  Set_width(other->m_fWidth, false);
  Set_height(other->m_fHeight, false);
  Set_border(other->m_szBorder);
  Set_style(other->m_szStyle);
}

bool CSvgNodePgWindow::SetAttribute(const char16_t *name, const char16_t *value) {
  if (CSvgNodeBase::SetAttribute(name, value))
    return true;
  if (name == nullptr)
    return false;
  const std::u16string_view key(name);
  // Parsed before the name is known, so text attributes pass through here as well; a null value is
  // read as empty text.
  const float number = static_cast<float>(qm::ReadDouble(value ? value : u""));
  if (key == u"xlink:href")
    Set_xlink_href(value);
  else if (key == u"x")
    Set_x(number, true);
  else if (key == u"y")
    Set_y(number, true);
  else if (key == u"width")
    Set_width(number, true);
  else if (key == u"height")
    Set_height(number, true);
  else if (key == u"border")
    Set_border(value);
  else if (key == u"style")
    Set_style(value);
  else
    return false;
  return true;
}

void CSvgNodePgWindow::SaveAttribute(qm::Writer *file, const char16_t *prefix) {
  CSvgNodeBase::SaveAttribute(file, prefix);
  CString href(m_szHref);
  // The "#" is added to a local copy, not to the stored name: "overview" is written as
  // "#overview", "#page2" stays as it is, and an empty name becomes a lone "#".
  if (href.Left(1) != u"#")
    href = CString(u"#") + href;
  WriteAttribute(file, prefix, u"xlink:href", href);
  // Two decimals are kept, so 480.126 is written as 480.13 and a reload gives the rounded number.
  WriteAttribute(file, prefix, u"x", TrendNumberText(u"%4.2f", m_fX));
  WriteAttribute(file, prefix, u"y", TrendNumberText(u"%4.2f", m_fY));
  WriteAttribute(file, prefix, u"width", TrendNumberText(u"%4.2f", m_fWidth));
  WriteAttribute(file, prefix, u"height", TrendNumberText(u"%4.2f", m_fHeight));
  WriteAttribute(file, prefix, u"border", m_szBorder);
  WriteAttribute(file, prefix, u"style", m_szStyle);
}
