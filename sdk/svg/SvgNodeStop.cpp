#include "sdk/svg/SvgNodeStop.h"

#include "platform/StringNumber.h"
#include "platform/Utf.h"
#include "sdk/core/ColorParser.h"
#include "sdk/core/SharedText.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/svg/SvgFieldTable.h"
#include "sdk/svg/SvgNodeSvg.h"
#include "sdk/svg/SvgNodeType.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace {

// Parses text into the three bytes; a text the colour parser rejects leaves them.
void ReadColor(const CString &text, unsigned char *bytes) {
  // The parser writes a fourth byte for rgba texts.
  unsigned char parsed[4] = {bytes[0], bytes[1], bytes[2], 255};
  if (ParseColorValue(text, parsed) >= 0)
    std::copy_n(parsed, 3, bytes);
}

// The shortest text that reads back as exactly value.
CString FloatText(float value) {
  char digits[32];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  return CString(qm::Utf8ToUtf16(std::string_view(digits, std::size_t(end - digits))));
}

} // namespace

CSvgNodeStop::CSvgNodeStop()
    : m_strStopColor(u"rgb(128,128,128)"), m_strStopColorParsed(u"rgb(128,128,128)") {
  Set_pg_type(DEF_NODE_STOP);
  Set_pg_nodename(SharedText<u"stop">());
}

CSvgNodeStop::~CSvgNodeStop() = default;

void CSvgNodeStop::Clone(CSvgNodeBase *source) {
  CSvgNodeBase::Clone(source);
  auto *stop = dynamic_cast<CSvgNodeStop *>(source);
  if (stop == nullptr)
    return;
  Set_pg_type(stop->Get_pg_type());
  m_fOffset = stop->m_fOffset;
  m_fStopOpacity = stop->m_fStopOpacity;
  const CString style = stop->Get_style();
  Set_style(style);
}

bool CSvgNodeStop::GetAttribute(const char16_t *name, VariableStruct *var) {
  if (CSvgNodeBase::GetAttribute(name, var))
    return true;
  if (var == nullptr || name == nullptr)
    return false;
  const std::u16string_view key(name);
  if (DescribeField({{u"offset", &m_fOffset},
                     {u"style", &m_strStyle},
                     {u"stop_color", &m_strStopColor},
                     {u"stop_opacity", &m_fStopOpacity}},
                    key, var))
    return true;
  var->type = -1;
  var->pValue = nullptr;
  return false;
}

bool CSvgNodeStop::SetAttribute(const char16_t *name, const char16_t *value) {
  if (CSvgNodeBase::SetAttribute(name, value))
    return true;
  if (name == nullptr)
    return false;
  const std::u16string_view key(name);
  const CString text(value);
  if (key == u"offset" && CSvgNodeSvg::PageDrawsBySvgRules(*this)) {
    // SVG gives the offset as a fraction or a percentage, held to the gradient's length.
    const double read = qm::ReadDouble(text);
    const double percent = text.View().ends_with(u"%") ? read : read * 100;
    m_fOffset = static_cast<float>(std::clamp(percent, 0.0, 100.0));
  } else if (key == u"offset") {
    m_fOffset = static_cast<float>(qm::ReadFloat(text));
  } else if (key == u"style") {
    Set_style(text);
  } else if (key == u"stop-color") {
    m_strStopColor = text;
    m_strStopColorParsed = text;
    ReadColor(text, m_fill);
    Get_style();
  } else if (key == u"stop-opacity") {
    m_fStopOpacity = static_cast<float>(qm::ReadFloat(text));
    Get_style();
  } else {
    return false;
  }
  return true;
}

void CSvgNodeStop::SaveAttribute(qm::Writer *file, const char16_t *prefix) {
  CString line;
  if (CSvgNodeSvg::PageDrawsBySvgRules(*this)) {
    // Exact numbers, so the page read back draws every stop as before.
    const unsigned char *fill = Get_fill();
    line.Format(u"%s<%s offset=\"%s%%\" style=\"stop-color:rgb(%d,%d,%d);stop-opacity:%s\"/>",
                CString(prefix), Get_pg_nodename(), FloatText(m_fOffset), fill[0], fill[1], fill[2],
                FloatText(m_fStopOpacity));
    WriteText(file, line);
    return;
  }
  line.Format(u"%s<%s offset=\"%4.2f\" style=\"%s\"/>", CString(prefix), Get_pg_nodename(),
              m_fOffset, EscapeXml(CString(Get_style())));
  WriteText(file, line);
}

unsigned char *CSvgNodeStop::Get_fill() {
  if (m_strStopColor != m_strStopColorParsed) {
    m_strStopColorParsed = m_strStopColor;
    ReadColor(m_strStopColorParsed, m_fill);
  }
  return m_fill;
}

void CSvgNodeStop::Set_fill(unsigned char r, unsigned char g, unsigned char b) {
  m_fill[0] = r;
  m_fill[1] = g;
  m_fill[2] = b;
}

char16_t *CSvgNodeStop::Get_style() {
  // The colour is refreshed first, so a stop-color text written through its address reaches
  // the saved style.
  const unsigned char *fill = Get_fill();
  m_strStyle.Format(u"stop-color:rgb(%d,%d,%d);stop-opacity:%4.2f", fill[0], fill[1], fill[2],
                    m_fStopOpacity);
  // The length stays as it is, so no release is needed.
  return m_strStyle.GetBuffer();
}

void CSvgNodeStop::Set_style(const char16_t *text) {
  // Copied first: the text may be this stop's own style buffer.
  const CString style(text);
  m_strStyle = style;
  int pos = 0;
  for (CString piece = style.Tokenize(u";", pos); pos >= 0; piece = style.Tokenize(u";", pos)) {
    const int colon = piece.Find(u':');
    CString name = colon < 0 ? CString() : piece.Left(colon);
    CString value = colon < 0 ? piece : piece.Mid(colon + 1);
    name.Trim();
    value.Trim();
    if (name == u"stop-color")
      ReadColor(value, m_fill);
    else if (name == u"stop-opacity")
      m_fStopOpacity = static_cast<float>(qm::ReadFloat(value));
  }
}
