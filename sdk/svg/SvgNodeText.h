#pragma once
// The "text" element: a positioned text with font, anchor, fill and decoration, whose
// characters live in its "#text" children. The same class holds a text's "tspan" runs, which
// its text draws after its own characters. In interface mode it shows a project variable
// instead, bound through its own descriptor and formatted with its variable-format pattern.
#include "sdk/core/LazyRecord.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/svg/SvgColorText.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodeType.h"

class CSvgNodeSharpText;

class QM_EXPORT CSvgNodeText : public CSvgNodeGbase {
public:
  static constexpr bool IsNodeCode(int code) {
    return code == DEF_NODE_TEXT || code == DEF_NODE_TSPAN;
  }
  CSvgNodeText();
  // The graphic base owns its gradient and local style, so texts are copied through Clone.
  CSvgNodeText(const CSvgNodeText &) = delete;
  CSvgNodeText &operator=(const CSvgNodeText &) = delete;
  ~CSvgNodeText() override;

  // Copies position, font, anchor, shift, fill, opacity, decoration, interface flag and the
  // variable texts; all present flags of this node become false and the binding stays unbound.
  void Clone(CSvgNodeBase *source) override;
  // Asking for "text" or "textContent" adds a "#text" child when there is none.
  bool GetAttribute(const char16_t *name, VariableStruct *var) override;
  bool SetAttribute(const char16_t *name, const char16_t *value) override;
  void SaveAttribute(qm::Writer *file, const char16_t *prefix) override;

  // Binds the descriptor to the variable named by the variable text ("#" and a path) and
  // checks the variable-format against its type, correcting the pattern in place and telling
  // the user of each correction by a message box.
  void UpdateInterface();

  // Gives every "#text" child the text, or a new first "#text" child when there are no
  // children. The bool is not used.
  void Set_text(const char16_t *text, bool present);
  // The content of the first "#text" child; empty without one.
  CString Get_text() const;
  // The text before the node's first run, which a text drawn by SVG's rules draws at its own
  // place; the texts after runs follow them.
  CString Get_leading_text() const;

  float Get_x() const { return m_fX; }
  void Set_x(float value, bool present) { Store(m_fX, m_bPresentX, value, present); }
  bool Get_b_x() const { return m_bPresentX; }
  float Get_y() const { return m_fY; }
  void Set_y(float value, bool present) { Store(m_fY, m_bPresentY, value, present); }
  bool Get_b_y() const { return m_bPresentY; }
  float Get_dx() const { return m_fDx; }
  void Set_dx(float value, bool present) { Store(m_fDx, m_bPresentDx, value, present); }
  bool Get_b_dx() const { return m_bPresentDx; }
  float Get_dy() const { return m_fDy; }
  void Set_dy(float value, bool present) { Store(m_fDy, m_bPresentDy, value, present); }
  bool Get_b_dy() const { return m_bPresentDy; }
  float Get_baseline_height() const { return m_fBaselineHeight; }
  void Set_baseline_height(float value) { m_fBaselineHeight = value; }
  char16_t *Get_font_family() { return m_strFontFamily.GetBuffer(); }
  // Null gives the empty text.
  void Set_font_family(const char16_t *text, bool present) {
    m_strFontFamily = text;
    m_bPresentFontFamily = present;
  }
  bool Get_b_font_family() const { return m_bPresentFontFamily; }
  float Get_font_size() const { return m_fFontSize; }
  // A size of 0 or below is stored as 10.
  void Set_font_size(float size, bool present) {
    Store(m_fFontSize, m_bPresentFontSize, size > 0 ? size : 10.0f, present);
  }
  bool Get_b_font_size() const { return m_bPresentFontSize; }
  char16_t *Get_font_weight() { return m_strFontWeight.GetBuffer(); }
  void Set_font_weight(const char16_t *text, bool present) {
    m_strFontWeight = text;
    m_bPresentFontWeight = present;
  }
  bool Get_b_font_weight() const { return m_bPresentFontWeight; }
  // 0 normal, 1 italic, 2 oblique; first re-read from the font-style text when it changed.
  int Get_font_style();
  void Set_font_style(int style, bool present) {
    Store(m_nFontStyle, m_bPresentFontStyle, style, present);
  }
  bool Get_b_font_style() const { return m_bPresentFontStyle; }
  // 0 start, 1 middle, 2 end; first re-read from the anchor text when it changed.
  int Get_text_anchor();
  void Set_text_anchor(int anchor, bool present) {
    Store(m_nTextAnchor, m_bPresentTextAnchor, anchor, present);
  }
  bool Get_b_text_anchor() const { return m_bPresentTextAnchor; }
  int Get_baseline_shift() const { return m_nBaselineShift; }
  void Set_baseline_shift(int shift, bool present) {
    Store(m_nBaselineShift, m_bPresentBaselineShift, shift, present);
  }
  bool Get_b_baseline_shift() const { return m_bPresentBaselineShift; }
  // The fill bytes, first re-read from the fill text when that text was changed in place.
  unsigned char *Get_fill();
  void Set_fill(unsigned char red, unsigned char green, unsigned char blue, bool present);
  bool Get_b_fill() const { return m_bPresentFill; }
  float Get_fill_opacity() const { return m_fFillOpacity; }
  void Set_fill_opacity(float value, bool present) {
    Store(m_fFillOpacity, m_bPresentFillOpacity, value, present);
  }
  bool Get_b_fill_opacity() const { return m_bPresentFillOpacity; }
  char16_t *Get_text_decoration() { return m_strTextDecoration.GetBuffer(); }
  void Set_text_decoration(const char16_t *text) { m_strTextDecoration = text; }

  bool Get_interface() const { return m_bInterface; }
  // False also empties the variable texts and unbinds the descriptor.
  void Set_interface(bool on);
  char16_t *Get_variable() { return m_strVariable.GetBuffer(); }
  void Set_variable(const char16_t *text) { m_strVariable = text; }
  char16_t *Get_variable_format() { return m_strVariableFormat.GetBuffer(); }
  void Set_variable_format(const char16_t *text) { m_strVariableFormat = text; }
  int Get_format_num() const { return m_nFormatNum; }
  // True after a format check that needed no correction.
  bool Get_format_vaildation() const { return m_bFormatValidation; }
  // The descriptor, created on first use; the same address for the node's life.
  VariableStruct *Get_variable_struct() { return m_variable.Get(); }
  // The reading form: an unbound descriptor while none was created.
  const VariableStruct &GetBoundVariable() const { return m_variable.Read(); }

  int Get_pg_textLineCount() const { return m_nLineCount; }
  void Set_pg_textLineCount(int count) { m_nLineCount = count; }
  float Get_pg_Oneline_height() const { return m_fOnelineHeight; }
  void Set_pg_Oneline_height(float height) { m_fOnelineHeight = height; }

private:
  template <typename T> static void Store(T &field, bool &flag, T value, bool present) {
    field = value;
    flag = present;
  }
  CSvgNodeSharpText *FirstTextChild() const;
  // A new "#text" node with a new id, linked first or last among the children.
  CSvgNodeSharpText *AddTextChild(bool first);
  void CheckVariableFormat();
  // A correction of the format: it no longer counts as valid, and the message is shown.
  void RejectFormat(const char16_t *message);
  // The conversion letter at i against the bound type, corrected in place (a string's width
  // taken out, i back at its letter); Unbound, shown, when no type is bound; Skipped for a type
  // that no letter suits.
  enum class Conversion { Taken, Unbound, Skipped };
  Conversion CheckConversion(CString &pattern, int &i, int start, int type);

  float m_fX = 0;
  float m_fY = 0;
  float m_fDx = 0;
  float m_fDy = 0;
  float m_fBaselineHeight = 0;
  CString m_strFontFamily;
  float m_fFontSize = 20;
  CString m_strFontWeight;
  int m_nFontStyle = 0;
  int m_nTextAnchor = 0;
  int m_nBaselineShift = 0;
  SvgColorText m_fillColor;
  float m_fFillOpacity = 1;
  CString m_strTextDecoration;
  bool m_bInterface = false;
  CString m_strVariable;
  CString m_strVariableFormat;
  int m_nFormatNum = 0;
  bool m_bFormatValidation = false;
  LazyRecord<VariableStruct> m_variable;
  bool m_bPresentX = false;
  bool m_bPresentY = false;
  bool m_bPresentDx = false;
  bool m_bPresentDy = false;
  bool m_bPresentFontFamily = false;
  bool m_bPresentFontSize = false;
  bool m_bPresentFontWeight = false;
  bool m_bPresentFontStyle = false;
  bool m_bPresentTextAnchor = false;
  bool m_bPresentBaselineShift = false;
  bool m_bPresentFill = false;
  bool m_bPresentFillOpacity = false;
  int m_nLineCount = 1;
  float m_fOnelineHeight = 0;
  CString m_strFontStyle;
  CString m_strFontStyleSeen;
  CString m_strTextAnchor;
  CString m_strTextAnchorSeen;
};
