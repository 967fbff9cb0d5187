#pragma once
// A rectangular text-entry box ("pg-editbox"): geometry, fill, font, text colour, alignment
// and the flags of the edit control. Its text is held by a "#text" child, except in a password
// box, which keeps the text to itself so that it never reaches a page file or a descriptor.
#include "sdk/core/LazyRecord.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/svg/SvgColorText.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodeType.h"

#include <string_view>

class QM_EXPORT CSvgNodePgEditBox : public CSvgNodeGbase {
public:
  static constexpr bool IsNodeCode(int code) { return code == DEF_NODE_PG_EDITBOX; }
  CSvgNodePgEditBox();
  ~CSvgNodePgEditBox() override;

  void Clone(CSvgNodeBase *source) override;
  bool GetAttribute(const char16_t *name, VariableStruct *var) override;
  bool SetAttribute(const char16_t *name, const char16_t *value) override;
  void SaveAttribute(qm::Writer *file, const char16_t *prefix) override;

  // Stores the text in every "#text" child, or in a new first "#text" child when the node has
  // no children; a password box keeps it to itself.
  void Set_text(const char16_t *text);
  // The text of the first "#text" child (empty without one); a password box's own text.
  CString Get_text();

  // The colour bytes, first re-read from the colour text when that text was changed in place.
  unsigned char *Get_fill();
  void Set_fill(unsigned char red, unsigned char green, unsigned char blue);
  unsigned char *Get_text_color();
  void Set_text_color(unsigned char red, unsigned char green, unsigned char blue);

  float Get_x() const { return m_fX; }
  void Set_x(float value) { m_fX = value; }
  float Get_y() const { return m_fY; }
  void Set_y(float value) { m_fY = value; }
  float Get_width() const { return m_fWidth; }
  void Set_width(float value) { m_fWidth = value; }
  float Get_height() const { return m_fHeight; }
  void Set_height(float value) { m_fHeight = value; }
  float Get_rx() const { return m_fRx; }
  void Set_rx(float value) { m_fRx = value; }
  float Get_ry() const { return m_fRy; }
  void Set_ry(float value) { m_fRy = value; }
  float Get_fill_opacity() const { return m_fFillOpacity; }
  void Set_fill_opacity(float value) { m_fFillOpacity = value; }
  char16_t *Get_font_family() { return m_strFontFamily.GetBuffer(); }
  void Set_font_family(const char16_t *text) { m_strFontFamily = text; }
  float Get_font_size() const { return m_fFontSize; }
  // A size of 0 or below stores 10.
  void Set_font_size(float value) { m_fFontSize = value <= 0 ? 10 : value; }
  char16_t *Get_font_weight() { return m_strFontWeight.GetBuffer(); }
  void Set_font_weight(const char16_t *text) { m_strFontWeight = text; }
  // 0 normal, 1 italic, 2 oblique.
  int Get_font_style() const { return m_nFontStyle; }
  void Set_font_style(int style) { m_nFontStyle = style; }
  bool Get_disabled() const { return m_bDisabled; }
  void Set_disabled(bool flag) { m_bDisabled = flag; }
  bool Get_multiline() const { return m_bMultiline; }
  void Set_multiline(bool flag) { m_bMultiline = flag; }
  bool Get_password() const { return m_bPassword; }
  // Turning the flag on takes the text out of the "#text" children; turning it off gives it
  // back to them.
  void Set_password(bool flag);
  bool Get_read_only() const { return m_bReadOnly; }
  void Set_read_only(bool flag) { m_bReadOnly = flag; }
  bool Get_want_return() const { return m_bWantReturn; }
  void Set_want_return(bool flag) { m_bWantReturn = flag; }
  // 0 left, 1 center, 2 right.
  int Get_horizontal_align() const { return m_nHorizontalAlign; }
  void Set_horizontal_align(int align) { m_nHorizontalAlign = align; }
  // 3 top, 4 middle, 5 bottom.
  int Get_vertical_align() const { return m_nVerticalAlign; }
  void Set_vertical_align(int align) { m_nVerticalAlign = align; }
  bool Get_border() const { return m_bBorder; }
  void Set_border(bool flag) { m_bBorder = flag; }
  bool Get_number() const { return m_bNumber; }
  void Set_number(bool flag) { m_bNumber = flag; }
  bool Get_lowercase() const { return m_bLowercase; }
  void Set_lowercase(bool flag) { m_bLowercase = flag; }
  bool Get_uppercase() const { return m_bUppercase; }
  void Set_uppercase(bool flag) { m_bUppercase = flag; }
  bool Get_static_edge() const { return m_bStaticEdge; }
  void Set_static_edge(bool flag) { m_bStaticEdge = flag; }
  bool Get_auto_scroll() const { return m_bAutoScroll; }
  void Set_auto_scroll(bool flag) { m_bAutoScroll = flag; }
  bool Get_horizontal_scroll() const { return m_bHorizontalScroll; }
  void Set_horizontal_scroll(bool flag) { m_bHorizontalScroll = flag; }
  bool Get_vertical_scroll() const { return m_bVerticalScroll; }
  void Set_vertical_scroll(bool flag) { m_bVerticalScroll = flag; }

  // Interface mode: the box shows the variable that its "variable" text names ("#" and a
  // path), and what an operator types goes into that variable.
  bool Get_interface() const { return m_bInterface; }
  // False also empties the variable text and unbinds the descriptor.
  void Set_interface(bool on);
  const CString &Get_variable() const { return m_strVariable; }
  void Set_variable(const char16_t *text) { m_strVariable = text; }
  // Binds the descriptor to the named variable through the box's page; reported when it
  // cannot.
  void UpdateInterface();
  // The reading form: an unbound descriptor while none was made.
  const VariableStruct &GetBoundVariable() const { return m_variable.Read(); }
  // Forgets the bound address (its memory is going); the variable text stays.
  void Unbind() { m_variable.Reset(); }

private:
  // The font, colours and text; false for another name.
  bool SetLookAttribute(std::u16string_view key, const CString &text);
  // The box's flags ("true" in any case sets one) and alignments; false for another name.
  bool SetBehaviourAttribute(std::u16string_view key, const CString &text);
  // A new "#text" child with a new id, linked as first or last child.
  CSvgNodeBase *CreateTextChild(bool asLast);
  void SetChildTexts(const CString &text);

  float m_fX = 0;
  float m_fY = 0;
  float m_fWidth = 0;
  float m_fHeight = 0;
  float m_fRx = 0;
  float m_fRy = 0;
  SvgColorText m_fillColor{200, 200, 200};
  float m_fFillOpacity = 1;
  CString m_strFontFamily;
  float m_fFontSize = 20;
  CString m_strFontWeight;
  int m_nFontStyle = 0;
  SvgColorText m_textColor;
  bool m_bDisabled = false;
  bool m_bMultiline = false;
  bool m_bPassword = false;
  bool m_bReadOnly = false;
  bool m_bWantReturn = false;
  int m_nHorizontalAlign = 0;
  int m_nVerticalAlign = 3;
  bool m_bBorder = true;
  bool m_bNumber = false;
  bool m_bLowercase = false;
  bool m_bUppercase = false;
  bool m_bStaticEdge = false;
  bool m_bAutoScroll = false;
  bool m_bHorizontalScroll = false;
  bool m_bVerticalScroll = false;
  // The text of a password box, never written to a file or a descriptor's value text.
  CString m_strPasswordText;
  bool m_bInterface = false;
  CString m_strVariable;
  LazyRecord<VariableStruct> m_variable;
};
