// The page window's editing commands on a real page in a real window with a worker: the
// engine's selection is set on the worker, the commands go as the view's requests, and the
// page and its undo history are read back.
#include "sdk/view/DrawScrollView.h"
#include "tests/support/TreePaths.h"

#include "platform/Clipboard.h"
#include "platform/Ui.h"
#include "platform/WxUiHost.h"
#include "sdk/project/DataEventHandler.h"
#include "sdk/project/QMRProject.h"
#include "sdk/project/QMRView.h"
#include "sdk/project/QmrApiFrame.h"
#include "sdk/render2d/Direct2DHandler.h"
#include "sdk/svg/SvgCopyBuffer.h"
#include "sdk/svg/SvgNodeGbase.h"
#include "sdk/svg/SvgNodeImage.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodePgPin.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "sdk/svg/SvgNodeResource.h"
#include "sdk/svg/SvgNodeSvg.h"
#include "sdk/svg/SvgNodeSymbol.h"
#include "sdk/svg/SvgNodeText.h"
#include "sdk/svg/SvgNodeUse.h"
#include "tests/support/PageWindowFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <vector>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

namespace {

using qm::test::PageWindow;

// Runs editing commands against shapes of a loaded page and checks what they leave in the node
// tree, the engine's selection, the undo history, the clipboard and the project's copy list. A
// test sets the selection, issues a command through the view, waits on the worker where needed and
// compares the result with values read beforehand. Undo and redo are then used to show how many
// history steps a command made. Two tests also register a host callback, which stores the
// selections it hears in a mutex-guarded global. At the end a substituted window factory makes
// paste take the picture path.
const wxSize kSize(480, 360);

class DrawScrollViewEditTest : public ::testing::Test {
protected:
  // The render timer stays out: the test reads the page between requests.
  explicit DrawScrollViewEditTest(IViewWindowFactory *factory = nullptr) : f(true, kSize, factory) {
    f.window->DeActivateView();
    // Waits for work the worker may still hold, so that the test starts from a settled page.
    f.Barrier();
  }

  // Looked up on the worker, which reads the same ids as it draws.
  CSvgNodeBase *Node(const char16_t *id) {
    // The lambda writes to this local by reference, so the lookup relies on RunOnWorker not
    // returning before the lambda has run. An id the page lacks gives null.
    CSvgNodeBase *node = nullptr;
    qmr::RunOnWorker(f.project.get(),
                     [&] { node = f.page.GetObjectById(f.page.GetRootObject(), id, 0); });
    return node;
  }
  // The cast is unchecked: the id must name a node of a shape class. A missing id stays null, so a
  // caller that dereferences the result crashes instead of failing an expectation.
  CSvgNodeGbase *Shape(const char16_t *id) { return static_cast<CSvgNodeGbase *>(Node(id)); }
  // Replaces the whole selection and filters nothing: an empty list clears it, and a null from a
  // failed Node lookup would go in as it is.
  void Select(std::vector<CSvgNodeBase *> nodes) {
    qmr::RunOnWorker(f.project.get(), [&] { f.window->GetEngine()->GetSelection() = nodes; });
  }
  // Returns a copy taken on the worker, so a later command cannot change the list a test is still
  // comparing. The nodes themselves are not owned by it.
  std::vector<CSvgNodeBase *> Selection() {
    std::vector<CSvgNodeBase *> selection;
    qmr::RunOnWorker(f.project.get(), [&] { selection = f.window->GetEngine()->GetSelection(); });
    return selection;
  }
  // Counts direct children of the root, so a group counts as one whatever it holds. It walks the
  // tree on the test's own thread, which means a command must have finished before the count is
  // taken.
  std::size_t RootChildren() {
    std::size_t count = 0;
    for (CSvgNodeBase *child = f.page.GetRootObject()->GetFirstChild(); child != nullptr;
         child = child->GetNextSibling())
      ++count;
    return count;
  }

  // gtest builds a new fixture object for each test, so moved, deleted or restyled shapes do not
  // carry over to the next test.
  PageWindow f;
};

// A logic instance with one pin and a link line on it: the line's pg-link is in the pin's list.
struct LinkedInstance {
  CSvgNodeUse *use;
  // Not a child of the instance: the tie between the two is the pg-link beneath this line.
  CSvgNodeBase *line;
};

// Builds the instance, its symbol and the pin first, because the link made at the end must point
// to both the instance and the pin.
LinkedInstance AddLinkedInstance(CSvgHandler &page) {
  auto *use = static_cast<CSvgNodeUse *>(
      qm::test::AddNode(page, nullptr, DEF_NODE_USE, {{u"translate-x", u"40"}}));
  use->Set_id(u"gate");
  use->Set_type(u"logic_svg");
  auto *symbol = static_cast<CSvgNodeSymbol *>(qm::test::AddNode(page, use, DEF_NODE_SYMBOL));
  use->SetTargetSymbol(symbol);
  auto *pin = static_cast<CSvgNodePgPin *>(qm::test::AddNode(page, symbol, DEF_NODE_PG_PIN));
  pin->Set_id(u"in");
  qm::test::AddNode(page, pin, DEF_NODE_CIRCLE, {{u"r", u"3"}});
  CSvgNodeBase *line =
      qm::test::AddNode(page, nullptr, DEF_NODE_POLYLINE, {{u"points", u"0,0 40,0"}});
  line->Set_id(u"wire");
  auto *link = static_cast<CSvgNodePgLink *>(qm::test::AddNode(page, line, DEF_NODE_PG_LINK));
  // The connection is stored at both ends: the link names the instance and the pin, and the pin
  // lists the link. Both ends must agree on the pin.
  link->SetToObject(use);
  link->SetToPin(pin);
  pin->AddLinkObject(link);
  return {use, line};
}

TEST_F(DrawScrollViewEditTest, DeletingALogicInstanceTakesItsLinkLineAndOneUndoRestoresBoth) {
  LinkedInstance instance = AddLinkedInstance(f.page);
  Select({instance.use});
  // The line was not selected, yet it is a target. Vector equality also fixes the order: the line
  // comes before the instance it is attached to.
  EXPECT_EQ(f.window->CollectEditTargets(),
            (std::vector<CSvgNodeBase *>{instance.line, instance.use}));
  const std::size_t events = f.page.GetEventHandle()->GetEventCount();
  f.view->SetEditDelete();
  // Looked up by id and not through the kept pointers, since a deleted node must not be followed.
  EXPECT_EQ(Node(u"gate"), nullptr);
  EXPECT_EQ(Node(u"wire"), nullptr);
  EXPECT_TRUE(Selection().empty());
  // Two nodes went but the history grew by one, which is why a single undo below can bring back
  // both.
  EXPECT_EQ(f.page.GetEventHandle()->GetEventCount(), events + 1);
  f.view->SetEditUndo();
  EXPECT_NE(Node(u"gate"), nullptr);
  EXPECT_NE(Node(u"wire"), nullptr);
}

TEST_F(DrawScrollViewEditTest, CopyEmptiesTheClipboardAndPastesLandFifteenFurtherEachTime) {
  // Text is put on the clipboard first, so that finding none after the copy shows that the copy
  // removed it.
  ASSERT_TRUE(qm::SetClipboardText("held text"));
  ASSERT_TRUE(qm::ClipboardHasText());
  CSvgNodeGbase *source = Shape(u"arrow1_1");
  const float x = source->Get_pg_xtranslate();
  const std::size_t before = RootChildren();
  Select({source});
  f.view->SetEditCopy();
  EXPECT_FALSE(qm::ClipboardHasText());
  EXPECT_TRUE(f.project->GetEnablePaste());
  ASSERT_NE(f.project->GetCopyList(), nullptr);
  EXPECT_EQ(f.project->GetCopyList()->GetNodes().size(), 1u);
  EXPECT_EQ(f.window->GetPasteOffset(), 15.0f);
  // The offset starts at 15 after the copy and grows by 15 with each paste, so the copies land at
  // x + 15 and x + 30. Both are measured from the source, although the first paste has become the
  // selection by the time of the second.
  for (const float offset : {15.0f, 30.0f}) {
    f.view->SetEditPaste();
    const std::vector<CSvgNodeBase *> pasted = Selection();
    ASSERT_EQ(pasted.size(), 1u);
    EXPECT_NE(pasted[0], source);
    EXPECT_EQ(static_cast<CSvgNodeGbase *>(pasted[0])->Get_pg_xtranslate(), x + offset);
  }
  EXPECT_EQ(RootChildren(), before + 2);
  // A cut copies and deletes, leaving the offset; a copy sets it back.
  f.view->SetEditCut();
  // The second paste was still selected, so the cut removes that one: before + 2 becomes before +
  // 1.
  EXPECT_EQ(RootChildren(), before + 1);
  // 15 from the copy plus 15 for each of the two pastes makes 45, which the cut leaves alone.
  EXPECT_EQ(f.window->GetPasteOffset(), 45.0f);
  f.view->SetEditCopy();
  EXPECT_EQ(f.window->GetPasteOffset(), 15.0f);
}

TEST_F(DrawScrollViewEditTest, CopyOfNothingStillEmptiesTheClipboardAndKeepsTheCopyList) {
  Select({Node(u"arrow1_2")});
  f.view->SetEditCopy();
  // Holding the shared pointer keeps the buffer alive, so the equality at the end cannot come from
  // a new buffer placed at the same address.
  const std::shared_ptr<const CSvgCopyBuffer> kept = f.project->GetCopyList();
  ASSERT_NE(kept, nullptr);
  {
    // The locker keeps the clipboard open until the block ends. It has to be closed again before
    // the copy below, which needs the clipboard itself.
    wxClipboardLocker locker;
    ASSERT_FALSE(!locker);
    // The clipboard takes ownership of the data object, so it is not deleted here.
    wxTheClipboard->SetData(new wxTextDataObject("x"));
  }
  Select({});
  f.view->SetEditCopy();
  EXPECT_FALSE(qm::ClipboardHasText());
  // The same buffer, not an equal one: a copy with nothing selected does not put an empty list in
  // its place.
  EXPECT_EQ(f.project->GetCopyList(), kept);
}

TEST_F(DrawScrollViewEditTest, TransformCommandsChangeTheTargetsInOneUndoStep) {
  using Read = float (*)(const CSvgNodeGbase &);
  const Read rotation = [](const CSvgNodeGbase &n) { return n.Get_pg_rotation(); };
  const Read xScale = [](const CSvgNodeGbase &n) { return n.Get_pg_xscale(); };
  const Read yScale = [](const CSvgNodeGbase &n) { return n.Get_pg_yscale(); };
  const Read x = [](const CSvgNodeGbase &n) { return n.Get_pg_xtranslate(); };
  const Read y = [](const CSvgNodeGbase &n) { return n.Get_pg_ytranslate(); };
  // One command, the single value to read and the rule that turns the old value into the expected
  // one. A command that affects two values needs two cases, as flip 2 has.
  struct Case {
    const char *name;
    std::function<void(CQMRView &)> command;
    Read read;
    std::function<float(float)> expected;
  };
  // Flip 0 negates the y scale and flip 1 the x scale, while flip 2 must leave both scales as they
  // were. The moves shift by one unit, with up being the smaller y.
  const Case cases[] = {
      {"rotation", [](CQMRView &v) { v.SetSelectRotation(30.0f); }, rotation,
       [](float v) { return v + 30.0f; }},
      {"flip 0", [](CQMRView &v) { v.SetSelectFlip(0); }, yScale, [](float v) { return -v; }},
      {"flip 1", [](CQMRView &v) { v.SetSelectFlip(1); }, xScale, [](float v) { return -v; }},
      {"flip 2 x", [](CQMRView &v) { v.SetSelectFlip(2); }, xScale, [](float v) { return v; }},
      {"flip 2 y", [](CQMRView &v) { v.SetSelectFlip(2); }, yScale, [](float v) { return v; }},
      {"right", [](CQMRView &v) { v.MoveObjectRight(); }, x, [](float v) { return v + 1; }},
      {"left", [](CQMRView &v) { v.MoveObjectLeft(); }, x, [](float v) { return v - 1; }},
      {"up", [](CQMRView &v) { v.MoveObjectUp(); }, y, [](float v) { return v - 1; }},
      {"down", [](CQMRView &v) { v.MoveObjectDown(); }, y, [](float v) { return v + 1; }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Set anew in every round, and the shape is looked up by id at each read, so no case depends
    // on pointers from before an undo.
    Select({Node(u"arrow1_3")});
    const float before = c.read(*Shape(u"arrow1_3"));
    c.command(*f.view);
    f.Barrier();
    EXPECT_EQ(c.read(*Shape(u"arrow1_3")), c.expected(before));
    f.view->SetEditUndo();
    EXPECT_EQ(c.read(*Shape(u"arrow1_3")), before);
    // One step was recorded: the undo took it (a new command drops what could be redone).
    EXPECT_FALSE(f.page.GetEventHandle()->GetCanUndo());
  }
}

// Each change of the page is one undo step that marks it modified, and an undo takes only
// that step: the move made before it stays, and a redo brings the change back.
TEST_F(DrawScrollViewEditTest, PastesStylesClassesAndCanvasChangesAreEachOneUndoStep) {
  auto *root = static_cast<CSvgNodeSvg *>(f.page.GetRootObject());
  // Gives an empty list when the root has no style or the style no colour, so the cases can
  // compare colours without dereferencing null.
  const auto colour = [&] {
    CSvgNodeResource *style = root->Get_pg_local_style();
    const unsigned char *rgb = style != nullptr ? style->Get_background_color() : nullptr;
    return rgb != nullptr ? std::vector<int>(rgb, rgb + 3) : std::vector<int>{};
  };
  struct Case {
    const char *name;
    std::function<void()> change;
    std::function<bool()> changed;
  };
  const float width = root->Get_width();
  const std::vector<int> before = colour();
  // A class and an own style set on a shape as the properties pane sets them.
  CSvgNodeGbase *shape = Shape(u"arrow1_6");
  const auto set = [&](const char16_t *name, const char16_t *value) {
    qmr::RunOnWorker(f.project.get(),
                     [&] { f.page.UpdateAttribute(shape, name, value, true, false); });
  };
  // The class must exist before the case that assigns it, because that case expects the shape to
  // resolve it to an external class.
  qmr::RunOnWorker(f.project.get(), [&] { f.page.CreateStyle(u".warn"); });
  const CString styleBefore = shape->GetStyleValue(true);
  const std::size_t children = RootChildren();
  // The cases share one page. The counts, width, colour and style read above stay valid as
  // starting values because each round undoes its change before the next begins.
  const Case cases[] = {
      {"paste",
       [&] {
         Select({Node(u"arrow1_6")});
         f.view->SetEditCopy();
         f.view->SetEditPaste();
       },
       [&] { return RootChildren() == children + 1; }},
      {"page colour", [&] { f.view->SetCanvasColor(10, 20, 30); },
       [&] {
         // Compared with the starting colour too, so a page that already had this colour could not
         // pass.
         return colour() == std::vector<int>{10, 20, 30} && colour() != before;
       }},
      {"class", [&] { set(u"class", u"warn"); },
       [&] { return shape->Get_pg_external_class() != nullptr; }},
      {"own style", [&] { set(u"style", u"fill:rgb(1,2,3)"); },
       [&] { return shape->GetStyleValue(true) != styleBefore; }},
      {"canvas size", [&] { f.view->SetCanvasSize(width + 100, 500); },
       [&] { return root->Get_width() == width + 100 && root->Get_height() == 500; }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Select({Node(u"arrow1_3")});
    const float x = Shape(u"arrow1_3")->Get_pg_xtranslate();
    // Puts a known step into the history just before the change. If the change recorded nothing,
    // or joined this step, the first undo would take the move back and x + 1 would not hold.
    f.view->MoveObjectRight();
    f.Barrier();
    // The move has marked the page as modified, so the flag is cleared here. When it is found set
    // below, the change must have set it.
    qmr::RunOnWorker(f.project.get(), [&] { f.page.SetModify(false); });
    c.change();
    f.Barrier();
    EXPECT_TRUE(c.changed());
    EXPECT_TRUE(f.page.GetModify());
    f.view->SetEditUndo();
    EXPECT_FALSE(c.changed());
    EXPECT_EQ(Shape(u"arrow1_3")->Get_pg_xtranslate(), x + 1) << "the undo took the move too";
    f.view->SetEditRedo();
    EXPECT_TRUE(c.changed());
    // The redo put the change back, so two undos are needed: the first takes the change, the
    // second the move from x + 1 to x. The next case then starts from the same page.
    f.view->SetEditUndo();
    f.view->SetEditUndo();
    EXPECT_EQ(Shape(u"arrow1_3")->Get_pg_xtranslate(), x);
  }
}

// Guards gHeard, since the callback may run on another thread than the test.
std::mutex gHeardMutex;
// One entry for each call of the callback, the newest last.
std::vector<std::vector<CSvgNodeBase *>> gHeard;

// The project takes a plain function, which can capture nothing, so what it hears goes into the
// global. The node pointers are copied out during the call, and a null list is stored as an empty
// selection.
void HearSelection(QmrPtrList *list, CSvgNodeBase *) {
  std::vector<CSvgNodeBase *> nodes;
  for (int i = 0; list != nullptr && i < list->count; ++i)
    nodes.push_back(static_cast<CSvgNodeBase *>(list->items[i]));
  std::lock_guard lock(gHeardMutex);
  gHeard.push_back(nodes);
}

// The host's properties show the selection: after every command that changes the page it
// hears the selection as the command left it, so that it shows the changed values, the members
// of an ungrouped group (not the group, which is gone) or the pasted copy.
TEST_F(DrawScrollViewEditTest, EveryCommandThatChangesThePageTellsTheHostTheSelectionAfterIt) {
  qm::ScriptedAnswerer answers;
  f.project->SetCallBackSelectEvent(&HearSelection);
  struct Case {
    const char *name;
    // Empty means that the selection is left as the previous case made it.
    std::vector<const char16_t *> selected;
    std::function<void(CQMRView &)> command;
  };
  // The order matters, as nothing is rolled back between cases. Undo takes back the dashes set
  // just before it and redo restores them, ungroup needs the group made before it, and delete
  // comes last because it removes the shape that most cases select.
  const Case cases[] = {
      {"fill", {u"arrow1_3"}, [](CQMRView &v) { v.SetSelectFillcolor(u"rgb(0,192,0)"); }},
      {"no fill", {u"arrow1_3"}, [](CQMRView &v) { v.SetSelectFillOpacity(u"0"); }},
      {"line colour", {u"arrow1_3"}, [](CQMRView &v) { v.SetSelectLinecolor(u"rgb(1,2,3)"); }},
      {"line weight", {u"arrow1_3"}, [](CQMRView &v) { v.SetSelectLineWidth(4); }},
      {"line dashes", {u"arrow1_3"}, [](CQMRView &v) { v.SetSelectLineDashes(u"4,2"); }},
      {"undo", {u"arrow1_3"}, [](CQMRView &v) { v.SetEditUndo(); }},
      {"redo", {u"arrow1_3"}, [](CQMRView &v) { v.SetEditRedo(); }},
      {"align", {u"arrow1_3", u"arrow1_4"}, [](CQMRView &v) { v.SetSelectAlign(0); }},
      {"rotation", {u"arrow1_3"}, [](CQMRView &v) { v.SetSelectRotation(30); }},
      {"move", {u"arrow1_3"}, [](CQMRView &v) { v.MoveObjectRight(); }},
      {"lock", {u"arrow1_3"}, [](CQMRView &v) { v.SetEditLock(); }},
      {"group", {u"arrow1_4", u"arrow1_5"}, [](CQMRView &v) { v.SetSelectGroup(); }},
      {"ungroup", {}, [](CQMRView &v) { v.SetSelectUnGroup(); }},
      {"paste",
       {u"arrow1_6"},
       [](CQMRView &v) {
         v.SetEditCopy();
         v.SetEditPaste();
       }},
      {"image", {u"arrow1_3"}, [](CQMRView &v) { v.CreateImage(u"\\resource\\a.png"); }},
      {"delete", {u"arrow1_3"}, [](CQMRView &v) { v.SetEditDelete(); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The ungroup takes the group that the case before made and left selected.
    if (!c.selected.empty()) {
      std::vector<CSvgNodeBase *> nodes;
      for (const char16_t *id : c.selected)
        nodes.push_back(Node(id));
      Select(nodes);
    }
    {
      // Cleared after the selection is set and before the command runs, so that what is found
      // later was heard from this command.
      std::lock_guard lock(gHeardMutex);
      gHeard.clear();
    }
    c.command(*f.view);
    f.Barrier();
    // Read before the mutex is taken. Selection waits for the worker, and if the worker were
    // inside the callback waiting for that mutex, holding it here would block both.
    const std::vector<CSvgNodeBase *> after = Selection();
    std::lock_guard lock(gHeardMutex);
    EXPECT_FALSE(gHeard.empty());
    // EXPECT does not end the test, and back() on an empty vector is undefined.
    if (!gHeard.empty()) {
      // A command may call the host more than once, so the last call is the one that has to match
      // the final selection.
      EXPECT_EQ(gHeard.back(), after);
    }
  }
  f.project->SetCallBackSelectEvent(nullptr);
}

// The line cap and join flags of a text made by the page (butt, miter).
constexpr int kButtCap = 0x200;
constexpr int kMiterJoin = 0x2000;

// A letter typed into a text being edited tells the host the selection too, though the page's
// history records the typing only at the next blank: the host's text row follows the canvas.
TEST_F(DrawScrollViewEditTest, ALetterTypedIntoATextTellsTheHostTheSelection) {
  CSvgNodeBase *text = nullptr;
  // Creating, drawing, selecting and opening the text for editing happen in one worker call, in
  // that order: the edit needs the object that the drawing makes.
  qmr::RunOnWorker(f.project.get(), [&] {
    text = f.page.CreateText(nullptr, u"typed", 40, 60, 0, 0, u"ab", 0, 0, 0, nullptr, 20, nullptr,
                             0, 0, 0, nullptr, 1, nullptr, 1, kButtCap, kMiterJoin, nullptr);
    // Drawn once, so that the text has the object that edits it.
    f.window->GetEngine()->Render();
    f.window->GetEngine()->GetSelection() = {text};
    f.window->GetEngine()->SetEditedText(text);
  });
  ASSERT_NE(text, nullptr);
  f.project->SetCallBackSelectEvent(&HearSelection);
  {
    std::lock_guard lock(gHeardMutex);
    gHeard.clear();
  }
  // Counted after the text was made, so a step recorded for its creation does not enter the
  // comparison.
  const std::size_t events = f.page.GetEventHandle()->GetEventCount();
  // A made-up character event handed straight to the window's handler, so the test needs neither a
  // keyboard nor focus. Both code fields are filled, whichever one a handler reads.
  wxKeyEvent character(wxEVT_CHAR);
  character.m_uniChar = 'c';
  character.m_keyCode = 'c';
  character.SetEventObject(f.window->GetWindow());
  f.window->GetWindow()->GetEventHandler()->ProcessEvent(character);
  f.Barrier();
  EXPECT_EQ(f.page.GetEventHandle()->GetEventCount(), events) << "no step before a blank";
  CString typed;
  qmr::RunOnWorker(f.project.get(), [&] { typed = static_cast<CSvgNodeText *>(text)->Get_text(); });
  // Find gives -1 when the letter is absent. Its position is not checked, so the test does not
  // depend on where the caret stood in the text.
  EXPECT_NE(typed.Find(u"c"), -1) << "the letter did not reach the text";
  {
    std::lock_guard lock(gHeardMutex);
    ASSERT_FALSE(gHeard.empty()) << "the host heard nothing of the typed letter";
    EXPECT_EQ(gHeard.back(), std::vector<CSvgNodeBase *>{text});
  }
  f.project->SetCallBackSelectEvent(nullptr);
}

TEST_F(DrawScrollViewEditTest, GroupAndUngroupSelectTheGroupThenItsMembers) {
  CSvgNodeBase *a = Node(u"arrow1_4");
  CSvgNodeBase *b = Node(u"arrow1_5");
  Select({a, b});
  f.view->SetSelectGroup();
  f.Barrier();
  const std::vector<CSvgNodeBase *> group = Selection();
  ASSERT_EQ(group.size(), 1u);
  EXPECT_EQ(group[0]->Get_pg_type(), DEF_NODE_G);
  // The parents are read from the original pointers: grouping moves the nodes under the group and
  // does not replace them with copies.
  EXPECT_EQ(a->GetParent(), group[0]);
  EXPECT_EQ(b->GetParent(), group[0]);
  f.view->SetSelectUnGroup();
  f.Barrier();
  const std::vector<CSvgNodeBase *> members = Selection();
  // Only the number of members and their parent are checked, not that they are the same nodes or
  // in which order they come.
  ASSERT_EQ(members.size(), 2u);
  for (CSvgNodeBase *member : members)
    EXPECT_EQ(member->GetParent(), f.page.GetRootObject());
}

TEST_F(DrawScrollViewEditTest, BringToFrontMakesTheSelectionTheLastChildAndUndoesInOneStep) {
  CSvgNodeBase *line = Node(u"arrow1_6");
  Select({line});
  f.view->SetSelectZOrder(0);
  f.Barrier();
  // No next sibling means last child, and SVG draws later siblings over earlier ones. The last
  // expectation also shows that the shape did not start out in that place.
  EXPECT_EQ(line->GetNextSibling(), nullptr);
  f.view->SetEditUndo();
  EXPECT_NE(Node(u"arrow1_6")->GetNextSibling(), nullptr);
}

TEST_F(DrawScrollViewEditTest, LineCommandsSetEveryTargetInOneUndoStep) {
  CSvgNodeGbase *a = Shape(u"arrow1_8");
  CSvgNodeGbase *b = Shape(u"arrow1_9");
  Select({a, b});
  const float width = a->Get_stroke_width();
  f.view->SetSelectLinecolor(u"rgb(1,2,3)");
  f.view->SetSelectLineWidth(3.5f);
  f.Barrier();
  for (CSvgNodeGbase *line : {a, b}) {
    const unsigned char *stroke = line->Get_stroke();
    EXPECT_EQ(std::vector<int>(stroke, stroke + 3), (std::vector<int>{1, 2, 3}));
    // The colour command was given no opacity, yet the stroke ends up fully opaque.
    EXPECT_EQ(line->Get_stroke_opacity(), 1.0f);
    EXPECT_EQ(line->Get_stroke_width(), 3.5f);
  }
  f.view->SetSelectLineOpacity(u"0.25");
  f.Barrier();
  EXPECT_EQ(b->Get_stroke_opacity(), 0.25f);
  // Three commands made three steps. The first undo takes the opacity and the second the width, so
  // the old width is back while the colour step stays in place.
  f.view->SetEditUndo();
  f.view->SetEditUndo();
  EXPECT_EQ(Shape(u"arrow1_8")->Get_stroke_width(), width);
}

TEST_F(DrawScrollViewEditTest, DashesCalledDirectlySetEveryTargetInOneUndoStep) {
  Select({Shape(u"arrow1_8"), Shape(u"arrow1_9")});
  // Kept for each shape separately, since the undo must return each to its own dashes and the two
  // may differ.
  const CString before[] = {Shape(u"arrow1_8")->Get_stroke_dasharray(),
                            Shape(u"arrow1_9")->Get_stroke_dasharray()};
  f.view->SetSelectLineDashes(u"4,2");
  for (const char16_t *id : {u"arrow1_8", u"arrow1_9"})
    EXPECT_EQ(CString(Shape(id)->Get_stroke_dasharray()), u"4,2");
  f.view->SetEditUndo();
  EXPECT_EQ(CString(Shape(u"arrow1_8")->Get_stroke_dasharray()), before[0]);
  EXPECT_EQ(CString(Shape(u"arrow1_9")->Get_stroke_dasharray()), before[1]);
}

TEST_F(DrawScrollViewEditTest, CanvasColourGoesThroughTheRootsStyleWithOrWithoutOne) {
  // The order is needed: the first round uses the style the loaded root has, and the second
  // removes it.
  for (const bool styled : {true, false}) {
    SCOPED_TRACE(styled);
    auto *root = static_cast<CSvgNodeGbase *>(f.page.GetRootObject());
    qmr::RunOnWorker(f.project.get(), [&] {
      if (!styled)
        root->Set_pg_local_style(nullptr);
    });
    ASSERT_EQ(root->Get_pg_local_style() != nullptr, styled);
    // Blue is 30 in the first round and 40 in the second, so a colour left from the first round
    // cannot satisfy the second.
    f.view->SetCanvasColor(10, 20, styled ? 30 : 40);
    // With the style removed, the command has to create one to hold the colour.
    ASSERT_NE(root->Get_pg_local_style(), nullptr);
    const unsigned char *colour = root->Get_pg_local_style()->Get_background_color();
    EXPECT_EQ(std::vector<int>(colour, colour + 3), (std::vector<int>{10, 20, styled ? 30 : 40}));
    EXPECT_TRUE(root->Get_pg_local_style()->Get_b_background_color());
  }
}

TEST_F(DrawScrollViewEditTest, NewInstancesAndImagesAreSelectedAndUndoneChartsAreNot) {
  qm::ScriptedAnswerer answers;
  const std::size_t before = RootChildren();
  CSvgNodeUse *use = f.view->CreateUse(10, 20, u"#lamp", u"hmi", 5, 6);
  ASSERT_NE(use, nullptr);
  EXPECT_EQ(use->GetParent(), f.page.GetRootObject());
  EXPECT_EQ(Selection(), (std::vector<CSvgNodeBase *>{use}));
  f.view->SetEditUndo();
  EXPECT_EQ(RootChildren(), before);
  CSvgNodeImage *image = f.view->CreateImage(u"\\resource\\a.png");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(Selection(), (std::vector<CSvgNodeBase *>{image}));
  f.view->SetEditUndo();
  EXPECT_EQ(RootChildren(), before);
  CSvgNodePgTrend *trend = f.view->CreateTrend(0, 0, 100, 50, 0, 0, 0);
  ASSERT_NE(trend, nullptr);
  EXPECT_EQ(Selection(), (std::vector<CSvgNodeBase *>{trend}));
  f.view->SetEditUndo();
  // The undo did not remove the trend, so the count stays one higher: creating a trend records no
  // step, unlike the instance and the image above.
  EXPECT_EQ(RootChildren(), before + 1);
  // The page has no symbol of that name: it says so and still places the instance.
  ASSERT_EQ(answers.Messages().size(), 1u);
  EXPECT_EQ(answers.Messages()[0].text, CString(u"The Symbol (#lamp) not found."));
}

TEST_F(DrawScrollViewEditTest, ALibraryPageWithoutAnEditedSymbolTakesNoNewNode) {
  qm::ScriptedAnswerer answers;
  CSvgHandler library;
  library.SetProjectClass(f.project.get());
  ASSERT_TRUE(library.LoadSvgFile(qm::FromUtf8(QM_FIXTURES_DIR + "/render/engine.svg"),
                                  ProjectFileKind::HmiLibrary));
  qmr::RunOnWorker(f.project.get(), [&] { f.view->SetSvgPageHandler(&library); });
  // The history watched is that of the page shown before the library, so a refused node that ended
  // up there would be noticed.
  const std::size_t before = f.page.GetEventHandle()->GetEventCount();
  EXPECT_EQ(f.view->CreateUse(10, 20, u"#lamp", u"hmi", 0, 0), nullptr);
  EXPECT_EQ(f.view->CreateImage(u"a.png"), nullptr);
  EXPECT_EQ(f.view->CreateTrend(0, 0, 10, 10, 0, 0, 0), nullptr);
  std::vector<CString> texts;
  for (const auto &message : answers.Messages())
    texts.push_back(message.text);
  // Equality checks the order as well: one message for each refused call, in the order of the
  // calls.
  EXPECT_EQ(texts,
            (std::vector<CString>{u"Error CreateUse", u"Error CreateImage", u"Error CreateTrend"}));
  EXPECT_EQ(f.page.GetEventHandle()->GetEventCount(), before);
  // The library is a local and is destroyed before the fixture's window, so the view must be given
  // back its own page first or it would keep a pointer to a dead one.
  qmr::RunOnWorker(f.project.get(), [&] { f.view->SetSvgPageHandler(&f.page); });
  library.SetProjectClass(nullptr);
}

// A window whose engine pastes a picture from the clipboard whenever asked.
class PicturePastingView : public CDrawScrollView {
public:
  using CDrawScrollView::CDrawScrollView;
  // Counts how often a paste asked for a picture.
  int pictures = 0;

protected:
  // Reports success without adding a node, so an unchanged child count later shows that the copied
  // shape was not pasted as well.
  bool PasteFromClipboard() override {
    ++pictures;
    return true;
  }
};

class PicturePastingFactory : public CViewWindowFactory {
public:
  // The pointer arrives as void and is cast back unchecked, so the caller must pass a wxWindow
  // pointer. The base method is not called, which is why the UI host is installed here, unless
  // there is one already.
  std::unique_ptr<IDrawScrollView> CreateDrawScrollView(void *window) override {
    qm::WxUiHost::InstallIfNone();
    return std::make_unique<PicturePastingView>(static_cast<wxWindow *>(window));
  }
};

// A global, so it outlives every fixture that is handed its address.
PicturePastingFactory g_picturePasting;

class PicturePasteTest : public DrawScrollViewEditTest {
protected:
  PicturePasteTest() : DrawScrollViewEditTest(&g_picturePasting) {}
};

TEST_F(PicturePasteTest, APastedPictureEmptiesThePagesCopyBufferAndTheProjectsCopyList) {
  Select({Node(u"arrow1_7")});
  f.view->SetEditCopy();
  // Both lists are shown to be filled before the paste, so finding them null afterwards is the
  // work of the paste.
  ASSERT_NE(f.page.GetCopyObjectList(), nullptr);
  ASSERT_NE(f.project->GetCopyList(), nullptr);
  const std::size_t before = RootChildren();
  f.view->SetEditPaste();
  // The cast holds because the factory given to this fixture makes windows of this type.
  EXPECT_EQ(static_cast<PicturePastingView *>(f.window)->pictures, 1);
  EXPECT_EQ(f.page.GetCopyObjectList(), nullptr);
  EXPECT_EQ(f.project->GetCopyList(), nullptr);
  EXPECT_FALSE(f.project->GetEnablePaste());
  EXPECT_EQ(RootChildren(), before);
  // 15 after the copy plus 15 for the paste: the offset moves on even when a picture was pasted in
  // place of the shapes.
  EXPECT_EQ(f.window->GetPasteOffset(), 30.0f);
}

} // namespace
