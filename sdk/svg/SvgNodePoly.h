#pragma once
// The "polyline" (type 15, with arrow heads) and "polygon" (type 16, with a fill and an
// optional inner text) elements: one class keeping the vertices as the "points" text. Both
// hold every attribute; the type decides what is saved.
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodeLine.h"
#include "sdk/svg/SvgText.h"

class QM_EXPORT CSvgNodePoly : public CSvgNodeGbase, public CSvgText {
public:
  CSvgNodePoly();
  ~CSvgNodePoly() override;

  // Points, fill, opacity, pattern brush and arrow values (arrow flags cleared, fill flags
  // copied); the inner text only when the source uses it.
  void Clone(CSvgNodeBase *source) override;
  bool GetAttribute(const char16_t *name, VariableStruct *var) override;
  bool SetAttribute(const char16_t *name, const char16_t *value) override;
  // A polygon writes points, fill and inner text, a polyline points and arrows; any other type
  // nothing of its own.
  void SaveAttribute(qm::Writer *file, const char16_t *prefix) override;

  const char16_t *Get_points() const { return m_strPoints.GetString(); }
  // The flag is not kept: the points have no present flag.
  void Set_points(const char16_t *text, bool) { m_strPoints = text; }

  // The fill bytes, first re-read from the fill text when that text was changed in place.
  unsigned char *Get_fill();
  void Set_fill(unsigned char red, unsigned char green, unsigned char blue, bool present);
  bool Get_b_fill() const { return m_bPresentFill; }
  float Get_fill_opacity() const { return m_fFillOpacity; }
  void Set_fill_opacity(float value, bool present) {
    Store(m_fFillOpacity, m_bPresentFillOpacity, value, present);
  }
  bool Get_b_fill_opacity() const { return m_bPresentFillOpacity; }
  int Get_pattern_brush() const { return m_nPatternBrush; }
  void Set_pattern_brush(int code) { m_nPatternBrush = code; }

  int Get_pg_begin_arrow_type() { return CSvgArrowEnds::TypeCode(m_arrows.begin); }
  void Set_pg_begin_arrow_type(int code, bool present) {
    Store(m_arrows.begin.type, m_arrows.begin.presentType, code, present);
  }
  bool Get_b_pg_begin_arrow_type() const { return m_arrows.begin.presentType; }
  float Get_pg_begin_arrow_size() const { return m_arrows.begin.size; }
  void Set_pg_begin_arrow_size(float value, bool present) {
    Store(m_arrows.begin.size, m_arrows.begin.presentSize, value, present);
  }
  bool Get_b_pg_begin_arrow_size() const { return m_arrows.begin.presentSize; }
  float Get_pg_begin_arrow_angle() const { return m_arrows.begin.angle; }
  void Set_pg_begin_arrow_angle(float value, bool present) {
    Store(m_arrows.begin.angle, m_arrows.begin.presentAngle, value, present);
  }
  bool Get_b_pg_begin_arrow_angle() const { return m_arrows.begin.presentAngle; }
  int Get_pg_begin_arrow_span() { return CSvgArrowEnds::SpanCode(m_arrows.begin); }
  void Set_pg_begin_arrow_span(int code, bool present) {
    Store(m_arrows.begin.span, m_arrows.begin.presentSpan, code, present);
  }
  bool Get_b_pg_begin_arrow_span() const { return m_arrows.begin.presentSpan; }

  int Get_pg_end_arrow_type() { return CSvgArrowEnds::TypeCode(m_arrows.end); }
  void Set_pg_end_arrow_type(int code, bool present) {
    Store(m_arrows.end.type, m_arrows.end.presentType, code, present);
  }
  bool Get_b_pg_end_arrow_type() const { return m_arrows.end.presentType; }
  float Get_pg_end_arrow_size() const { return m_arrows.end.size; }
  void Set_pg_end_arrow_size(float value, bool present) {
    Store(m_arrows.end.size, m_arrows.end.presentSize, value, present);
  }
  bool Get_b_pg_end_arrow_size() const { return m_arrows.end.presentSize; }
  float Get_pg_end_arrow_angle() const { return m_arrows.end.angle; }
  void Set_pg_end_arrow_angle(float value, bool present) {
    Store(m_arrows.end.angle, m_arrows.end.presentAngle, value, present);
  }
  bool Get_b_pg_end_arrow_angle() const { return m_arrows.end.presentAngle; }
  int Get_pg_end_arrow_span() { return CSvgArrowEnds::SpanCode(m_arrows.end); }
  void Set_pg_end_arrow_span(int code, bool present) {
    Store(m_arrows.end.span, m_arrows.end.presentSpan, code, present);
  }
  bool Get_b_pg_end_arrow_span() const { return m_arrows.end.presentSpan; }

private:
  template <typename T> static void Store(T &field, bool &flag, T value, bool present) {
    field = value;
    flag = present;
  }

  CString m_strPoints;
  unsigned char m_fill[3] = {0, 174, 238};
  float m_fFillOpacity = 1;
  int m_nPatternBrush = 0;
  CSvgArrowEnds m_arrows;
  bool m_bPresentFill = false;
  bool m_bPresentFillOpacity = false;
  CString m_strFill;
  CString m_strFillParsed;
};
