#pragma once
// Base of every drawn node: stroke, visibility, the transform as separate values, position
// scales, flips, lock, the thirteen event handler attributes, clip path, style resources and
// the fill gradient, which the node owns together with its local style resource.
#include "sdk/core/FixedText.h"
#include "sdk/page/SvgEvent.h"
#include "sdk/svg/SvgColorText.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeType.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class CSvgNodeGradient;
class CSvgNodeResource;
class CSvgNodeClipPath;

class QM_EXPORT CSvgNodeGbase : public CSvgNodeBase {
public:
  // A text's run has the graphic base's values without being a graphic node.
  static bool IsNodeCode(int code) { return IsGraphicNodeCode(code) || code == DEF_NODE_TSPAN; }
  static constexpr std::size_t kEventTextSize = 1024;

  CSvgNodeGbase();
  // The node owns its gradient and local style, so it is not copied by value.
  CSvgNodeGbase(const CSvgNodeGbase &) = delete;
  CSvgNodeGbase &operator=(const CSvgNodeGbase &) = delete;
  ~CSvgNodeGbase() override;

  void Clone(CSvgNodeBase *source) override;
  // Names with "_" for "-"; "gradient.<name>" reads an attribute of the fill gradient.
  bool GetAttribute(const char16_t *name, VariableStruct *var) override;
  bool SetAttribute(const char16_t *name, const char16_t *value) override;
  void SaveAttribute(qm::Writer *file, const char16_t *prefix) override;

  // Sets the event attribute named by the handler function ("_onclick" sets onclick) to
  // "<function>()", or empties it when the script text is empty. "_ontask", "_ontaskview"
  // and unknown names change nothing.
  void SetEventScript(const char16_t *functionName, const char16_t *scriptText);

  bool Get_visibility() const { return m_bVisibility; }
  // The present argument is not used: visibility is always written when hidden.
  void Set_visibility(bool visible, bool) { m_bVisibility = visible; }
  bool Get_b_visibility() const { return m_bPresentVisibility; }
  // Whether a drawing by SVG's rules leaves the node out with what it holds (not displayed, a
  // child of a switch not chosen, a shape of a negative size). Set as the file is read and not
  // saved: what it is made of is, so it is read again.
  bool IsLeftOut() const { return m_bLeftOut; }
  void SetLeftOut(bool out) { m_bLeftOut = out; }

  // The values a drawing by SVG's rules leaves the element to inherit, which a use passes on to
  // its copy: a paint neither it nor its opacity given (nor an opacity of the element's own),
  // the stroke's width not given. Set as the file is read. An element copied by a use and not
  // drawn where it stands writes those it took from the use as "inherit", so they read back as
  // inherited.
  enum InheritedValue : std::uint8_t {
    kInheritsFill = 1,
    kInheritsStroke = 2,
    kInheritsStrokeWidth = 4
  };
  std::uint8_t GetInheritedValues() const { return m_inheritedValues; }
  void SetInheritedValues(std::uint8_t values) { m_inheritedValues = values; }
  // The values among them the copy took from the use, which the node then writes as such.
  void MarkWritesInherited(std::uint8_t values) { m_writesInherited |= values; }
  bool WritesInherited(InheritedValue value) const { return (m_writesInherited & value) != 0; }

  // The stroke bytes, first re-read from the stroke text when that text was changed in place.
  unsigned char *Get_stroke();
  void Set_stroke(unsigned char red, unsigned char green, unsigned char blue, bool present);
  bool Get_b_stroke() const { return m_bPresentStroke; }
  float Get_stroke_opacity() const { return m_fStrokeOpacity; }
  void Set_stroke_opacity(float value, bool present) {
    Store(m_fStrokeOpacity, m_bPresentStrokeOpacity, value, present);
  }
  bool Get_b_stroke_opacity() const { return m_bPresentStrokeOpacity; }
  float Get_stroke_width() const { return m_fStrokeWidth; }
  void Set_stroke_width(float value, bool present) {
    Store(m_fStrokeWidth, m_bPresentStrokeWidth, value, present);
  }
  bool Get_b_stroke_width() const { return m_bPresentStrokeWidth; }

  float Get_pg_xtranslate() const { return m_fXTranslate; }
  void Set_pg_xtranslate(float value, bool present) {
    Store(m_fXTranslate, m_bPresentXTranslate, value, present);
  }
  bool Get_b_pg_xtranslate() const { return m_bPresentXTranslate; }
  float Get_pg_ytranslate() const { return m_fYTranslate; }
  void Set_pg_ytranslate(float value, bool present) {
    Store(m_fYTranslate, m_bPresentYTranslate, value, present);
  }
  bool Get_b_pg_ytranslate() const { return m_bPresentYTranslate; }
  float Get_pg_rotation() const { return m_fRotation; }
  void Set_pg_rotation(float value, bool present) {
    Store(m_fRotation, m_bPresentRotation, value, present);
  }
  bool Get_b_pg_rotation() const { return m_bPresentRotation; }
  float Get_pg_xscale() const { return m_fXScale; }
  void Set_pg_xscale(float value, bool present) {
    Store(m_fXScale, m_bPresentXScale, value, present);
  }
  bool Get_b_pg_xscale() const { return m_bPresentXScale; }
  float Get_pg_yscale() const { return m_fYScale; }
  void Set_pg_yscale(float value, bool present) {
    Store(m_fYScale, m_bPresentYScale, value, present);
  }
  bool Get_b_pg_yscale() const { return m_bPresentYScale; }
  float Get_pg_xcenter() const { return m_fXCenter; }
  void Set_pg_xcenter(float value, bool present) {
    Store(m_fXCenter, m_bPresentXCenter, value, present);
  }
  bool Get_b_pg_xcenter() const { return m_bPresentXCenter; }
  float Get_pg_ycenter() const { return m_fYCenter; }
  void Set_pg_ycenter(float value, bool present) {
    Store(m_fYCenter, m_bPresentYCenter, value, present);
  }
  bool Get_b_pg_ycenter() const { return m_bPresentYCenter; }

  // A transform with a shear, which the separate values cannot hold, as SVG's six numbers
  // (a b c d e f). It is kept while the separate values are those taken from it: an edit of
  // them drops the shear. Null when there is none or it was dropped.
  void SetShearMatrix(const float (&matrix)[6]);
  const float *GetShearMatrix() const;

  // The pen flags, first re-read from their texts when those were changed in place.
  int Get_stroke_linecap();
  void Set_stroke_linecap(int flag, bool present) {
    Store(m_nLineCap, m_bPresentLineCap, flag, present);
  }
  bool Get_b_stroke_linecap() const { return m_bPresentLineCap; }
  int Get_stroke_linejoin();
  void Set_stroke_linejoin(int flag, bool present) {
    Store(m_nLineJoin, m_bPresentLineJoin, flag, present);
  }
  bool Get_b_stroke_linejoin() const { return m_bPresentLineJoin; }
  // SVG's stroke-miterlimit, 4 (SVG's initial value) until given; the pages of this system
  // never give one and stroke with their own limit.
  float Get_stroke_miterlimit() const { return m_fMiterLimit; }
  bool Get_b_stroke_miterlimit() const { return m_bPresentMiterLimit; }
  char16_t *Get_stroke_dasharray() { return m_strDashArray.GetBuffer(); }
  // Null gives the empty text.
  void Set_stroke_dasharray(const char16_t *text, bool present);
  bool Get_b_stroke_dasharray() const { return m_bPresentDashArray; }

  bool Get_pg_flip_vertical() const { return m_bFlipVertical; }
  void Set_pg_flip_vertical(bool flip) { m_bFlipVertical = flip; }
  bool Get_pg_flip_horizontal() const { return m_bFlipHorizontal; }
  void Set_pg_flip_horizontal(bool flip) { m_bFlipHorizontal = flip; }
  float Get_pg_xpos_scale() const { return m_fXPosScale; }
  void Set_pg_xpos_scale(float value) { m_fXPosScale = value; }
  float Get_pg_ypos_scale() const { return m_fYPosScale; }
  void Set_pg_ypos_scale(float value) { m_fYPosScale = value; }
  bool GetLock() const { return m_bLock; }
  void SetLock(bool lock) { m_bLock = lock; }
  void SetNodePinGraphic(bool graphic) { m_bNodePinGraphic = graphic; }

  // Event handler texts: the getters give the address of the 1024-unit field (taking its
  // storage); the setters copy at most 1023 units (null gives the empty text).
  char16_t *Get_onclick() { return m_szEvent[kOnClick].Data(); }
  void Set_onclick(const char16_t *text) { SetEventText(kOnClick, text); }
  char16_t *Get_onmouseover() { return m_szEvent[kOnMouseOver].Data(); }
  void Set_onmouseover(const char16_t *text) { SetEventText(kOnMouseOver, text); }
  char16_t *Get_onmouseout() { return m_szEvent[kOnMouseOut].Data(); }
  void Set_onmouseout(const char16_t *text) { SetEventText(kOnMouseOut, text); }
  char16_t *Get_onmousedown() { return m_szEvent[kOnMouseDown].Data(); }
  void Set_onmousedown(const char16_t *text) { SetEventText(kOnMouseDown, text); }
  char16_t *Get_onmouseup() { return m_szEvent[kOnMouseUp].Data(); }
  void Set_onmouseup(const char16_t *text) { SetEventText(kOnMouseUp, text); }
  char16_t *Get_onmousemove() { return m_szEvent[kOnMouseMove].Data(); }
  void Set_onmousemove(const char16_t *text) { SetEventText(kOnMouseMove, text); }
  char16_t *Get_onfocusin() { return m_szEvent[kOnFocusIn].Data(); }
  void Set_onfocusin(const char16_t *text) { SetEventText(kOnFocusIn, text); }
  char16_t *Get_onfocusout() { return m_szEvent[kOnFocusOut].Data(); }
  void Set_onfocusout(const char16_t *text) { SetEventText(kOnFocusOut, text); }
  char16_t *Get_onactivate() { return m_szEvent[kOnActivate].Data(); }
  void Set_onactivate(const char16_t *text) { SetEventText(kOnActivate, text); }
  char16_t *Get_onload() { return m_szEvent[kOnLoad].Data(); }
  void Set_onload(const char16_t *text) { SetEventText(kOnLoad, text); }
  char16_t *Get_ontaskview() { return m_szEvent[kOnTaskView].Data(); }
  void Set_ontaskview(const char16_t *text) { SetEventText(kOnTaskView, text); }
  char16_t *Get_ontask() { return m_szEvent[kOnTask].Data(); }
  void Set_ontask(const char16_t *text) { SetEventText(kOnTask, text); }
  char16_t *Get_onmousewheel() { return m_szEvent[kOnMouseWheel].Data(); }
  void Set_onmousewheel(const char16_t *text) { SetEventText(kOnMouseWheel, text); }

  CSvgNodeResource *Get_pg_local_style() const { return m_pLocalStyle.get(); }
  // Adopts the resource and destroys the one held before (unless it is the same).
  void Set_pg_local_style(CSvgNodeResource *resource);
  // The local style's text in inline or rule form; empty without a local style.
  CString GetStyleValue(bool inlineForm);
  CSvgNodeResource *Get_pg_external_class() const { return m_pExternalClass; }
  void Set_pg_external_class(CSvgNodeResource *resource) { m_pExternalClass = resource; }
  CSvgNodeClipPath *Get_pg_clip_path() const { return m_pClipPath; }
  void Set_pg_clip_path(CSvgNodeClipPath *clipPath) { m_pClipPath = clipPath; }
  char16_t *Get_clip_path() { return m_strClipPath.GetBuffer(); }
  // The present argument is not used: the clip path is written whenever its text is set.
  void Set_clip_path(const char16_t *text, bool) { m_strClipPath = text; }

  // The reading form of an event handler text: empty when unset, without taking storage.
  const char16_t *GetEventText(SvgEventKind kind) const { return m_szEvent[kind].Text(); }

  CSvgNodeGradient *GetGradientNode() const { return m_pGradient.get(); }
  // Adopts the gradient (null allowed), destroying the one held before unless it is the same,
  // and makes this node the graphic node of the gradient and its stops.
  void SetGradientNode(CSvgNodeGradient *gradient);
  // 44 linear, 45 radial, 0 without a fill gradient.
  int GetGradientType() const;
  bool IsGradientFill() const { return m_pGradient != nullptr; }
  // The gradient the stroke paints with ("stroke" "url(#id)" in a page drawn by SVG's rules);
  // null for a stroke of one colour. Adopted and destroyed as the fill's.
  CSvgNodeGradient *GetStrokeGradientNode() const { return m_pStrokeGradient.get(); }
  void SetStrokeGradientNode(CSvgNodeGradient *gradient);
  // The id of the pattern element the fill or the stroke paints with ("url(#id)" naming a
  // pattern in a page drawn by SVG's rules); empty for none. Written back as that reference.
  const CString &GetFillPatternId() const { return m_fillPatternId; }
  void SetFillPatternId(const CString &id) { m_fillPatternId = id; }
  const CString &GetStrokePatternId() const { return m_strokePatternId; }
  void SetStrokePatternId(const CString &id) { m_strokePatternId = id; }

protected:
  // Copies at most capacity - 1 units of text (null gives the empty text) and terminates.
  static void CopyText(char16_t *dest, std::size_t capacity, const char16_t *text);
  // The value formatted with a number pattern ("%4.2f", "%g") for a saved attribute; short
  // texts take no allocation.
  static std::u16string NumberText(const char16_t *format, float value);

private:
  template <typename T> static void Store(T &field, bool &flag, T value, bool present) {
    field = value;
    flag = present;
  }
  void SetEventText(int kind, const char16_t *text) { m_szEvent[kind].Set(text); }
  // The sections of SetAttribute: the stroke, the placement (transform, centre, position scale,
  // flips) and the node's own gradient; each false for an attribute not its own.
  bool SetStrokeAttribute(std::u16string_view key, const char16_t *text);
  bool SetPlacementAttribute(std::u16string_view key, const char16_t *text);
  bool SetGradientAttribute(std::u16string_view key, const char16_t *text);

  bool m_bVisibility = true;
  bool m_bLeftOut = false;
  std::uint8_t m_inheritedValues = 0;
  std::uint8_t m_writesInherited = 0;
  // The stroke text stays empty until a colour is set.
  SvgColorText m_strokeColor{0, 119, 189};
  float m_fStrokeOpacity = 1;
  float m_fStrokeWidth = 1;
  float m_fXTranslate = 0;
  float m_fYTranslate = 0;
  float m_fRotation = 0;
  float m_fXScale = 1;
  float m_fYScale = 1;
  float m_fXCenter = 0;
  float m_fYCenter = 0;
  float m_shearMatrix[6] = {};
  // The separate values when the shear matrix was set.
  float m_shearFields[5] = {};
  bool m_bShear = false;
  int m_nLineCap = 0x200;
  int m_nLineJoin = 0;
  CString m_strDashArray;
  float m_fMiterLimit = 4;
  bool m_bPresentMiterLimit = false;
  bool m_bFlipVertical = false;
  bool m_bFlipHorizontal = false;
  bool m_bPresentVisibility = false;
  bool m_bPresentStroke = false;
  bool m_bPresentStrokeOpacity = false;
  bool m_bPresentStrokeWidth = false;
  bool m_bPresentXTranslate = false;
  bool m_bPresentYTranslate = false;
  bool m_bPresentRotation = false;
  bool m_bPresentXScale = false;
  bool m_bPresentYScale = false;
  bool m_bPresentXCenter = false;
  bool m_bPresentYCenter = false;
  bool m_bPresentLineCap = false;
  bool m_bPresentLineJoin = false;
  bool m_bPresentDashArray = false;
  float m_fXPosScale = 1;
  float m_fYPosScale = 1;
  bool m_bLock = false;
  FixedText<kEventTextSize> m_szEvent[kEventCount];
  std::unique_ptr<CSvgNodeResource> m_pLocalStyle;
  CSvgNodeResource *m_pExternalClass = nullptr;
  CSvgNodeClipPath *m_pClipPath = nullptr;
  CString m_strClipPath;
  bool m_bNodePinGraphic = false;
  CString m_strLineCap;
  CString m_strLineCapParsed;
  CString m_strLineJoin;
  CString m_strLineJoinParsed;
  std::unique_ptr<CSvgNodeGradient> m_pGradient;
  std::unique_ptr<CSvgNodeGradient> m_pStrokeGradient;
  CString m_fillPatternId;
  CString m_strokePatternId;
};
