#pragma once
// The modeless editor of one node event's script. The frame keeps the open editors and closes
// one when it reports itself closed or its node is deleted.
#include "platform/String.h"

#include <wx/dialog.h>

class CMainFrame;
class wxStyledTextCtrl;

class CDlgScriptEditor : public wxDialog {
public:
  // node is an SVG node, or an X3D node when is3D.
  CDlgScriptEditor(CMainFrame *frame, void *node, bool is3D, const CString &event,
                   const CString &id, const CString &function, const CString &language);

  void *GetNode() const { return m_pNode; }
  bool Is3D() const { return m_b3D; }
  const CString &GetEventName() const { return m_strEvent; }
  const CString &GetNodeId() const { return m_strId; }
  const CString &GetFunctionName() const { return m_strFunction; }
  const CString &GetLanguage() const { return m_strLanguage; }
  wxStyledTextCtrl *GetEditor() const { return m_pEditor; }
  // Forgets the node: the editor no longer names it.
  void Unbind();

private:
  void OnClose(wxCloseEvent &event);

  CMainFrame *m_pFrame;
  void *m_pNode;
  bool m_b3D;
  CString m_strEvent;
  CString m_strId;
  CString m_strFunction;
  CString m_strLanguage;
  wxStyledTextCtrl *m_pEditor;
};
