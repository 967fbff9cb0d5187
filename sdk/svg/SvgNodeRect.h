#pragma once
// The "rect" element (type 19) and the rectangle with free corners (type 20), which keeps its
// four corner points and is saved under the element name "polygon".
#include "sdk/core/FixedText.h"
#include "sdk/core/Geometry.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgShapeFill.h"
#include "sdk/svg/SvgText.h"

#include <cstddef>

class QM_EXPORT CSvgNodeRect : public CSvgNodeGbase, public CSvgText, private CSvgShapeFill {
public:
  static constexpr bool IsNodeCode(int code) {
    return code == DEF_NODE_RECT || code == DEF_NODE_POLYRECT;
  }
  static constexpr std::size_t kPointsTextSize = 2048;

  CSvgNodeRect();
  ~CSvgNodeRect() override;

  // Type code, geometry, fill, opacity, pattern brush and corner points; the inner text only
  // when the source uses it.
  void Clone(CSvgNodeBase *source) override;
  bool GetAttribute(const char16_t *name, VariableStruct *var) override;
  bool SetAttribute(const char16_t *name, const char16_t *value) override;
  // Type 19 writes its box, type 20 its corner points; any other type nothing of its own.
  void SaveAttribute(qm::Writer *file, const char16_t *prefix) override;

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

  // The four corner points, in order.
  PointF *Get_points() { return m_corners; }
  void Set_points(PointF p1, PointF p2, PointF p3, PointF p4);
  // The corners as "x,y x,y x,y x,y" in whole numbers, in the node's own buffer, valid until
  // the next call.
  const char16_t *Get_points_string();

  // The rectangle's fill keeps no present marks.
  using CSvgShapeFill::Get_fill;
  void Set_fill(unsigned char red, unsigned char green, unsigned char blue) {
    CSvgShapeFill::Set_fill(red, green, blue, false);
  }
  using CSvgShapeFill::Get_fill_opacity;
  void Set_fill_opacity(float value) { CSvgShapeFill::Set_fill_opacity(value, false); }
  using CSvgShapeFill::Get_pattern_brush;
  using CSvgShapeFill::Set_pattern_brush;

private:
  CString CornerText() const;

  float m_fX = 0;
  float m_fY = 0;
  float m_fWidth = 0;
  float m_fHeight = 0;
  float m_fRx = 0;
  float m_fRy = 0;
  PointF m_corners[4] = {};
  FixedText<kPointsTextSize> m_szPoints;
};
