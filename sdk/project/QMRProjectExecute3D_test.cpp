/*
 * Sends the 3D request codes through the project's SendRequest and checks what reaches the
 * windows, the scene and the caller's result pointer. The fixture supplies a recorder standing in
 * for real windows, one 3D view and one page. Window and renderer calls come back from the
 * recorder as text in call order, so a test empties it with Take just before the request it
 * measures. Creation requests are fed from Template, a small tree that owns its nodes, and a
 * result pointer set beforehand shows whether a request delivered a value at all.
 */
#include "sdk/project/QMRProject.h"

#include "sdk/core/VariableStruct.h"
#include "sdk/project/DataPageHandler.h"
#include "sdk/project/QMRView.h"
#include "sdk/x3d/X3D_Box.h"
#include "sdk/x3d/X3D_Coordinate.h"
#include "sdk/x3d/X3D_FontStyle.h"
#include "sdk/x3d/X3D_IndexedFaceSet.h"
#include "sdk/x3d/X3D_Inline.h"
#include "sdk/x3d/X3D_LineSet.h"
#include "sdk/x3d/X3D_Material.h"
#include "sdk/x3d/X3D_Sphere.h"
#include "sdk/x3d/X3D_Text.h"
#include "sdk/x3d/X3D_Transform.h"
#include "sdk/x3d/X3D_X3DGroupingNode.h"
#include "tests/support/RecordingWindows.h"
#include "tests/support/X3DPageTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// Has the same layout as the executor's own Point, which is read out of the second slot: two
// 32-bit integers, x before y.
struct Point {
  std::int32_t x, y;
};

class Executor3DTest : public X3DPageTest {
protected:
  RecordingWindows::Renderer &Renderer() { return RecordingWindows::Window3DOf(view).renderer; }

  // Members are initialized in declaration order, so the recorder exists before the view is
  // created.
  RecordingWindows windows;
  // The second argument makes this a 3D view; without it CreateView gives the 2D view that the
  // attaching test expects to be refused.
  CQMRView *view = project.CreateView(nullptr, 1);
  X3DTestPage page{&project};
};

TEST_F(Executor3DTest, RendererCodesReachTheRendererAndDrawAFrame) {
  const Point at{7, 8};
  const std::int32_t width = 320, height = 200, left = 37, up = 38, right = 39, down = 40,
                     other = 65;
  // Wheel deltas are read as 16-bit values, unlike the 32-bit sizes and key codes.
  const std::int16_t wheel = 30;
  struct Case {
    int code;
    const void *first, *second;
    Calls calls;
  };
  // The executor scales the wheel delta by 0.1, so a distance of 10 and a delta of 30 give 10 + 3
  // = 13. Key 65 is neither an arrow nor Delete, so on 208 and 209 it only draws the frame. Codes
  // 211 and 212 return before RenderFrame and therefore record the deletion alone.
  const std::vector<Case> cases = {
      {202, nullptr, nullptr, {"renderer.RenderFrame"}},
      {203, &width, &height, {"renderer.Resize 320 200", "renderer.RenderFrame"}},
      {204, nullptr, &at, {"renderer.OnLButtonDown 7 8", "renderer.RenderFrame"}},
      {205, nullptr, &at, {"renderer.OnLButtonUp 7 8", "renderer.RenderFrame"}},
      {206, nullptr, &at, {"renderer.OnMouseMove 7 8", "renderer.RenderFrame"}},
      {207, nullptr, &wheel, {"renderer.SetCameraDistance 13", "renderer.RenderFrame"}},
      {208, &left, nullptr, {"window3d.OnArrowLeft", "renderer.RenderFrame"}},
      {208, &up, nullptr, {"window3d.OnArrowUp", "renderer.RenderFrame"}},
      {208, &right, nullptr, {"window3d.OnArrowRight", "renderer.RenderFrame"}},
      {208, &down, nullptr, {"window3d.OnArrowDown", "renderer.RenderFrame"}},
      {208, &other, nullptr, {"renderer.RenderFrame"}},
      {209, &other, nullptr, {"renderer.RenderFrame"}},
      {210, &other, nullptr, {"renderer.RenderFrame"}},
      {211, nullptr, nullptr, {"renderer.DeleteSelectedShape"}},
      {212, nullptr, nullptr, {"renderer.DeleteSelectedShape"}},
  };
  for (const Case &c : cases) {
    windows.Take();
    EXPECT_EQ(project.SendRequest(c.code, c.first, c.second, nullptr, &Renderer()).state,
              RequestState::Done)
        << c.code;
    EXPECT_EQ(windows.Take(), c.calls) << c.code;
    // Restores the distance after each case, so the wheel case starts from 10 whatever ran before
    // it.
    Renderer().distance = 10.0f;
  }
}

// Key code 46 deletes on key up only when the renderer is in edit mode. The frame is drawn in both
// cases, because the deletion here does not return early as codes 211 and 212 do.
TEST_F(Executor3DTest, TheDeleteKeyDeletesThePickedShapeOnlyWhileEditing) {
  const std::int32_t del = 46;
  struct Case {
    bool edit;
    Calls calls;
  };
  const Case cases[] = {
      {true, {"renderer.DeleteSelectedShape", "renderer.RenderFrame"}},
      {false, {"renderer.RenderFrame"}},
  };
  for (const Case &c : cases) {
    Renderer().edit = c.edit;
    windows.Take();
    project.SendRequest(kRequest3DKeyUp, &del, nullptr, nullptr, &Renderer());
    EXPECT_EQ(windows.Take(), c.calls) << c.edit;
  }
}

TEST_F(Executor3DTest, ObjectByIdChecksEachTopLevelChildThenItsSubtree) {
  CX3DNodeBase *scene = page.Scene();
  // The match lies two levels below the scene, while the second node of the same id hangs directly
  // under the root. A level-by-level search would return the shallower one; the pre-order search
  // must return this one.
  CX3DNodeBase *inner = page.Add(page.Add(scene, DEF_X3D_TRANSFORM), DEF_X3D_TRANSFORM, u"same");
  page.Add(page.GetRootObject(), DEF_X3D_TRANSFORM, u"same");
  CX3DNodeBase *found = nullptr;
  project.SendRequest(kRequest3DGetObjectById, u"same", nullptr, nullptr, &page, qm::INFINITE,
                      &found);
  EXPECT_EQ(found, inner) << "a hit inside an earlier child wins over a later child";
  project.SendRequest(kRequest3DGetObjectById, u"none", nullptr, nullptr, &page, qm::INFINITE,
                      &found);
  // found still held inner from the first lookup, so null proves that a miss also writes the
  // result.
  EXPECT_EQ(found, nullptr);
}

TEST_F(Executor3DTest, AttachingA3DPageNeedsA3DViewWithARenderer) {
  CQMRView *view2D = project.CreateView(nullptr);
  EXPECT_FALSE(std::any_cast<bool>(
      project.SendRequest(kRequestSetX3dPageView, u"none.x3d", nullptr, nullptr, view2D).result));
  windows.Take();
  // A page the project does not hold leaves the view as it is.
  EXPECT_FALSE(std::any_cast<bool>(
      project.SendRequest(kRequestSetX3dPageView, u"none.x3d", nullptr, nullptr, view).result));
  EXPECT_TRUE(windows.Take().empty());
  CX3DHandler *held = project.GetPageHandler().NewX3DPageFile(u"picture\\held.x3d");
  ASSERT_NE(held, nullptr);
  EXPECT_TRUE(std::any_cast<bool>(project.SendRequest(kRequestSetX3dPageView,
                                                      u"picture\\held.x3d", nullptr, nullptr, view)
                                      .result));
  // The window gets the page before its renderer does, and the order is checked. Both comparisons
  // match only the start of the text; the extra check on the first call rules out a null page.
  const Calls calls = windows.Take();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].rfind("window3d.SetX3DPage", 0), 0u) << calls[0];
  EXPECT_NE(calls[0], "window3d.SetX3DPage null");
  EXPECT_EQ(calls[1].rfind("renderer.SetX3DHandler", 0), 0u) << calls[1];
  project.GetPageHandler().RemoveAllPages();
}

TEST_F(Executor3DTest, PageCodesChangeTheSceneAndTellTheViewsShowingIt) {
  CX3DNodeBase *box = page.Create_Box(nullptr, u"b", 1, 1, 1);
  ASSERT_NE(box, nullptr);
  // Makes the view's window show this page, so that the delete request below has a renderer to
  // notify.
  RecordingWindows::Window3DOf(view).page = &page;
  project.SendRequest(kRequest3DUpdateAttribute, box, u"size", u"2 3 4", &page);
  EXPECT_EQ(static_cast<CX3D_Box *>(box)->Get_size()[2], 4.0f);
  project.SendRequest(kRequest3DSetObjectAttribute, u"b.size", u"5 6 7", nullptr, &page);
  EXPECT_EQ(static_cast<CX3D_Box *>(box)->Get_size()[0], 5.0f);
  VariableStruct var;
  project.SendRequest(kRequest3DGetAttribute, box, u"size", &var, &page);
  EXPECT_NE(CString(var.value), u"");
  windows.Take();
  // The executor sends the delete message to the views before it removes the shape, so the node
  // still exists when they receive it. Afterwards the test looks the box up by id and no longer
  // uses its pointer.
  project.SendRequest(kRequest3DDeleteShape, box, nullptr, nullptr, &page);
  EXPECT_EQ(page.GetObjectById(page.GetRootObject(), u"b", 0), nullptr);
  EXPECT_EQ(windows.Take(), Calls{"renderer.RemoveRenderObjects node"})
      << "the renderer forgets the whole subtree that goes";
  CX3DNodeBase *chart = page.Create_ScatterChart3D(nullptr, u"c", 10, 10);
  CX3DNodeBase *series = nullptr;
  // The series id travels in the third slot and the second stays empty. A node that is not a
  // scatter chart would yield null.
  project.SendRequest(kRequest3DAddSeries, chart, nullptr, u"s1", &page, qm::INFINITE, &series);
  ASSERT_NE(series, nullptr);
  EXPECT_EQ(series->Get_pg_type(), DEF_X3D_SERIES);
}

// A template as the creators' posters build it: a Transform with one geometry child.
struct Template {
  // Takes ownership of both nodes, which must come from new. A part is linked, and so later freed,
  // only when there is a geometry to hold it.
  explicit Template(CX3DNodeBase *geometry, CX3DNodeBase *part = nullptr)
      : top(std::make_unique<CX3D_Transform>()) {
    static_cast<CX3D_Transform *>(top.get())->Set_translation(1, 2, 3);
    if (geometry != nullptr) {
      geometry->Set_id(u"made");
      Link(top.get(), geometry);
      if (part != nullptr)
        Link(geometry, part);
    }
  }
  // Follows first children only, which suffices for one node per level. The child is read before
  // its parent is deleted.
  ~Template() {
    for (CX3DNodeBase *node = top->GetFirstChild(); node != nullptr;) {
      CX3DNodeBase *child = node->GetFirstChild();
      delete node;
      node = child;
    }
  }
  static void Link(CX3DNodeBase *parent, CX3DNodeBase *child) {
    parent->SetFirstChild(child);
    child->SetParent(parent);
  }
  std::unique_ptr<CX3DNodeBase> top;
};

TEST_F(Executor3DTest, Create3DObjectBuildsAtTheTranslationOrReportsWhatIsMissing) {
  auto made = [&](Template &t) {
    // The page's address serves as a marker that is compared but never dereferenced. A request
    // completed without a value leaves it in place, while a creation that returned null would
    // overwrite it, so the two outcomes stay distinct.
    CX3DNodeBase *result = reinterpret_cast<CX3DNodeBase *>(&page);
    project.SendRequest(kRequest3DCreate, t.top.get(), nullptr, nullptr, &page, qm::INFINITE,
                        &result);
    return result;
  };
  {
    auto *box = new CX3D_Box();
    box->Set_size(4, 5, 6);
    Template t(box);
    CX3DNodeBase *created = made(t);
    ASSERT_NE(created, nullptr);
    ASSERT_NE(created, reinterpret_cast<CX3DNodeBase *>(&page));
    auto *size = static_cast<CX3D_Box *>(created)->Get_size();
    EXPECT_EQ(size[2], 6.0f);
    // The request returns the geometry itself, and its transform sits two levels above it. Index 1
    // is the y of the template's translation (1, 2, 3).
    auto *transform = static_cast<CX3D_Transform *>(created->GetParent()->GetParent());
    EXPECT_EQ(transform->Get_translation()[1], 2.0f) << "placed at the template's translation";
  }
  {
    auto *text = new CX3D_Text();
    text->Set_string(u"hello");
    auto *font = new CX3D_FontStyle();
    font->Set_size(3);
    Template t(text, font);
    EXPECT_NE(made(t), nullptr);
  }
  {
    auto *inline3D = new CX3D_Inline();
    inline3D->Set_url(u"part.x3d");
    Template t(inline3D);
    CX3DNodeBase *created = made(t);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(CString(static_cast<CX3D_Inline *>(created)->Get_url()), u"part.x3d");
  }
  // A null report means the request must stop quietly. Template can be neither copied nor moved,
  // hence the pointer that lets the vector hold it.
  struct Refused {
    std::unique_ptr<Template> t;
    const char *report;
  };
  std::vector<Refused> refused;
  auto group = std::make_unique<Template>(nullptr);
  // The type of the top node is checked before its child, so this childless group is reported for
  // its type, not for the missing child.
  group->top = std::make_unique<CX3D_Group>();
  refused.push_back(
      {std::move(group), "error : Create3DObjectEvent iType이 DEF_TRANSFORM이 아닙니다. 5"});
  refused.push_back(
      {std::make_unique<Template>(nullptr), "error : Create3DObjectEvent 의 자식이 없습니다."});
  refused.push_back(
      {std::make_unique<Template>(new CX3D_LineSet()), "error : Coordinate 정보가 없습니다."});
  refused.push_back({std::make_unique<Template>(new CX3D_IndexedFaceSet()),
                     "error : Coordinate 정보가 없습니다."});
  refused.push_back(
      {std::make_unique<Template>(new CX3D_Text()), "error : Font Style 정보가 없습니다."});
  // The text does have a child, so nothing is reported as missing, but a coordinate is not a font
  // style and creation stops.
  refused.push_back({std::make_unique<Template>(new CX3D_Text(), new CX3D_Coordinate()), nullptr});
  // A material is not among the geometry types the executor copies, so it ends in the silent
  // default branch.
  refused.push_back({std::make_unique<Template>(new CX3D_Material()), nullptr});
  for (Refused &r : refused) {
    const std::size_t reports = project.GetReports().size();
    EXPECT_EQ(made(*r.t), reinterpret_cast<CX3DNodeBase *>(&page)) << "the result stays";
    const std::vector<std::string> all = Reports();
    if (r.report != nullptr) {
      ASSERT_EQ(all.size(), reports + 1);
      EXPECT_EQ(all.back(), r.report);
    } else {
      EXPECT_EQ(all.size(), reports) << "stops without a report";
    }
  }
}

} // namespace
