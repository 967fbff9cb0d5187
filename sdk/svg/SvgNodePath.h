#pragma once
// The "path" element: an outline from SVG path data with a fill and an optional inner text.
// A path may also carry a preset shape kind, held both as a code (0 for a plain path, 100 to
// 208) and as its name text; the two are not always in step, and each is saved as it is.
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgShapeFill.h"
#include "sdk/svg/SvgText.h"

#include <cstddef>

class QM_EXPORT CSvgNodePath : public CSvgNodeGbase, public CSvgText, public CSvgShapeFill {
public:
  static constexpr bool IsNodeCode(int code) { return code == DEF_NODE_PATH; }
  static constexpr std::size_t kExtTypeTextSize = 64;

  CSvgNodePath();
  // The graphic base owns its gradient and local style, so paths are copied through Clone.
  CSvgNodePath(const CSvgNodePath &) = delete;
  CSvgNodePath &operator=(const CSvgNodePath &) = delete;
  ~CSvgNodePath() override;

  // Copies the fill, opacity, pattern brush, shape kind (code and text as the source holds
  // them), d (its flag set) and, when the source uses it, the inner text.
  void Clone(CSvgNodeBase *source) override;
  bool GetAttribute(const char16_t *name, VariableStruct *var) override;
  bool SetAttribute(const char16_t *name, const char16_t *value) override;
  void SaveAttribute(qm::Writer *file, const char16_t *prefix) override;

  char16_t *Get_d() { return m_strD.GetBuffer(); }
  // Null gives the empty text.
  void Set_d(const char16_t *text, bool present) {
    m_strD = text;
    m_bPresentD = present;
  }
  bool Get_b_d() const { return m_bPresentD; }

  int GetExtType() const { return m_nExtType; }
  // Stores the code; a preset code (100 to 208) also writes its name into the shape type text,
  // any other code leaves the text as it is.
  void SetExtType(int code);
  char16_t *GetExtTypeString() { return m_szExtType; }
  // Copies at most 63 units into the shape type text; the code stays.
  void SetExtTypeString(const char16_t *text);
  // Takes the text as a preset name: an exact match sets text and code; any other text (too
  // long ones included) empties the shape type text and keeps the code.
  void SetParsingExtType(CString text);

private:
  char16_t m_szExtType[kExtTypeTextSize] = {};
  int m_nExtType = 0;
  CString m_strD;
  bool m_bPresentD = false;
};
