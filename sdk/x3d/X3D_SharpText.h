#pragma once
// The character content of an element ("sharptext", a node name only): the page writer writes
// no element for it, only what SaveAttribute writes, the text with "&", "<" and ">" escaped.
#include "sdk/x3d/X3DNodeBase.h"
#include "sdk/x3d/X3DNodeType.h"

class QM_EXPORT CX3D_SharpText : public CX3DNodeBase {
public:
  static constexpr bool IsNodeCode(int code) { return code == DEF_X3D_SHARP_TEXT; }

  // Longest text; Set_text cuts longer texts.
  static constexpr int kMaxText = 2047;

  CX3D_SharpText();
  CX3D_SharpText(const CX3D_SharpText &) = default;
  CX3D_SharpText &operator=(const CX3D_SharpText &) = default;
  ~CX3D_SharpText() override;

  // After the base lines, and only with a parent: the escaped text and a line feed, no indent.
  void SaveAttribute(qm::Writer *file, const char16_t *indent) override;

  const char16_t *Get_text() const { return m_strText; }
  void Set_text(const char16_t *text);

private:
  CString m_strText;
};
