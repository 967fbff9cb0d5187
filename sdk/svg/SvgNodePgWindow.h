#pragma once
// A window of the project that shows a page at run time beside the main page: a child view of
// the runtime window, a 3D view or a window of its own. The project keeps these nodes in its
// window list, outside any page tree; views that show them borrow them.
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeType.h"

#include <cstddef>

class QM_EXPORT CSvgNodePgWindow : public CSvgNodeBase {
public:
  static constexpr bool IsNodeCode(int code) { return code == DEF_NODE_PG_WINDOW; }
  static constexpr std::size_t kHrefSize = 1024;
  static constexpr std::size_t kBorderSize = 64;
  static constexpr std::size_t kStyleSize = 64;

  CSvgNodePgWindow();
  ~CSvgNodePgWindow() override;

  void Clone(CSvgNodeBase *source) override;
  bool SetAttribute(const char16_t *name, const char16_t *value) override;
  void SaveAttribute(qm::Writer *file, const char16_t *prefix) override;

  // The name of the page shown. Fixed texts: the getters give the array, the setters copy what
  // fits before the terminator (null gives the empty text).
  char16_t *Get_xlink_href() { return m_szHref; }
  void Set_xlink_href(const char16_t *text);
  // "Dialog Frame", "None" or "Resizing".
  char16_t *Get_border() { return m_szBorder; }
  void Set_border(const char16_t *text);
  // "popup" (a window of its own), "3d view", or a 2D child view for anything else.
  char16_t *Get_style() { return m_szStyle; }
  void Set_style(const char16_t *text);

  // The rectangle as configured. The setters also store the shown copy; the flag is not used.
  float Get_x() const { return m_fX; }
  void Set_x(float value, bool) { m_fX = m_fVx = value; }
  float Get_y() const { return m_fY; }
  void Set_y(float value, bool) { m_fY = m_fVy = value; }
  float Get_width() const { return m_fWidth; }
  void Set_width(float value, bool) { m_fWidth = m_fVwidth = value; }
  float Get_height() const { return m_fHeight; }
  void Set_height(float value, bool) { m_fHeight = m_fVheight = value; }

  // The rectangle as currently shown, rescaled by the runtime window.
  float Get_vx() const { return m_fVx; }
  void Set_vx(float value) { m_fVx = value; }
  float Get_vy() const { return m_fVy; }
  void Set_vy(float value) { m_fVy = value; }
  float Get_vwidth() const { return m_fVwidth; }
  void Set_vwidth(float value) { m_fVwidth = value; }
  float Get_vheight() const { return m_fVheight; }
  void Set_vheight(float value) { m_fVheight = value; }

private:
  char16_t m_szHref[kHrefSize] = {};
  float m_fX = 0;
  float m_fY = 0;
  float m_fWidth = 0;
  float m_fHeight = 0;
  float m_fVx = 0;
  float m_fVy = 0;
  float m_fVwidth = 0;
  float m_fVheight = 0;
  char16_t m_szBorder[kBorderSize] = {};
  char16_t m_szStyle[kStyleSize] = {};
};
