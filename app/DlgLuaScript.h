#pragma once
// The modal editor of the project's global script: "global\LuaScript.lua" or
// "global\JScript.js", edited in a Scintilla control, handed to the running engine
// ("Compile"), a command line run in the engine ("Execute"), and saved on "Accept".
#include "platform/String.h"

#include <wx/dialog.h>

class wxButton;
class wxKeyEvent;
class wxSizeEvent;
class wxStaticBitmap;
class wxStyledTextCtrl;
class wxTextCtrl;

class CDlgLuaScript : public wxDialog {
public:
  enum {
    ID_COMPILE = 1072,
    ID_EXECUTE = 1075,
    ID_ACCEPT = 1076,
    ID_COMMAND = 1032,
    ID_PICTURE = 1104,
  };

  explicit CDlgLuaScript(wxWindow *parent);

  // "lua" or "javascript"; set before ShowModal.
  void SetLanguage(const CString &language) { m_strLanguage = language; }
  const CString &GetLanguage() const { return m_strLanguage; }

  // Sets the editor up for the language and loads its file; an unknown language shows
  // "Unknown script language type." and gives false. ShowModal calls it first.
  bool Prepare();
  int ShowModal() override;

  // The script file of the language in the active project; empty for another language.
  CString ScriptFilePath() const;
  // Reads the file into the editor line by line; false, the editor left empty, when it cannot
  // be read.
  bool LoadScriptFile(const CString &path);

  void Compile();
  void Execute();
  // Writes the editor text with CR LF line ends and ends the dialog with OK; a file that cannot
  // be written shows "error : Could not write %s" and keeps the dialog open.
  void Accept();

  wxStyledTextCtrl *GetEditor() const { return m_pEditor; }
  wxTextCtrl *GetCommandEdit() const { return m_pCommand; }
  wxButton *GetExecuteButton() const { return m_pExecute; }

private:
  void OnSize(wxSizeEvent &event);
  void OnCharHook(wxKeyEvent &event);
  void LayOut(int width, int height);

  wxStyledTextCtrl *m_pEditor;
  wxStaticBitmap *m_pPicture;
  wxButton *m_pCompile;
  wxButton *m_pExecute;
  wxButton *m_pAccept;
  wxTextCtrl *m_pCommand;
  CString m_strLanguage;
  CString m_strCommand;
};
