// Keys, characters and composition through the engine into an edit box edited in place: undo
// steps by word, UTF-16 units and pairs, the number rule, the composition states, boxes that
// take no input, the caret keys, and the editor keys reaching a recording owner view.
#include "sdk/render2d/Direct2DHandler.h"

#include "platform/Ui.h"
#include "sdk/project/DataEventHandler.h"
#include "sdk/project/QMRProject.h"
#include "sdk/render2d/QmrText.h"
#include "sdk/svg/SvgNodePgEditBox.h"
#include "sdk/svg/SvgNodeType.h"
#include "tests/support/RecordingWindows.h"
#include "tests/tools/RenderTestPage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kRequestIme = 35, kRequestImeStart = 36, kRequestImeEnd = 37;

// An edit box "box" at (20, 20) of 200 x 100 in its own page, drawn once and edited in place.
struct KeyPage {
  qm::test::RenderTestPage f{300, 200};
  CSvgNodePgEditBox *box = nullptr;

  explicit KeyPage(const char16_t *text,
                   std::initializer_list<std::pair<const char16_t *, const char16_t *>> more = {}) {
    box = static_cast<CSvgNodePgEditBox *>(f.Add(nullptr, DEF_NODE_PG_EDITBOX,
                                                 {{u"x", u"20"},
                                                  {u"y", u"20"},
                                                  {u"width", u"200"},
                                                  {u"height", u"100"},
                                                  {u"fill", u"rgb(255,255,255)"},
                                                  {u"font-size", u"16"},
                                                  {u"text-color", u"rgb(0,0,0)"}}));
    box->Set_id(u"box");
    for (const auto &[name, value] : more)
      f.page.UpdateAttribute(box, CString(name), CString(value), false, false);
    box->Set_text(CString(text));
    f.Render();
    f.engine.GetSelection() = {box};
    f.engine.SetEditedText(box);
    const int end = CString(text).GetLength();
    Caret(end, end);
  }
  CQmrText &Text() { return *f.ObjectAs<CQmrText>(box); }
  std::u16string Value() { return std::u16string(Text().GetNodeText().View()); }
  void Caret(int anchor, int caret) {
    Text().selectionAnchor = anchor;
    Text().caret = caret;
    Text().UpdateCaretColumn();
  }
  void Type(const std::u16string &units) {
    for (char16_t unit : units)
      f.engine.OnChar(unit);
  }
  CDataEventHandler &Events() { return *f.page.GetEventHandle(); }
};

TEST(Direct2DHandlerKeysTest, ABlankEndsAWordAsOneUndoStepAndAPressCommitsTheRest) {
  KeyPage k(u"");
  const std::size_t steps = k.Events().GetEventCount();
  k.Type(u"ab cd");
  EXPECT_EQ(k.Value(), u"ab cd");
  EXPECT_EQ(k.Events().GetEventCount(), steps + 1);
  EXPECT_TRUE(k.f.engine.GetTypingRun());
  EXPECT_EQ(std::u16string(k.Text().GetText().View()), u"ab ");
  // A press commits c and d; a second press changes nothing and so records nothing.
  k.f.engine.OnLButtonDown(100, 60);
  k.f.engine.OnLButtonUp(100, 60);
  EXPECT_EQ(k.Events().GetEventCount(), steps + 2);
  EXPECT_FALSE(k.f.engine.GetTypingRun());
  k.f.engine.OnLButtonDown(100, 60);
  k.f.engine.OnLButtonUp(100, 60);
  k.f.engine.InsertEditText(u" ", false);
  EXPECT_EQ(k.Events().GetEventCount(), steps + 2);
  k.f.engine.ResetRenderEditState();
  k.f.engine.SetRenderObjectReset();
  const auto text = [&k] {
    auto *box = static_cast<CSvgNodePgEditBox *>(
        k.f.page.GetObjectById(k.f.page.GetRootObject(), u"box", 0));
    return box != nullptr ? std::u16string(CString(box->Get_text()).View()) : u"gone";
  };
  k.Events().Undo();
  EXPECT_EQ(text(), u"ab ");
  k.Events().Undo();
  EXPECT_EQ(text(), u"");
  k.Events().Redo();
  k.Events().Redo();
  EXPECT_EQ(text(), u"ab cd");
}

// In a running view an operator's input is the box's own: the page keeps its designed text,
// records no step and stays unmodified, while the box shows what was typed.
TEST(Direct2DHandlerKeysTest, InputInARunningViewStaysOutOfThePage) {
  KeyPage k(u"design");
  k.f.engine.SetEditOperationMode(false);
  k.f.page.SetModify(false);
  const std::size_t steps = k.Events().GetEventCount();
  k.Type(u" 42 ");
  k.f.engine.OnKeyDown(8);
  EXPECT_EQ(k.Value(), u"design 42");
  EXPECT_EQ(std::u16string(CString(k.box->Get_text()).View()), u"design");
  EXPECT_EQ(k.Events().GetEventCount(), steps);
  EXPECT_FALSE(k.f.page.GetModify());
  // Back in edit mode the box shows the page's text again, and typing edits the page.
  k.f.engine.SetEditOperationMode(true);
  EXPECT_EQ(k.Value(), u"design");
  k.Caret(6, 6);
  k.Type(u"!");
  EXPECT_EQ(std::u16string(CString(k.box->Get_text()).View()), u"design!");
  EXPECT_TRUE(k.f.page.GetModify());
}

// A box bound to a page variable shows the variable and, in a running view, gives it what an
// operator types; once the run changes the variable the box shows the new value.
TEST(Direct2DHandlerKeysTest, ABoundBoxInARunningViewGivesItsVariableWhatIsTyped) {
  qm::test::RenderTestPage f{300, 200};
  ASSERT_TRUE(qm::test::LoadPageText(
      f.page, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg width=\"300\" height=\"200\">"
              "<pg-attribute type=\"float\" variable=\"speed\" initial=\"2.5\"></pg-attribute>"
              "<pg-editbox id=\"box\" x=\"20\" y=\"20\" width=\"200\" height=\"100\" "
              "interface=\"true\" variable=\"#speed\">design</pg-editbox></svg>\n"));
  f.engine.SetSvgHandler(&f.page);
  auto *box = static_cast<CSvgNodePgEditBox *>(
      f.page.GetObjectById(f.page.GetRootObject(), u"box", DEF_NODE_PG_EDITBOX));
  ASSERT_NE(box, nullptr);
  auto *speed = static_cast<float *>(box->GetBoundVariable().pValue);
  ASSERT_NE(speed, nullptr) << "the loaded box is not bound";
  f.engine.SetEditOperationMode(false);
  f.Render();
  auto *text = f.ObjectAs<CQmrText>(box);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(qm::ToUtf8(text->GetNodeText()).rfind("2.5", 0), 0u);
  f.page.SetModify(false);
  f.engine.GetSelection() = {box};
  f.engine.SetEditedText(box);
  text->selectionAnchor = 0;
  text->caret = text->GetNodeText().GetLength();
  text->UpdateCaretColumn();
  for (char16_t unit : std::u16string(u"42"))
    f.engine.OnChar(unit);
  EXPECT_EQ(*speed, 42.0f);
  EXPECT_EQ(std::u16string(text->GetNodeText().View()), u"42");
  EXPECT_EQ(std::u16string(CString(box->Get_text()).View()), u"design");
  EXPECT_FALSE(f.page.GetModify());
  *speed = 7.0f;
  EXPECT_EQ(qm::ToUtf8(text->GetNodeText()).rfind("7", 0), 0u);
}

TEST(Direct2DHandlerKeysTest, UnitsAndCodesBecomeWellFormedText) {
  const struct {
    std::vector<int> codes;
    std::u16string text;
  } cases[] = {
      {{0xD842, 0xDF9F}, u"\U00020B9F"},
      {{0x20B9F}, u"\U00020B9F"},
      {{u'a', 0xD842, 0xDF9F, u'b'}, u"a\U00020B9Fb"},
      // Halves without their partner, and codes beyond Unicode, are dropped.
      {{0xD842, u'x'}, u"x"},
      {{0xDF9F, u'y'}, u"y"},
      {{0xD842, 0xD842, 0xDF9F}, u"\U00020B9F"},
      {{0x110000, -1, u'z'}, u"z"},
      // Control codes other than tab are not text.
      {{8, 13, 27, 9, u'q'}, u"\tq"},
      {{u'가', u'나'}, u"가나"},
  };
  for (const auto &c : cases) {
    KeyPage k(u"");
    for (int code : c.codes)
      k.f.engine.OnChar(code);
    EXPECT_EQ(k.Value(), c.text) << c.codes.size();
  }
}

TEST(Direct2DHandlerKeysTest, ANumberBoxRefusesAllButDigitsWithItsMessage) {
  qm::ScriptedAnswerer answers;
  KeyPage k(u"", {{u"number", u"true"}});
  k.Type(u"1-2.3");
  EXPECT_EQ(k.Value(), u"123");
  const auto messages = answers.Messages();
  ASSERT_EQ(messages.size(), 2u);
  for (const auto &m : messages) {
    EXPECT_EQ(m.text, CString(u"숫자만 입력하세요."));
    EXPECT_EQ(m.flags, qm::MB_OK | qm::MB_TOPMOST | qm::MB_SETFOREGROUND);
  }
}

TEST(Direct2DHandlerKeysTest, CompositionStepsShowTheComposingCharacterAndInsertTheResult) {
  // Each step: a request (35 composition with code and flags, 36 start, 37 end, 34 character)
  // and the text and state after it.
  struct Step {
    int request, code, flags;
    std::u16string text;
    int state;
  };
  const struct {
    const char *name;
    std::vector<Step> steps;
  } cases[] = {
      {"compose two syllables",
       {{kRequestImeStart, 0, 0, u"x", 0},
        {kRequestIme, u'ㄱ', 24600, u"xㄱ", 1},
        {kRequestIme, u'가', 24600, u"x가", 1},
        {kRequestIme, u'각', 2048, u"x각", 0},
        {kRequestIme, u'ㄴ', 24600, u"x각ㄴ", 1},
        {kRequestIme, u'ㄴ', 2048, u"x각ㄴ", 0},
        {kRequestImeEnd, 0, 0, u"x각ㄴ", -1},
        {34, u'y', 0, u"x각ㄴy", -1}}},
      {"a result while idle drops the next character once",
       {{kRequestIme, u'한', 2048, u"x한", 2},
        {34, u'한', 0, u"x한", -1},
        {34, u'z', 0, u"x한z", -1}}},
      {"an update while idle shows nothing",
       {{kRequestIme, u'ㄱ', 24600, u"x", -1}, {34, u'w', 0, u"xw", -1}}},
      {"characters while composing are dropped",
       {{kRequestImeStart, 0, 0, u"x", 0}, {34, u'w', 0, u"x", 0}}},
      {"a cleared composition removes the shown character",
       {{kRequestImeStart, 0, 0, u"x", 0},
        {kRequestIme, u'ㄱ', 24600, u"xㄱ", 1},
        {kRequestIme, 0, 447, u"x", 1}}},
  };
  for (const auto &c : cases) {
    KeyPage k(u"x");
    for (const Step &s : c.steps) {
      if (s.request == kRequestImeStart)
        k.f.engine.SetCompositionState(0);
      else if (s.request == kRequestImeEnd)
        k.f.engine.SetCompositionState(-1);
      else if (s.request == kRequestIme)
        k.f.engine.OnImeComposition(s.code, s.flags);
      else
        k.f.engine.OnChar(s.code);
      EXPECT_EQ(k.Value(), s.text) << c.name << " " << s.request << " " << s.code;
      EXPECT_EQ(k.f.engine.GetCompositionState(), s.state) << c.name << " " << s.code;
    }
  }
}

TEST(Direct2DHandlerKeysTest, ReadOnlyAndDisabledBoxesSwallowEveryKey) {
  for (const char16_t *attribute : {u"read-only", u"disabled"}) {
    KeyPage k(u"abc", {{attribute, u"true"}});
    RecordingWindows::Log log;
    RecordingWindows::Window owner(log);
    k.f.engine.SetOwnerView(&owner);
    k.f.engine.OnChar(u'd');
    k.f.engine.OnImeComposition(u'가', 2048);
    for (int key : {8, 46, 37, 13}) {
      k.f.engine.OnKeyDown(key);
      k.f.engine.OnKeyUp(key);
    }
    EXPECT_EQ(k.Value(), u"abc") << qm::ToUtf8(CString(attribute));
    EXPECT_EQ(k.Text().caret, 3);
    EXPECT_TRUE(log.empty()) << testing::PrintToString(log);
  }
}

TEST(Direct2DHandlerKeysTest, EditingKeysMoveTheCaretAndDeleteAroundIt) {
  const struct {
    int key, flags;
    std::u16string text;
    int anchor, caret;
  } cases[] = {
      {37, 0, u"abcdef", 2, 2}, {39, 0, u"abcdef", 4, 4}, {35, 0, u"abcdef", 6, 6},
      {37, 4, u"abcdef", 3, 2}, {39, 4, u"abcdef", 3, 4}, {35, 4, u"abcdef", 3, 6},
      {8, 0, u"abdef", 2, 2},   {46, 0, u"abcef", 3, 3},
  };
  for (const auto &c : cases) {
    KeyPage k(u"abcdef");
    k.Caret(3, 3);
    k.f.engine.SetInputFlags(c.flags);
    k.f.engine.OnKeyDown(c.key);
    k.f.engine.OnKeyUp(c.key);
    EXPECT_EQ(k.Value(), c.text) << c.key;
    EXPECT_EQ(k.Text().selectionAnchor, c.anchor) << c.key << " " << c.flags;
    EXPECT_EQ(k.Text().caret, c.caret) << c.key << " " << c.flags;
  }
  // Delete takes a selection whichever way it was made.
  for (const auto &[anchor, caret] : {std::pair{1, 4}, std::pair{4, 1}}) {
    KeyPage k(u"abcdef");
    k.Caret(anchor, caret);
    k.f.engine.OnKeyDown(46);
    EXPECT_EQ(k.Value(), u"aef") << anchor;
  }
  // Enter breaks the line of a box that takes returns, and ends the word.
  KeyPage k(u"ab", {{u"multiline", u"true"}, {u"want-return", u"true"}});
  const std::size_t steps = k.Events().GetEventCount();
  k.f.engine.OnKeyDown(13);
  EXPECT_EQ(k.Value(), u"ab\n");
  EXPECT_EQ(k.Events().GetEventCount(), steps + 1);
}

// The editor keys with nothing edited in place, on a recording owner view.
struct EditorKeys {
  KeyPage k{u""};
  RecordingWindows::Log log;
  RecordingWindows::Window owner{log};
  EditorKeys() {
    k.f.engine.SetEditedText(nullptr);
    k.f.engine.SetOwnerView(&owner);
  }
  // "d37" key down, "u37" key up.
  std::vector<std::string> Play(const std::vector<std::string> &keys) {
    for (const std::string &key : keys) {
      const int code = std::stoi(key.substr(1));
      if (key[0] == 'd')
        k.f.engine.OnKeyDown(code);
      else
        k.f.engine.OnKeyUp(code);
    }
    return log;
  }
};

TEST(Direct2DHandlerKeysTest, OneArrowActsAtATimeAndMovesTheSelectionOnItsRelease) {
  using Log = std::vector<std::string>;
  const struct {
    std::vector<std::string> keys;
    Log heard;
  } cases[] = {
      {{"d37", "d37", "d37", "u37"}, {"window.MoveSelectionLeft 1", "window.MoveSelectionLeft 2"}},
      // Up while Left is held does nothing, nor does its release.
      {{"d37", "d38", "u38", "u37", "d38", "u38"},
       {"window.MoveSelectionLeft 1", "window.MoveSelectionLeft 2", "window.MoveSelectionUp 1",
        "window.MoveSelectionUp 2"}},
      {{"d39", "u39", "d40", "u40"},
       {"window.MoveSelectionRight 1", "window.MoveSelectionRight 2", "window.MoveSelectionDown 1",
        "window.MoveSelectionDown 2"}},
      // A release without its press moves nothing.
      {{"u37"}, {}},
      // Delete posts the deletion on its release only.
      {{"d46", "d46", "u46"}, {"window.PostEditDelete"}},
  };
  for (const auto &c : cases) {
    EditorKeys e;
    EXPECT_EQ(e.Play(c.keys), c.heard) << testing::PrintToString(c.keys);
  }
}

TEST(Direct2DHandlerKeysTest, EscapeClearsTheSelectionAndResetsTheTool) {
  EditorKeys e;
  CQMRProject project;
  std::vector<int> tools;
  static std::vector<int> *heard = nullptr;
  heard = &tools;
  project.SetCallBackSelectToolBar([](int tool, CQMRProject *) { heard->push_back(tool); });
  e.k.f.engine.SetProject(&project);
  ASSERT_EQ(e.k.f.engine.GetSelection().size(), 1u);
  e.Play({"d27", "u27"});
  EXPECT_TRUE(e.k.f.engine.GetSelection().empty());
  EXPECT_EQ(tools, std::vector<int>{-1});
  EXPECT_TRUE(e.log.empty());
}

TEST(Direct2DHandlerKeysTest, TheWheelScrollsTheEditedBoxInBothModesAndNeverZooms) {
  for (const bool editing : {true, false}) {
    KeyPage k(u"1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n17\n18\n19\n20",
              {{u"multiline", u"true"}});
    k.box->Set_vertical_scroll(true);
    k.f.Render();
    k.f.engine.SetEditOperationMode(editing);
    ASSERT_NE(k.Text().verticalBar, nullptr);
    k.f.engine.OnMouseWheel(-120, 100, 60);
    EXPECT_EQ(k.Text().scrollY, 24) << editing;
    EXPECT_FLOAT_EQ(k.f.engine.GetZoomX(), 1) << editing;
    // Nothing typed into: the wheel zooms as ever.
    k.f.engine.SetEditedText(nullptr);
    k.f.engine.SetEditOperationMode(true);
    k.f.engine.OnMouseWheel(120, 100, 60);
    EXPECT_FLOAT_EQ(k.f.engine.GetZoomX(), 1.1f) << editing;
  }
}

} // namespace
