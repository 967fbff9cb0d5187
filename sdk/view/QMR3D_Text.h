#pragma once
// The drawing object of a Text node: its string in outline glyphs of the FontStyle's family,
// scaled by the FontStyle's size. The glyph lists are built at the first draw and kept for the
// object's life, so a later change of family, style or solid shows once the object is made
// again.
#include "platform/String.h"
#include "sdk/view/QMR3D_Base.h"

class QM_EXPORT CQMR3D_Text : public CQMR3D_Base {
public:
  CQMR3D_Text();
  // A copy shares the lists by their base: only the object that built them deletes them.
  CQMR3D_Text(const CQMR3D_Text &other);
  CQMR3D_Text &operator=(const CQMR3D_Text &other);
  // Deletes the glyph lists when this object built them (the renderer's context is current).
  ~CQMR3D_Text() override;
  // Nothing without a FontStyle.
  void Draw() override;
  unsigned GetListBase() const { return m_nListBase; }

private:
  void CallLists(const CString &text) const;

  unsigned m_nListBase = 0;
  bool m_bOwnsLists = false;
};
