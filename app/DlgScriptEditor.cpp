/*
 * Edits the script behind one event of a 2D or 3D node, and stores, compiles and runs it. The mode
 * given to the constructor picks the starting text. Accept and Compile stop running scripts, take
 * the declared function's name from the text and pass both to the node's handler, while Execute
 * runs a function by name. Script messages return through a static callback that finds the editor
 * in s_pCurrent, under a lock, and queues the line for the output box. Selection and closing go to
 * the parent as queued events, so a non-null parent is needed.
 */
#include "app/DlgScriptEditor.h"

#include "app/FrameNotifications.h"
#include "app/ParkedWork.h"
#include "app/ScreenFit.h"
#include "app/ScriptEditorSetup.h"
#include "platform/WxText.h"

#include "platform/Ui.h"
#include "sdk/quillmar/QmrApi.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeBase.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/x3d/X3DHandler.h"
#include "sdk/x3d/X3DNodeBase.h"

#include <wx/button.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/stc/stc.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <memory>

namespace {

// The event name becomes the function name, so an untouched template passes the name check in
// Compile.
constexpr const char16_t *kLuaTemplate =
    u"function %s()\n\t\n\t--TODO Add your lua script code here\n\t\nend";
constexpr const char16_t *kJavaScriptTemplate =
    u"function %s()\n{\t\n\t//TODO Add your javascript code here\n\t\n}";
constexpr const char16_t *kLuaUserFunction =
    u"function UserFunction()\n\t\n\t--TODO Add your user lua script code here\n\t\nend";
// Korean for "Differs from the prototype of the function entered", followed by the expected event
// name.
constexpr const char16_t *kPrototypeMessage = u"입력받은 함수의 원형과 다릅니다.- %s";
constexpr const char16_t *kNameSeparators = u" <>=+-;(),:*/^%#!&|{}[]\n";

constexpr const char16_t *kLua = u"text/lua";
constexpr const char16_t *kJavaScript = u"text/javascript";

constexpr int kDialogWidthUnits = 393;
constexpr int kDialogHeightUnits = 350;
constexpr int kEditorTop = 50;
// Task modes that stop the runtime before an edit is stored or run.
constexpr int kTaskEdit = 0;
constexpr int kTaskFreeze = 1;
constexpr int kStopStepCount = 24;

// The setting of the shared editor set-up for a script type text.
CString SetUpLanguage(const CString &language) {
  if (language == kJavaScript)
    return u"javascript";
  if (language == kLua)
    return u"lua";
  return CString();
}

} // namespace

// Guards s_pCurrent, which the script message callback reads while constructors, Compile and
// destructors change it.
std::mutex CDlgScriptEditor::s_currentLock;
CDlgScriptEditor *CDlgScriptEditor::s_pCurrent = nullptr;

CDlgScriptEditor::CDlgScriptEditor(wxWindow *parent, void *node, bool is3D, const CString &event,
                                   const CString &id, const CString &mode, const CString &language)
    : wxDialog(parent, 322, "Script Editor", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMINIMIZE_BOX | wxMAXIMIZE_BOX),
      m_strMode(mode), m_strLanguage(language), m_nKind(is3D ? 1 : 0), m_strId(id),
      m_strEvent(event) {
  // The node arrives untyped, so is3D must match its real class: the cast checks nothing. The
  // other pointer is left unset, and m_nKind tells later code which one to use.
  if (is3D)
    m_p3DNode = static_cast<CX3DNodeBase *>(node);
  else
    m_pNode = static_cast<CSvgNodeBase *>(node);
  SetCurrentEditor();

  new wxStaticText(this, wxID_ANY, "Object ID :", wxPoint(10, 16));
  m_pObjectId = new wxTextCtrl(this, ID_OBJECT_ID, ToWx(id), wxPoint(80, 12), wxSize(110, -1));
  new wxStaticText(this, wxID_ANY, "Event :", wxPoint(200, 16));
  m_pEventEdit = new wxTextCtrl(this, ID_EVENT, ToWx(event), wxPoint(250, 12), wxSize(110, -1));
  m_pObjectId->Disable();
  m_pEventEdit->Disable();
  m_pExecute = new wxButton(this, ID_EXECUTE, "Execute", wxPoint(370, 12));
  m_pEditor = new wxStyledTextCtrl(this, wxID_ANY);
  m_pCompile = new wxButton(this, ID_COMPILE, "Compile");
  m_pAccept = new wxButton(this, ID_ACCEPT, "Accept");
  m_pAccept->SetDefault();
  m_pOutputLabel = new wxStaticText(this, ID_OUTPUT_LABEL, "[ Output ]");
  m_pOutput = new wxTextCtrl(this, ID_OUTPUT, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                             wxTE_MULTILINE);
  m_pPicture = new wxStaticBitmap(this, ID_PICTURE, wxBitmap(40, 40));
  // Escape presses "Execute".
  SetEscapeId(ID_EXECUTE);

  const CString setUp = SetUpLanguage(language);
  // An unknown type is reported, but the dialog is still built.
  if (!SetUpScriptEditor(m_pEditor, setUp))
    qm::MessageBox(u"Unknown script language type.");
  m_pPicture->SetBitmap(ScriptLanguageBitmap(setUp));

  // InitialText may set m_bReadOnly, so it has to run before the read-only set-up below.
  m_strScript = InitialText();
  m_strScript.Trim();
  SetScriptEditorText(m_pEditor, m_strScript);
  SetClientSize(ConvertDialogToPixels(wxSize(kDialogWidthUnits, kDialogHeightUnits)));
  // Its output box is at its bottom: on a small screen it shrinks rather than leave the screen.
  qm::FitWithinScreen(*this);
  // Read again after the fitting, which may have made the window smaller than asked for.
  const wxSize client = GetClientSize();
  LayOut(client.x, client.y);
  if (m_bReadOnly) {
    m_pCompile->Disable();
    m_pAccept->SetLabel("Close");
    m_pOutput->Disable();
    // Comes after the text is loaded, because a read-only styled text control refuses changes from
    // code too.
    m_pEditor->SetReadOnly(true);
  }

  m_pAccept->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { Accept(); });
  m_pCompile->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { Compile(); });
  m_pExecute->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { Execute(); });
  Bind(wxEVT_SIZE, &CDlgScriptEditor::OnSize, this);
  // The event is not skipped, so closing the window just tells the parent; the window lives until
  // the parent destroys it.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent &) { PostClosed(); });
}

CDlgScriptEditor::~CDlgScriptEditor() {
  // Liveness is checked before the node is dereferenced, so a node that went before its editor is
  // not touched.
  if (m_pNode != nullptr && CSvgNodeBase::IsLiveNode(m_pNode))
    if (CSvgHandler *handler = m_pNode->GetSvgHandler())
      RunWhileWorkerParked([handler] { handler->SetScriptMessageCallBack(nullptr); });
  std::lock_guard<std::mutex> lock(s_currentLock);
  // A later editor may have taken the slot, and its registration must stay.
  if (s_pCurrent == this)
    s_pCurrent = nullptr;
}

void *CDlgScriptEditor::GetNode() const {
  return m_nKind == 1 ? static_cast<void *>(m_p3DNode) : static_cast<void *>(m_pNode);
}

// From here on both handler getters return null: Accept stores nothing and closes, Compile stops
// after clearing the output, and Execute returns at once.
void CDlgScriptEditor::Unbind() {
  m_pNode = nullptr;
  m_p3DNode = nullptr;
}

CSvgHandler *CDlgScriptEditor::SvgHandler() const {
  return m_pNode != nullptr ? m_pNode->GetSvgHandler() : nullptr;
}

CX3DHandler *CDlgScriptEditor::X3DHandler() const {
  return m_p3DNode != nullptr ? m_p3DNode->GetX3DHandler() : nullptr;
}

// The template of the language, the node's function, the symbol's function or the user
// function, as the mode asks.
CString CDlgScriptEditor::InitialText() {
  CString templ;
  if (m_strLanguage == kLua)
    templ.Format(kLuaTemplate, static_cast<const char16_t *>(m_strEvent));
  else if (m_strLanguage == kJavaScript)
    templ.Format(kJavaScriptTemplate, static_cast<const char16_t *>(m_strEvent));
  if (m_strMode.Left(5) == u"<Add>")
    return templ;
  if (m_strMode.Left(11) == u"<Edit Code>") {
    CString text;
    bool found = false;
    // The script is copied into text inside the parked call, so the handler's pointer is not used
    // once the worker runs again.
    RunWhileWorkerParked([&] {
      const char16_t *script = nullptr;
      if (m_nKind == 1 && X3DHandler() != nullptr)
        script = X3DHandler()->GetEventScript(m_p3DNode, m_strEvent);
      else if (m_nKind == 0 && SvgHandler() != nullptr)
        script = SvgHandler()->GetEventScript(m_pNode, m_strEvent);
      found = script != nullptr;
      if (found)
        text = script;
    });
    // A stored but empty script is shown as empty; the template stands in just when there is none.
    return found ? text : templ;
  }
  if (m_strMode == u"<Show Script>") {
    // Applies to a 2D use node whose first child is a symbol. The script shown is the symbol's,
    // not the node's own, which is why the editor becomes read-only.
    if (m_nKind != 0 || m_pNode == nullptr || m_pNode->Get_pg_type() != DEF_NODE_USE)
      return CString();
    CSvgNodeBase *symbol = qmrGetObjectFirstChild(m_pNode);
    if (symbol == nullptr || symbol->Get_pg_type() != DEF_NODE_SYMBOL)
      return CString();
    m_bReadOnly = true;
    CString text;
    RunWhileWorkerParked([&] {
      if (CSvgHandler *handler = SvgHandler())
        if (const char16_t *script = handler->GetEventScript(symbol, m_strEvent))
          text = script;
    });
    return text;
  }
  if (m_strMode == u"<New>") {
    // Lua gets a fixed function name here, while JavaScript gets the template with the event name.
    if (m_strLanguage == kLua)
      return kLuaUserFunction;
    return templ;
  }
  return CString();
}

// Returns the token after the first word "function": "function foo()" splits into "function" and
// "foo", giving "foo". The text is not parsed, so the word counts inside a comment too. Without it
// the result is empty.
CString CDlgScriptEditor::GetDeclaredFunctionName(const CString &text) {
  int pos = 0;
  bool afterFunction = false;
  for (CString token = text.Tokenize(kNameSeparators, pos); pos != -1;
       token = text.Tokenize(kNameSeparators, pos)) {
    // Tabs and carriage returns are not separators and can cling to a token, so "\tfunction" would
    // not match untrimmed.
    token.Trim();
    if (afterFunction)
      return token;
    afterFunction = token == u"function";
  }
  return CString();
}

// Does nothing when scripts are already off. No method here switches them on again.
void CDlgScriptEditor::StopScripts(int taskMode) {
  if (!qmrGetScriptOperationMode())
    return;
  qmrSetScriptOperationMode(0);
  qmrSetTaskOperationMode(taskMode, kStopStepCount, true);
}

void CDlgScriptEditor::SetCurrentEditor() {
  std::lock_guard<std::mutex> lock(s_currentLock);
  s_pCurrent = this;
}

CDlgScriptEditor *CDlgScriptEditor::GetCurrentEditor() {
  std::lock_guard<std::mutex> lock(s_currentLock);
  return s_pCurrent;
}

void CDlgScriptEditor::ClearMessageCallBack() {
  RunWhileWorkerParked([this] {
    if (m_nKind == 1) {
      if (CX3DHandler *handler = X3DHandler())
        handler->SetScriptMessageCallBack(nullptr);
    } else if (CSvgHandler *handler = SvgHandler()) {
      handler->SetScriptMessageCallBack(nullptr);
    }
  });
}

void CDlgScriptEditor::Accept() {
  StopScripts(kTaskEdit);
  // A symbol's script is only viewed, so the button selects the node and closes without storing.
  if (m_bReadOnly) {
    PostSelect();
    PostClosed();
    return;
  }
  m_strScript = GetScriptEditorText(m_pEditor);
  // An empty text is not stored: the dialog closes and the node's script stays as it was.
  if (!m_strScript.IsEmpty()) {
    const CString name = GetDeclaredFunctionName(m_strScript);
    if (m_nKind == 0 && SvgHandler() != nullptr) {
      // The callback is removed before storing, so messages from this store are not sent to an
      // editor about to close.
      ClearMessageCallBack();
      if (m_strLanguage == kLua) {
        qmrSetLuaScriptByNode(SvgHandler(), m_pNode, name, m_strScript);
        PostSelect();
      } else if (m_strLanguage == kJavaScript) {
        qmrSetJavaScriptByNode(SvgHandler(), m_pNode, name, m_strScript);
        PostSelect();
      }
    } else if (m_nKind == 1 && X3DHandler() != nullptr) {
      ClearMessageCallBack();
      // The 3D handler reports whether it took the script, and the node is selected only if it
      // did.
      bool stored = false;
      RunWhileWorkerParked([&] {
        stored = X3DHandler()->SetEventScript(m_p3DNode, name, m_strScript, m_strLanguage);
      });
      if (stored)
        PostSelect();
    }
  }
  PostClosed();
}

// Compiling means storing the script on the node with the message callback in place, so that
// messages raised by it land in the output box.
void CDlgScriptEditor::Compile() {
  StopScripts(kTaskFreeze);
  m_pOutput->Clear();
  m_strScript = GetScriptEditorText(m_pEditor);
  const bool bound = m_nKind == 1 ? X3DHandler() != nullptr : SvgHandler() != nullptr;
  if (!bound || m_strScript.IsEmpty())
    return;
  RunWhileWorkerParked([this] {
    if (m_nKind == 1)
      X3DHandler()->SetScriptMessageCallBack(&CDlgScriptEditor::OnScriptMessage);
    else
      SvgHandler()->SetScriptMessageCallBack(&CDlgScriptEditor::OnScriptMessage);
  });
  // Another editor may have registered since this one opened; without this its output box would
  // get the messages.
  SetCurrentEditor();
  const CString name = GetDeclaredFunctionName(m_strScript);
  // A script opened for the event "New" takes its event name from the function it declares, so the
  // check below passes.
  if (m_strEvent == u"New") {
    m_strEvent = name;
    m_pEventEdit->ChangeValue(ToWx(m_strEvent));
  }
  // For event "OnClick", a script declaring "OnMove" writes the message to the output and is not
  // stored.
  if (m_strEvent != name) {
    CString message;
    message.Format(kPrototypeMessage, static_cast<const char16_t *>(m_strEvent));
    OnScriptMessage(message);
    return;
  }
  if (m_strLanguage != kLua && m_strLanguage != kJavaScript)
    return;
  const bool lua = m_strLanguage == kLua;
  if (m_nKind == 0) {
    (lua ? qmrSetLuaScriptByNode : qmrSetJavaScriptByNode)(SvgHandler(), m_pNode, name,
                                                           m_strScript);
  } else {
    (lua ? qmrSet3DLuaScriptByNode : qmrSet3DJavaScriptByNode)(X3DHandler(), m_p3DNode, name,
                                                               m_strScript);
  }
  PostSelect();
}

void CDlgScriptEditor::Execute() {
  if (GetNode() == nullptr)
    return;
  StopScripts(kTaskEdit);
  const bool bound = m_nKind == 1 ? X3DHandler() != nullptr : SvgHandler() != nullptr;
  // m_strScript is the text last taken by the constructor, Compile or Accept. Edits made since
  // then are not seen here until Compile reads them.
  if (!bound || m_strScript.IsEmpty())
    return;
  const CString name = GetDeclaredFunctionName(m_strScript);
  if (m_strEvent == u"_New")
    m_strEvent = name;
  if (m_strEvent != name) {
    CString message;
    message.Format(kPrototypeMessage, static_cast<const char16_t *>(m_strEvent));
    qm::MessageBox(message);
    return;
  }
  // Runs the function by name from what the handler holds; the text itself is not passed.
  RunWhileWorkerParked([&] {
    if (m_nKind == 1)
      X3DHandler()->SetExecuteScript(m_p3DNode, name);
    else
      SvgHandler()->SetExecuteScript(m_pNode, name);
  });
}

void CDlgScriptEditor::OnScriptMessage(const char16_t *text) {
  CString line;
  line.Format(u"%s\n", text != nullptr ? text : u"");
  // Held until the call is queued, so a destructor cannot clear s_pCurrent between the test and
  // its use. CallAfter leaves the control work to the event loop, with its own copy of the line.
  std::lock_guard<std::mutex> lock(s_currentLock);
  if (s_pCurrent != nullptr)
    s_pCurrent->CallAfter([editor = s_pCurrent, line] { editor->AppendOutput(line); });
}

// The text goes after the output's last character, scrolled into view.
void CDlgScriptEditor::AppendOutput(const CString &text) {
  m_pOutput->SetFocus();
  // WriteText inserts at the caret, which the user may have moved into earlier output.
  m_pOutput->SetInsertionPointEnd();
  m_pOutput->ShowPosition(m_pOutput->GetLastPosition());
  m_pOutput->WriteText(ToWx(text));
}

void CDlgScriptEditor::PostSelect() {
  auto record = std::make_shared<FrameNotification>();
  if (m_nKind == 1) {
    record->messageId = WM_FRAME_SELECT_NODE_3D;
    record->node = m_p3DNode;
    record->page = m_p3DNode != nullptr ? m_p3DNode->GetX3DHandler() : nullptr;
  } else {
    record->messageId = WM_FRAME_SELECT_NODE;
    record->node = m_pNode;
    record->nodeSerial = m_pNode != nullptr ? m_pNode->GetSystemID() : 0;
  }
  auto *event = new wxThreadEvent(wxEVT_THREAD, record->messageId);
  // The event is handled after this method returns, so it shares ownership of the record.
  event->SetPayload(record);
  // wxQueueEvent takes over the event, so it must not be deleted here.
  wxQueueEvent(GetParent(), event);
}

// Sent once: the parent destroys the editor when it handles it.
void CDlgScriptEditor::PostClosed() {
  // Accept and the window's close button can both get here before the parent has handled the first
  // event.
  if (m_bClosed)
    return;
  m_bClosed = true;
  auto record = std::make_shared<FrameNotification>();
  record->messageId = WM_FRAME_SCRIPT_EDITOR_CLOSED;
  record->node = this;
  auto *event = new wxThreadEvent(wxEVT_THREAD, record->messageId);
  event->SetPayload(record);
  wxQueueEvent(GetParent(), event);
}

void CDlgScriptEditor::OnSize(wxSizeEvent &event) {
  // Lets the default size handling run as well.
  event.Skip();
  const wxSize client = GetClientSize();
  LayOut(client.x, client.y);
}

// The editor fills the width from y 50 down to 150 pixels above the bottom; buttons, label and
// output below it.
void CDlgScriptEditor::LayOut(int width, int height) {
  // A height of 500 gives bottom 350: the editor spans 50 to 350 and the output 410 to 490. At 120
  // the limit holds bottom at 50, and the editor's height is 0 rather than negative.
  const int bottom = std::max(height - 150, kEditorTop);
  m_pEditor->SetSize(0, kEditorTop, std::max(width, 0), bottom - kEditorTop);
  m_pCompile->Move(width - 200, bottom + 10);
  m_pAccept->Move(width - 100, bottom + 10);
  m_pOutputLabel->Move(15, bottom + 35);
  m_pOutput->SetSize(15, bottom + 60, std::max(width - 30, 0), 80);
  // Keeps the 40 pixel picture in the top right corner, above the editor.
  m_pPicture->SetSize(width - 40, 0, 40, 40);
}
