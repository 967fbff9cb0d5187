#pragma once
// A group ("g"): a graphic node whose children are drawn and moved together, with an optional
// box and a function label. Its values are reached through the attribute operations only.
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodeType.h"

class QM_EXPORT CSvgNodeG : public CSvgNodeGbase {
public:
  static constexpr bool IsNodeCode(int code) { return code == DEF_NODE_G; }
  CSvgNodeG();
  ~CSvgNodeG() override;

  void Clone(CSvgNodeBase *source) override;
  // Adds "x", "y", "width" and "height" to the graphic names.
  bool GetAttribute(const char16_t *name, VariableStruct *var) override;
  bool SetAttribute(const char16_t *name, const char16_t *value) override;
  // The box values only when given, then the function label when not empty.
  void SaveAttribute(qm::Writer *file, const char16_t *prefix) override;

  // The opacity a drawing by SVG's rules composites the whole group with, its children drawn
  // together first; 1 (and not written) unless such a drawing gave one ("opacity", read only
  // on a page drawn by SVG's rules).
  float Get_group_opacity() const { return m_fGroupOpacity; }
  void Set_group_opacity(float value) { m_fGroupOpacity = value; }

private:
  char16_t m_szFunction[64] = {};
  float m_fX = 0;
  float m_fY = 0;
  float m_fWidth = 0;
  float m_fHeight = 0;
  bool m_bPresentX = false;
  bool m_bPresentY = false;
  bool m_bPresentWidth = false;
  bool m_bPresentHeight = false;
  float m_fGroupOpacity = 1;
};
