#pragma once
// The equation editor ("Equation Editor"): a Lua editor of a function MathEquation that
// computes with the array library, run with "Calculation" as the event handler of the root
// of an external page of its own ("EquationPage") on the project's worker. Its results come
// through the library's own outputs (runtime messages, plot and table windows). Load and Save
// exchange the text with UTF-8 files.
#include "platform/String.h"
#include "sdk/project/ViewWindows.h"

#include <wx/dialog.h>

class CQMRProject;
class CSvgHandler;
class wxHyperlinkCtrl;
class wxStyledTextCtrl;

class CDlgEquationEditor : public wxDialog {
public:
  enum Id {
    kIdPicture = 1106,
    kIdHelp = 1107,
    kIdLoad = 1108,
    kIdSave = 1109,
    kIdCalculation = 1102,
  };
  // The text of a new editor.
  static const char *const kTemplate;

  CDlgEquationEditor(CQMRProject *project, wxWindow *parent);
  ~CDlgEquationEditor() override;

  // The editor with the template and the page "EquationPage".
  void OnInitDialog();
  // Drops the page; later calculations do nothing.
  void OnDestroyPage();
  // The text, trimmed, becomes the equation text and the editor's whole text.
  void SetEquationText(const CString &text);
  // Freezes running tasks, drops the values kept from earlier scripts and runs the editor's
  // text as the page root's MathEquation on the worker.
  void OnCalculation();
  // Replace the editor's text with a chosen file's lines, each ending with a line feed;
  // write the editor's text with line feeds. An unreadable or unwritable file changes nothing.
  void OnLoad();
  void OnSave();
  bool LoadFile(const wxString &path);
  bool SaveFile(const wxString &path);

  const CString &GetEquationText() const { return m_szEquation; }
  wxStyledTextCtrl *GetEditor() const { return m_pEditor; }
  wxHyperlinkCtrl *GetHelpLink() const { return m_pHelp; }
  CSvgHandler *GetPage() const { return m_pPage; }

private:
  void SetUpEditor();
  void LayoutFor(int width);

  CQMRProject *m_pProject;
  CString m_szEquation;
  CSvgHandler *m_pPage = nullptr;
  wxStyledTextCtrl *m_pEditor = nullptr;
  wxHyperlinkCtrl *m_pHelp = nullptr;
  wxWindow *m_pCalculation = nullptr;
};

// The project's handle of its equation editor: made once, shown on every call, and on its
// end the page is dropped and the window destroyed.
class CEquationEditorWindow : public IDlgEquationEditor {
public:
  CEquationEditorWindow(CQMRProject *project, void *parent);
  ~CEquationEditorWindow() override;
  void Show() override;
  CDlgEquationEditor *GetDialog() const { return m_pDialog; }

private:
  CDlgEquationEditor *m_pDialog;
};
