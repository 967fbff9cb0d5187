// The page window's font commands on a real page in a real window with a worker: the facade
// posts them (or calls the window directly), the edit targets change by kind inside one undo
// record, and the font state is read from a single selected text.
#include "sdk/view/DrawScrollView.h"

#include "sdk/project/DataEventHandler.h"
#include "sdk/project/RequestTable.h"
#include "sdk/project/QMRView.h"
#include "sdk/project/QmrApiFrame.h"
#include "sdk/render2d/Direct2DHandler.h"
#include "sdk/svg/SvgNodePgEditBox.h"
#include "sdk/svg/SvgNodeRect.h"
#include "sdk/svg/SvgNodeText.h"
#include "tests/support/PageWindowFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using qm::test::PageWindow;

class DrawScrollViewFontTest : public ::testing::Test {
protected:
  DrawScrollViewFontTest() {
    // The render timer stays out: the test reads the page between requests.
    f.window->DeActivateView();
    qmr::RunOnWorker(f.project.get(), [&] {
      text = static_cast<CSvgNodeText *>(qm::test::AddNode(f.page, nullptr, DEF_NODE_TEXT));
      text->Set_font_size(12, true);
      shape = static_cast<CSvgNodeRect *>(qm::test::AddNode(
          f.page, nullptr, DEF_NODE_RECT, {{u"width", u"20"}, {u"height", u"20"}}));
      shape->Set_use_text(true);
      shape->Set_font_size(12);
      plain = static_cast<CSvgNodeRect *>(qm::test::AddNode(f.page, nullptr, DEF_NODE_RECT));
      plain->Set_font_size(12);
      box = static_cast<CSvgNodePgEditBox *>(qm::test::AddNode(f.page, nullptr, DEF_NODE_PG_EDITBOX));
      box->Set_font_size(12);
    });
    f.Barrier();
  }
  void Select(std::vector<CSvgNodeBase *> nodes) {
    qmr::RunOnWorker(f.project.get(), [&] { f.window->GetEngine()->GetSelection() = nodes; });
  }
  // The posted command has run.
  void Run(const std::function<void(CQMRView &)> &command) {
    command(*f.view);
    f.Barrier();
  }
  std::size_t Events() { return f.page.GetEventHandle()->GetEventCount(); }
  // The nodes are read where the worker draws them (their text getters write).
  void OnWorker(const std::function<void()> &check) { qmr::RunOnWorker(f.project.get(), check); }
  CString DecorationOfText() {
    CString decoration;
    OnWorker([&] { decoration = text->Get_text_decoration(); });
    return decoration;
  }

  PageWindow f{true, wxSize(480, 360)};
  CSvgNodeText *text = nullptr;
  CSvgNodeRect *shape = nullptr;
  // A rectangle that shows no inner text: no font command reaches it.
  CSvgNodeRect *plain = nullptr;
  CSvgNodePgEditBox *box = nullptr;
};

TEST_F(DrawScrollViewFontTest, SizesByKindWithTheTextsFloorOfTen) {
  struct Case {
    std::function<void(CQMRView &)> command;
    float text, shape, box;
  };
  const Case cases[] = {
      {[](CQMRView &v) { v.SetSelectFontsize(20); }, 20, 20, 20},
      {[](CQMRView &v) { v.SetSelectFontIncrease(); }, 22, 22, 22},
      {[](CQMRView &v) { v.SetSelectFontDecrease(); }, 19.8f, 19.8f, 19.8f},
      // A shape's inner text takes 0; a text node and an edit box take 10 (the facade makes 0
      // its default before it posts: the request is posted here as it stands).
      {[this](CQMRView &) {
         const float zero = 0;
         f.project->PostRequest(kRequestFontsize, &zero, nullptr, nullptr,
                                static_cast<IDrawScrollView *>(f.window));
       },
       10, 0, 10},
      // The shape at 0 stays 0; the others grow from 10.
      {[](CQMRView &v) { v.SetSelectFontIncrease(); }, 11, 0, 11},
  };
  Select({text, shape, plain, box});
  for (const Case &c : cases) {
    const std::size_t events = Events();
    Run(c.command);
    const auto at = std::to_string(&c - cases);
    OnWorker([&] {
      EXPECT_FLOAT_EQ(text->Get_font_size(), c.text) << at;
      EXPECT_TRUE(text->Get_b_font_size()) << at;
      EXPECT_FLOAT_EQ(shape->Get_font_size(), c.shape) << at;
      EXPECT_FLOAT_EQ(box->Get_font_size(), c.box) << at;
      EXPECT_FLOAT_EQ(plain->Get_font_size(), 12) << at;
      EXPECT_EQ(Events(), events + 1) << at;
    });
  }
  // One undo brings the last size back.
  f.view->SetEditUndo();
  OnWorker([&] { EXPECT_FLOAT_EQ(text->Get_font_size(), 10); });
}

TEST_F(DrawScrollViewFontTest, NameWeightStyleAndColourByKind) {
  Select({text, shape, plain, box});
  Run([](CQMRView &v) { v.SetSelectFontname(u"Noto Sans"); });
  Run([](CQMRView &v) { v.SetSelectFontBold(true); });
  Run([](CQMRView &v) { v.SetSelectFontItalic(true); });
  Run([](CQMRView &v) { v.SetSelectFontcolor(u"rgb(10,20,30)"); });
  OnWorker([&] {
    EXPECT_EQ(CString(text->Get_font_family()), u"Noto Sans");
    EXPECT_TRUE(text->Get_b_font_family());
    EXPECT_EQ(CString(shape->Get_font_family()), u"Noto Sans");
    EXPECT_EQ(CString(box->Get_font_family()), u"Noto Sans");
    EXPECT_NE(CString(plain->Get_font_family()), u"Noto Sans");
    EXPECT_EQ(CString(text->Get_font_weight()), u"bold");
    EXPECT_EQ(CString(shape->Get_font_weight()), u"bold");
    EXPECT_EQ(CString(box->Get_font_weight()), u"bold");
    EXPECT_EQ(text->Get_font_style(), 1);
    EXPECT_EQ(shape->Get_font_style(), 1);
    EXPECT_EQ(box->Get_font_style(), 1);
    // A text node draws its text in its stroke.
    const unsigned char *stroke = text->Get_stroke();
    EXPECT_EQ(std::vector<int>(stroke, stroke + 3), (std::vector<int>{10, 20, 30}));
    EXPECT_TRUE(text->Get_b_stroke());
    const unsigned char *inner = shape->Get_text_color();
    EXPECT_EQ(std::vector<int>(inner, inner + 3), (std::vector<int>{10, 20, 30}));
    const unsigned char *boxColour = box->Get_text_color();
    EXPECT_EQ(std::vector<int>(boxColour, boxColour + 3), (std::vector<int>{10, 20, 30}));
  });
  // A colour text with too few components changes nothing and records nothing.
  const std::size_t events = Events();
  Run([](CQMRView &v) { v.SetSelectFontcolor(u"rgb(1,2)"); });
  Run([](CQMRView &v) { v.SetSelectFontBold(false); });
  Run([](CQMRView &v) { v.SetSelectFontItalic(false); });
  OnWorker([&] {
    EXPECT_EQ(Events(), events + 2);
    EXPECT_EQ(text->Get_stroke()[0], 10);
    EXPECT_EQ(CString(text->Get_font_weight()), u"normal");
    EXPECT_EQ(shape->Get_font_style(), 0);
  });
}

TEST_F(DrawScrollViewFontTest, UnderlineAndLineThroughShareOneDecoration) {
  Select({text, box});
  Run([](CQMRView &v) { v.SetSelectFontUnderline(true); });
  EXPECT_EQ(DecorationOfText(), u"underline");
  // Two selected: no state.
  EXPECT_FALSE(f.view->IsSelectFontUnderline());
  f.view->SetSelectFontStrikethough(true);
  EXPECT_EQ(DecorationOfText(), u"line-through");
  Run([](CQMRView &v) { v.SetSelectFontUnderline(false); });
  EXPECT_EQ(DecorationOfText(), u"none");
  // Line-through is recorded for undo as the posted commands are.
  f.view->SetSelectFontStrikethough(true);
  f.view->SetEditUndo();
  EXPECT_EQ(DecorationOfText(), u"none");
}

TEST_F(DrawScrollViewFontTest, StateComesFromOneSelectedTextOnly) {
  qmr::RunOnWorker(f.project.get(), [&] {
    text->Set_font_weight(u"bold", true);
    text->Set_font_style(1, true);
    text->Set_text_decoration(u"underline");
    shape->Set_font_weight(u"bold");
    plain->Set_font_weight(u"bold");
    box->Set_font_weight(u"bold");
    box->Set_font_style(1);
  });
  using State = IDrawScrollView::FontState;
  const auto same = [](const State &a, const State &b) {
    return a.bold == b.bold && a.italic == b.italic && a.underline == b.underline &&
           a.lineThrough == b.lineThrough;
  };
  struct Case {
    std::vector<CSvgNodeBase *> selection;
    State state;
  };
  const Case cases[] = {
      {{text}, {true, true, true, false}},
      {{shape}, {true, false, false, false}},
      // An edit box never reports underline or line-through.
      {{box}, {true, true, false, false}},
      {{plain}, {}},
      {{text, box}, {}},
      {{}, {}},
  };
  for (const Case &c : cases) {
    Select(c.selection);
    const State state = f.window->GetSelectFontState();
    EXPECT_TRUE(same(state, c.state)) << &c - cases;
    EXPECT_TRUE(same(f.window->GetFontState(), c.state)) << &c - cases;
  }
  Select({text});
  EXPECT_TRUE(f.view->IsSelectFontBold());
  EXPECT_TRUE(f.view->IsSelectFontUnderline());
  EXPECT_FALSE(f.view->IsSelectFontStrikethough());
}

} // namespace
