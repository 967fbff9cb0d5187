#pragma once
// The inner text of a shape: text, font, colour, opacity and alignment, carried by ellipse,
// path, poly and rectangle nodes as their second base. While "use-text" is off the shape
// ignores, reports and saves none of these attributes.
#include "platform/Export.h"
#include "platform/File.h"
#include "platform/String.h"
#include "sdk/svg/SvgColorText.h"

struct VariableStruct;

class QM_EXPORT CSvgText {
public:
  CSvgText();
  CSvgText(const CSvgText &) = default;
  CSvgText &operator=(const CSvgText &) = default;
  virtual ~CSvgText();

  // False, changing nothing, while use text is off or for a name not of the inner text; words
  // outside a keyword table change nothing and still answer true.
  bool SetTextAttribute(const char16_t *name, const char16_t *value);
  // Names with "_" for "-" (and "textContent" for the text); false, leaving var untouched,
  // while use text is off or for another name.
  bool GetTextAttribute(const char16_t *name, VariableStruct *var);
  // Writes the inner text's attributes, "use-text" first; nothing while use text is off.
  void SaveTextAttribute(qm::Writer *file, const char16_t *prefix);

  bool Get_use_text() const { return m_bUseText; }
  void Set_use_text(bool use) { m_bUseText = use; }
  // Text getters give the own buffer, valid until the text is next set.
  char16_t *Get_font_family() { return m_strFontFamily.GetBuffer(); }
  void Set_font_family(const char16_t *text) { m_strFontFamily = text; }
  float Get_font_size() const { return m_fFontSize; }
  void Set_font_size(float size) { m_fFontSize = size; }
  char16_t *Get_font_weight() { return m_strFontWeight.GetBuffer(); }
  void Set_font_weight(const char16_t *text) { m_strFontWeight = text; }
  int Get_font_style() const { return m_nFontStyle; }
  void Set_font_style(int style) { m_nFontStyle = style; }
  char16_t *Get_text() { return m_strText.GetBuffer(); }
  void Set_text(const char16_t *text) { m_strText = text; }
  // The colour bytes, first re-read from the colour text when that text was changed in place.
  unsigned char *Get_text_color();
  void Set_text_color(unsigned char red, unsigned char green, unsigned char blue);
  float Get_text_opacity() const { return m_fTextOpacity; }
  void Set_text_opacity(float opacity) { m_fTextOpacity = opacity; }
  int Get_horizontal_align() const { return m_nHorizontalAlign; }
  void Set_horizontal_align(int align) { m_nHorizontalAlign = align; }
  int Get_vertical_align() const { return m_nVerticalAlign; }
  void Set_vertical_align(int align) { m_nVerticalAlign = align; }

private:
  bool m_bUseText = false;
  CString m_strFontFamily;
  float m_fFontSize = 20;
  CString m_strFontWeight;
  int m_nFontStyle = 0;
  CString m_strText;
  SvgColorText m_textColor;
  float m_fTextOpacity = 1;
  int m_nHorizontalAlign = 1;
  int m_nVerticalAlign = 4;
};
