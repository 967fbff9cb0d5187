#pragma once
// A group that shows the content of another 3D file ("Inline"), named by url: a full path when
// it has a drive part, else a path relative to the project folder. The content is read by the
// page's document; only the url is saved.
#include "sdk/x3d/X3DNodeType.h"
#include "sdk/x3d/X3D_X3DGroupingNode.h"

class QM_EXPORT CX3D_Inline : public CX3D_X3DGroupingNode {
public:
  static constexpr bool IsNodeCode(int code) { return code == DEF_X3D_INLINE; }

  CX3D_Inline();
  CX3D_Inline(const CX3D_Inline &) = default;
  CX3D_Inline &operator=(const CX3D_Inline &) = default;
  ~CX3D_Inline() override;

  void Clone(CX3DNodeBase *source) override;
  // "url" as text.
  bool GetAttribute(const char16_t *name, VariableStruct *var) override;
  bool SetAttribute(const char16_t *name, const char16_t *value) override;
  // url always, also when empty.
  void SaveAttribute(qm::Writer *file, const char16_t *indent) override;

  // The root of a tree read from the url's file through the node's document, linked nowhere
  // and owned by the caller; null without a document, for a missing or unreadable file, and
  // (reported) for a url that leads outside the project folder or names a drive.
  CX3DNodeBase *LoadInlineObject(CString url);

  const char16_t *Get_url() const { return m_strUrl; }
  void Set_url(const char16_t *text) { m_strUrl = text; }

private:
  CString m_strUrl;
};
