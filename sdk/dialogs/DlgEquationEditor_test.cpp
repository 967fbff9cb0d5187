// The equation editor through the C API on the fixture project with a worker: the template,
// a calculation of the cosine example that logs its values and opens one plot and one table
// window, the tasks it freezes, Save and Load, and its end with the project file.
#include "sdk/dialogs/DlgEquationEditor.h"

#include "platform/Utf.h"
#include "sdk/dialogs/DialogWindowFactory.h"
#include "sdk/dialogs/DlgDBTrend.h"
#include "sdk/dialogs/DlgMathTable.h"
#include "sdk/dialogs/DlgPlot.h"
#include "sdk/project/DataPageHandler.h"
#include "sdk/project/QMRProject.h"
#include "sdk/project/QmrApiFrame.h"
#include "sdk/quillmar/QmrApi.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/varix/VarixWindows.h"
#include "tests/support/ProjectFixture.h"
#include "tests/support/WindowTestSupport.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/hyperlink.h>
#include <wx/statbmp.h>
#include <wx/stc/stc.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using qm::test::PumpUntil;

template <typename T> std::size_t OpenCount() {
  return std::count_if(wxTopLevelWindows.begin(), wxTopLevelWindows.end(), [](wxWindow *window) {
    return dynamic_cast<T *>(window) != nullptr && !window->IsBeingDeleted();
  });
}

std::mutex g_messagesMutex;
std::vector<std::string> g_messages;

void RecordMessage(const char16_t *message, const char16_t *) {
  std::lock_guard lock(g_messagesMutex);
  g_messages.push_back(qm::ToUtf8(CString(message)));
}

struct EditorFixture {
  CDialogWindowFactory factory;
  IViewWindowFactory *previous = SetViewWindowFactory(&factory);
  CVarixDialogWindows varix;
  IVarixWindows *previousVarix = SetVarixWindows(&varix);
  qm::test::ProjectFixture fixture;
  std::unique_ptr<CQMRProject> project;

  // host: the window the host hands the project.
  explicit EditorFixture(void *host = nullptr)
      : project(std::make_unique<CQMRProject>(host, true)) {
    SetActiveProject(project.get());
    EXPECT_TRUE(project->LoadProject(CString(qm::Utf8ToUtf16(fixture.File().string()))));
    std::lock_guard lock(g_messagesMutex);
    g_messages.clear();
  }
  ~EditorFixture() {
    qmrSetCallBackDebugMessage(nullptr);
    project->CloseActiveProject();
    SetActiveProject(nullptr);
    project.reset();
    qm::test::PumpPending();
    SetVarixWindows(previousVarix);
    SetViewWindowFactory(previous);
  }
  CDlgEquationEditor *Show() {
    qmrShowEquationEditor();
    auto *window = static_cast<CEquationEditorWindow *>(project->ShowEquationEditor());
    return window != nullptr ? window->GetDialog() : nullptr;
  }
  bool HasPage() const {
    return project->GetExternalPageHandler().GetPageClass(u"EquationPage") != nullptr;
  }
};

std::vector<std::string> Messages() {
  std::lock_guard lock(g_messagesMutex);
  return g_messages;
}

TEST(DlgEquationEditorTest, ANewEditorShowsTheTemplateOnItsPage) {
  EditorFixture f;
  CDlgEquationEditor *editor = f.Show();
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->IsShown());
  EXPECT_EQ(editor->GetTitle(), "Equation Editor");
  const std::string text = editor->GetEditor()->GetText().utf8_string();
  EXPECT_EQ(text, "function MathEquation()\n"
                  "\t--TODO Add your lua script code here\n"
                  " \tlocal varix_x = varix.new(\"{0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, "
                  "1.0}\")\n"
                  " \tlocal varix_y = varix.Cos(varix_x)\n"
                  "\n"
                  " \tvarix.DebugString(varix_y)\n"
                  " \tvarix.Plot(varix_x, varix_y)\n"
                  " \tvarix.Table(varix_y)\n"
                  " end");
  EXPECT_EQ(editor->GetEditor()->GetLexer(), wxSTC_LEX_LUA);
  EXPECT_TRUE(f.HasPage());
  EXPECT_TRUE(
      f.project->GetExternalPageHandler().GetPageClass(u"EquationPage")->GetExternalSvgflag());
  // The picture beside the caption.
  auto *picture =
      dynamic_cast<wxStaticBitmap *>(editor->FindWindow(CDlgEquationEditor::kIdPicture));
  ASSERT_NE(picture, nullptr);
  EXPECT_TRUE(picture->GetBitmap().IsOk());
  EXPECT_EQ(picture->GetPosition(), editor->ConvertDialogToPixels(wxPoint(13, 7)));
  // No help address is configured: the link is off.
  EXPECT_FALSE(editor->GetHelpLink()->IsEnabled());

  // A second show brings the same window with its text.
  editor->SetEquationText(u"  function MathEquation() end \n");
  EXPECT_EQ(editor->GetEditor()->GetText(), "function MathEquation() end");
  EXPECT_EQ(f.Show(), editor);
  EXPECT_EQ(editor->GetEditor()->GetText(), "function MathEquation() end");
}

// Escape in the script hides the window as its close box does: the window has no Cancel
// button for the dialog's own Escape handling to press.
TEST(DlgEquationEditorTest, EscapeInTheScriptHidesTheWindowAsItsCloseBox) {
  EditorFixture f;
  CDlgEquationEditor *editor = f.Show();
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(qm::test::WaitForClientSize(editor, editor->GetClientSize()));
  wxStyledTextCtrl *script = editor->GetEditor();
  qm::test::MoveMouseTo(script, wxPoint(20, 20));
  script->SetFocus();
  ASSERT_TRUE(qm::test::PumpUntil([&] { return wxWindow::FindFocus() == script; }));
  const wxString text = script->GetText();
  qm::test::PressKey(WXK_ESCAPE);
  EXPECT_TRUE(qm::test::PumpUntil([&] { return !editor->IsShown(); }));
  EXPECT_EQ(script->GetText(), text) << "Escape changed the script";
  EXPECT_EQ(f.Show(), editor) << "the hidden window comes back";
}

TEST(DlgEquationEditorTest, TheHelpLinkLeadsToTheConfiguredAddress) {
  EditorFixture f;
  ASSERT_TRUE(qmrSetConfiguration(u"EquationHelpURL", u"https://help.example/varix"));
  CDlgEquationEditor *editor = f.Show();
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->GetHelpLink()->IsEnabled());
  EXPECT_EQ(editor->GetHelpLink()->GetURL(), "https://help.example/varix");
  EXPECT_EQ(editor->GetHelpLink()->GetLabel(), "Online help");
}

TEST(DlgEquationEditorTest, CalculationLogsTheCosinesAndOpensOnePlotAndOneTable) {
  EditorFixture f;
  qmrSetCallBackDebugMessage(&RecordMessage);
  CDlgEquationEditor *editor = f.Show();
  ASSERT_NE(editor, nullptr);
  wxCommandEvent click(wxEVT_BUTTON, CDlgEquationEditor::kIdCalculation);
  editor->FindWindow(CDlgEquationEditor::kIdCalculation)->ProcessWindowEvent(click);
  ASSERT_TRUE(
      PumpUntil([] { return OpenCount<CDlgPlot>() == 1 && OpenCount<CDlgMathTable>() == 1; }));
  EXPECT_EQ(f.project->GetPlotThreadCount(), 1u);
  const std::vector<std::string> messages = Messages();
  EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [](const std::string &m) {
    return m.find("0.995004") != std::string::npos && m.find("0.540302") != std::string::npos;
  })) << (messages.empty() ? "" : messages.front());

  // Closing the project file leaves no editor, no page and no plot or table window.
  qmrCloseProjectFile();
  EXPECT_FALSE(f.HasPage());
  ASSERT_TRUE(PumpUntil([] {
    return OpenCount<CDlgEquationEditor>() == 0 && OpenCount<CDlgPlot>() == 0 &&
           OpenCount<CDlgMathTable>() == 0;
  }));
}

// Stepping or running tasks are frozen for the calculation and go on afterwards; the task mode
// is what it was.
TEST(DlgEquationEditorTest, CalculationLeavesTheTaskModeAsItWas) {
  struct Case {
    int before, after;
  };
  for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, 3}}) {
    EditorFixture f;
    CDlgEquationEditor *editor = f.Show();
    ASSERT_NE(editor, nullptr);
    editor->SetEquationText(u"function MathEquation() end");
    // Freezing is reached from running; stepping is given more steps than the test lasts.
    if (c.before == 1)
      qmrSetTaskOperationMode(3, 24, true);
    qmrSetTaskOperationMode(c.before, 1000000000, true);
    ASSERT_EQ(qmrGetTaskOperationMode(), c.before);
    editor->OnCalculation();
    EXPECT_EQ(qmrGetTaskOperationMode(), c.after) << c.before;
    qmrSetTaskOperationMode(0, 24, true);
  }
}

TEST(DlgEquationEditorTest, SaveThenLoadGivesTheTextWithALineFeedAfterEachLine) {
  EditorFixture f;
  CDlgEquationEditor *editor = f.Show();
  ASSERT_NE(editor, nullptr);
  const std::string path = (f.fixture.Folder() / "equation.lua").string();
  editor->GetEditor()->SetText(wxString::FromUTF8("function MathEquation()\r\n  -- 한글\r\nend"));
  ASSERT_TRUE(editor->SaveFile(wxString::FromUTF8(path)));
  EXPECT_EQ(qm::test::ReadBytes(path), "function MathEquation()\n  -- 한글\nend");
  editor->GetEditor()->SetText("other");
  ASSERT_TRUE(editor->LoadFile(wxString::FromUTF8(path)));
  EXPECT_EQ(editor->GetEditor()->GetText().utf8_string(),
            "function MathEquation()\n  -- 한글\nend\n");
  // A file that cannot be read changes nothing.
  EXPECT_FALSE(editor->LoadFile(wxString::FromUTF8(path + ".missing")));
  EXPECT_EQ(editor->GetEditor()->GetText().utf8_string(),
            "function MathEquation()\n  -- 한글\nend\n");
}

// The editor, the plot and table windows and the pop-up trends take the host's window as
// parent while it is a live window of the program; any other pointer is never used.
TEST(DlgEquationEditorTest, TheHostsLiveWindowParentsTheEditorPlotTableAndTrend) {
  auto *host = new wxFrame(nullptr, wxID_ANY, "host");
  int notAWindow = 0;
  struct Case {
    void *given;
    wxWindow *parent;
  } cases[] = {{host, host}, {&notAWindow, nullptr}};
  for (const Case &c : cases) {
    EditorFixture f(c.given);
    CDlgEquationEditor *editor = f.Show();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetParent(), c.parent);
    editor->OnCalculation();
    ASSERT_TRUE(
        PumpUntil([] { return OpenCount<CDlgPlot>() == 1 && OpenCount<CDlgMathTable>() == 1; }));
    for (wxWindow *window : wxTopLevelWindows) {
      if (dynamic_cast<CDlgPlot *>(window) != nullptr ||
          dynamic_cast<CDlgMathTable *>(window) != nullptr) {
        EXPECT_EQ(window->GetParent(), c.parent) << window->GetLabel();
      }
    }
    QmrWindow trend = qmrCreatePopupTrend(0, u"", 20, 20, 300, 200);
    ASSERT_NE(trend, nullptr);
    EXPECT_EQ(
        static_cast<CDBTrendWindow *>(static_cast<IDlgDBTrend *>(trend))->GetDialog()->GetParent(),
        c.parent);
  }
  host->Destroy();
  qm::test::PumpPending();
}

} // namespace
