#include "app/DlgLuaScript.h"

#include "app/ScriptEditorSetup.h"
#include "platform/WxText.h"

#include "platform/File.h"
#include "platform/Ui.h"
#include "sdk/quillmar/QmrApi.h"

#include <wx/button.h>
#include <wx/gdicmn.h>
#include <wx/statbmp.h>
#include <wx/stc/stc.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <fstream>
#include <string>

namespace {

// Language and the script file inside the project folder.
struct ScriptFileRow {
  const char16_t *language;
  const char16_t *file;
};
constexpr ScriptFileRow kScriptFiles[] = {
    {u"lua", u"\\global\\LuaScript.lua"},
    {u"javascript", u"\\global\\JScript.js"},
};

constexpr int kDialogWidthUnits = 557;
constexpr int kDialogHeightUnits = 332;
constexpr int kEditorTop = 50;
// The bottom rows of buttons and the command line are this far apart.
constexpr int kRowHeight = 30;

std::string Utf8Lines(const std::string &text) {
  std::string lines;
  lines.reserve(text.size() + text.size() / 32);
  for (char c : text) {
    if (c == '\n')
      lines += '\r';
    lines += c;
  }
  return lines;
}

} // namespace

CDlgLuaScript::CDlgLuaScript(wxWindow *parent)
    : wxDialog(parent, 365, "Global script editor", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
  m_pEditor = new wxStyledTextCtrl(this, wxID_ANY);
  m_pCompile = new wxButton(this, ID_COMPILE, "Compile");
  m_pExecute = new wxButton(this, ID_EXECUTE, "Execute");
  m_pAccept = new wxButton(this, ID_ACCEPT, "Accept");
  m_pCommand = new wxTextCtrl(this, ID_COMMAND);
  m_pPicture = new wxStaticBitmap(this, ID_PICTURE, wxBitmap(40, 40));
  // This toolkit's buttons are taller than the 30-pixel rows they sit in at the bottom: each
  // keeps its width and is made to fit its row.
  for (wxButton *button : {m_pCompile, m_pExecute, m_pAccept})
    button->SetSize(button->GetBestSize().x, std::min(button->GetBestSize().y, kRowHeight - 2));
  SetClientSize(ConvertDialogToPixels(wxSize(kDialogWidthUnits, kDialogHeightUnits)));
  // In this toolkit's dialog units the template is taller than the work area of a 768-pixel
  // screen: the dialog keeps to the work area, so that its bottom row stays on the screen.
  const wxSize area = wxGetClientDisplayRect().GetSize();
  const wxSize frame = GetSize() - GetClientSize();
  const wxSize client = GetClientSize();
  SetClientSize(std::min(client.x, area.x - frame.x), std::min(client.y, area.y - frame.y));

  m_pCompile->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { Compile(); });
  m_pExecute->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { Execute(); });
  m_pAccept->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { Accept(); });
  Bind(wxEVT_SIZE, &CDlgLuaScript::OnSize, this);
  Bind(wxEVT_CHAR_HOOK, &CDlgLuaScript::OnCharHook, this);
}

bool CDlgLuaScript::Prepare() {
  if (!SetUpScriptEditor(m_pEditor, m_strLanguage)) {
    qm::MessageBox(u"Unknown script language type.");
    return false;
  }
  m_pPicture->SetBitmap(ScriptLanguageBitmap(m_strLanguage));
  const wxSize client = GetClientSize();
  LayOut(client.x, client.y);
  const CString path = ScriptFilePath();
  if (qm::FileExists(path))
    LoadScriptFile(path);
  return true;
}

int CDlgLuaScript::ShowModal() {
  if (!Prepare())
    return wxID_CANCEL;
  return wxDialog::ShowModal();
}

CString CDlgLuaScript::ScriptFilePath() const {
  for (const ScriptFileRow &row : kScriptFiles) {
    if (m_strLanguage != row.language)
      continue;
    CString folder(qmrGetProjectPath());
    while (!folder.IsEmpty() && (folder.Right(1) == u"\\" || folder.Right(1) == u"/"))
      folder = folder.Left(folder.GetLength() - 1);
    return folder + row.file;
  }
  return CString();
}

bool CDlgLuaScript::LoadScriptFile(const CString &path) {
  std::ifstream in(qm::NativePath(path), std::ios::binary);
  if (!in)
    return false;
  std::string text;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    text += line;
    text += '\n';
  }
  m_pEditor->SetText(wxString::FromUTF8(text));
  return true;
}

void CDlgLuaScript::Compile() {
  const CString text = GetScriptEditorText(m_pEditor);
  if (m_strLanguage == u"javascript")
    qmrRegisterJavaScript(text);
  else if (m_strLanguage == u"lua")
    qmrRegisterLuaScript(text);
}

void CDlgLuaScript::Execute() {
  m_strCommand = FromWx(m_pCommand->GetValue());
  CString result;
  if (m_strLanguage == u"javascript")
    result = qmrExecuteJavaScript(m_strCommand);
  else if (m_strLanguage == u"lua")
    result = qmrExecuteLuaScript(m_strCommand);
  m_pCommand->ChangeValue(ToWx(result));
}

void CDlgLuaScript::Accept() {
  const CString path = ScriptFilePath();
  std::string text = m_pEditor->GetText().utf8_string();
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  const std::string bytes = Utf8Lines(text);
  std::ofstream out(qm::NativePath(path), std::ios::binary | std::ios::trunc);
  if (out)
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (out)
    out.close();
  if (path.IsEmpty() || !out) {
    CString message;
    message.Format(u"error : Could not write %s", static_cast<const char16_t *>(path));
    qm::MessageBox(message);
    return;
  }
  if (IsModal()) {
    EndModal(wxID_OK);
  } else {
    SetReturnCode(wxID_OK);
    Hide();
  }
}

void CDlgLuaScript::OnSize(wxSizeEvent &event) {
  event.Skip();
  const wxSize client = GetClientSize();
  LayOut(client.x, client.y);
}

// Editor over the full width from y 50 to the buttons, never of negative height; the buttons
// keep their sizes at the bottom right, the command line beside them, the picture top right.
void CDlgLuaScript::LayOut(int width, int height) {
  const int bottom = std::max(height - 75, kEditorTop);
  m_pEditor->SetSize(0, kEditorTop, std::max(width, 0), bottom - kEditorTop);
  m_pCompile->Move(width - 200, height - 60);
  m_pAccept->Move(width - 100, height - 60);
  m_pExecute->Move(width - 200, height - 30);
  m_pCommand->SetSize(10, height - 30, std::max(width - 230, 0), 23);
  m_pCommand->Show();
  m_pPicture->SetSize(width - 40, 0, 40, 40);
  Refresh();
  Update();
}

// Escape never closes the dialog; Enter in the command line runs it.
void CDlgLuaScript::OnCharHook(wxKeyEvent &event) {
  const int key = event.GetKeyCode();
  if (key == WXK_ESCAPE)
    return;
  if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && FindFocus() == m_pCommand) {
    Execute();
    return;
  }
  event.Skip();
}
