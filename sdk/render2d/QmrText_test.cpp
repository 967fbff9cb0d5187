/*
 * Renders small pages built in memory and checks what the text objects leave behind: local bounds,
 * values written back into the nodes, layout lengths and pixel colours. A TextPage joins a
 * project, a page and a 400 by 300 engine; tests add nodes to it, render, and only then look up
 * the render object of a node. Tests about state that takes effect later change the object or node
 * after a first frame and render again. Ink is judged against the white page, so expected colours
 * are exact values.
 */
#include "sdk/render2d/QmrText.h"

#include "platform/File.h"
#include "sdk/core/DataType.h"
#include "sdk/core/VariableStruct.h"
#include "sdk/project/QMRProject.h"
#include "sdk/svg/SvgNodePgEditBox.h"
#include "sdk/svg/SvgNodeResource.h"
#include "sdk/svg/SvgNodeText.h"
#include "sdk/svg/SvgNodeType.h"
#include "tests/tools/RenderTestTools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using qm::test::Rgba;

constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kRed{255, 0, 0, 255};

// Members are destroyed in reverse order, so the engine goes before the page and the project that
// it was given pointers to. Keep that order when adding members.
struct TextPage {
  CQMRProject project;
  CSvgHandler page;
  CDirect2DHandler engine{400, 300};

  TextPage() {
    EXPECT_TRUE(qm::test::LoadPageText(
        page, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg width=\"400\" height=\"300\">"
              "</svg>\n"));
    page.SetProjectClass(&project);
    engine.SetProject(&project);
    engine.SetSvgHandler(&page);
  }
  CSvgNodeText *
  Text(const char16_t *text,
       std::initializer_list<std::pair<const char16_t *, const char16_t *>> more = {}) {
    // The defaults put the text's anchor point at (200, 100) and give it the id "t1", which the
    // report check in BoundValuesFollowTheirFormat searches for. The black stroke is what its
    // letters normally show.
    auto *node = static_cast<CSvgNodeText *>(qm::test::AddNode(page, nullptr, DEF_NODE_TEXT,
                                                               {{u"id", u"t1"},
                                                                {u"x", u"200"},
                                                                {u"y", u"100"},
                                                                {u"font-size", u"20"},
                                                                {u"font-family", u"DejaVu Sans"},
                                                                {u"stroke", u"rgb(0,0,0)"}}));
    // Extra attributes are applied after the defaults, so a name found in both lists takes its
    // value from this one.
    for (const auto &[name, value] : more)
      page.UpdateAttribute(node, CString(name), CString(value), false, false);
    node->Set_text(text, true);
    return node;
  }
  CSvgNodePgEditBox *
  Box(std::initializer_list<std::pair<const char16_t *, const char16_t *>> more = {}) {
    // The default box covers x 20 to 220 and y 20 to 60 in red; the pixel checks at (21, 55) and
    // (120, 40) depend on these numbers.
    auto *node =
        static_cast<CSvgNodePgEditBox *>(qm::test::AddNode(page, nullptr, DEF_NODE_PG_EDITBOX,
                                                           {{u"x", u"20"},
                                                            {u"y", u"20"},
                                                            {u"width", u"200"},
                                                            {u"height", u"40"},
                                                            {u"fill", u"rgb(255,0,0)"},
                                                            {u"font-size", u"16"},
                                                            {u"text-color", u"rgb(0,0,0)"}}));
    for (const auto &[name, value] : more)
      page.UpdateAttribute(node, CString(name), CString(value), false, false);
    return node;
  }
  // Gives null when the engine's object for the node is not a text object, so tests can check the
  // kind of object as well as its presence.
  CQmrText *Object(CSvgNodeBase *node) {
    return dynamic_cast<CQmrText *>(engine.FindRenderObject(node));
  }
  qm::test::Frame Render() {
    // Starting at -1 makes the check below fail if the helper does not write a result.
    int result = -1;
    qm::test::Frame frame = qm::test::RenderFrame(engine, &result);
    EXPECT_EQ(result, 0);
    return frame;
  }
};

// Counts pixels that differ from pure white, so faint antialiased edges count too. The rectangle
// is widened to whole pixels: 10.2 to 12.5 covers columns 10, 11 and 12. It must lie inside the
// frame as far as At requires.
int InkIn(const qm::test::Frame &frame, const gfx::RectF &r) {
  int ink = 0;
  for (int y = int(std::floor(r.top)); y < int(std::ceil(r.bottom)); ++y)
    for (int x = int(std::floor(r.left)); x < int(std::ceil(r.right)); ++x)
      ink += frame.At(x, y) != kWhite;
  return ink;
}

TEST(QmrTextTest, AnchorPlacesTheBoxAtStartMiddleOrEnd) {
  // The width from the first anchor is kept for the later rounds, since the anchor may move the
  // box but not resize it.
  float width = 0;
  for (const char16_t *anchor : {u"start", u"middle", u"end"}) {
    TextPage f;
    CSvgNodeText *text = f.Text(u"Hello", {{u"text-anchor", anchor}, {u"dx", u"10"}});
    f.Render();
    CQmrText *object = f.Object(text);
    ASSERT_NE(object, nullptr);
    const gfx::RectF &r = object->localBounds;
    const float w = r.right - r.left;
    EXPECT_GT(w, 20);
    if (width == 0)
      width = w;
    EXPECT_FLOAT_EQ(w, width);
    // The x of 200 plus the dx of 10. For a box 50 wide, the left edge is then 210 at start, 185
    // at middle and 160 at end.
    const float x = 210;
    const float left = anchor[0] == u's' ? x : anchor[0] == u'm' ? x - w / 2 : x - w;
    EXPECT_NEAR(r.left, left, 1e-3) << qm::ToUtf8(CString(anchor));
  }
}

TEST(QmrTextTest, LinesWriteTheirHeightTopAndCountIntoTheNode) {
  TextPage f;
  CSvgNodeText *text = f.Text(u"one\ntwo\nthree", {{u"dy", u"5"}});
  f.Render();
  CQmrText *object = f.Object(text);
  const gfx::RectF &r = object->localBounds;
  // Three lines share the box evenly. The baseline is at y 100 plus dy 5, and the top lies one
  // line above it: a height of 69 gives lines of 23 and a top of 82.
  const float h = r.bottom - r.top;
  EXPECT_EQ(text->Get_pg_textLineCount(), 3);
  EXPECT_FLOAT_EQ(text->Get_pg_Oneline_height(), h / 3);
  EXPECT_FLOAT_EQ(text->Get_baseline_height(), 105 - h / 3);
  EXPECT_FLOAT_EQ(r.top, 105 - h / 3);
  qm::MemoryWriter out;
  text->SaveAttribute(&out, u"");
  const std::vector<std::uint8_t> &bytes = out.Bytes();
  // The saved attributes are UTF-16 bytes, so two bytes make one character of the string searched
  // below.
  const std::u16string saved(reinterpret_cast<const char16_t *>(bytes.data()), bytes.size() / 2);
  EXPECT_NE(saved.find(u"pg-line-count=\"3\""), std::u16string::npos);

  // A baseline shift of 50 lifts the top by half a line; the one-line height is that shift.
  TextPage g;
  CSvgNodeText *shifted = g.Text(u"x", {{u"baseline-shift", u"50"}});
  g.Render();
  const gfx::RectF &s = g.Object(shifted)->localBounds;
  const float line = s.bottom - s.top;
  EXPECT_FLOAT_EQ(shifted->Get_pg_Oneline_height(), line / 2);
  // With a line of 24, the top is 100 - 24 - 12 = 64: one line above the baseline and half a line
  // more for the shift.
  EXPECT_FLOAT_EQ(s.top, 100 - line - line / 2);
}

TEST(QmrTextTest, EmptyTextGetsABoxTwentyWide) {
  TextPage f;
  CSvgNodeText *text = f.Text(u"");
  f.Render();
  CQmrText *object = f.Object(text);
  EXPECT_FLOAT_EQ(object->localBounds.right - object->localBounds.left, 20);
  ASSERT_NE(object->textLayout, nullptr);
  // The layout's own width limit has to agree with the box, not just the bounds.
  EXPECT_EQ(object->textLayout->GetMaxWidth(), 20);
}

TEST(QmrTextTest, PlaceholderShowsOnlyForANewEmptyTextInEditing) {
  struct Case {
    bool component, runtime, created, clicked;
    bool shown;
  };
  // The first case is the only one that shows the placeholder; each of the others changes exactly
  // one of its flags, so every condition is tested alone.
  const Case cases[] = {{false, false, true, false, true},
                        {true, false, true, false, false},
                        {false, true, true, false, false},
                        {false, false, false, false, false},
                        {false, false, true, true, false}};
  for (const Case &c : cases) {
    TextPage f;
    CSvgNodeText *text = f.Text(u"");
    // The first frame creates the object whose flags are set next; the second frame is the one
    // under test.
    f.Render();
    CQmrText *object = f.Object(text);
    object->newlyCreated = c.created;
    object->placeholderAllowed = !c.clicked;
    f.engine.SetComponentMode(c.component);
    f.project.SetRuntimeFlag(c.runtime);
    f.Render();
    ASSERT_NE(object->textLayout, nullptr);
    // The placeholder is 15 UTF-16 units long, and 0 means that the layout holds no text at all.
    EXPECT_EQ(object->textLayout->GetTextLength(), c.shown ? 15u : 0u)
        << c.component << c.runtime << c.created << c.clicked;
  }
}

TEST(QmrTextTest, BoundValuesFollowTheirFormat) {
  struct Case {
    const char16_t *format;
    bool bound;
    std::u16string expected;
  };
  // The last case pairs an integer conversion with a double, which must give an empty text instead
  // of a misread value. An unbound variable also gives an empty text, but without a report.
  const Case cases[] = {{u"%.2f", true, u"3.14"},
                        {u"", true, u"3.14159"},
                        {u"%.2f", false, u""},
                        {u"%d items", true, u""}};
  for (const Case &c : cases) {
    TextPage f;
    CSvgNodeText *text = f.Text(u"ignored");
    text->Set_interface(true);
    text->Set_variable_format(c.format);
    double value = 3.14159;
    VariableStruct *var = text->Get_variable_struct();
    var->type = DEF_DOUBLE;
    var->pValue = c.bound ? &value : nullptr;
    // Two frames are drawn so that the count below proves a refused format is reported once, not
    // once per frame.
    f.Render();
    f.Render();
    CQmrText *object = f.Object(text);
    EXPECT_EQ(object->GetNodeText().View(), c.expected) << qm::ToUtf8(CString(c.format));
    int refusals = 0;
    for (const CQMRProject::Report &r : f.project.GetReports())
      refusals += r.object.View() == u"t1";
    EXPECT_EQ(refusals, c.expected.empty() && c.bound ? 1 : 0) << qm::ToUtf8(CString(c.format));
  }
}

TEST(QmrTextTest, PasswordBoxMasksItsTextAndMarksNothingModified) {
  TextPage f;
  CSvgNodePgEditBox *box = f.Box({{u"password", u"true"}});
  f.Render();
  CQmrText *object = f.Object(box);
  // The flags are cleared after the first frame, so a change seen below can only come from
  // SetNodeText.
  f.page.SetModify(false);
  f.project.SetModifyProject(false);
  // The last character is a surrogate pair: six UTF-16 units but five characters. A mask of length
  // 5 therefore shows that characters are counted, not units.
  object->SetNodeText(CString(u"s3cr\U00020B9F"));
  EXPECT_FALSE(f.page.GetModify());
  EXPECT_FALSE(f.project.GetModifyProject());
  EXPECT_EQ(object->GetNodeText().View(), u"s3cr\U00020B9F");
  // No "#text" child holds it, so no page file or copy of the node does.
  EXPECT_EQ(box->GetFirstChild(), nullptr);
  f.Render();
  ASSERT_NE(object->textLayout, nullptr);
  EXPECT_EQ(object->textLayout->GetTextLength(), 5u); // five "●", one per character

  // The counterpart: a box without the password attribute does mark its page and project as
  // modified.
  TextPage g;
  CSvgNodePgEditBox *plain = g.Box();
  g.Render();
  g.page.SetModify(false);
  g.Object(plain)->SetNodeText(CString(u"typed"));
  EXPECT_TRUE(g.page.GetModify());
  EXPECT_TRUE(g.project.GetModifyProject());
}

TEST(QmrTextTest, UpperAndLowerCaseTogetherGiveLowerCase) {
  TextPage f;
  CSvgNodePgEditBox *box = f.Box({{u"uppercase", u"true"}, {u"lowercase", u"true"}});
  box->Set_text(u"MiXed");
  CSvgNodePgEditBox *upper = f.Box({{u"uppercase", u"true"}});
  upper->Set_text(u"MiXed");
  const qm::test::Frame frame = f.Render();
  // The text layouts measure the same for the same letters in the same case only.
  const float lowerWidth = f.Object(box)->textLayout->GetMetrics().width;
  const float upperWidth = f.Object(upper)->textLayout->GetMetrics().width;
  EXPECT_LT(lowerWidth, upperWidth);
  // This pixel lies just inside the lower left corner of the box, clear of the letters, so it
  // shows the box's fill.
  EXPECT_EQ(frame.At(21, 55), kRed);
}

TEST(QmrTextTest, DecorationShowsFromTheNextFrame) {
  TextPage f;
  CSvgNodeText *text = f.Text(u"Underlined", {{u"text-decoration", u"underline"}});
  const qm::test::Frame first = f.Render();
  // The bounds are copied, so all three frames are measured over the same area even if the object
  // changes its own.
  const gfx::RectF box = f.Object(text)->localBounds;
  const qm::test::Frame second = f.Render();
  EXPECT_GT(InkIn(second, box), InkIn(first, box));
  // A third frame with equal ink shows that the decoration settles and is not added again and
  // again.
  const qm::test::Frame third = f.Render();
  EXPECT_EQ(InkIn(third, box), InkIn(second, box));
}

// A page text draws its letters with its stroke; where the stroke does not show (opacity 0),
// with its fill, and with nothing when neither shows.
TEST(QmrTextTest, ATextWhoseStrokeDoesNotShowDrawsWithItsFill) {
  const struct {
    const char *name;
    const char16_t *strokeOpacity, *fill, *fillOpacity;
    Rgba ink;
  } cases[] = {
      {"stroke", u"1", u"rgb(0,0,255)", u"1", {0, 0, 0, 255}},
      {"no stroke", u"0", u"rgb(255,0,0)", u"1", kRed},
      {"neither", u"0", u"rgb(255,0,0)", u"0", kWhite},
  };
  for (const auto &c : cases) {
    TextPage f;
    CSvgNodeText *text = f.Text(u"MMMM", {{u"stroke-opacity", c.strokeOpacity},
                                          {u"fill", c.fill},
                                          {u"fill-opacity", c.fillOpacity},
                                          {u"font-size", u"40"}});
    f.Render();
    const qm::test::Frame frame = f.Render();
    const gfx::RectF box = f.Object(text)->localBounds;
    // Only exact matches count, which leaves out the blended edge pixels; the wide letters at size
    // 40 have enough solid interior to pass 100.
    int inked = 0;
    for (int y = int(box.top); y < int(box.bottom); ++y)
      for (int x = int(box.left); x < int(box.right); ++x)
        inked += frame.At(x, y) == c.ink;
    // Here the expected colour is also the background's, so counting matches would prove nothing;
    // the test asks for no ink instead.
    if (c.ink == kWhite) {
      EXPECT_EQ(InkIn(frame, box), 0) << c.name;
    } else {
      EXPECT_GT(inked, 100) << c.name;
    }
  }
}

TEST(QmrTextTest, InstanceWithoutSymbolShowsTheMissingSymbolText) {
  TextPage f;
  CSvgNodeBase *use = qm::test::AddNode(f.page, nullptr, DEF_NODE_USE,
                                        {{u"xlink:href", u"#pump"}, {u"translate-x", u"10"}});
  const qm::test::Frame frame = f.Render();
  CQmrText *object = f.Object(use);
  ASSERT_NE(object, nullptr);
  EXPECT_TRUE(object->missingSymbol);
  ASSERT_NE(object->textLayout, nullptr);
  EXPECT_EQ(object->textLayout->GetTextLength(),
            std::u16string_view(u"Symbol \"#pump\" not found.").size());
  // The local bounds leave out the node's translation, so they are moved by its 10 before being
  // compared with page pixels.
  gfx::RectF drawn = object->localBounds;
  drawn.left += 10;
  drawn.right += 10;
  EXPECT_GT(InkIn(frame, drawn), 50);
}

TEST(QmrTextTest, KoreanAndSurrogatePairsInkTheirBoxAndCountUtf16Units) {
  TextPage f;
  CSvgNodeText *text = f.Text(u"한글 \U00020B9F", {{u"font-family", u"Noto Sans CJK KR"}});
  const qm::test::Frame frame = f.Render();
  CQmrText *object = f.Object(text);
  ASSERT_NE(object->textLayout, nullptr);
  // Two Hangul syllables, a space and a surrogate pair make 2 + 1 + 2 = 5 units.
  EXPECT_EQ(object->textLayout->GetTextLength(), 5u);
  const gfx::RectF r = object->localBounds;
  EXPECT_GT(InkIn(frame, r), 100);
  // The last character, the surrogate pair, has ink of its own at the right of the box.
  const gfx::RectF tail{r.right - (r.bottom - r.top) * 0.8f, r.top, r.right, r.bottom};
  EXPECT_GT(InkIn(frame, tail), 10);
  // Starts 2 pixels past the box to allow for soft edges; ink further right would mean that the
  // box is too narrow for its text.
  EXPECT_EQ(InkIn(frame, {r.right + 2, r.top, r.right + 40, r.bottom}), 0);
}

TEST(QmrTextTest, FontSizeZeroSkipsTheTextButTheBoxStillDraws) {
  // The node keeps a size above 0 itself; a style resource may hold 0.
  TextPage f;
  CSvgNodePgEditBox *box = f.Box();
  box->Set_text(u"text");
  auto *style = new CSvgNodeResource();
  style->Set_font_size(0, true);
  style->Set_fill(255, 0, 0, true);
  style->Set_fill_opacity(1, true);
  box->Set_pg_local_style(style);
  const qm::test::Frame frame = f.Render();
  CQmrText *object = f.Object(box);
  EXPECT_EQ(object->textFormat, nullptr);
  // The centre of the box, 20 + 100 and 20 + 40 / 2, shows the style's red since no letters cover
  // it.
  EXPECT_EQ(frame.At(120, 40), kRed);
  // Draw answers false when no text could be drawn, even though the box itself was painted.
  EXPECT_FALSE(object->Draw(gfx::Matrix3x2()));
}

TEST(QmrTextTest, ResizeSetsTheBoxOrTheTextPosition) {
  TextPage f;
  CSvgNodePgEditBox *box = f.Box();
  CSvgNodeText *text = f.Text(u"abc");
  f.Render();
  // The corners run clockwise from the top left and describe a rectangle 100 wide and 50 high.
  const gfx::Point2F corners[4] = {{30, 40}, {130, 40}, {130, 90}, {30, 90}};
  f.Object(box)->ResizeToRect(corners);
  EXPECT_EQ(box->Get_x(), 30);
  EXPECT_EQ(box->Get_width(), 100);
  EXPECT_EQ(box->Get_height(), 50);
  CQmrText *t = f.Object(text);
  t->ResizeToRect(corners);
  EXPECT_EQ(text->Get_x(), 30);
  // A text's y is its baseline, so the wanted top of 40 is moved down by one line height.
  EXPECT_FLOAT_EQ(text->Get_y(), 40 + t->onelineHeight);
  EXPECT_FALSE(text->Get_b_x());
  EXPECT_FALSE(text->Get_b_y());
}

} // namespace
