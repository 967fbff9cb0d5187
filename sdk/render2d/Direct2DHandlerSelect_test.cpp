// The engine's selection on a small page: gesture sequences (clicks, Shift, bands, double and
// right clicks) to the selected ids and the group context, the handle rules, the trackers and
// the band at probed pixels, and the selections a host or the view makes without the pointer.
#include "sdk/render2d/Direct2DHandler.h"

#include "sdk/project/QMRProject.h"
#include "sdk/quillmar/QmrApi.h"
#include "sdk/render2d/QmrPolygon.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodePgTrend.h"
#include "sdk/svg/SvgNodeType.h"
#include "tests/tools/SelectTestPage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

using qm::test::IdOf;
using qm::test::IdsOf;
using qm::test::Rgba;
using qm::test::SelectTestPage;

constexpr int kShift = 4;

// Runs a gesture text: "c x y" click, "s x y" Shift click, "d x y" double click, "r x y" right
// click, "b x0 y0 x1 y1" band, "B ..." Shift band, "op" / "edit" switch the mode; a frame is
// drawn after each, as the window's timer would.
void Play(SelectTestPage &f, const std::string &gestures) {
  std::istringstream in(gestures);
  std::string g;
  while (in >> g) {
    float x = 0, y = 0;
    if (g == "op" || g == "edit") {
      f.engine.SetEditOperationMode(g == "edit");
      continue;
    }
    in >> x >> y;
    const bool shift = g == "s" || g == "B";
    f.engine.SetInputFlags(shift ? kShift : 0);
    if (g == "c" || g == "s") {
      f.engine.SelectOnPress({x, y});
    } else if (g == "d") {
      f.engine.OnLButtonDblClk(int(x), int(y));
    } else if (g == "r") {
      f.engine.OnRButtonDown(int(x), int(y));
    } else if (g == "b" || g == "B") {
      float x1 = 0, y1 = 0;
      in >> x1 >> y1;
      f.engine.SetBand({x, y}, {x1, y1});
      f.engine.SelectByBand();
      f.engine.ClearBand();
    }
    f.engine.SetInputFlags(0);
    qm::test::RenderFrame(f.engine);
  }
}

std::string Sorted(std::string ids) {
  std::istringstream in(ids);
  std::vector<std::string> items;
  for (std::string s; in >> s;)
    items.push_back(s);
  std::sort(items.begin(), items.end());
  std::string out;
  for (const std::string &s : items)
    out += (out.empty() ? "" : " ") + s;
  return out;
}

struct GestureCase {
  const char *gestures;
  const char *selected;  // ids in selection order
  const char *shown;     // shown group, "none" for none
  const char *inner;     // inner group
  bool anyOrder = false; // a band visits the render objects in map order
};

class SelectionTableTest : public ::testing::TestWithParam<GestureCase> {};

TEST_P(SelectionTableTest, GesturesGiveTheSelectionAndTheGroupContext) {
  const GestureCase &c = GetParam();
  SelectTestPage f;
  Play(f, c.gestures);
  if (c.anyOrder)
    EXPECT_EQ(Sorted(f.Selected()), Sorted(c.selected));
  else
    EXPECT_EQ(f.Selected(), c.selected);
  EXPECT_EQ(IdOf(f.engine.GetShownGroup()), c.shown);
  EXPECT_EQ(IdOf(f.engine.GetInnerGroup()), c.inner);
}

INSTANTIATE_TEST_SUITE_P(
    SelectPage, SelectionTableTest,
    ::testing::Values(
        GestureCase{"c 50 50", "back", "none", "none"},
        // A click on a part of a group selects the group; one on an instance part the instance.
        GestureCase{"c 170 30", "outer", "none", "none"},
        GestureCase{"c 30 170", "inst", "none", "none"},
        GestureCase{"c 30 210", "inst", "none", "none"},
        GestureCase{"c 50 50 s 120 50", "back front", "none", "none"},
        GestureCase{"c 50 50 s 120 50 s 50 50", "front", "none", "none"},
        GestureCase{"c 50 50 c 120 50", "front", "none", "none"},
        GestureCase{"c 50 50 c 380 290", "", "none", "none"},
        GestureCase{"c 50 50 s 380 290", "back", "none", "none"},
        // A click takes a locked shape (to unlock it); a band never does.
        GestureCase{"c 170 170", "locked", "none", "none"},
        GestureCase{"op c 170 170", "", "none", "none"},
        // Bands: whole objects only, either direction, never a locked one, Shift toggles.
        GestureCase{"b 60 15 135 85", "front", "none", "none"},
        GestureCase{"b 135 85 60 15", "front", "none", "none"},
        GestureCase{"b 5 5 60 95", "", "none", "none"},
        GestureCase{"b 145 145 195 195", "", "none", "none"},
        GestureCase{"b 5 145 75 225", "inst", "none", "none"},
        GestureCase{"b 145 5 295 55", "outer", "none", "none"},
        GestureCase{"b 5 5 135 95", "back front wire", "none", "none", true},
        GestureCase{"c 120 50 B 60 15 135 85", "", "none", "none"},
        GestureCase{"c 50 50 B 60 15 135 85", "back front", "none", "none"},
        GestureCase{"b 60 15 60 85", "", "none", "none"},
        // Each double click goes one group level deeper.
        GestureCase{"d 170 30", "o1", "outer", "none"},
        GestureCase{"d 230 30", "inner", "outer", "none"},
        GestureCase{"d 230 30 d 230 30", "i1", "outer", "inner"},
        GestureCase{"d 230 30 d 230 30 c 275 30", "i2", "outer", "inner"},
        GestureCase{"d 230 30 d 230 30 s 275 30", "i1 i2", "outer", "inner"},
        GestureCase{"d 230 30 c 275 30", "inner", "outer", "none"},
        GestureCase{"d 170 30 c 50 50", "back", "none", "none"},
        GestureCase{"d 30 170", "inst", "none", "none"},
        GestureCase{"d 50 50", "back", "none", "none"},
        GestureCase{"c 50 50 d 380 290", "", "none", "none"},
        // Right clicks: the context menu acts on the whole selection when it hits it.
        GestureCase{"r 50 50", "back", "none", "none"},
        GestureCase{"c 50 50 s 120 50 r 120 50", "back front", "none", "none"},
        GestureCase{"c 50 50 r 170 30", "outer", "none", "none"},
        GestureCase{"c 50 50 r 380 290", "", "none", "none"},
        GestureCase{"op r 30 210", "field", "none", "none"},
        GestureCase{"op r 30 170", "inst", "none", "none"},
        GestureCase{"op r 170 30", "outer", "none", "none"},
        GestureCase{"op r 320 240", "", "none", "none"}));

TEST(Direct2DHandlerSelectTest, ACornerHandleOfTheSelectionKeepsItForTheDrag) {
  SelectTestPage f;
  Play(f, "c 50 50");
  EXPECT_TRUE(f.engine.SelectOnPress({11, 11}));
  EXPECT_EQ(f.engine.GetHitHandle(), 1);
  EXPECT_EQ(IdOf(f.engine.GetHandleNode()), "back");
  EXPECT_EQ(f.Selected(), "back");
  EXPECT_TRUE(f.engine.SelectOnPress({110, 50}));
  EXPECT_EQ(f.engine.GetHitHandle(), 7);
  EXPECT_FALSE(f.engine.SelectOnPress({50, 50}));
  EXPECT_EQ(f.engine.GetHitHandle(), -1);
  EXPECT_EQ(f.Selected(), "back");
}

TEST(Direct2DHandlerSelectTest, ASingleLineOffersOnlyItsEnds) {
  SelectTestPage f;
  Play(f, "c 100 250");
  ASSERT_EQ(f.Selected(), "thin");
  EXPECT_EQ(f.engine.GetLastTrackerCount(), 1);
  const struct {
    float x, y;
    int handle;
  } cases[] = {{20, 250, 15}, {200, 250, 16}, {110, 250, -1}};
  for (const auto &c : cases) {
    EXPECT_EQ(f.engine.FindSelectionHandle({c.x, c.y}, f.Node("thin")), c.handle) << c.x;
    EXPECT_EQ(f.engine.SelectOnPress({c.x, c.y}), c.handle != -1) << c.x;
  }
  // With a second node selected the line gets the box tracker: its first end is a corner.
  Play(f, "s 50 50");
  EXPECT_EQ(f.engine.FindSelectionHandle({20, 250}, f.Node("thin")), 1);
}

TEST(Direct2DHandlerSelectTest, AGroupHandleWithOneNodeSelectedSelectsTheGroup) {
  SelectTestPage f;
  Play(f, "d 170 30");
  ASSERT_EQ(f.Selected(), "o1");
  // The bottom middle of the shown group "outer" (150..290 by 10..50).
  EXPECT_TRUE(f.engine.SelectOnPress({220, 50}));
  EXPECT_EQ(f.engine.GetHitHandle(), 8);
  EXPECT_TRUE(f.engine.IsHandleOnGroup());
  EXPECT_EQ(f.Selected(), "outer");
}

TEST(Direct2DHandlerSelectTest, TrackersAndTheBandAtProbedPixels) {
  SelectTestPage f;
  Play(f, "d 170 30");
  const qm::test::Frame frame = qm::test::RenderFrame(f.engine);
  // The selected node's handles are filled green; the shown group's grey at 0.7 over white.
  EXPECT_TRUE(qm::test::Near(frame.At(190, 30), Rgba{0, 176, 80, 255}, 3)) << frame.At(190, 30);
  EXPECT_TRUE(qm::test::Near(frame.At(220, 53), Rgba{166, 166, 166, 255}, 3)) << frame.At(220, 53);
  // A selected instance: no resize handles, a red rotation knob 4 handle sizes above its box.
  Play(f, "c 30 170");
  const qm::test::Frame instance = qm::test::RenderFrame(f.engine);
  EXPECT_TRUE(qm::test::Near(instance.At(40, 130), Rgba{255, 0, 0, 255}, 3))
      << instance.At(40, 130);
  EXPECT_TRUE(qm::test::Near(instance.At(40, 170), Rgba{0, 0, 255, 255}, 3))
      << instance.At(40, 170);
  // Nothing selected: no tracker; the band fills its inside at 0.2 over the page.
  Play(f, "c 380 290");
  f.engine.SetBand({300, 20}, {380, 100});
  const qm::test::Frame band = qm::test::RenderFrame(f.engine);
  EXPECT_TRUE(qm::test::Near(band.At(340, 60), Rgba{217, 227, 247, 255}, 3)) << band.At(340, 60);
  EXPECT_NE(band.At(300, 60), band.At(340, 60));
  EXPECT_EQ(band.At(390, 60), (Rgba{255, 255, 255, 255}));
  EXPECT_EQ(band.At(185, 30), (Rgba{0, 0, 0, 255}));
}

std::vector<std::string> gHeard;

void RecordSelection(QmrPtrList *list, CSvgNodeBase *) {
  std::vector<CSvgNodeBase *> nodes;
  for (int i = 0; list != nullptr && i < list->count; ++i)
    nodes.push_back(static_cast<CSvgNodeBase *>(list->items[i]));
  gHeard.push_back(IdsOf(nodes));
}

struct HostPage : SelectTestPage {
  CQMRProject project;
  HostPage() {
    gHeard.clear();
    project.SetCallBackSelectEvent(&RecordSelection);
    engine.SetProject(&project);
  }
};

TEST(Direct2DHandlerSelectTest, SelectAllTakesEveryUnlockedDrawableChildOfTheRootAndTellsTheHost) {
  HostPage f;
  auto *chart =
      static_cast<CSvgNodePgTrend *>(qm::test::AddNode(f.page, nullptr, DEF_NODE_PG_TREND));
  chart->Set_id(u"chart");
  chart->Set_TrendComponent_Node(qm::test::AddNode(f.page, chart, DEF_NODE_PG_TRENDSERIES));
  f.engine.SetSelectAll();
  EXPECT_EQ(chart->Get_TrendComponent_Node(), nullptr);
  // The locked shape is left out.
  const std::string all = "back front outer inst wire thin flat ghost chart";
  EXPECT_EQ(f.Selected(), all);
  EXPECT_EQ(gHeard, std::vector<std::string>{all});
  ASSERT_TRUE(f.engine.SetDrawComponent(u"Box"));
  f.engine.SetSelectAll();
  EXPECT_EQ(f.Selected(), "part field");
}

TEST(Direct2DHandlerSelectTest, SelectObjectTakesEveryNodeOfTheId) {
  HostPage f;
  // The symbol's definition and its copy in the instance share the id.
  EXPECT_TRUE(f.engine.SetSelectObject(u"part"));
  const std::vector<CSvgNodeBase *> selection = f.engine.GetSelectList();
  ASSERT_EQ(selection.size(), 2u);
  EXPECT_EQ(selection[1], f.Node("inst/part"));
  EXPECT_EQ(gHeard, std::vector<std::string>{"part part"});
  EXPECT_FALSE(f.engine.SetSelectObject(u"nothing"));
  EXPECT_EQ(f.Selected(), "");
  EXPECT_EQ(gHeard.size(), 1u);
  EXPECT_FALSE(f.engine.SetSelectObject(u"Back")); // exact text only
}

// Joins the fixture's link to two plain shapes while it lives. Only instances and links keep a
// list of the links at them, so a plain end is let go before the page is torn down.
class JoinedLink {
public:
  JoinedLink(SelectTestPage &page, const char *from, const char *to)
      : m_link(static_cast<CSvgNodePgLink *>(page.Node("wireLink"))) {
    m_link->SetFromObject(page.Node(from));
    m_link->SetToObject(page.Node(to));
  }
  ~JoinedLink() {
    m_link->SetFromObject(nullptr);
    m_link->SetToObject(nullptr);
  }
  JoinedLink(const JoinedLink &) = delete;
  JoinedLink &operator=(const JoinedLink &) = delete;

private:
  CSvgNodePgLink *m_link;
};

TEST(Direct2DHandlerSelectTest, SelectNodeListMapsPinsAndTrendPartsAndKeepsItOnEmpty) {
  SelectTestPage f;
  CSvgNodeBase *pin = qm::test::AddNode(f.page, nullptr, DEF_NODE_PG_PIN);
  CSvgNodeBase *graphic = qm::test::AddNode(f.page, pin, DEF_NODE_RECT);
  CSvgNodeBase *trend = qm::test::AddNode(f.page, nullptr, DEF_NODE_PG_TREND);
  CSvgNodeBase *series = qm::test::AddNode(f.page, trend, DEF_NODE_PG_TRENDSERIES);
  f.engine.SelectNodeList({pin, nullptr, series, f.Node("back")});
  EXPECT_EQ(f.engine.GetSelectList(),
            (std::vector<CSvgNodeBase *>{graphic, trend, f.Node("back")}));
  // An empty list leaves the selection and still refreshes its link lines.
  const JoinedLink joined(f, "back", "front");
  f.engine.SelectNodeList({f.Node("back"), f.Node("front"), f.Node("wire")});
  auto *line = dynamic_cast<CQmrPolygon *>(f.engine.FindRenderObject(f.Node("wire")));
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(line->movesWhole);
  line->movesWhole = false;
  f.engine.SelectNodeList({});
  EXPECT_EQ(f.Selected(), "back front wire");
  EXPECT_TRUE(line->movesWhole);
}

TEST(Direct2DHandlerSelectTest, ALinkLineMovesWholeOnlyWithBothEnds) {
  SelectTestPage f;
  const JoinedLink joined(f, "back", "front");
  auto *line = dynamic_cast<CQmrPolygon *>(f.engine.FindRenderObject(f.Node("wire")));
  ASSERT_NE(line, nullptr);
  const struct {
    std::vector<const char *> selected;
    const char *after;
    bool whole;
  } cases[] = {{{"back", "wire", "front"}, "back wire front", true},
               {{"wire", "back", "thin"}, "back thin", false},
               {{"wire", "thin"}, "wire thin", false}};
  for (const auto &c : cases) {
    std::vector<CSvgNodeBase *> nodes;
    for (const char *id : c.selected)
      nodes.push_back(f.Node(id));
    f.engine.SelectNodeList(nodes);
    line->movesWhole = !c.whole;
    f.engine.PrepareLinkSelectionForMove();
    EXPECT_EQ(f.Selected(), c.after);
    EXPECT_EQ(line->movesWhole, c.whole) << c.after;
  }
}

TEST(Direct2DHandlerSelectTest, LocalPositionIsThePagePointOfAViewPoint) {
  SelectTestPage f(2);
  f.engine.SetPan(10, 20);
  qm::test::RenderFrame(f.engine);
  float x = 0, y = 0;
  ASSERT_TRUE(f.engine.GetLocalPosition(110, 220, x, y));
  EXPECT_FLOAT_EQ(x, 50);
  EXPECT_FLOAT_EQ(y, 100);
}

TEST(Direct2DHandlerSelectTest, TheEditCursorTellsWhatAPressWouldGrab) {
  SelectTestPage f;
  Play(f, "c 50 50");
  const struct {
    float x, y;
    int cursor;
  } cases[] = {{11, 11, 4}, {50, 50, 3}, {380, 290, 1}, {120, 50, 1}};
  for (const auto &c : cases) {
    f.engine.UpdateEditCursor({c.x, c.y});
    EXPECT_EQ(f.engine.GetCursorKind(), c.cursor) << c.x << "," << c.y;
  }
  Play(f, "c 170 30");
  f.engine.UpdateEditCursor({230, 30});
  EXPECT_EQ(f.engine.GetCursorKind(), 3); // a part of the selected group
}

} // namespace
