#pragma once
// A style resource ("style_item"): one set of presentation properties, each with a present flag.
// It is either a rule of a page's style sheet, named by class part and name, or the local
// (inline) style of one graphic node, and writes itself back as style text in either form.
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeType.h"

class QM_EXPORT CSvgNodeResource : public CSvgNodeBase {
public:
  static constexpr bool IsNodeCode(int code) { return code == DEF_NODE_STYLE_ITEM; }
  CSvgNodeResource();
  CSvgNodeResource(const CSvgNodeResource &) = default;
  CSvgNodeResource &operator=(const CSvgNodeResource &) = default;
  ~CSvgNodeResource() override;

  // Class part, name, every property value, the present flags and the mark of a style read with
  // a drawing by SVG's rules; not the colour texts.
  void Clone(CSvgNodeBase *source) override;
  // The base names, then the property names of a page file; words outside a property's
  // keywords, and colours the colour parser rejects, change nothing and still answer true.
  bool SetAttribute(const char16_t *name, const char16_t *value) override;
  // The prefix, a blank, the rule form of the style text (escaped for XML text) and a line
  // break: one line of the style element's text.
  void SaveAttribute(qm::Writer *file, const char16_t *prefix) override;

  // The present properties as style text: inline ("name:value;" each) or rule form
  // ("class.name { name:value; ... }"). The text lives in the resource until the next call.
  const char16_t *GetStyleValue(bool inlineForm);
  // Marks a style read with a drawing by SVG's rules, whose properties were cascaded into its
  // node's own values, which the node writes as attributes: in SVG a style stands above the
  // attributes, so the saved style must not say them again (in a form of its own). A style
  // given later is a new resource, saved whole.
  void MarkCascadedOnRead() { m_bCascadedOnRead = true; }
  // A node given the rule's class after the reading draws by the rule alone: it is saved whole.
  void ForgetCascadedOnRead() { m_bCascadedOnRead = false; }
  bool IsCascadedOnRead() const { return m_bCascadedOnRead; }
  // The style text as it is saved: for a marked style without the properties its node writes.
  CString GetSavedStyleValue(bool inlineForm);

  // Fixed texts hold at most 63 characters; longer texts are cut, null gives the empty text.
  // The addresses are for writing: a rule of a page's style sheet may be renamed through them.
  char16_t *Get_res_class();
  void Set_res_class(const char16_t *text);
  char16_t *Get_res_name();
  void Set_res_name(const char16_t *text);
  // The reading forms.
  const char16_t *GetResClass() const { return m_szResClass; }
  const char16_t *GetResName() const { return m_szResName; }

  bool Get_visibility() const { return m_bVisibility; }
  bool Get_b_visibility() const { return m_bVisibilityPresent; }
  void Set_visibility(bool visible, bool present);

  // The colour getters re-read the colour text when it changed since it was last parsed.
  unsigned char *Get_fill();
  bool Get_b_fill() const { return m_bFillPresent; }
  void Set_fill(unsigned char r, unsigned char g, unsigned char b, bool present);
  float Get_fill_opacity() const { return m_fFillOpacity; }
  bool Get_b_fill_opacity() const { return m_bFillOpacityPresent; }
  void Set_fill_opacity(float value, bool present);

  unsigned char *Get_stroke();
  bool Get_b_stroke() const { return m_bStrokePresent; }
  void Set_stroke(unsigned char r, unsigned char g, unsigned char b, bool present);
  float Get_stroke_opacity() const { return m_fStrokeOpacity; }
  bool Get_b_stroke_opacity() const { return m_bStrokeOpacityPresent; }
  void Set_stroke_opacity(float value, bool present);

  char16_t *Get_font_family() { return m_szFontFamily; }
  bool Get_b_font_family() const { return m_bFontFamilyPresent; }
  void Set_font_family(const char16_t *text, bool present);
  float Get_font_size() const { return m_fFontSize; }
  bool Get_b_font_size() const { return m_bFontSizePresent; }
  void Set_font_size(float value, bool present);
  // 0 start, 1 middle, 2 end.
  int Get_text_anchor() const { return m_nTextAnchor; }
  bool Get_b_text_anchor() const { return m_bTextAnchorPresent; }
  void Set_text_anchor(int value, bool present);
  int Get_baseline_shift() const { return m_nBaselineShift; }
  bool Get_b_baseline_shift() const { return m_bBaselineShiftPresent; }
  void Set_baseline_shift(int value, bool present);
  // 0 normal, 1 italic, 2 oblique.
  int Get_font_style() const { return m_nFontStyle; }
  bool Get_b_font_style() const { return m_bFontStylePresent; }
  void Set_font_style(int value, bool present);
  char16_t *Get_font_weight() { return m_szFontWeight; }
  bool Get_b_font_weight() const { return m_bFontWeightPresent; }
  void Set_font_weight(const char16_t *text, bool present);
  char16_t *Get_alignment_baseline() { return m_szAlignmentBaseline; }
  bool Get_b_alignment_baseline() const { return m_bAlignmentBaselinePresent; }
  void Set_alignment_baseline(const char16_t *text, bool present);

  unsigned char *Get_color();
  bool Get_b_color() const { return m_bColorPresent; }
  void Set_color(unsigned char r, unsigned char g, unsigned char b, bool present);
  // The background colour has no text form.
  unsigned char *Get_background_color() { return m_background; }
  bool Get_b_background_color() const { return m_bBackgroundColorPresent; }
  void Set_background_color(unsigned char r, unsigned char g, unsigned char b, bool present);

  float Get_stroke_width() const { return m_fStrokeWidth; }
  bool Get_b_stroke_width() const { return m_bStrokeWidthPresent; }
  void Set_stroke_width(float value, bool present);
  // Pen end-cap and join flags (0x200 butt, 0 round, 0x100 square; 0x2000 miter, 0 round,
  // 0x1000 bevel).
  int Get_stroke_linecap() const { return m_nStrokeLinecap; }
  bool Get_b_stroke_linecap() const { return m_bStrokeLinecapPresent; }
  void Set_stroke_linecap(int value, bool present);
  int Get_stroke_linejoin() const { return m_nStrokeLinejoin; }
  bool Get_b_stroke_linejoin() const { return m_bStrokeLinejoinPresent; }
  void Set_stroke_linejoin(int value, bool present);
  char16_t *Get_stroke_dasharray() { return m_szStrokeDasharray; }
  bool Get_b_stroke_dasharray() const { return m_bStrokeDasharrayPresent; }
  void Set_stroke_dasharray(const char16_t *text, bool present);

private:
  // Tells the page when this is a rule of its style sheet, whose name may change.
  void NoteRename();

  char16_t m_szStyle[2048] = {};
  bool m_bCascadedOnRead = false;
  char16_t m_szResClass[64] = {};
  char16_t m_szResName[64] = {};
  bool m_bVisibility = true;
  unsigned char m_fill[3] = {0, 0, 0};
  float m_fFillOpacity = 1.0f;
  unsigned char m_stroke[3] = {255, 255, 255};
  float m_fStrokeOpacity = 1.0f;
  char16_t m_szFontFamily[64] = u"Arial";
  float m_fFontSize = 10.0f;
  int m_nTextAnchor = 0;
  int m_nBaselineShift = 0;
  int m_nFontStyle = 0;
  char16_t m_szFontWeight[64] = {};
  char16_t m_szAlignmentBaseline[64] = {};
  unsigned char m_color[3] = {255, 255, 255};
  unsigned char m_background[3] = {255, 255, 255};
  float m_fStrokeWidth = 1.0f;
  int m_nStrokeLinecap = 0x200;
  int m_nStrokeLinejoin = 0x2000;
  char16_t m_szStrokeDasharray[64] = {};
  bool m_bVisibilityPresent = false;
  bool m_bFillPresent = false;
  bool m_bFillOpacityPresent = false;
  bool m_bStrokePresent = false;
  bool m_bStrokeOpacityPresent = false;
  bool m_bFontFamilyPresent = false;
  bool m_bFontSizePresent = false;
  bool m_bTextAnchorPresent = false;
  bool m_bBaselineShiftPresent = false;
  bool m_bFontStylePresent = false;
  bool m_bFontWeightPresent = false;
  bool m_bAlignmentBaselinePresent = false;
  bool m_bColorPresent = false;
  bool m_bStrokeWidthPresent = false;
  bool m_bStrokeLinecapPresent = false;
  bool m_bStrokeLinejoinPresent = false;
  bool m_bStrokeDasharrayPresent = false;
  bool m_bBackgroundColorPresent = false;
  char16_t m_szFillText[64] = {};
  char16_t m_szStrokeText[64] = {};
  char16_t m_szColorText[64] = {};
  char16_t m_szFillParsed[64] = {};
  char16_t m_szStrokeParsed[64] = {};
  char16_t m_szColorParsed[64] = {};
};
