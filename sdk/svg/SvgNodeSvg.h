#pragma once
// The root element ("svg") of a page: the page's identity texts (class, name, library, path,
// creation time) and its size, beside the graphic attributes. Its own attributes are saved one
// per line after the graphic ones. A drawing read from another tool also keeps its viewBox and
// preserveAspectRatio, and the mark that it is drawn by SVG's rules rather than the page's own.
#include "platform/gfx/Matrix.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodeType.h"

class QM_EXPORT CSvgNodeSvg : public CSvgNodeGbase {
public:
  static constexpr bool IsNodeCode(int code) { return code == DEF_NODE_SVG; }
  CSvgNodeSvg();
  ~CSvgNodeSvg() override;

  void Clone(CSvgNodeBase *source) override;
  bool SetAttribute(const char16_t *name, const char16_t *value) override;
  // The graphic attributes, then the version and namespace lines and the given identity and
  // size lines, each indented by one tab; the path is kept in memory only.
  void SaveAttribute(qm::Writer *file, const char16_t *prefix) override;

  // Text getters give the address of the fixed array; setters cut at the array's capacity
  // (63 or 1023 characters) and take null as the empty text.
  char16_t *Get_pg_classname() { return m_szClassName; }
  void Set_pg_classname(const char16_t *text);
  char16_t *Get_pg_name() { return m_szName; }
  void Set_pg_name(const char16_t *text);
  char16_t *Get_pg_libraryname() { return m_szLibraryName; }
  void Set_pg_libraryname(const char16_t *text);
  char16_t *Get_pg_path() { return m_szPath; }
  void Set_pg_path(const char16_t *text);
  char16_t *Get_pg_create_time() { return m_szCreateTime; }
  void Set_pg_create_time(const char16_t *text);

  float Get_width() const { return m_fWidth; }
  void Set_width(float width, bool present);
  bool Get_b_width() const { return m_bPresentWidth; }
  float Get_height() const { return m_fHeight; }
  void Set_height(float height, bool present);
  bool Get_b_height() const { return m_bPresentHeight; }

  // The texts as read ("min-x min-y width height"; "[align] [meet|slice]"); empty when absent.
  const CString &Get_viewBox() const { return m_strViewBox; }
  const CString &Get_preserveAspectRatio() const { return m_strPreserveAspectRatio; }
  // Whether the page draws as SVG specifies: open subpaths and polylines filled, the fill rule
  // of each shape (nonzero by default), paints from the node's own values only. Set for a
  // drawing in SVG's namespace made by another tool, kept in its saved file
  // ("pg-drawing-rules").
  bool Get_svg_rules() const { return m_bSvgRules; }
  void Set_svg_rules(bool on) { m_bSvgRules = on; }
  // Whether the page document the node belongs to draws by SVG's rules.
  static bool PageDrawsBySvgRules(const CSvgNodeBase &node);
  // The map from viewBox units onto the page's width and height by preserveAspectRatio;
  // identity without a viewBox of positive size.
  qm::gfx::Matrix3x2 ViewBoxTransform() const;
  // The map from a viewBox ("min-x min-y width height") onto a box of that width and height at
  // 0,0 by a preserveAspectRatio text (xMidYMid meet when empty); identity for a viewBox that
  // is not four numbers of a positive size, or a box without one.
  static qm::gfx::Matrix3x2 ViewBoxMapping(const CString &viewBox, const CString &aspect,
                                           double width, double height);
  // The size that percentages of user-space lengths refer to: the viewBox's, else the page's.
  qm::gfx::SizeF ViewportSize() const;

private:
  // The four numbers of the viewBox; false unless all are there and the size is positive.
  bool ReadViewBox(double box[4]) const;

  char16_t m_szClassName[64] = {};
  char16_t m_szName[64] = {};
  char16_t m_szLibraryName[1024] = {};
  char16_t m_szPath[1024] = {};
  char16_t m_szCreateTime[64] = {};
  float m_fWidth = 0;
  float m_fHeight = 0;
  bool m_bPresentWidth = false;
  bool m_bPresentHeight = false;
  CString m_strViewBox;
  CString m_strPreserveAspectRatio;
  bool m_bSvgRules = false;
};
