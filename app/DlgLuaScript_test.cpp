/*
 * Tests the script editor dialog on a copy of the fixture project, from loading and colouring to
 * saving, running commands and layout. The fixture starts the program, copies the project into the
 * program's folder and loads it there, so tests can rewrite or delete script files. Open prepares
 * and shows a dialog without a modal loop, which lets a test drive it step by step; only the last
 * test goes through the ribbon command and a real modal loop. Much of the control flow waits with
 * PumpUntil, because focus, key and size events arrive later than the call that causes them.
 */
#include "app/CommandIds.h"
#include "app/DlgLuaScript.h"
#include "tests/support/TreePaths.h"

#include "app/AppTestSupport.h"
#include "app/ScriptEditorSetup.h"
#include "platform/WxText.h"

#include "platform/Ui.h"
#include "sdk/quillmar/QmrApi.h"
#include "tests/support/ProjectFixture.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/stc/stc.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <fstream>

namespace qm::test {
namespace {

class GlobalScriptEditor : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(m_program.Start());
    m_project = m_program.Folder() / "project";
    // A copy for each test keeps the fixture files unchanged, which the comparison after Compile
    // also depends on.
    std::filesystem::copy(std::filesystem::path(QM_FIXTURES_DIR) / "project", m_project,
                          std::filesystem::copy_options::recursive);
    ASSERT_TRUE(qmrLoadProjectFile(FromUtf8((m_project / "Demo.qmrp").string())));
  }

  // A dialog for the language as the frame makes it, set up and shown without a modal loop.
  CDlgLuaScript *Open(const char16_t *language) {
    auto *dialog = new CDlgLuaScript(&m_program.Frame());
    dialog->SetLanguage(language);
    // ShowModal would call Prepare itself; as the dialog is shown without it, the language set-up
    // and the file load have to be asked for here.
    EXPECT_TRUE(dialog->Prepare());
    dialog->Show();
    EXPECT_TRUE(PumpUntil([&] { return dialog->IsShownOnScreen(); }));
    // Remembered for TearDown, since a dialog that Accept has only hidden still exists.
    m_dialogs.push_back(dialog);
    return dialog;
  }
  void TearDown() override {
    // wxWidgets deletes a destroyed top-level window later, from its event handling, so pending
    // events are run before the program goes away.
    for (CDlgLuaScript *dialog : m_dialogs)
      dialog->Destroy();
    PumpPending();
  }
  std::filesystem::path LuaFile() const { return m_project / "global" / "LuaScript.lua"; }
  // Binary mode keeps the bytes as given, line ends included. Call it before Open, which reads the
  // file.
  void WriteLuaFile(const std::string &bytes) {
    std::ofstream(LuaFile(), std::ios::binary) << bytes;
  }
  static std::string Text(CDlgLuaScript *dialog) {
    return dialog->GetEditor()->GetText().utf8_string();
  }
  // Types a command into the command line and presses Enter there.
  static void RunCommand(CDlgLuaScript *dialog, const char *command) {
    dialog->GetCommandEdit()->SetFocus();
    // Enter runs the command only while the command line has the focus; otherwise the dialog
    // passes the key on.
    ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == dialog->GetCommandEdit(); }));
    dialog->GetCommandEdit()->ChangeValue(command);
    PressKey(WXK_RETURN);
    // Execute replaces the command with its result, so changed text means it has run. A command
    // whose result equals its own text would never pass this wait.
    ASSERT_TRUE(PumpUntil([&] { return dialog->GetCommandEdit()->GetValue() != command; }));
  }

  StartedProgram m_program;
  std::filesystem::path m_project;
  std::vector<CDlgLuaScript *> m_dialogs;
};

// The position of the first occurrence of word in the editor's text.
int PositionOf(wxStyledTextCtrl *editor, const char *word) {
  // Gives -1 when the word is not there. In "local n = print(1)" the word "print" is found at 10
  // and "1" at 16.
  return editor->FindText(0, editor->GetLength(), word, wxSTC_FIND_MATCHCASE);
}

TEST_F(GlobalScriptEditor, ColoursEachLanguagesWordsWithTheSharedSetUp) {
  // Keyword and number are expected in styles 5 and 4 for both languages; only the second word's
  // style differs, 13 for Lua and 16 for JavaScript.
  const struct {
    const char16_t *language;
    const char *text;
    const char *keyword;
    const char *word;
    int wordStyle;
    int lexer;
  } cases[] = {
      {u"lua", "local n = print(1)\n", "local", "print", 13, wxSTC_LEX_LUA},
      {u"javascript", "var n = alert(1);\n", "var", "alert", 16, wxSTC_LEX_CPP},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    CDlgLuaScript *dialog = Open(c.language);
    wxStyledTextCtrl *editor = dialog->GetEditor();
    EXPECT_EQ(editor->GetLexer(), c.lexer);
    editor->SetText(c.text);
    // Styles the whole text now, from 0 to the end, so the style checks do not depend on the
    // editor having been painted.
    editor->Colourise(0, -1);
    EXPECT_EQ(editor->GetStyleAt(PositionOf(editor, c.keyword)), 5);
    EXPECT_EQ(editor->GetStyleAt(PositionOf(editor, c.word)), c.wordStyle);
    EXPECT_EQ(editor->GetStyleAt(PositionOf(editor, "1")), 4);
    EXPECT_TRUE(editor->StyleGetBold(5));
    EXPECT_FALSE(editor->StyleGetBold(c.wordStyle));
    EXPECT_EQ(editor->StyleGetFaceName(5), "Verdana");
    EXPECT_EQ(editor->StyleGetSize(wxSTC_STYLE_DEFAULT), 10);
    EXPECT_EQ(editor->StyleGetForeground(5), wxColour(34, 78, 160));
    EXPECT_EQ(editor->StyleGetForeground(c.wordStyle), wxColour(53, 113, 202));
    EXPECT_EQ(editor->StyleGetForeground(1), wxColour(0, 128, 128));
    EXPECT_EQ(editor->StyleGetForeground(4), wxColour(0, 0, 255));
    EXPECT_EQ(editor->StyleGetForeground(6), wxColour(128, 128, 0));
    EXPECT_EQ(editor->GetMarginWidth(1), 18);
    EXPECT_EQ(editor->GetMarkerSymbolDefined(1), wxSTC_MARK_ROUNDRECT);
    EXPECT_EQ(editor->GetMarkerSymbolDefined(2), wxSTC_MARK_ARROW);
    EXPECT_EQ(editor->GetMarkerSymbolDefined(3), wxSTC_MARK_ARROW);
  }
}

TEST_F(GlobalScriptEditor, LoadsLinesAndSavesThemWithCrLfKoreanIncluded) {
  // The last line has no line end on purpose: loading adds one after every line, so the editor's
  // text ends in a line feed.
  WriteLuaFile("-- 한글 주석\nfunction Twice(x)\n  return 2 * x\nend");
  CDlgLuaScript *dialog = Open(u"lua");
  EXPECT_EQ(Text(dialog), "-- 한글 주석\nfunction Twice(x)\n  return 2 * x\nend\n");
  // Adds a line ending in CR LF to text that has bare line feeds. Accept drops each CR and then
  // puts one before each line feed, so both kinds are saved as a single CR LF.
  dialog->GetEditor()->InsertText(dialog->GetEditor()->GetLength(),
                                  wxString::FromUTF8("-- 끝\r\n"));
  dialog->Accept();
  // Without a modal loop Accept sets the return code and hides the dialog; it does not call
  // EndModal.
  EXPECT_FALSE(dialog->IsShown());
  EXPECT_EQ(dialog->GetReturnCode(), wxID_OK);
  EXPECT_EQ(ReadBytes(LuaFile()),
            "-- 한글 주석\r\nfunction Twice(x)\r\n  return 2 * x\r\nend\r\n-- 끝\r\n");
}

TEST_F(GlobalScriptEditor, AMissingFileGivesAnEmptyEditorAndAcceptMakesIt) {
  // Only the file goes, not its folder. Prepare skips the load and still succeeds, and Accept's
  // output stream creates the file.
  std::filesystem::remove(m_project / "global" / "JScript.js");
  CDlgLuaScript *dialog = Open(u"javascript");
  EXPECT_EQ(Text(dialog), "");
  dialog->GetEditor()->SetText("var a = 1;\n");
  dialog->Accept();
  EXPECT_EQ(ReadBytes(m_project / "global" / "JScript.js"), "var a = 1;\r\n");
}

// An Accept that cannot write says so and keeps the dialog and its text.
TEST_F(GlobalScriptEditor, AnUnwritableFileIsReportedAndTheDialogStays) {
  std::filesystem::remove(LuaFile());
  // A directory in the file's place cannot be opened for writing, which makes Accept fail.
  std::filesystem::create_directory(LuaFile());
  CDlgLuaScript *dialog = Open(u"lua");
  dialog->GetEditor()->SetText("x = 1\n");
  ScriptedAnswerer answers;
  // Sets a known value, so the check below can tell that the failed Accept did not store OK.
  dialog->SetReturnCode(0);
  dialog->Accept();
  const auto messages = answers.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(ToUtf8(messages[0].text),
            "error : Could not write " + ToUtf8(dialog->ScriptFilePath()));
  EXPECT_TRUE(dialog->IsShown());
  EXPECT_NE(dialog->GetReturnCode(), wxID_OK);
  EXPECT_EQ(Text(dialog), "x = 1\n");
}

TEST_F(GlobalScriptEditor, AnUnknownLanguageIsRefusedBeforeTheDialogShows) {
  ScriptedAnswerer answers;
  CDlgLuaScript dialog(&m_program.Frame());
  dialog.SetLanguage(u"python");
  // Prepare fails before wxDialog::ShowModal is reached, so no modal loop starts and nothing has
  // to close the dialog.
  EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
  const auto messages = answers.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, u"Unknown script language type.");
}

TEST_F(GlobalScriptEditor, TheEditorNeverGetsANegativeHeight) {
  CDlgLuaScript *dialog = Open(u"lua");
  // The editor runs from y 50 to 75 above the bottom, but never to less than 50. Height 125 gives
  // 50 - 50 = 0, 126 gives 51 - 50 = 1 and 300 gives 225 - 50 = 175; at 100 the limit holds it at
  // 0.
  for (const auto &[height, editorHeight] :
       {std::pair{100, 0}, std::pair{125, 0}, std::pair{126, 1}, std::pair{300, 175}}) {
    dialog->SetClientSize(500, height);
    // The size event that lays the dialog out may come after the new size is read back: the
    // command line at its place shows the layout done.
    EXPECT_TRUE(PumpUntil([&] {
      return dialog->GetCommandEdit()->GetPosition() == wxPoint(10, height - 30);
    })) << height;
    EXPECT_EQ(dialog->GetClientSize().y, height);
    EXPECT_EQ(dialog->GetEditor()->GetSize().y, editorHeight) << height;
    EXPECT_EQ(dialog->GetEditor()->GetPosition().y, 50);
  }
}

// Compile hands the edited text to the engine; Enter in the command line runs it once, Escape
// closes nothing.
TEST_F(GlobalScriptEditor, TheDialogKeepsToTheScreenWithItsBottomRowInside) {
  CDlgLuaScript *dialog = Open(u"javascript");
  const wxRect area = wxGetClientDisplayRect();
  EXPECT_TRUE(area.Contains(dialog->GetScreenRect())) << dialog->GetScreenRect().height;
  const wxRect client(dialog->GetClientSize());
  for (wxWindow *control : {static_cast<wxWindow *>(dialog->GetExecuteButton()),
                            static_cast<wxWindow *>(dialog->GetCommandEdit())})
    EXPECT_TRUE(client.Contains(control->GetRect()))
        << control->GetRect().y << "+" << control->GetRect().height << " in " << client.height;
}

TEST_F(GlobalScriptEditor, EnterRunsTheCommandOnceAndEscapeKeepsTheDialog) {
  CDlgLuaScript *dialog = Open(u"lua");
  // The script counts its own calls, so a later look at the counter shows how often Enter ran the
  // function.
  dialog->GetEditor()->SetText("calls = 0\nfunction Twice(x)\n  calls = calls + 1\n  return 2 * x\n"
                               "end\n");
  // Twice exists only in the editor until this registers the text with the engine; the command
  // below needs it there.
  dialog->Compile();
  RunCommand(dialog, "Twice(4)");
  EXPECT_EQ(dialog->GetCommandEdit()->GetValue(), "8");
  // Moves the focus off the command line, so that Escape is tried from the editor. The second
  // command then works only if the dialog is still open.
  dialog->GetEditor()->SetFocus();
  PressKey(WXK_ESCAPE);
  RunCommand(dialog, "calls");
  // The counter is 1 after one Enter on Twice(4); reading it does not raise it.
  EXPECT_EQ(dialog->GetCommandEdit()->GetValue(), "1");
  EXPECT_TRUE(dialog->IsShown());
  // Compile left the file as it was.
  EXPECT_EQ(ReadBytes(LuaFile()), ReadBytes(std::filesystem::path(QM_FIXTURES_DIR) / "project" /
                                            "global" / "LuaScript.lua"));
}

// The ribbon's command runs the real modal dialog; Accept saves and ends it.
TEST_F(GlobalScriptEditor, TheRibbonCommandEditsAndSavesTheJavaScriptFile) {
  ModalDialogsDriven driven;
  // Set as the last step of the callback. A failed ASSERT there leaves only the callback, so this
  // flag tells the test whether it ran to its end.
  bool drove = false;
  // Queued before the command is sent, because ProcessEvent below does not return until the modal
  // dialog ends; the callback runs inside the dialog's own event loop.
  wxTheApp->CallAfter([&] {
    // 365 is the window id the dialog's constructor passes to wxDialog.
    auto *dialog = dynamic_cast<CDlgLuaScript *>(wxWindow::FindWindowById(365));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return dialog->IsShownOnScreen(); }));
    EXPECT_EQ(dialog->GetLanguage(), u"javascript");
    EXPECT_EQ(Text(dialog), "function twice(x) {\n  return 2 * x;\n}\n");
    // No Compile comes first, so the answer 42 shows that the engine already knows the function
    // when the dialog opens.
    RunCommand(dialog, "twice(21)");
    EXPECT_EQ(dialog->GetCommandEdit()->GetValue(), "42");
    dialog->GetEditor()->SetText("var b = 2;\n");
    PressKey(WXK_ESCAPE);
    PumpPending();
    // Escape must leave the modal loop running; the Accept click below is what ends it, through
    // EndModal.
    EXPECT_TRUE(dialog->IsModal());
    wxCommandEvent click(wxEVT_BUTTON, CDlgLuaScript::ID_ACCEPT);
    dialog->FindWindow(CDlgLuaScript::ID_ACCEPT)->GetEventHandler()->ProcessEvent(click);
    drove = true;
  });
  wxCommandEvent command(wxEVT_MENU, ID_GLOBAL_JAVA_SCRIPT);
  m_program.Frame().GetEventHandler()->ProcessEvent(command);
  EXPECT_TRUE(drove);
  // The file holds the text set in the editor, with its line feed saved as CR LF.
  EXPECT_EQ(ReadBytes(m_project / "global" / "JScript.js"), "var b = 2;\r\n");
}

} // namespace
} // namespace qm::test
