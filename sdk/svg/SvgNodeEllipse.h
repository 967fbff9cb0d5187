#pragma once
// The "ellipse" and "circle" elements (one class, the element name and type code tell them
// apart), with a fill colour or gradient and an optional inner text.
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgShapeFill.h"
#include "sdk/svg/SvgText.h"

class QM_EXPORT CSvgNodeEllipse : public CSvgNodeGbase, public CSvgText, public CSvgShapeFill {
public:
  static constexpr bool IsNodeCode(int code) {
    return code == DEF_NODE_CIRCLE || code == DEF_NODE_ELLIPSE;
  }
  CSvgNodeEllipse();
  ~CSvgNodeEllipse() override;

  // Geometry, fill, opacity, pattern brush and all seven present flags; the inner text only
  // when the source uses it.
  void Clone(CSvgNodeBase *source) override;
  // A circle answers "r" and an ellipse "rx" and "ry"; both answer "cx" and "cy".
  bool GetAttribute(const char16_t *name, VariableStruct *var) override;
  bool SetAttribute(const char16_t *name, const char16_t *value) override;
  void SaveAttribute(qm::Writer *file, const char16_t *prefix) override;

  float Get_cx() const { return m_fCx; }
  void Set_cx(float value, bool present) { Store(m_fCx, m_bPresentCx, value, present); }
  bool Get_b_cx() const { return m_bPresentCx; }
  float Get_cy() const { return m_fCy; }
  void Set_cy(float value, bool present) { Store(m_fCy, m_bPresentCy, value, present); }
  bool Get_b_cy() const { return m_bPresentCy; }
  float Get_rx() const { return m_fRx; }
  void Set_rx(float value, bool present) { Store(m_fRx, m_bPresentRx, value, present); }
  bool Get_b_rx() const { return m_bPresentRx; }
  float Get_ry() const { return m_fRy; }
  void Set_ry(float value, bool present) { Store(m_fRy, m_bPresentRy, value, present); }
  bool Get_b_ry() const { return m_bPresentRy; }
  float Get_r() const { return m_fR; }
  void Set_r(float value, bool present) { Store(m_fR, m_bPresentR, value, present); }
  bool Get_b_r() const { return m_bPresentR; }

private:
  template <typename T> static void Store(T &field, bool &flag, T value, bool present) {
    field = value;
    flag = present;
  }

  float m_fCx = 0;
  float m_fCy = 0;
  float m_fRx = 0;
  float m_fRy = 0;
  float m_fR = 0;
  bool m_bPresentCx = false;
  bool m_bPresentCy = false;
  bool m_bPresentRx = false;
  bool m_bPresentRy = false;
  bool m_bPresentR = false;
};
