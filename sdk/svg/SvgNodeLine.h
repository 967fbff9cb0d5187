#pragma once
// The "line" element: one segment from (x1, y1) to (x2, y2) with an optional arrow head at
// each end. The arrow attributes are shared with the polyline through CSvgArrowEnds and
// CSvgArrowAttributes.
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodeType.h"

#include <array>
#include <string_view>

// The eight arrow attributes of a line or polyline: type, size, angle and span of each end.
// Scripts may rewrite a type or span text in place; the code getters re-read it then.
class QM_EXPORT CSvgArrowEnds {
public:
  struct End {
    int type = 0;
    float size = 5.0f;
    float angle = 60.0f;
    int span = 5;
    bool presentType = false;
    bool presentSize = false;
    bool presentAngle = false;
    bool presentSpan = false;
    CString typeText;
    CString typeParsed;
    CString spanText;
    CString spanParsed;
  };

  // True for the eight arrow names, also when a type or span word is not in its table (the
  // code then stays).
  bool SetAttribute(std::u16string_view name, const CString &value);
  // Sizes and angles as floats, types and spans as the address of their written text; the
  // value text of var is left as it was. False for any other name, var untouched.
  bool GetAttribute(std::u16string_view name, VariableStruct *var);
  struct Piece {
    const char16_t *name;
    CString value;
  };
  // The eight attributes as written to a page file, in file order, whatever their flags.
  std::array<Piece, 8> SavedPieces();
  // Values from the source (codes through its getters), every present flag cleared, the
  // written texts kept.
  void CopyValues(CSvgArrowEnds &source);
  // The code, first re-parsed from the written text when that text was changed.
  static int TypeCode(End &end);
  static int SpanCode(End &end);
  void ClearPresent();

  End begin;
  End end;
};

// The arrow accessors that the line and the polyline offer alike, over the arrow ends they
// hold.
class QM_EXPORT CSvgArrowAttributes {
public:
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

protected:
  CSvgArrowEnds m_arrows;

private:
  template <typename T> static void Store(T &field, bool &flag, T value, bool present) {
    field = value;
    flag = present;
  }
};

class QM_EXPORT CSvgNodeLine : public CSvgNodeGbase, public CSvgArrowAttributes {
public:
  static constexpr bool IsNodeCode(int code) { return code == DEF_NODE_LINE; }
  CSvgNodeLine();
  ~CSvgNodeLine() override;

  // Coordinates and arrow values from the source; every present flag of this node cleared.
  void Clone(CSvgNodeBase *source) override;
  bool GetAttribute(const char16_t *name, VariableStruct *var) override;
  bool SetAttribute(const char16_t *name, const char16_t *value) override;
  void SaveAttribute(qm::Writer *file, const char16_t *prefix) override;

  float Get_x1() const { return m_fX1; }
  void Set_x1(float value, bool present) { Store(m_fX1, m_bPresentX1, value, present); }
  bool Get_b_x1() const { return m_bPresentX1; }
  float Get_y1() const { return m_fY1; }
  void Set_y1(float value, bool present) { Store(m_fY1, m_bPresentY1, value, present); }
  bool Get_b_y1() const { return m_bPresentY1; }
  float Get_x2() const { return m_fX2; }
  void Set_x2(float value, bool present) { Store(m_fX2, m_bPresentX2, value, present); }
  bool Get_b_x2() const { return m_bPresentX2; }
  float Get_y2() const { return m_fY2; }
  void Set_y2(float value, bool present) { Store(m_fY2, m_bPresentY2, value, present); }
  bool Get_b_y2() const { return m_bPresentY2; }

private:
  template <typename T> static void Store(T &field, bool &flag, T value, bool present) {
    field = value;
    flag = present;
  }

  float m_fX1 = 0;
  float m_fY1 = 0;
  float m_fX2 = 0;
  float m_fY2 = 0;
  bool m_bPresentX1 = false;
  bool m_bPresentY1 = false;
  bool m_bPresentX2 = false;
  bool m_bPresentY2 = false;
};
