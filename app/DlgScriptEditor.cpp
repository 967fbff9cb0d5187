#include "app/DlgScriptEditor.h"

#include "app/WxText.h"

#include "app/MainFrame.h"

#include <wx/sizer.h>
#include <wx/stc/stc.h>

namespace {} // namespace

CDlgScriptEditor::CDlgScriptEditor(CMainFrame *frame, void *node, bool is3D, const CString &event,
                                   const CString &id, const CString &function,
                                   const CString &language)
    : wxDialog(frame, 322, ToWx(id + u" : " + event), wxDefaultPosition, wxSize(640, 480),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_pFrame(frame), m_pNode(node), m_b3D(is3D), m_strEvent(event), m_strId(id),
      m_strFunction(function), m_strLanguage(language) {
  m_pEditor = new wxStyledTextCtrl(this, wxID_ANY);
  m_pEditor->SetLexer(language == u"javascript" ? wxSTC_LEX_CPP : wxSTC_LEX_LUA);
  auto *sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_pEditor, 1, wxEXPAND);
  SetSizer(sizer);
  Bind(wxEVT_CLOSE_WINDOW, &CDlgScriptEditor::OnClose, this);
}

void CDlgScriptEditor::Unbind() {
  m_pNode = nullptr;
  m_b3D = false;
}

// The frame owns the editor: it takes it out of its list and destroys it.
void CDlgScriptEditor::OnClose(wxCloseEvent &) {
  m_pFrame->OnScriptEditorClosed(this);
}
