#pragma once
// A gradient fill ("linearGradient" or "radialGradient") with its stops as children. It owns
// the stops, edits their number and reaches each of them by a "stopN." attribute prefix.
// Coordinates are percent of the filled shape's box. In a drawing drawn by SVG's rules the
// gradient keeps SVG's attributes as read instead, and is saved where it stands in the tree.
#include "sdk/svg/SvgGradientAttributes.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeType.h"

class CSvgNodeGbase;
class CSvgNodeStop;

class QM_EXPORT CSvgNodeGradient : public CSvgNodeBase {
public:
  static constexpr bool IsNodeCode(int code) {
    return code == DEF_NODE_LINEAR_GRADIENT || code == DEF_NODE_RADIAL_GRADIENT;
  }
  CSvgNodeGradient();
  // Member by member: a copy shares the source's stop children; use Clone instead.
  CSvgNodeGradient(const CSvgNodeGradient &) = default;
  CSvgNodeGradient &operator=(const CSvgNodeGradient &) = default;
  // Deletes every child (the stops).
  ~CSvgNodeGradient() override;

  // Type code, coordinates, the radius of a radial source, the stop count and SVG's
  // attributes; neither stops nor the graphic node.
  void Clone(CSvgNodeBase *source) override;
  // x1..y2 of a linear gradient or cx..r of a radial one as floats by address; "stopN.name"
  // is answered by the N-th stop when N lies within the stop count.
  bool GetAttribute(const char16_t *name, VariableStruct *var) override;
  // Coordinates of the gradient's kind, "gradient-type", "stop-count" and "stopN.name"; in a
  // page drawn by SVG's rules SVG's gradient attributes instead of the coordinates.
  bool SetAttribute(const char16_t *name, const char16_t *value) override;
  // The prefix and the whole element with its stops, each stop on its own line one tab deeper;
  // in a page drawn by SVG's rules with SVG's attributes as read.
  void SaveAttribute(qm::Writer *file, const char16_t *prefix) override;

  // 44 makes the gradient linear, 45 radial, each with its default geometry; other kinds
  // change nothing.
  void SetGradientType(int kind);
  // Stores the shape and gives it to every stop child.
  void SetGraphicNode(CSvgNodeGbase *node);
  CSvgNodeGbase *GetGraphicNode() const { return m_pGraphicNode; }
  int GetGradientStopCount() const { return m_nStopCount; }
  void SetGradientStopCount(int count) { m_nStopCount = count; }
  void AddGradientStopCount() { ++m_nStopCount; }

  // The two names of each coordinate reach the same field.
  float Get_x1() const { return m_fX1; }
  float Get_cx() const { return m_fX1; }
  float Get_y1() const { return m_fY1; }
  float Get_cy() const { return m_fY1; }
  float Get_x2() const { return m_fX2; }
  float Get_fx() const { return m_fX2; }
  float Get_y2() const { return m_fY2; }
  float Get_fy() const { return m_fY2; }
  float Get_r() const { return m_fR; }
  void Set_x1(float value) { m_fX1 = value; }
  void Set_cx(float value) { m_fX1 = value; }
  void Set_y1(float value) { m_fY1 = value; }
  void Set_cy(float value) { m_fY1 = value; }
  void Set_x2(float value) { m_fX2 = value; }
  void Set_fx(float value) { m_fX2 = value; }
  void Set_y2(float value) { m_fY2 = value; }
  void Set_fy(float value) { m_fY2 = value; }
  void Set_r(float value) { m_fR = value; }

  const SvgGradientAttributes &SvgAttributes() const { return m_svgAttributes; }
  SvgGradientAttributes &SvgAttributes() { return m_svgAttributes; }

private:
  // Sets the number of stops to count (held between 2 and 5): extra stops are deleted, missing
  // ones made with random colours; the stops present decide what is added or removed.
  void ChangeStopCount(int count);
  // A new stop, through the page document's factory when the gradient has one.
  CSvgNodeStop *MakeStop();
  float *CoordinateField(const char16_t *name);

  float m_fX1 = 0.0f;
  float m_fY1 = 0.0f;
  float m_fX2 = 100.0f;
  float m_fY2 = 100.0f;
  float m_fR = 50.0f;
  int m_nStopCount = 0;
  SvgGradientAttributes m_svgAttributes;
  CSvgNodeGbase *m_pGraphicNode = nullptr;
};
