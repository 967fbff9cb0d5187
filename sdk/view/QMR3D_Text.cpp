/*
 * Draws a Text node's string by calling one GL display list per byte. The first Draw with a
 * FontStyle builds the lists, and later draws reuse them through their base. An ownership flag
 * decides which object deletes them. A selected text is drawn a second time as green outlines.
 */
#include "sdk/view/QMR3D_Text.h"

#include "platform/String.h"
#include "platform/gl/FontLists.h"
#include "sdk/x3d/X3DNodeCast.h"
#include "sdk/x3d/X3DNodeType.h"
#include "sdk/x3d/X3D_FontStyle.h"
#include "sdk/x3d/X3D_Text.h"

#include <GL/gl.h>

#include <string>

namespace {

// One list for each value a byte can take.
constexpr int kListCount = 256;
constexpr float kExtrusion = 0.1f;

} // namespace

CQMR3D_Text::CQMR3D_Text() : CQMR3D_Base(DEF_X3D_TEXT) {}

// m_bOwnsLists keeps its default of false, so the copy can draw only while the lists' owner keeps
// them.
CQMR3D_Text::CQMR3D_Text(const CQMR3D_Text &other)
    : CQMR3D_Base(other), m_nListBase(other.m_nListBase) {}

CQMR3D_Text &CQMR3D_Text::operator=(const CQMR3D_Text &other) {
  if (this == &other)
    return *this;
  if (m_bOwnsLists)
    glDeleteLists(m_nListBase, kListCount);
  CQMR3D_Base::operator=(other);
  m_nListBase = other.m_nListBase;
  m_bOwnsLists = false;
  return *this;
}

CQMR3D_Text::~CQMR3D_Text() {
  if (m_bOwnsLists)
    glDeleteLists(m_nListBase, kListCount);
}

void CQMR3D_Text::CallLists(const CString &text) const {
  // The lists hold one glyph per byte of the text in the system code page.
  const std::string bytes = qm::ToUtf8(text);
  // Saves the list base, so that other users of display lists find theirs unchanged.
  glPushAttrib(GL_LIST_BIT);
  glListBase(m_nListBase);
  glCallLists(GLsizei(bytes.size()), GL_UNSIGNED_BYTE, bytes.data());
  glPopAttrib();
}

void CQMR3D_Text::Draw() {
  auto *textNode = X3DNodeCast<CX3D_Text>(GetNode());
  if (textNode == nullptr)
    return;
  glPushMatrix();
  const CString text = textNode->Get_string();
  CX3D_FontStyle *style = textNode->Get_fontStyle();
  if (style == nullptr) {
    glPopMatrix();
    return;
  }
  const float size = style->Get_size();
  ApplyFillMode();
  // A failed build leaves the base at 0, so the next draw tries again.
  if (m_nListBase == 0) {
    const CString styleName(style->Get_style());
    qm::gl::FontRequest font;
    font.family = qm::ToUtf8(CString(style->Get_family()));
    font.bold = styleName == u"BOLD" || styleName == u"BOLDITALIC";
    font.italic = styleName == u"ITALIC" || styleName == u"BOLDITALIC";
    m_nListBase = qm::gl::BuildOutlineFontLists(font, kExtrusion, textNode->Get_solid());
    m_bOwnsLists = m_nListBase != 0;
  }
  glScalef(size, size, size);
  if (m_nListBase != 0)
    CallLists(text);
  glPopMatrix();
  if (IsSelected()) {
    // The first pop undid the scale, so it is applied again here.
    glPushMatrix();
    if (m_nListBase != 0) {
      glColor4f(0, 1, 0, 1);
      glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
      glLineWidth(3.0f);
      glScalef(size, size, size);
      CallLists(text);
    }
    glPopMatrix();
  }
}
