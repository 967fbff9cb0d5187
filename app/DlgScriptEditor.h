#pragma once
// The modeless editor of one node event's script: the node's function (or a template) in a
// Scintilla control, checked against the event's name, stored in the node's script ("Compile",
// "Accept") and run once ("Execute"); the engine's messages go to its output pane. The frame
// keeps the open editors and closes one when it reports itself closed (0x8134) or its node is
// deleted.
#include "platform/String.h"

#include <wx/dialog.h>

#include <mutex>

class CSvgHandler;
class CSvgNodeBase;
class CX3DHandler;
class CX3DNodeBase;
class wxButton;
class wxSizeEvent;
class wxStaticBitmap;
class wxStaticText;
class wxStyledTextCtrl;
class wxTextCtrl;

class CDlgScriptEditor : public wxDialog {
public:
  enum {
    ID_ACCEPT = 1,
    ID_EXECUTE = 2,
    ID_OBJECT_ID = 1021,
    ID_EVENT = 1022,
    ID_COMPILE = 1023,
    ID_OUTPUT = 1024,
    ID_OUTPUT_LABEL = 1025,
    ID_PICTURE = 1104,
  };

  // node is an SVG node, or an X3D node when is3D; mode is "<Add>...", "<Edit Code>...",
  // "<Show Script>" or "<New>"; language "text/lua" or "text/javascript". The parent receives
  // the select (0x8130, 0x813E) and closed (0x8134) notifications as thread events.
  CDlgScriptEditor(wxWindow *parent, void *node, bool is3D, const CString &event, const CString &id,
                   const CString &mode, const CString &language);
  ~CDlgScriptEditor() override;

  void *GetNode() const;
  bool Is3D() const { return m_nKind == 1; }
  const CString &GetEventName() const { return m_strEvent; }
  const CString &GetNodeId() const { return m_strId; }
  const CString &GetMode() const { return m_strMode; }
  const CString &GetLanguage() const { return m_strLanguage; }
  // The text last read from the editor, or the initial text.
  const CString &GetScriptText() const { return m_strScript; }
  bool IsReadOnly() const { return m_bReadOnly; }
  wxStyledTextCtrl *GetEditor() const { return m_pEditor; }
  wxTextCtrl *GetOutput() const { return m_pOutput; }
  // Forgets the node: the editor no longer names it.
  void Unbind();

  void Accept();
  void Compile();
  void Execute();

  // The name after the first token "function" of the text, tokens split at the name
  // separators and trimmed; empty when there is none.
  static CString GetDeclaredFunctionName(const CString &text);
  // Receives the page handlers' messages on any thread and hands a copy of each to the
  // current editor's user-interface thread.
  static void OnScriptMessage(const char16_t *text);
  // The editor that receives engine messages, or null.
  static CDlgScriptEditor *GetCurrentEditor();

private:
  CString InitialText();
  void LayOut(int width, int height);
  void OnSize(wxSizeEvent &event);
  void StopScripts(int taskMode);
  void SetCurrentEditor();
  // Clears the node's page handler's message callback (0: the SVG handler, 1: the X3D one).
  void ClearMessageCallBack();
  void AppendOutput(const CString &text);
  void PostSelect();
  void PostClosed();
  CSvgHandler *SvgHandler() const;
  CX3DHandler *X3DHandler() const;

  wxStyledTextCtrl *m_pEditor;
  bool m_bReadOnly = false;
  CSvgNodeBase *m_pNode = nullptr;
  CString m_strScript;
  CString m_strMode;
  CString m_strLanguage;
  int m_nKind;
  CX3DNodeBase *m_p3DNode = nullptr;
  CString m_strId;
  CString m_strEvent;
  bool m_bClosed = false;
  wxTextCtrl *m_pObjectId;
  wxTextCtrl *m_pEventEdit;
  wxTextCtrl *m_pOutput;
  wxStaticText *m_pOutputLabel;
  wxStaticBitmap *m_pPicture;
  wxButton *m_pAccept;
  wxButton *m_pCompile;
  wxButton *m_pExecute;

  static std::mutex s_currentLock;
  static CDlgScriptEditor *s_pCurrent;
};
