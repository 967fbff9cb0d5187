// Link drawing with the link tool through the engine's press, moves and release on a real page
// with a project and a test task module: the orthogonal route and its bends, the connection
// rules by start and end, the transfer dialog of the window factory, the finished line, the
// keys that drop a link, the start kind of each engine, and the glue of a dropped instance.
#include "sdk/render2d/Direct2DHandler.h"

#include "platform/Ui.h"
#include "sdk/project/DataEventHandler.h"
#include "sdk/quillmar/QmrApi.h"
#include "sdk/svg/SvgNodePgLink.h"
#include "sdk/svg/SvgNodePgPin.h"
#include "sdk/svg/SvgNodePoly.h"
#include "sdk/svg/SvgNodeSymbol.h"
#include "sdk/svg/SvgNodeUse.h"
#include "tests/support/RecordingWindows.h"
#include "tests/support/SvgNodeTestSupport.h"
#include "tests/support/TaskModuleTestSupport.h"
#include "tests/support/ValueNodeTestSupport.h"
#include "tests/tools/RenderTestPage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kToolLink = 35;

CSvgNodePgLink *LinkOf(CSvgNodeBase *line) {
  return line != nullptr ? dynamic_cast<CSvgNodePgLink *>(line->GetFirstChild()) : nullptr;
}

CString Number(float v) {
  CString text;
  text.Format(u"%g", double(v));
  return text;
}

// What the node writes into its page, its own id written as "ID".
std::string Saved(CSvgNodeBase &node) {
  std::string text = qm::ToUtf8(CString(SavedText(node).c_str()));
  const std::string id = qm::ToUtf8(CString(node.Get_id()));
  if (const std::size_t at = text.find(id); !id.empty() && at != std::string::npos)
    text.replace(at, id.size(), "ID");
  return text;
}

std::string Points(CSvgNodeBase *line) {
  auto *poly = dynamic_cast<CSvgNodePoly *>(line);
  return poly != nullptr ? qm::ToUtf8(CString(poly->Get_points())) : "none";
}

// A page of symbol instances (a 40 x 30 box each, pins as circles of radius 5 at their
// centre) and one link line, drawn once by its engine.
struct LinkPage {
  qm::test::RenderTestPage f{640, 480};

  explicit LinkPage(CQMRProject &project) {
    f.engine.SetProject(&project);
    f.page.SetProjectClass(&project);
  }
  // An instance at (x, y) of the type whose symbol has the structure (none for "").
  CSvgNodeUse *Instance(const char16_t *id, float x, float y, const char16_t *type,
                        const char16_t *structure) {
    const CString tx = Number(x), ty = Number(y);
    auto *use = static_cast<CSvgNodeUse *>(
        f.Add(nullptr, DEF_NODE_USE,
              {{u"translate-x", tx.GetString()}, {u"translate-y", ty.GetString()}}));
    use->Set_id(id);
    use->Set_type(type);
    CSvgNodeBase *symbol = f.Add(use, DEF_NODE_SYMBOL, {{u"struct", structure}});
    symbol->Set_id((std::u16string(id) + u"_symbol").c_str());
    f.Add(symbol, DEF_NODE_RECT,
          {{u"x", u"0"}, {u"y", u"0"}, {u"width", u"40"}, {u"height", u"30"}, {u"fill", u"gray"}});
    return use;
  }
  // A pin of the variable's type and shape ("v" or "v[4]") in its own instance.
  CSvgNodePgPin *Pin(const char16_t *id, float x, float y, const char16_t *instanceType,
                     const char16_t *varType, const char16_t *variable, bool automatic = false,
                     const char16_t *interface = u"") {
    CSvgNodeUse *use = Instance(id, x, y, instanceType, u"");
    auto *pin = static_cast<CSvgNodePgPin *>(f.Add(use->GetFirstChild(), DEF_NODE_PG_PIN,
                                                   {{u"var-type", varType},
                                                    {u"variable", variable},
                                                    {u"auto", automatic ? u"true" : u"false"},
                                                    {u"auto-interface", interface}}));
    pin->Set_id((std::u16string(id) + u"_pin").c_str());
    pin->CreateVariable();
    f.Add(pin, DEF_NODE_CIRCLE, {{u"cx", u"20"}, {u"cy", u"15"}, {u"r", u"5"}});
    return pin;
  }
  // A link line of the type and structure from the instance, horizontal from (x, y), then
  // down by drop when that is not 0.
  CSvgNodePoly *Line(const char16_t *id, CSvgNodeUse *from, float x, float y, float length,
                     const char16_t *type, const char16_t *structure, float drop = 0) {
    CString points = u"0,0 " + Number(length) + u",0";
    if (drop != 0)
      points += u" " + Number(length) + u"," + Number(drop);
    CSvgNodePoly *line =
        f.page.CreateLinkAndLine(nullptr, points.GetString(), x, y, 0, from, nullptr, type, u"");
    LinkOf(line)->Set_id(id);
    LinkOf(line)->Set_struct(structure);
    line->Set_stroke_width(3, true);
    return line;
  }
  // "d x y" press, "m x y" move, "u x y" release, "c x y" a click (press and release),
  // "k code" a key pressed and released.
  void Play(const std::string &gestures) {
    std::istringstream in(gestures);
    for (std::string g; in >> g;) {
      int x = 0, y = 0;
      in >> x;
      if (g == "k") {
        f.engine.OnKeyDown(x);
        f.engine.OnKeyUp(x);
        continue;
      }
      in >> y;
      if (g == "d" || g == "c")
        f.engine.OnLButtonDown(x, y);
      if (g == "m")
        f.engine.OnMouseMove(x, y);
      if (g == "u" || g == "c")
        f.engine.OnLButtonUp(x, y);
    }
  }
};

class LinkTest : public qm::test::TaskProjectTest {
protected:
  void SetUp() override {
    Declare(u"Alpha", {ValueMember(DEF_INT, u"int", u"a")});
    Declare(u"Beta", {ValueMember(DEF_INT, u"int", u"b")});
    Declare(u"Wire", {ValueMember(DEF_INT, u"int", u"w")});
    Declare(u"Transfer",
            {ValueMember(DEF_INT, u"int", u"id"), ValueMember(DEF_INT, u"int", u"type"),
             ValueMember(DEF_INT, u"int", u"from"), ValueMember(DEF_INT, u"int", u"to"),
             ValueMember(DEF_INT, u"int", u"x"), ValueMember(DEF_INT, u"int", u"param_from"),
             ValueMember(DEF_INT, u"int", u"param_to")});
    // "flow" and "dst" answer from the module's table; "plain" has no IsEnableTransfer.
    Install("flow", "type2", "flow.so");
    Install("dst", "type2", "dst.so");
    Install("plain", "recorder", "plain.so");
    ASSERT_TRUE(tasks().AddTask(u"flow", u"flow.so", u"1", -1, u""));
    ASSERT_TRUE(tasks().AddTask(u"dst", u"dst.so", u"1", -1, u""));
    ASSERT_TRUE(tasks().AddTask(u"plain", u"plain.so", u"1", -1, u""));
  }
  void Declare(const char16_t *name, std::initializer_list<StructMemberItem> members) {
    StructItem item;
    item.name = name;
    item.file = u"task\\test\\test.h";
    for (const StructMemberItem &member : members) {
      item.members.push_back(member);
      item.size += member.size;
    }
    ASSERT_TRUE(project->GetStructRegistry().AddStruct(item));
  }
  std::vector<std::string> Shown(std::size_t from) const {
    std::vector<std::string> texts;
    const auto messages = answers.Messages();
    for (std::size_t i = from; i < messages.size(); ++i)
      texts.push_back(qm::ToUtf8(messages[i].text));
    return texts;
  }

  RecordingWindows windows;
};

TEST_F(LinkTest, TheRouteIsOrthogonalWithBendsFixedByEmptyPressesAndTakenBackNearby) {
  // The link starts on the right edge of the instance at (50, 50): the line's own origin is
  // the page point (90, 60).
  const struct {
    const char *gestures;
    const char *points;
    std::vector<gfx::Point2F> fixed;
  } cases[] = {
      {"m 150 100", "0,0 60,0 60,40", {{0, 0}}},
      {"m 110 160", "0,0 0,100 20,100", {{0, 0}}},
      // On the axis of the last fixed point: no corner.
      {"m 150 60", "0,0 60,0", {{0, 0}}},
      {"m 90 120", "0,0 0,60", {{0, 0}}},
      // An empty press fixes the corner that shows, else the cursor point.
      {"m 150 100 c 150 100 m 170 140", "0,0 60,0 60,80 80,80", {{0, 0}, {60, 0}}},
      {"m 150 60 c 150 60 m 150 120", "0,0 60,0 60,60", {{0, 0}, {60, 0}}},
      // Back within 5 units of a bend takes it away; the first point always stays.
      {"m 150 100 c 150 100 m 153 62", "0,0 63,0 63,2", {{0, 0}}},
      {"m 150 100 c 150 100 m 146 57", "0,0 56,0 56,-3", {{0, 0}}},
      {"m 92 62", "0,0 2,0 2,2", {{0, 0}}},
      {"m 150 100 c 150 100 m 150 140 c 150 140 m 151 143",
       "0,0 60,0 60,83 61,83",
       {{0, 0}, {60, 0}}},
  };
  for (const auto &c : cases) {
    LinkPage p(*project);
    CSvgNodeUse *start = p.Instance(u"A", 50, 50, u"flow", u"Alpha");
    p.f.Render();
    project->SetSelectTool(kToolLink, u"", u"flow");
    p.Play("c 89 60");
    CSvgNodeBase *line = p.f.engine.GetCreatingNode();
    ASSERT_NE(LinkOf(line), nullptr) << c.gestures;
    EXPECT_EQ(LinkOf(line)->GetFromObject(), start);
    EXPECT_EQ(p.f.engine.GetLinkStartKind(), 1);
    p.Play(c.gestures);
    EXPECT_EQ(Points(line), c.points) << c.gestures;
    const auto &fixed = p.f.engine.GetLinkPoints();
    ASSERT_EQ(fixed.size(), c.fixed.size()) << c.gestures;
    for (std::size_t i = 0; i < fixed.size(); ++i)
      EXPECT_TRUE(fixed[i].x == c.fixed[i].x && fixed[i].y == c.fixed[i].y) << c.gestures << i;
    EXPECT_TRUE(p.f.engine.GetCreationInProgress());
  }
}

TEST_F(LinkTest, TheStartPressNeedsAnInstanceOrLinkWithAStructureOrAPin) {
  const struct {
    const char *name;
    int x, y;
    int kind; // -1: no link made
    const char *from;
    float translateX, translateY, fromX;
    const char *shown;
  } cases[] = {
      {"empty space", 300, 300, -1, "", 0, 0, 0, ""},
      {"a shape of the page", 305, 205, -1, "", 0, 0, 0,
       "error : You have not selected a symbol object or pin object"},
      {"an instance without structure", 122, 22, -1, "", 0, 0, 0, ""},
      {"a link line without structure", 80, 160, -1, "", 0, 0, 0, ""},
      {"an instance", 22, 48, 1, "A", 20, 48, 0, ""},
      {"a pin", 240, 34, 2, "P", 240, 35, 0, ""},
      // The square around the press meets the line 50 of its 200 units along.
      {"a link line", 70, 100, 3, "L", 70, 100, 0.25f, ""},
      // A box without width: the anchor's place across it is 0, not a division by 0.
      {"an instance without width", 420, 30, 1, "V", 420, 30, 0, ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    LinkPage p(*project);
    CSvgNodeUse *a = p.Instance(u"A", 20, 20, u"flow", u"Alpha");
    p.Instance(u"N", 120, 20, u"flow", u"");
    p.Pin(u"P", 220, 20, u"src", u"int", u"v");
    p.Line(u"L", a, 20, 100, 200, u"flow", u"Alpha");
    p.Line(u"M", a, 20, 160, 200, u"flow", u"");
    p.f.Add(nullptr, DEF_NODE_RECT,
            {{u"x", u"300"}, {u"y", u"200"}, {u"width", u"20"}, {u"height", u"20"}});
    CSvgNodeUse *upright = p.Instance(u"V", 420, 20, u"flow", u"Alpha");
    CSvgNodeBase *symbol = upright->GetFirstChild();
    p.f.page.DeleteObjectWithChild(symbol->GetFirstChild());
    p.f.Add(symbol, DEF_NODE_LINE,
            {{u"x1", u"0"},
             {u"y1", u"0"},
             {u"x2", u"0"},
             {u"y2", u"30"},
             {u"stroke", u"rgb(0,0,0)"},
             {u"stroke-width", u"4"}});
    p.f.Render();
    const int children = p.f.ChildCount();
    const std::size_t shown = answers.Messages().size();
    project->SetSelectTool(kToolLink, u"", u"flow");
    p.Play("c " + std::to_string(c.x) + " " + std::to_string(c.y));
    const std::vector<std::string> boxes = Shown(shown);
    EXPECT_EQ(boxes.empty() ? "" : boxes.front(), std::string(c.shown));
    CSvgNodeBase *line = p.f.engine.GetCreatingNode();
    if (c.kind < 0) {
      EXPECT_EQ(line, nullptr);
      EXPECT_EQ(p.f.ChildCount(), children);
      EXPECT_FALSE(p.f.engine.GetCreationInProgress());
      continue;
    }
    ASSERT_NE(LinkOf(line), nullptr);
    EXPECT_EQ(p.f.engine.GetLinkStartKind(), c.kind);
    CSvgNodeBase *from = LinkOf(line)->GetFromObject();
    ASSERT_NE(from, nullptr);
    EXPECT_EQ(qm::ToUtf8(CString(from->Get_id())), c.from);
    auto *g = static_cast<CSvgNodeGbase *>(line);
    EXPECT_FLOAT_EQ(g->Get_pg_xtranslate(), c.translateX);
    EXPECT_FLOAT_EQ(g->Get_pg_ytranslate(), c.translateY);
    EXPECT_FLOAT_EQ(LinkOf(line)->Get_from_posx(), c.fromX);
    EXPECT_TRUE(p.f.engine.GetCreationInProgress());
  }
}

// The end press of one link: what happened, the dialogs, the module's questions and the
// message boxes, in order.
struct RuleCase {
  const char *name;
  const char16_t *source; // the tool's source: the new link's type
  const char16_t *linkStruct;
  const char *start;
  const char *end;
  const char *expected;
};

TEST_F(LinkTest, TheConnectionRulesByStartAndEndKind) {
  const RuleCase cases[] = {
      {"logic link between instances", u"logic_svg", u"Wire", "A", "D", "dialog connected"},
      {"types differ", u"flow", u"Wire", "A", "D", "ignored"},
      {"no module of the type", u"flow", u"Wire", "E", "F", "bend"},
      {"transfer structure", u"flow", u"Transfer", "A", "B", "dialog connected"},
      {"module allows", u"flow", u"Wire", "A", "C", "ask:Wire Alpha Beta connected"},
      {"module refuses", u"flow", u"Wire", "C", "A",
       "ask:Wire Beta Alpha box:Transfer line can not link from type(Beta) to type(Alpha). bend"},
      {"module without the question", u"plain", u"Wire", "G", "H", "ignored"},
      {"instance to link line", u"flow", u"Wire", "A", "L", "ask:Wire Alpha Alpha connected"},
      {"link line to instance", u"flow", u"Wire", "L", "C", "ask:Wire Alpha Beta connected"},
      {"instance to pin", u"flow", u"Wire", "A", "Pint", "dialog connected"},
      {"pin to instance", u"flow", u"Wire", "Pint", "A", "dialog connected"},
      {"pin to link line", u"flow", u"Wire", "Pint", "L", "dialog connected"},
      {"scalars of two types", u"flow", u"Wire", "Pint", "Qfloat", "connected"},
      {"arrays of one type", u"flow", u"Wire", "Pint4", "Qint4", "connected"},
      {"arrays of two types", u"flow", u"Wire", "Pint4", "Qfloat4",
       "box:Transfer line can not link from type(int) to type(float). bend"},
      {"arrays of two sizes", u"flow", u"Wire", "Pint4", "Qint3",
       "box:Transfer line can not link from type(int) to type(int). bend"},
      {"structures of one structure", u"flow", u"Wire", "Palpha", "Qalpha", "connected"},
      {"structures of two structures", u"flow", u"Wire", "Palpha", "Qbeta",
       "box:Transfer line can not link from type(Alpha) to type(Beta). bend"},
      {"interfaces alike", u"flow", u"Wire", "Iin", "Jin", "connected"},
      {"interfaces the module allows", u"flow", u"Wire", "Iin", "Jout",
       "ask:Wire in out connected"},
      {"interfaces the module refuses", u"flow", u"Wire", "Iout", "Jin",
       "ask:Wire out in box:Transfer line can not link from type(out) to type(in). "
       "box:Transfer line can not link from type(int) to type(int). bend"},
  };
  for (const RuleCase &c : cases) {
    SCOPED_TRACE(c.name);
    LinkPage p(*project);
    // Instances: a 40 x 30 box each; a press at its top-left corner hits the box.
    std::map<std::string, gfx::Point2F> at;
    const auto instance = [&](const char *id, float x, float y, const char16_t *type,
                              const char16_t *structure) {
      at[id] = {x + 2, y + 2};
      return p.Instance(qm::FromUtf8(id), x, y, type, structure);
    };
    CSvgNodeUse *a = instance("A", 20, 20, u"flow", u"Alpha");
    instance("B", 120, 20, u"flow", u"Alpha");
    instance("C", 220, 20, u"flow", u"Beta");
    instance("D", 320, 20, u"other", u"Alpha");
    instance("E", 20, 120, u"pump", u"Alpha");
    instance("F", 120, 120, u"pump", u"Alpha");
    instance("G", 220, 120, u"plain", u"Alpha");
    instance("H", 320, 120, u"plain", u"Alpha");
    p.Line(u"L", a, 420, 60, 200, u"flow", u"Alpha");
    at["L"] = {520, 60};
    // Pins: a press on the circle at the instance's centre. Data pins sit in instances of two
    // types; interface pins are automatic.
    const auto pin = [&](const char *id, float x, float y, const char16_t *instanceType,
                         const char16_t *varType, const char16_t *variable, bool automatic,
                         const char16_t *interface) {
      at[id] = {x + 20, y + 15};
      p.Pin(qm::FromUtf8(id), x, y, instanceType, varType, variable, automatic, interface);
    };
    pin("Pint", 20, 220, u"src", u"int", u"v", false, u"");
    pin("Pint4", 70, 220, u"src", u"int", u"v[4]", false, u"");
    pin("Palpha", 120, 220, u"src", u"Alpha", u"v", false, u"");
    pin("Qfloat", 170, 220, u"dst", u"float", u"v", false, u"");
    pin("Qint4", 220, 220, u"dst", u"int", u"v[4]", false, u"");
    pin("Qfloat4", 270, 220, u"dst", u"float", u"v[4]", false, u"");
    pin("Qint3", 320, 220, u"dst", u"int", u"v[3]", false, u"");
    pin("Qalpha", 370, 220, u"dst", u"Alpha", u"v", false, u"");
    pin("Qbeta", 420, 220, u"dst", u"Beta", u"v", false, u"");
    pin("Iin", 20, 320, u"src", u"int", u"v", true, u"in");
    pin("Iout", 70, 320, u"src", u"int", u"v", true, u"out");
    pin("Jin", 120, 320, u"dst", u"int", u"v", true, u"in");
    pin("Jout", 170, 320, u"dst", u"int", u"v", true, u"out");
    p.f.Render();

    project->SetSelectTool(kToolLink, u"", c.source);
    const gfx::Point2F s = at.at(c.start), e = at.at(c.end);
    p.Play("c " + std::to_string(int(s.x)) + " " + std::to_string(int(s.y)));
    CSvgNodeBase *line = p.f.engine.GetCreatingNode();
    ASSERT_NE(LinkOf(line), nullptr);
    LinkOf(line)->Set_struct(c.linkStruct);
    const std::size_t fixed = p.f.engine.GetLinkPoints().size();
    const std::size_t shown = answers.Messages().size();
    const std::size_t asked = ModuleCalls().size();
    windows.Take();
    p.Play("c " + std::to_string(int(e.x)) + " " + std::to_string(int(e.y)));

    std::string heard;
    for (const std::string &entry : windows.Take())
      if (entry == "factory.ShowTransferPropertyDialog node")
        heard += "dialog ";
    const std::vector<std::string> calls = ModuleCalls();
    for (std::size_t i = asked; i < calls.size(); ++i)
      if (calls[i].rfind("IsEnableTransfer ", 0) == 0)
        heard += "ask:" + calls[i].substr(17) + " ";
    for (const std::string &text : Shown(shown))
      heard += "box:" + text + " ";
    if (!p.f.engine.GetCreationInProgress()) {
      EXPECT_EQ(p.f.engine.GetSelection(), std::vector<CSvgNodeBase *>{line});
      EXPECT_EQ(project->GetSelectTool(), -1);
      heard += LinkOf(line)->GetToObject() != nullptr ? "connected" : "finished unbound";
    } else if (p.f.engine.GetLinkPoints().size() == fixed + 1) {
      heard += "bend";
    } else {
      heard += p.f.engine.GetLinkPoints().size() == fixed ? "ignored" : "fixed points changed";
    }
    EXPECT_EQ(heard, c.expected);
  }
}

// Two instances of one type, A of structure Alpha and C of Beta, which the module links.
struct TwoInstances {
  LinkPage p;
  CSvgNodeUse *a, *c;
  CSvgNodePgPin *pin;
  explicit TwoInstances(CQMRProject &project) : p(project) {
    a = p.Instance(u"A", 20, 20, u"flow", u"Alpha");
    c = p.Instance(u"C", 220, 120, u"flow", u"Beta");
    pin = p.Pin(u"P", 120, 220, u"dst", u"int", u"v");
    p.f.Render();
    project.SetSelectTool(kToolLink, u"", u"flow");
  }
  CSvgNodeBase *Start() {
    p.Play("c 58 30");
    CSvgNodeBase *line = p.f.engine.GetCreatingNode();
    if (CSvgNodePgLink *link = LinkOf(line))
      link->Set_struct(u"Wire");
    return line;
  }
};

TEST_F(LinkTest, TheFinishedLinkIsSavedWithItsRouteEndsAndStyleAsOneCreateStep) {
  TwoInstances t(*project);
  CDataEventHandler &events = *t.p.f.page.GetEventHandle();
  const std::size_t steps = events.GetEventCount();
  const int children = t.p.f.ChildCount();
  CSvgNodeBase *line = t.Start();
  ASSERT_NE(line, nullptr);
  t.p.Play("m 120 80 c 120 80 m 200 140 c 222 140");
  EXPECT_FALSE(t.p.f.engine.GetCreationInProgress());
  EXPECT_EQ(t.p.f.engine.GetCreatingNode(), nullptr);
  EXPECT_EQ(project->GetSelectTool(), -1);
  EXPECT_EQ(events.GetEventCount(), steps + 1);
  EXPECT_EQ(t.p.f.ChildCount(), children + 1);
  CSvgNodePgLink *link = LinkOf(line);
  EXPECT_EQ(link->GetFromObject(), t.a);
  EXPECT_EQ(link->GetToObject(), t.c);
  // From the right edge of A at (60, 30), a bend at the corner of the first press, to the
  // left edge of C at (220, 140): one vertical and one horizontal segment after the first.
  EXPECT_EQ(
      Saved(*line),
      " id=\"ID\" stroke=\"rgb(0,0,0)\" stroke-opacity=\"1\" stroke-width=\"1\""
      " transform=\"translate(60,30) rotate(0) scale(1, 1)\" pg-xcenter=\"0\" pg-ycenter=\"0\""
      " stroke-dasharray=\"2 2\" points=\"0.000000,0.000000 60.000000,0.000000"
      " 60.000000,110.000000 160.000000,110.000000\" pg-begin-arrow-type=\"circle\""
      " pg-begin-arrow-size=\"5.00\" pg-begin-arrow-angle=\"60.00\""
      " pg-begin-arrow-span=\"medium2\" pg-end-arrow-type=\"stealth arrow\""
      " pg-end-arrow-size=\"5.00\" pg-end-arrow-angle=\"60.00\" pg-end-arrow-span=\"large2\"");
  EXPECT_EQ(Saved(*link), " id=\"ID\" type=\"flow\" from-id=\"A\" param-from=\"\" to-id=\"C\""
                          " param-to=\"\" struct=\"Wire\" value=\"{0}\" from-posx=\"1.000000\""
                          " from-posy=\"0.333333\" to-posx=\"0.000000\" to-posy=\"0.666667\"");
}

TEST_F(LinkTest, CancelOfTheTransferDialogRunOnTheUiThreadDeletesTheLine) {
  TwoInstances t(*project);
  const int children = t.p.f.ChildCount();
  const std::size_t shown = answers.Messages().size();
  windows.transferAnswer = false;
  windows.transferThread = {};
  // The presses run on a worker while this thread, the UI thread, pumps its calls.
  qm::SetUiThread(std::this_thread::get_id());
  qm::Event done(true);
  std::thread worker([&] {
    t.Start();
    t.p.Play("c 140 235");
    done.Set();
  });
  EXPECT_EQ(qm::PumpingWait(done, 60000), qm::WaitResult::Signalled);
  worker.join();
  qm::SetUiThread(std::thread::id());
  EXPECT_EQ(windows.transferThread, std::this_thread::get_id());
  EXPECT_EQ(windows.Take(), std::vector<std::string>{"factory.ShowTransferPropertyDialog node"});
  EXPECT_EQ(t.p.f.ChildCount(), children);
  EXPECT_EQ(t.p.f.engine.GetCreatingNode(), nullptr);
  EXPECT_FALSE(t.p.f.engine.GetCreationInProgress());
  EXPECT_EQ(project->GetSelectTool(), -1);
  EXPECT_TRUE(t.pin->GetLinkList()->empty());
  EXPECT_EQ(Shown(shown),
            std::vector<std::string>{"Transfer line can not link from type(flow) to type(int)."});
}

TEST_F(LinkTest, EscapeOrDeleteWithALinkInProgressDeletesIt) {
  for (int key : {27, 46}) {
    TwoInstances t(*project);
    const int children = t.p.f.ChildCount();
    const std::size_t steps = t.p.f.page.GetEventHandle()->GetEventCount();
    ASSERT_NE(t.Start(), nullptr);
    t.p.Play("m 120 80 c 120 80 m 160 90 k " + std::to_string(key));
    EXPECT_EQ(t.p.f.ChildCount(), children) << key;
    EXPECT_EQ(t.p.f.engine.GetCreatingNode(), nullptr);
    EXPECT_FALSE(t.p.f.engine.GetCreationInProgress());
    EXPECT_EQ(project->GetSelectTool(), -1);
    EXPECT_EQ(t.p.f.page.GetEventHandle()->GetEventCount(), steps) << key;
    t.p.f.Render();
  }
}

TEST_F(LinkTest, EachEngineKeepsTheStartKindOfItsOwnLink) {
  TwoInstances first(*project);
  first.p.Instance(u"D", 320, 20, u"other", u"Alpha");
  first.p.f.Render();
  TwoInstances second(*project);
  ASSERT_NE(first.Start(), nullptr);
  EXPECT_EQ(first.p.f.engine.GetLinkStartKind(), 1);
  // A link from a pin in the other view.
  second.p.Play("c 140 235");
  ASSERT_NE(second.p.f.engine.GetCreatingNode(), nullptr);
  EXPECT_EQ(second.p.f.engine.GetLinkStartKind(), 2);
  EXPECT_EQ(first.p.f.engine.GetLinkStartKind(), 1);
  // Instance to an instance of another type is ignored; from a pin it would ask the dialog.
  windows.Take();
  first.p.Play("c 322 22");
  EXPECT_TRUE(windows.Take().empty());
  EXPECT_TRUE(first.p.f.engine.GetCreationInProgress());
  EXPECT_EQ(LinkOf(first.p.f.engine.GetCreatingNode())->GetToObject(), nullptr);
}

TEST_F(LinkTest, ANewInstanceDroppedOnAnAcceptingLinkOrInstanceIsGluedToIt) {
  const struct {
    const char *name;
    const char16_t *structure; // of the dropped symbol
    bool ontoLine;             // else onto the instance B of structure Beta
    const char *asked;
    bool glued;
  } cases[] = {
      {"onto the line", u"Alpha", true, "IsEnableTransfer Alpha Alpha Alpha", true},
      {"refused by the line", u"Beta", true, "IsEnableTransfer Beta Beta Alpha", false},
      {"onto the instance", u"Alpha", false, "IsEnableTransfer Alpha Alpha Beta", true},
      {"refused by the instance", u"Beta", false, "IsEnableTransfer Beta Beta Beta", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    LinkPage p(*project);
    CSvgNodeBase *defs = p.f.Add(nullptr, DEF_NODE_DEFS);
    CSvgNodeBase *valve = p.f.Add(defs, DEF_NODE_SYMBOL, {{u"struct", c.structure}});
    valve->Set_id(u"Valve");
    p.f.Add(valve, DEF_NODE_RECT,
            {{u"x", u"0"},
             {u"y", u"0"},
             {u"width", u"40"},
             {u"height", u"30"},
             {u"fill", u"none"},
             {u"stroke", u"rgb(0,0,0)"}});
    CSvgNodeUse *a = p.Instance(u"A", 20, 300, u"flow", u"Alpha");
    // Bent, so that it has an area to meet: a straight line meets no box.
    CSvgNodePoly *line = p.Line(u"L", a, 20, 80, 300, u"flow", u"Alpha", 60);
    CSvgNodeUse *b = p.Instance(u"B", 400, 75, u"flow", u"Beta");
    p.f.Render();
    const std::size_t asked = ModuleCalls().size();
    const std::size_t reports = project->GetReports().size();
    project->SetSelectTool(DEF_NODE_USE, u"Valve", u"flow");
    // The dropped box is (100, 75) to (140, 105), or over B.
    const std::string at = c.ontoLine ? "100 75" : "410 80";
    p.Play("m " + at + " m " + at + " c " + at);
    auto *use = static_cast<CSvgNodeUse *>(p.f.LastChild());
    ASSERT_EQ(use->Get_pg_type(), DEF_NODE_USE);
    const std::vector<std::string> calls = ModuleCalls();
    ASSERT_EQ(calls.size(), asked + 1);
    EXPECT_EQ(calls.back(), c.asked);
    CSvgNodePgLink *link = LinkOf(line);
    const bool onLinkList =
        std::count(link->GetGlueList()->begin(), link->GetGlueList()->end(), use) == 1;
    std::vector<CSvgNodeUse *> &glueOfB = *b->GetSymbolChild()->GetGlueList();
    const bool onInstanceList = std::count(glueOfB.begin(), glueOfB.end(), use) == 1;
    const std::vector<CQMRProject::Report> all = project->GetReports();
    std::vector<std::string> said;
    for (std::size_t i = reports; i < all.size(); ++i)
      if (all[i].object != u"fixture")
        said.push_back(qm::ToUtf8(all[i].message));
    if (!c.glued) {
      EXPECT_TRUE(use->Get_interface_id().IsEmpty());
      EXPECT_EQ(use->GetToLink(), nullptr);
      EXPECT_EQ(use->GetToUse(), nullptr);
      EXPECT_FALSE(onLinkList || onInstanceList);
      EXPECT_TRUE(said.empty());
      continue;
    }
    const std::string id = qm::ToUtf8(CString(use->Get_id()));
    if (c.ontoLine) {
      EXPECT_EQ(use->Get_interface_id(), u"L");
      EXPECT_EQ(use->GetToLink(), link);
      EXPECT_TRUE(onLinkList);
      // The line (y = 0 in its space) meets the box's diagonal a sixth of its height down,
      // 86.67 along, 86 counted in whole units, of its 360.
      EXPECT_NEAR(use->Get_glue_pos(), 86.0f / 360, 1e-6);
      EXPECT_EQ(said, std::vector<std::string>{"info : Attach (" + id + " -> L)"});
    } else {
      EXPECT_EQ(use->Get_interface_id(), u"B");
      EXPECT_EQ(use->GetToUse(), b);
      EXPECT_TRUE(onInstanceList);
      EXPECT_EQ(said, std::vector<std::string>{"info : Attach (" + id + " -> B_symbol)"});
    }
  }
}

TEST_F(LinkTest, AGluedInstanceShowsADashedLineToWhereItSitsOnTheLink) {
  // The dropped box is hollow, so the indicator from its centre (120, 90) to its place on the
  // line (106.67, 80) shows inside it; a refused drop leaves the box empty.
  for (const char16_t *structure : {u"Alpha", u"Beta"}) {
    LinkPage p(*project);
    CSvgNodeBase *defs = p.f.Add(nullptr, DEF_NODE_DEFS);
    CSvgNodeBase *valve = p.f.Add(defs, DEF_NODE_SYMBOL, {{u"struct", structure}});
    valve->Set_id(u"Valve");
    p.f.Add(
        valve, DEF_NODE_RECT,
        {{u"x", u"0"}, {u"y", u"0"}, {u"width", u"40"}, {u"height", u"30"}, {u"fill", u"none"}});
    CSvgNodeUse *a = p.Instance(u"A", 20, 300, u"flow", u"Alpha");
    p.Line(u"L", a, 20, 80, 300, u"flow", u"Alpha", 60);
    p.f.Render();
    project->SetSelectTool(DEF_NODE_USE, u"Valve", u"flow");
    p.Play("m 120 90 m 120 90 c 120 90");
    const qm::test::Frame frame = p.f.Render();
    int marked = 0;
    for (float t = 0.2f; t <= 0.7f; t += 0.02f) {
      const qm::test::Rgba c = frame.At(int(120 - 13.33f * t), int(90 - 10 * t));
      marked += c.r < 250 || c.g < 250 || c.b < 250;
    }
    EXPECT_EQ(marked > 0, structure == std::u16string(u"Alpha")) << marked;
  }
}

TEST_F(LinkTest, AnotherToolDropsTheLinkInProgressAndDrawsItsOwnShape) {
  TwoInstances t(*project);
  const int children = t.p.f.ChildCount();
  const std::size_t steps = t.p.f.page.GetEventHandle()->GetEventCount();
  ASSERT_NE(t.Start(), nullptr);
  t.p.Play("m 120 80 c 120 80 m 160 90");
  project->SetSelectTool(DEF_NODE_RECT, u"", u"");
  t.p.Play("d 300 300 m 340 330 u 340 330");
  ASSERT_EQ(t.p.f.ChildCount(), children + 1);
  EXPECT_EQ(t.p.f.LastChild()->Get_pg_type(), DEF_NODE_RECT);
  EXPECT_EQ(t.p.f.page.GetEventHandle()->GetEventCount(), steps + 1);
  EXPECT_FALSE(t.p.f.engine.GetCreationInProgress());
  EXPECT_TRUE(t.a->GetSymbolChild()->GetLinkList()->empty());
}

} // namespace
