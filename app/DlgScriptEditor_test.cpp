/*
 * Drives the script editor dialog against a running engine and checks both what the user sees and
 * what the page ends up holding. Most tests write a small page of scripted nodes to disk, load it
 * and open editors on a plain parent window that records the notifications they post and destroys
 * an editor reporting itself closed. The last test goes through the real frame and follows one
 * function from edit to compile, save and run. Notifications and engine messages arrive through
 * the event loop, so their effects are awaited with PumpUntil, while page data is read or written
 * directly only with the worker parked.
 */
#include "app/DlgScriptEditor.h"

#include "app/ExplorerFixture.h"
#include "app/FrameNotifications.h"
#include "platform/WxText.h"

#include "platform/Ui.h"
#include "sdk/quillmar/QmrApi.h"
#include "sdk/svg/SvgHandler.h"
#include "sdk/svg/SvgNodeBase.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/stc/stc.h>
#include <wx/textctrl.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace qm::test {
namespace {

// The int variable's value as the page's scripts see it, read once the worker has served
// every request before.
int IntVariable(CSvgHandler *page, const char16_t *name) {
  // The C layout of the descriptor, as a task module holds it.
  QmrVariableStruct var{};
  // var starts zeroed, so a name for which the call supplies no storage leaves pValue null and the
  // result is -1. A variable that really holds -1 looks the same.
  qmrGetVariablePointer(page, name, reinterpret_cast<VariableStruct *>(&var));
  int32_t value = -1;
  if (var.pValue != nullptr)
    std::memcpy(&value, var.pValue, sizeof value);
  return value;
}

// Writes the int variable while the worker is parked.
void SetIntVariable(CSvgHandler *page, const char16_t *name, int32_t value) {
  // A failed ASSERT leaves only this helper, not the test that called it, which is why the caller
  // reads the value back before relying on it.
  QmrVariableStruct var{};
  qmrGetVariablePointer(page, name, reinterpret_cast<VariableStruct *>(&var));
  ASSERT_NE(var.pValue, nullptr);
  struct Write {
    void *to;
    int32_t value;
  } write{var.pValue, value};
  // The call takes a plain function pointer, so the lambda can't capture; the target address and
  // the value travel in the Write record instead. That record is on this stack frame and must stay
  // alive until the callback has run.
  qmrRunWhileWorkerParked(
      [](void *context) {
        auto *w = static_cast<Write *>(context);
        std::memcpy(w->to, &w->value, sizeof w->value);
      },
      &write);
}

// Only some characters separate tokens. A tab does not, so "function\tTick() end" begins with the
// token "function\tTick", which is not "function", and gives an empty name. Trimming does remove a
// tab at the edge of a token, so "Tab\t" before the parenthesis gives "Tab". Tokens ahead of the
// keyword, such as "local", are skipped, and later functions are ignored.
TEST(DeclaredFunctionName, IsTheTokenAfterTheFirstFunction) {
  const struct {
    const char16_t *text;
    const char *name;
  } cases[] = {
      {u"function OnClick()\n  x = 1\nend", "OnClick"},
      {u"local function Tick() end", "Tick"},
      {u"function\tTick() end", ""},
      {u"function First() end\nfunction Second() end", "First"},
      {u"x = 1 -- no functions", ""},
      {u"function", ""},
      {u"  function   Spaced  (a, b)", "Spaced"},
      {u"function Tab\t()", "Tab"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(ToUtf8(CDlgScriptEditor::GetDeclaredFunctionName(c.text)), c.name) << ToUtf8(c.text);
}

// Each node covers one source of script text: lamp has its own _onclick, knob has no script at
// all, and U1 is a placed Pump whose _onclick is written in the symbol, not in the use element.
constexpr const char *kPage = R"(<?xml version="1.0" encoding="UTF-8"?>
<svg id="page" width="600" height="400">
	<defs>
		<symbol id="Pump" type="node" width="20" height="20">
			<rect id="body" x="0" y="0" width="20" height="20"></rect>
			<script type="text/lua"><![CDATA[
function _onclick()
  pumped = 1
end
]]></script>
		</symbol>
	</defs>
	<pg-attribute type="int" variable="clicked" initial="0"></pg-attribute>
	<rect id="lamp" x="10" y="10" width="40" height="40">
		<script type="text/lua"><![CDATA[
function _onclick()
  clicked = 1
end
]]></script>
	</rect>
	<rect id="knob" x="100" y="10" width="40" height="40"></rect>
	<use id="U1" type="hmi" xlink:href="#Pump" x="100" y="100"></use>
</svg>
)";

// The started program with a page of scripted nodes; editors made on a plain parent that
// records the notifications they post.
class NodeScriptEditor : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(m_program.Start());
    const std::filesystem::path path = m_program.Folder() / "scripts.svg";
    // The temporary stream is closed at the end of this statement, so the whole page is on disk
    // before the loader opens the file.
    std::ofstream(path) << kPage;
    m_page = qmrLoadSvgPageFile(FromUtf8(path.string()));
    ASSERT_NE(m_page, nullptr);
    m_parent = NewTestFrame(wxSize(200, 100));
    // Plays the frame's part. For the closed notification the record's node field carries the
    // editor window itself, and the editor goes away only because this handler destroys it. A test
    // waiting for a closed editor therefore has to pump events.
    m_parent->Bind(wxEVT_THREAD, [this](wxThreadEvent &event) {
      auto record = event.GetPayload<std::shared_ptr<FrameNotification>>();
      m_posted.push_back({event.GetId(), record->node});
      if (event.GetId() == WM_FRAME_SCRIPT_EDITOR_CLOSED)
        static_cast<wxWindow *>(record->node)->Destroy();
    });
  }

  CSvgNodeBase *Node(const char16_t *id) {
    return m_page->GetObjectById(m_page->GetRootObject(), id, 0);
  }
  CDlgScriptEditor *Open(const char16_t *id, const char16_t *event, const char16_t *mode,
                         const char16_t *language = u"text/lua") {
    // The editor is a child window of m_parent and is never deleted by the tests directly; it goes
    // through Destroy, either called by the test or by the parent's closed handler.
    auto *editor = new CDlgScriptEditor(m_parent, Node(id), false, event, id, mode, language);
    editor->Show();
    return editor;
  }
  std::string Text(CDlgScriptEditor *editor) {
    return editor->GetEditor()->GetText().utf8_string();
  }
  // The node's function of that name as the page holds it once the worker has stored it.
  std::string Stored(const char16_t *id, const char16_t *name) {
    // Stays in place when the page has no function of that name, which keeps a missing function
    // apart from an empty one.
    std::string text = "<none>";
    CSvgNodeBase *node = Node(id);
    // The script pointer belongs to the page, so the text is copied while the worker is parked and
    // the pointer is not used afterwards.
    auto work = [&] {
      if (const char16_t *script = m_page->GetEventScript(node, name))
        text = ToUtf8(script);
    };
    // The context is the address of the capturing lambda above, cast back to its own type, since a
    // plain function pointer cannot carry captures.
    qmrRunWhileWorkerParked([](void *context) { (*static_cast<decltype(work) *>(context))(); },
                            &work);
    return text;
  }
  static std::string EventEdit(CDlgScriptEditor *editor) {
    auto *edit = dynamic_cast<wxTextCtrl *>(editor->FindWindow(CDlgScriptEditor::ID_EVENT));
    // A missing control yields a text no event has, so the comparison fails instead of
    // dereferencing null.
    return edit != nullptr ? edit->GetValue().utf8_string() : std::string("<none>");
  }
  // Both the id and the pointer must match. The list only grows during a test, so from is a start
  // index and 0 takes in everything posted since SetUp.
  bool PostedSince(std::size_t from, int id, void *node) {
    for (std::size_t i = from; i < m_posted.size(); ++i)
      if (m_posted[i].first == id && m_posted[i].second == node)
        return true;
    return false;
  }

  StartedProgram m_program;
  CSvgHandler *m_page = nullptr;
  wxFrame *m_parent = nullptr;
  std::vector<std::pair<int, void *>> m_posted;
};

// "<Add>" gives a template even where the node already has that function, as with lamp's _onclick.
// "<Edit Code>" gives the stored function and falls back to the template when there is none, as
// with _onmouseup. Under "<New>" the Lua template is named UserFunction while the JavaScript one
// takes the event's name. "<Show Script>" on a node that is no placed symbol, and an unknown mode,
// start empty and stay editable.
TEST_F(NodeScriptEditor, StartsWithTheTextTheModeAsksFor) {
  ScriptedAnswerer answers;
  const struct {
    const char16_t *id, *event, *mode, *language;
    const char *text;
  } cases[] = {
      {u"lamp", u"_onclick", u"<Add> _onclick", u"text/lua",
       "function _onclick()\n\t\n\t--TODO Add your lua script code here\n\t\nend"},
      {u"knob", u"_onload", u"<Add> _onload", u"text/javascript",
       "function _onload()\n{\t\n\t//TODO Add your javascript code here\n\t\n}"},
      {u"lamp", u"_onclick", u"<Edit Code> _onclick", u"text/lua",
       "function _onclick()\n  clicked = 1\nend"},
      {u"lamp", u"_onmouseup", u"<Edit Code> _onmouseup", u"text/lua",
       "function _onmouseup()\n\t\n\t--TODO Add your lua script code here\n\t\nend"},
      {u"lamp", u"New", u"<New>", u"text/lua",
       "function UserFunction()\n\t\n\t--TODO Add your user lua script code here\n\t\nend"},
      {u"knob", u"New", u"<New>", u"text/javascript",
       "function New()\n{\t\n\t//TODO Add your javascript code here\n\t\n}"},
      {u"lamp", u"_onclick", u"<Show Script>", u"text/lua", ""},
      {u"lamp", u"_onclick", u"<Other>", u"text/lua", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(ToUtf8(c.mode));
    CDlgScriptEditor *editor = Open(c.id, c.event, c.mode, c.language);
    EXPECT_EQ(Text(editor), c.text);
    EXPECT_FALSE(editor->IsReadOnly());
    EXPECT_TRUE(editor->FindWindow(CDlgScriptEditor::ID_COMPILE)->IsEnabled());
    EXPECT_EQ(EventEdit(editor), ToUtf8(c.event));
    editor->Destroy();
  }
}

// The text comes from the Pump symbol that U1 places. Since it is only shown, Compile and the
// output pane are disabled and the Accept button reads "Close", yet pressing it still posts the
// selection of U1.
TEST_F(NodeScriptEditor, ShowScriptOfAPlacedSymbolIsReadOnlyAndCloseSelects) {
  CDlgScriptEditor *editor = Open(u"U1", u"_onclick", u"<Show Script>");
  // The weak reference turns null when the window is destroyed, so the wait below never touches a
  // dangling pointer.
  wxWeakRef<wxWindow> window(editor);
  EXPECT_TRUE(editor->IsReadOnly());
  EXPECT_EQ(Text(editor), "function _onclick()\n  pumped = 1\nend");
  EXPECT_TRUE(editor->GetEditor()->GetReadOnly());
  EXPECT_FALSE(editor->FindWindow(CDlgScriptEditor::ID_COMPILE)->IsEnabled());
  EXPECT_FALSE(editor->GetOutput()->IsEnabled());
  EXPECT_EQ(editor->FindWindow(CDlgScriptEditor::ID_ACCEPT)->GetLabel(), "Close");
  editor->Accept();
  ASSERT_TRUE(PumpUntil([&] { return !window; }));
  EXPECT_TRUE(PostedSince(0, WM_FRAME_SELECT_NODE, Node(u"U1")));
}

// The name check comes before storing: OnClick in an editor for OnPress produces a line in the
// output pane, no function in the page and no select notification.
TEST_F(NodeScriptEditor, CompileRefusesAFunctionOfAnotherNameAndStoresAMatchingOne) {
  ScriptedAnswerer answers; // the knob has no script to look a function up in
  CDlgScriptEditor *editor = Open(u"knob", u"OnPress", u"<Add> OnPress");
  editor->GetEditor()->SetText("function OnClick()\n  pressed = 1\nend");
  editor->Compile();
  ASSERT_TRUE(PumpUntil([&] { return !editor->GetOutput()->IsEmpty(); }));
  EXPECT_EQ(editor->GetOutput()->GetValue().utf8_string(),
            "입력받은 함수의 원형과 다릅니다.- OnPress\n");
  EXPECT_EQ(Stored(u"knob", u"OnClick"), "<none>");
  EXPECT_FALSE(PostedSince(0, WM_FRAME_SELECT_NODE, Node(u"knob")));

  // Under the event "New" the declared name becomes the event.
  CDlgScriptEditor *user = Open(u"knob", u"New", u"<New>");
  user->GetEditor()->SetText("function Refresh()\n  refreshed = 1\nend");
  user->Compile();
  EXPECT_EQ(ToUtf8(user->GetEventName()), "Refresh");
  EXPECT_EQ(EventEdit(user), "Refresh");
  // No select for the knob had been posted up to the check above, so searching from 0 can find
  // only the one caused by this Compile.
  ASSERT_TRUE(PumpUntil([&] { return PostedSince(0, WM_FRAME_SELECT_NODE, Node(u"knob")); }));
  EXPECT_EQ(Stored(u"knob", u"Refresh"), "function Refresh()\n  refreshed = 1\nend");
}

// Execute checks the name of the text last read, not the editor's.
TEST_F(NodeScriptEditor, ExecuteRefusesATextRenamedAtTheLastRead) {
  CDlgScriptEditor *editor = Open(u"lamp", u"_onclick", u"<Edit Code> _onclick");
  // Changing the control does not change the text last read, which is still the initial _onclick
  // function. The first Execute therefore passes the name check and shows no box.
  editor->GetEditor()->SetText("function Other()\nend");
  {
    ScriptedAnswerer answers;
    editor->Execute();
    EXPECT_TRUE(answers.Messages().empty());
  }
  // A text renamed since the last read is refused in a box and runs nothing.
  editor->Compile();
  // Compile has read the text declaring Other and refused it in the output pane, but that text
  // stays the last one read. This answerer is made afterwards, so the single message it holds
  // comes from Execute, and unlike the pane's line it has no trailing newline.
  ScriptedAnswerer answers;
  editor->Execute();
  ASSERT_EQ(answers.Messages().size(), 1u);
  EXPECT_EQ(ToUtf8(answers.Messages()[0].text), "입력받은 함수의 원형과 다릅니다.- _onclick");
}

// Escape presses Execute and closes nothing.
TEST_F(NodeScriptEditor, EscapePressesExecute) {
  CDlgScriptEditor *editor = Open(u"lamp", u"OnPress", u"<Add> OnPress");
  editor->GetEditor()->SetText("function OnClick()\nend");
  // Makes the wrongly named text the last one read. Execute will then answer with a box, which is
  // the visible sign that the key reached it.
  editor->Compile();
  ASSERT_TRUE(PumpUntil([&] { return editor->IsShownOnScreen(); }));
  wxWindow *accept = editor->FindWindow(CDlgScriptEditor::ID_ACCEPT);
  // Focus is put on another button than Execute, so the key has to be routed by the dialog and not
  // by the focused control. It can be set only once the window is on screen, hence the wait
  // before.
  accept->SetFocus();
  ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == accept; }));
  ScriptedAnswerer answers;
  PressKey(WXK_ESCAPE);
  ASSERT_TRUE(PumpUntil([&] { return !answers.Messages().empty(); }));
  EXPECT_EQ(ToUtf8(answers.Messages()[0].text), "입력받은 함수의 원형과 다릅니다.- OnPress");
  EXPECT_TRUE(editor->IsShown());
}

// Compile freezes a running runtime, Accept and Execute stop it.
TEST_F(NodeScriptEditor, EachButtonStopsTheRunningScriptsInItsTaskMode) {
  CDlgScriptEditor *editor = Open(u"lamp", u"_onclick", u"<Edit Code> _onclick");
  const struct {
    void (CDlgScriptEditor::*press)();
    int taskMode;
  } cases[] = {{&CDlgScriptEditor::Compile, 1}, {&CDlgScriptEditor::Execute, 0}};
  for (const auto &c : cases) {
    // Every press stops the runtime, so it is started again for each case. Task mode 3 differs
    // from both expected results, 1 and 0, so a press that left the mode alone would fail.
    qmrSetScriptOperationMode(1);
    qmrSetTaskOperationMode(3, 0, true);
    ASSERT_TRUE(qmrGetScriptOperationMode());
    (editor->*c.press)();
    EXPECT_FALSE(qmrGetScriptOperationMode());
    EXPECT_EQ(qmrGetTaskOperationMode(), c.taskMode);
  }
  qmrSetScriptOperationMode(1);
  qmrSetTaskOperationMode(3, 0, true);
  // Accept is kept out of the table and pressed last because it also closes the editor.
  wxWeakRef<wxWindow> window(editor);
  editor->Accept();
  EXPECT_FALSE(qmrGetScriptOperationMode());
  EXPECT_EQ(qmrGetTaskOperationMode(), 0);
  EXPECT_TRUE(PumpUntil([&] { return !window; }));
}

// Messages from the worker arrive whole and in their order.
TEST_F(NodeScriptEditor, EngineMessagesFromAnotherThreadAreAppendedInOrder) {
  CDlgScriptEditor *editor = Open(u"lamp", u"_onclick", u"<Edit Code> _onclick");
  ASSERT_EQ(CDlgScriptEditor::GetCurrentEditor(), editor);
  constexpr int kCount = 200;
  std::string expected;
  // The pane adds the newline after each message. The Hangul makes the byte count differ from the
  // character count and shows that the text survives conversion both ways.
  for (int i = 0; i < kCount; ++i)
    expected += "message " + std::to_string(i) + " 한글\n";
  std::thread sender([] {
    for (int i = 0; i < kCount; ++i) {
      const std::string text = "message " + std::to_string(i) + " 한글";
      // The converted string is a temporary that dies when the call returns, so the receiver has
      // to copy it before then.
      CDlgScriptEditor::OnScriptMessage(FromUtf8(text));
    }
  });
  // The user-interface thread blocks here without handling events, so OnScriptMessage must not
  // wait for that thread; doing so would deadlock.
  sender.join();
  // Waiting for at least the expected size also ends the wait when too much arrives, and the exact
  // comparison then reports it.
  ASSERT_TRUE(PumpUntil(
      [&] { return editor->GetOutput()->GetValue().utf8_string().size() >= expected.size(); }));
  EXPECT_EQ(editor->GetOutput()->GetValue().utf8_string(), expected);
  editor->Destroy();
  PumpPending();
  EXPECT_EQ(CDlgScriptEditor::GetCurrentEditor(), nullptr);
  // With no current editor the message has nowhere to go and the call must simply return.
  CDlgScriptEditor::OnScriptMessage(u"nobody listens");
}

// Through the real frame on the fixture project: the lamp's function is edited, compiled into
// the page, saved and run.
class NodeScriptEditorInProgram : public ExplorerFixture {};

TEST_F(NodeScriptEditorInProgram, EditCodeCompilesSavesAndExecutesTheLampsFunction) {
  CQuillmarView *view = OpenByClick("Main.svg");
  ASSERT_NE(view, nullptr);
  CSvgHandler *page = qmrGetSvgHandler(view->GetSdkView());
  CSvgNodeBase *lamp = qmrGetObjectById(page, u"lamp");
  ASSERT_NE(lamp, nullptr);
  CDlgScriptEditor *editor =
      Frame().OpenScriptEditor(lamp, u"_onclick", u"lamp", u"<Edit Code> _onclick", u"text/lua");
  EXPECT_EQ(editor->GetEditor()->GetText().utf8_string(),
            "function _onclick()\n  clicked = 1\nend");
  editor->GetEditor()->SetText("function _onclick()\n  level = 42\nend");
  editor->Compile();
  // The frame selects the lamp when it handles the editor's notification, so this marks the end of
  // the Compile path.
  ASSERT_TRUE(PumpUntil([&] { return Frame().GetSelectedNode() == lamp; }));
  const std::filesystem::path saved = m_program.Folder() / "Saved.svg";
  ASSERT_TRUE(qmrSaveSvgFile(page, FromUtf8(saved.string())));
  EXPECT_NE(FileText(saved).find("level = 42"), std::string::npos) << FileText(saved);
  editor->Execute();
  EXPECT_EQ(IntVariable(page, u"level"), 42);
  // Execute runs the function compiled last, whatever the editor holds since.
  SetIntVariable(page, u"level", 0);
  // With the value back at 0, a second 42 can come only from a new run of the function and not
  // from the first one.
  ASSERT_EQ(IntVariable(page, u"level"), 0);
  editor->GetEditor()->SetText("function _onclick()\n  level = 7\nend");
  editor->Execute();
  EXPECT_EQ(IntVariable(page, u"level"), 42);
  wxWeakRef<wxWindow> window(editor);
  // Closing has to do two things in the frame: destroy the window and drop it from the list of
  // open editors.
  editor->Close();
  ASSERT_TRUE(PumpUntil([&] { return !window; }));
  EXPECT_TRUE(Frame().GetScriptEditors().empty());
}

} // namespace
} // namespace qm::test
