/*
 * Drives the editing methods of CQmrText on a real edit box in a small rendered page and compares
 * text, caret, anchor, clipboard and pixels with expected values. Cases mostly sit in tables, and
 * each gets a fresh page, so nothing carries over between them. Caret and anchor are set directly,
 * which moves no geometry: a test that looks at the drawing must ask for a measurement first or
 * raise the refresh flags and render. Tests that need the engine to draw, commit or copy also make
 * the box its edited text.
 */
#include "sdk/render2d/QmrText.h"

#include "platform/Clipboard.h"
#include "sdk/svg/SvgNodePgEditBox.h"
#include "sdk/svg/SvgNodeType.h"
#include "sdk/svg/SvgPageServices.h"
#include "tests/tools/RenderTestPage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using qm::test::Rgba;

// An edit box at (20, 20) in its own page, drawn once, edited by the engine when asked.
struct EditPage {
  qm::test::RenderTestPage f{300, 200};
  CSvgNodePgEditBox *box = nullptr;

  // The render at the end gives the box its text object and layout, which the tests use straight
  // after construction.
  explicit EditPage(const char16_t *text,
                    std::initializer_list<std::pair<const char16_t *, const char16_t *>> more = {},
                    const char16_t *height = u"150") {
    box = Add(text, height, more);
    f.Render();
  }
  CSvgNodePgEditBox *Add(const char16_t *text, const char16_t *height,
                         std::initializer_list<std::pair<const char16_t *, const char16_t *>> more,
                         const char16_t *x = u"20") {
    auto *b = static_cast<CSvgNodePgEditBox *>(f.Add(nullptr, DEF_NODE_PG_EDITBOX,
                                                     {{u"x", x},
                                                      {u"y", u"20"},
                                                      {u"width", u"200"},
                                                      {u"height", height},
                                                      {u"fill", u"rgb(255,255,255)"},
                                                      {u"font-size", u"16"},
                                                      {u"text-color", u"rgb(0,0,0)"},
                                                      {u"multiline", u"true"}}));
    // Applied after the defaults, so a case can override them, as the ones that turn multiline off
    // do. The text is set last, when the flags are already in place.
    for (const auto &[name, value] : more)
      f.page.UpdateAttribute(b, CString(name), CString(value), false, false);
    b->Set_text(CString(text));
    return b;
  }
  CQmrText &Text() { return *f.ObjectAs<CQmrText>(box); }
  std::string Value() { return qm::ToUtf8(Text().GetNodeText()); }
  // The engine edits a text only while it is the one selected node.
  void Edit() {
    f.engine.GetSelection() = {box};
    f.engine.SetEditedText(box);
  }
  // Renews the column as well, since a vertical move made next would otherwise aim at the column
  // of the former caret. The geometry is left alone.
  void Select(int anchor, int caret) {
    Text().selectionAnchor = anchor;
    Text().caret = caret;
    Text().UpdateCaretColumn();
  }
};

TEST(QmrTextEditTest, CaretMovesOverLinesKoreanAndPairs) {
  // Lines of 9 (with the break), 5 and 10 units: positions 0, 9 and 14 start them.
  const char16_t *ascii = u"abcdefgh\nabcd\nabcdefghij";
  const char16_t *korean = u"가나다라\n마바";
  // Units: "a" 0, the pair 1 and 2, "b" 3, the break 4, "c" 5, the second pair 6 and 7.
  const char16_t *pair = u"a\U00020B9Fb\nc\U00020B9F";
  const char16_t *pairAbove = u"x\U00020B9Fy\nabc";
  struct Step {
    // The codes as the cases use them: 2 up, 3 down, 4 left, 5 right, 8 home, 9 end, 15 page up,
    // 16 page down. Code 7 stands for one that MoveCaret does not handle.
    int command;
    bool extend;
    int caret, anchor;
  };
  struct Case {
    const char *name;
    const char16_t *text;
    int anchor, caret;
    std::vector<Step> steps;
  };
  // Some results traced. Page up from 24 takes off the lengths 5 and 9 and gives 10. In the Korean
  // text, end leaves the caret at column 4; the second line has only 3 places, so down stops at 5
  // + 3 - 1 = 7. In the last case column 2 of the upper line falls inside the pair and snaps back
  // to 1, but the column stays 2, so down returns to 5 + 2 = 7.
  const Case cases[] = {
      {"shift right three times, then left",
       ascii,
       2,
       2,
       {{5, true, 3, 2}, {5, true, 4, 2}, {5, true, 5, 2}, {4, false, 4, 4}}},
      {"up to a shorter line, then to a longer one",
       ascii,
       21,
       21,
       {{2, false, 13, 13}, {2, false, 7, 7}}},
      {"down to a shorter line, then to a longer one",
       ascii,
       7,
       7,
       {{3, false, 13, 13}, {3, false, 21, 21}}},
      {"end before the break and at the text's end", ascii, 2, 2, {{9, false, 8, 8}}},
      {"end of the last line", ascii, 15, 15, {{9, false, 24, 24}}},
      {"home without a selection stays", ascii, 5, 5, {{8, false, 5, 5}}},
      {"home goes back to the anchor", ascii, 2, 6, {{8, true, 2, 2}}},
      {"left stops at 0, right at the end", ascii, 0, 0, {{4, false, 0, 0}}},
      {"right stops at the end", ascii, 24, 24, {{5, false, 24, 24}}},
      {"other codes move nothing", ascii, 3, 3, {{7, false, 3, 3}}},
      {"page down and up in a tall box", ascii, 2, 2, {{16, false, 24, 24}, {15, false, 10, 10}}},
      {"korean", korean, 0, 0, {{5, false, 1, 1}, {9, false, 4, 4}, {3, false, 7, 7}}},
      {"a pair is one step either way",
       pair,
       1,
       1,
       {{5, false, 3, 3}, {5, false, 4, 4}, {4, false, 3, 3}, {4, false, 1, 1}}},
      {"up and down never stop inside a pair",
       pairAbove,
       7,
       7,
       {{2, false, 1, 1}, {3, false, 7, 7}}},
  };
  for (const Case &c : cases) {
    EditPage p(c.text);
    p.Select(c.anchor, c.caret);
    // The steps of a case run on the same page, so each expected value builds on the one before,
    // including the remembered column.
    for (const Step &s : c.steps) {
      p.Text().MoveCaret(s.command, s.extend);
      EXPECT_EQ(p.Text().caret, s.caret) << c.name << " command " << s.command;
      EXPECT_EQ(p.Text().selectionAnchor, s.anchor) << c.name << " command " << s.command;
    }
  }
}

// The view point at a fraction of the width of character i's cell, on its line's middle.
gfx::Point2F PointInCharacter(EditPage &p, int i, float fraction) {
  float x = 0, y = 0;
  gfx::HitTestMetrics m;
  EXPECT_EQ(p.Text().textLayout->HitTestTextPosition(std::uint32_t(i), false, x, y, m),
            gfx::Result::Ok);
  const gfx::RectF &box = p.Text().localBounds;
  return {box.left + p.Text().inset + m.left + m.width * fraction,
          box.top + p.Text().inset + m.top + m.height / 2};
}

TEST(QmrTextEditTest, ClicksPlaceTheCaretBeforeOrAfterTheHitCharacter) {
  // Position 6 is the "f" of the second line, since the break takes position 4; a hit on its
  // trailing side gives 7. For the pair at 1 a trailing hit adds its two units and gives 3, never
  // 2.
  const struct {
    const char16_t *text;
    int character;
    float fraction;
    int caret;
  } cases[] = {
      {u"abcd\nefgh", 1, 0.25f, 1},   {u"abcd\nefgh", 1, 0.75f, 2}, {u"abcd\nefgh", 6, 0.8f, 7},
      {u"가나다", 2, 0.25f, 2},       {u"가나다", 2, 0.75f, 3},     {u"a\U00020B9Fb", 1, 0.75f, 3},
      {u"a\U00020B9Fb", 1, 0.25f, 1},
  };
  for (const auto &c : cases) {
    EditPage p(c.text);
    const gfx::Point2F at = PointInCharacter(p, c.character, c.fraction);
    // The click takes whole pixels. Fractions well away from the middle keep the rounding from
    // moving the point to the other half of the character.
    p.Text().SetCaretFromPoint(int(std::lround(at.x)), int(std::lround(at.y)), false);
    EXPECT_EQ(p.Text().caret, c.caret) << qm::ToUtf8(CString(c.text)) << " " << c.character;
    EXPECT_EQ(p.Text().selectionAnchor, c.caret);
    // Extending keeps the anchor.
    p.Text().selectionAnchor = 0;
    p.Text().SetCaretFromPoint(int(std::lround(at.x)), int(std::lround(at.y)), true);
    EXPECT_EQ(p.Text().selectionAnchor, 0);
  }
  EditPage empty(u"");
  // Set beforehand, so that the check at the end shows the click itself cleared it.
  empty.Text().placeholderAllowed = true;
  empty.Text().SetCaretFromPoint(100, 50, false);
  EXPECT_EQ(empty.Text().caret, 0);
  EXPECT_EQ(empty.Text().selectionAnchor, 0);
  EXPECT_FALSE(empty.Text().placeholderAllowed);
}

TEST(QmrTextEditTest, DeletionTakesPairsWholeAndBackspaceAtZeroKeepsTheText) {
  // Deleting forward at 3 in "abc" would need a fourth unit, so nothing goes. With the pair, one
  // unit back from 3 lands at 2 and snaps to 1, and one unit forward from 1 reaches 2 and snaps to
  // 3; both remove two units.
  const struct {
    const char16_t *text;
    int caret;
    int count;
    bool forward;
    std::string after;
    int caretAfter;
  } cases[] = {
      {u"abc", 2, 1, false, "ac", 1},          {u"abc", 1, 1, true, "ac", 1},
      {u"abc", 0, 1, false, "abc", 0},         {u"abc", 3, 1, true, "abc", 3},
      {u"a\U00020B9Fb", 3, 1, false, "ab", 1}, {u"a\U00020B9Fb", 1, 1, true, "ab", 1},
      {u"가나다", 3, 2, false, "가", 1},
  };
  for (const auto &c : cases) {
    EditPage p(c.text);
    p.Select(c.caret, c.caret);
    EXPECT_EQ(p.Text().DeleteChars(c.count, c.forward), c.caretAfter);
    EXPECT_EQ(p.Value(), c.after) << qm::ToUtf8(CString(c.text)) << " at " << c.caret;
    EXPECT_EQ(p.Text().selectionAnchor, c.caretAfter);
    // Holds for the rows that remove nothing too: a call on a text that is not empty asks for a
    // new measurement either way.
    EXPECT_TRUE(p.Text().caretRefresh);
  }
}

TEST(QmrTextEditTest, TypingReplacesTheSelection) {
  // The first two rows select the same range from opposite ends and must give the same text; the
  // third has no selection and only inserts.
  const struct {
    int anchor, caret;
    std::string after;
  } cases[] = {{1, 4, "hXYo"}, {4, 1, "hXYo"}, {2, 2, "heXYllo"}};
  for (const auto &c : cases) {
    EditPage p(u"hello");
    p.Select(c.anchor, c.caret);
    p.Text().InsertText(u"XY");
    EXPECT_EQ(p.Value(), c.after);
    // The lower end of the old selection plus the two units typed.
    const int expected = std::min(c.anchor, c.caret) + 2;
    EXPECT_EQ(p.Text().caret, expected);
    EXPECT_EQ(p.Text().selectionAnchor, expected);
  }
}

TEST(QmrTextEditTest, EnterOnlyWhereTheBoxTakesItAndNothingLostWhereNot) {
  // The refusing flag pairs come once with a bare caret and once with a selection, because a
  // refused Enter that had already deleted the selection would show only in the second kind.
  const struct {
    const char16_t *multiline;
    const char16_t *wantReturn;
    const char16_t *readOnly;
    int anchor, caret;
    std::string after;
  } cases[] = {
      {u"false", u"false", u"false", 2, 2, "hello"}, {u"false", u"false", u"false", 1, 3, "hello"},
      {u"true", u"false", u"false", 2, 2, "hello"},  {u"true", u"false", u"false", 1, 3, "hello"},
      {u"true", u"true", u"false", 2, 2, "he\nllo"}, {u"true", u"true", u"false", 1, 3, "h\nlo"},
      {u"true", u"true", u"true", 1, 3, "hello"},
  };
  for (const auto &c : cases) {
    EditPage p(
        u"hello",
        {{u"multiline", c.multiline}, {u"want-return", c.wantReturn}, {u"read-only", c.readOnly}});
    p.Select(c.anchor, c.caret);
    p.Text().InsertText(u"\n");
    EXPECT_EQ(p.Value(), c.after) << qm::ToUtf8(CString(c.multiline)) << " "
                                  << qm::ToUtf8(CString(c.wantReturn)) << " " << c.anchor;
    // An unchanged text marks the rows where the break was refused; there the selection must also
    // be as it was.
    if (c.after == "hello") {
      EXPECT_EQ(p.Text().selectionAnchor, c.anchor);
      EXPECT_EQ(p.Text().caret, c.caret);
    }
  }
  // Typing into a read-only box changes nothing either.
  EditPage p(u"hello", {{u"read-only", u"true"}});
  p.Select(1, 3);
  p.Text().InsertText(u"x");
  EXPECT_EQ(p.Value(), "hello");
}

TEST(QmrTextEditTest, PasteOfThreeOverFiveIsOneUndoStep) {
  EditPage p(u"abcdefgh");
  p.Edit();
  // Units 1 to 5 are selected, so the result is "a", the three pasted ones and "gh", with the
  // caret at 1 + 3 = 4.
  p.Select(1, 6);
  ASSERT_TRUE(p.Text().PasteString(u"XYZ"));
  EXPECT_EQ(p.Value(), "aXYZgh");
  EXPECT_EQ(p.Text().caret, 4);
  EXPECT_EQ(p.Text().selectionAnchor, 4);
  EXPECT_EQ(qm::ToUtf8(p.Text().GetText()), "aXYZgh");
  auto *history = p.f.page.GetEventHandle<CPageHistory>();
  ASSERT_TRUE(history->GetCanUndo());
  // One undo has to bring back the five removed units and take out the three new ones together.
  // The history must be empty after it, which also means that building the page left no step
  // behind.
  history->Undo();
  EXPECT_EQ(p.Value(), "abcdefgh");
  EXPECT_FALSE(history->GetCanUndo());
  history->Redo();
  EXPECT_EQ(p.Value(), "aXYZgh");
  // Line breaks go in as they are, whatever the box's flags.
  EditPage single(u"ab", {{u"multiline", u"false"}});
  single.Select(1, 1);
  EXPECT_TRUE(single.Text().PasteString(u"1\n2"));
  EXPECT_EQ(single.Value(), "a1\n2b");
  EditPage readOnly(u"ab", {{u"read-only", u"true"}});
  readOnly.Select(0, 2);
  EXPECT_FALSE(readOnly.Text().PasteString(u"x"));
  EXPECT_EQ(readOnly.Value(), "ab");
}

TEST(QmrTextEditTest, CopyAndCutPutUtf8OnTheClipboardAndPasswordsNothing) {
  // The "border" flag makes the plain rows: copy and cut do not look at it, so it lets one table
  // column serve all the cases.
  const struct {
    const char *name;
    const char16_t *flag;
    bool cut;
    std::string clipboard;
    std::string after;
  } cases[] = {
      {"copy", u"border", false, "나다", "가나다라마"},
      {"cut", u"border", true, "나다", "가라마"},
      {"password copy", u"password", false, "before", "가나다라마"},
      {"password cut", u"password", true, "before", "가나다라마"},
      {"read-only cut copies", u"read-only", true, "나다", "가나다라마"},
  };
  for (const auto &c : cases) {
    EditPage p(u"가나다라마", {{c.flag, u"true"}});
    p.Edit();
    // The caret lies before the anchor, so the engine has to report the range in ascending order
    // and the copied text must not depend on the direction.
    p.Select(3, 1);
    // A known text put there first tells an untouched clipboard from one that was written.
    ASSERT_TRUE(qm::SetClipboardText("before"));
    EXPECT_EQ(p.f.engine.GetTextSelectionStart(), 1) << c.name;
    EXPECT_EQ(p.f.engine.GetTextSelectionEnd(), 3) << c.name;
    c.cut ? p.f.engine.CutToClipboard() : p.f.engine.CopyToClipboard();
    std::string text;
    qm::GetClipboardText(text);
    EXPECT_EQ(text, c.clipboard) << c.name;
    EXPECT_EQ(p.Value(), c.after) << c.name;
    // Only the row that really removes text moves the caret, to the lower end of the range.
    if (c.cut && c.after == "가라마") {
      EXPECT_EQ(p.Text().caret, 1);
      EXPECT_EQ(p.Text().selectionAnchor, 1);
    }
  }
  // Not editing: the engine has no selection and copies nothing.
  EditPage p(u"abc");
  p.Select(0, 2);
  ASSERT_TRUE(qm::SetClipboardText("before"));
  EXPECT_EQ(p.f.engine.GetTextSelectionEnd(), 0);
  p.f.engine.CopyToClipboard();
  std::string text;
  qm::GetClipboardText(text);
  EXPECT_EQ(text, "before");
}

// Numbers 1 to 9 take two units each with their breaks and 10 to 19 three, so "20" starts at 18 +
// 30 = 48 and the text is 50 units long.
const char16_t *kTwentyLines =
    u"1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n17\n18\n19\n20";

TEST(QmrTextEditTest, CaretBelowTheBoxScrollsToTheBarAndTheBarFollows) {
  // Run without and with the horizontal bar, since that bar raises the lowest place the caret may
  // reach by 14.
  for (bool horizontal : {false, true}) {
    EditPage p(kTwentyLines, {}, u"95");
    p.box->Set_vertical_scroll(true);
    p.box->Set_horizontal_scroll(horizontal);
    p.f.Render();
    CQmrText &t = p.Text();
    // Position 48 is on the last line, far below a box 95 high, so measuring it has to scroll.
    t.caret = t.selectionAnchor = 48;
    t.GetCaretRect(true);
    const float edge = t.localBounds.bottom - (horizontal ? 14 : 0);
    EXPECT_NEAR(t.caretGeometry[3] - t.scrollY, edge, 1e-3) << horizontal;
    ASSERT_NE(t.verticalBar, nullptr);
    EXPECT_EQ(t.verticalBar->pos, t.verticalBar->Clamp(t.scrollY));
    // Back at the start the box scrolls up to its top.
    t.caret = 0;
    t.GetCaretRect(true);
    // On the first line the offset left is the distance from the box's top to the caret's upper
    // end, which the code sets exactly; it need not be 0.
    EXPECT_NEAR(t.scrollY, t.caretGeometry[1] - t.localBounds.top, 1e-3);
    EXPECT_LT(t.scrollY, 14);
    EXPECT_EQ(t.verticalBar->pos, t.verticalBar->Clamp(t.scrollY));
  }
}

// How many pixels' worth of caret ink a row holds around x (white text on white: the caret is
// the only ink).
float CaretInk(const qm::test::Frame &frame, int x, int y) {
  float ink = 0;
  for (int i = x - 6; i <= x + 6; ++i)
    ink += float(255 - frame.At(i, y).r) / float(255 - 77);
  return ink;
}

TEST(QmrTextEditTest, CaretIsTwoAndAHalfPixelsOnlyWhileBlinkingOnTheEditedNode) {
  // Two zooms must give the same width in pixels; then the blink flag and the edited node are each
  // taken away alone, and either must leave no ink.
  const struct {
    float zoom;
    bool blink;
    bool edited;
    float ink;
  } cases[] = {
      {2, true, true, 2.5f}, {1, true, true, 2.5f}, {2, false, true, 0}, {2, true, false, 0}};
  for (const auto &c : cases) {
    EditPage p(u"ab", {{u"text-color", u"rgb(255,255,255)"}});
    ASSERT_TRUE(p.f.engine.SetZoomScale(c.zoom));
    p.f.Render();
    p.Select(2, 2);
    // DrawCaret is called directly below, without DrawEditing, so the geometry has to be measured
    // by hand.
    p.Text().GetCaretRect(true);
    const float *g = p.Text().caretGeometry;
    ASSERT_GT(g[3], g[1]);
    gfx::RenderTarget *target = p.f.engine.GetRenderTarget();
    // Taken before the box becomes the edited text, so it holds no caret. Subtracting its ink
    // leaves what DrawCaret itself adds.
    const qm::test::Frame before = p.f.Render();
    if (c.edited)
      p.Edit();
    p.f.engine.SetBlinkFlag(c.blink);
    target->BeginDraw();
    p.Text().target = target;
    target->SetTransform(p.Text().renderTransform);
    p.Text().DrawCaret();
    ASSERT_EQ(target->EndDraw(), gfx::Result::Ok);
    qm::test::Frame frame;
    p.f.engine.GetWindowRenderTarget()->CopyFrame(frame.pixels, frame.size, frame.stride);
    // The geometry is in box coordinates; the transform turns the caret's middle into the pixel to
    // look at, at either zoom.
    const gfx::Point2F mid = p.Text().renderTransform.TransformPoint({g[0], (g[1] + g[3]) / 2});
    EXPECT_NEAR(CaretInk(frame, int(mid.x), int(mid.y)) - CaretInk(before, int(mid.x), int(mid.y)),
                c.ink, 0.35f)
        << c.zoom << " " << c.blink << " " << c.edited;
  }
}

// A new font size lays the text out again, and the caret being drawn goes with it: it stays at
// the end of the text, not at the place that end had in the old size.
TEST(QmrTextEditTest, TheCaretFollowsTheTextToANewFontSize) {
  EditPage p(u"abcdef");
  p.Edit();
  p.Select(6, 6);
  p.Text().caretRefresh = p.Text().extendRefresh = true;
  p.f.Render();
  // Asks the current layout at each call, so it gives the new end of the text after the size has
  // changed.
  const auto end = [&p] {
    float x = 0, y = 0;
    gfx::HitTestMetrics m;
    p.Text().textLayout->HitTestTextPosition(6, false, x, y, m);
    return x + p.Text().localBounds.left + p.Text().inset;
  };
  EXPECT_NEAR(p.Text().caretGeometry[0], end(), 0.5f);
  const float before = p.Text().caretGeometry[0];
  // No refresh flag is raised after this change, so the next render has to measure the caret again
  // on its own account.
  p.f.page.UpdateAttribute(p.box, CString(u"font-size"), CString(u"32"), false, false);
  p.f.Render();
  // Without real growth the check that follows would pass even for a caret that never moved.
  EXPECT_GT(end(), before + 20) << "the text did not grow";
  EXPECT_NEAR(p.Text().caretGeometry[0], end(), 0.5f) << "the caret stayed where it was";
}

TEST(QmrTextEditTest, SelectionBandOnOneAndOnThreeLines) {
  // 0.45 * 255 * 0.7 + 255 * 0.3 comes to about 156.8.
  constexpr int kBand = 157; // 0.45 at alpha 0.7 over white
  const auto grey = [](Rgba c) { return std::abs(c.r - kBand) <= 3 && c.r == c.g && c.g == c.b; };
  const auto white = [](Rgba c) { return c == Rgba{255, 255, 255, 255}; };
  EditPage p(u"aaaa\nbbbb\ncccc", {{u"text-color", u"rgb(255,255,255)"}});
  p.Edit();
  // The leading edge of position i at half the height of its line, in page pixels; 20 is the box's
  // corner on both axes.
  const auto cell = [&p](int i) {
    float x = 0, y = 0;
    gfx::HitTestMetrics m;
    p.Text().textLayout->HitTestTextPosition(std::uint32_t(i), false, x, y, m);
    return gfx::Point2F{20 + p.Text().inset + x, 20 + p.Text().inset + y + m.height / 2};
  };
  // One line: between positions 1 and 3 only.
  p.Select(1, 3);
  p.Text().caretRefresh = p.Text().extendRefresh = true;
  qm::test::Frame frame = p.f.Render();
  // Position 2 lies in the middle of the range, 0 before it, 4 after it on the same line and 7 on
  // the line below.
  const gfx::Point2F inside = cell(2), before = cell(0), after = cell(4), below = cell(7);
  EXPECT_TRUE(grey(frame.At(int(inside.x), int(inside.y))))
      << frame.At(int(inside.x), int(inside.y));
  EXPECT_TRUE(white(frame.At(int(before.x) + 1, int(before.y))));
  EXPECT_TRUE(white(frame.At(int(after.x) + 2, int(after.y))));
  EXPECT_TRUE(white(frame.At(int(below.x), int(below.y))));
  // Three lines: the first from its anchor to the right edge, the second whole, the third up
  // to the caret.
  p.Select(1, 12);
  p.Text().caretRefresh = p.Text().extendRefresh = true;
  frame = p.f.Render();
  const int y0 = int(cell(0).y), y1 = int(cell(6).y), y2 = int(cell(11).y);
  EXPECT_TRUE(white(frame.At(int(cell(0).x) + 1, y0)));
  EXPECT_TRUE(grey(frame.At(int(cell(2).x), y0)));
  // At 210 there is no text, but the box reaches to 220: a line that the selection runs past is
  // filled to the edge, while the last line stays white there.
  EXPECT_TRUE(grey(frame.At(210, y0)));
  EXPECT_TRUE(grey(frame.At(30, y1)));
  EXPECT_TRUE(grey(frame.At(210, y1)));
  EXPECT_TRUE(grey(frame.At(int(cell(11).x), y2)));
  EXPECT_TRUE(white(frame.At(int(cell(13).x), y2)));
  EXPECT_TRUE(white(frame.At(210, y2)));
  // Another node is not the edited one: no band.
  p.f.engine.SetEditedText(nullptr);
  frame = p.f.Render();
  EXPECT_TRUE(white(frame.At(30, y1)));
}

} // namespace
