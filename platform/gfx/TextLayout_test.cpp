/*
 * Exercises text layouts through a real text factory and an image render target: metrics, line
 * breaking, alignment, hit tests, decorations, outlines and rejected input. The fixture makes one
 * Arial format before each test, and its helpers build layouts from it and turn a drawing into a
 * grid of green values or a count of dark pixels. Several tests feed one answer into the next
 * call, such as a caret position into a point hit test, so the two directions have to agree.
 */
#include "platform/gfx/TextLayout.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Factory.h"
#include "platform/gfx/TextFactory.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace qm::gfx {
namespace {

// googletest builds a new fixture for each test, so factories and format are not shared between
// tests. Members are destroyed in reverse order: the format goes before the text factory that made
// it.
class Text : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(texts.CreateTextFormat(u"Arial", 400, FontStyle::Normal, 20, u"ko", format),
              Result::Ok);
  }
  // The default box of 1000 by 1000 is far larger than the short test strings need, so they wrap
  // only when a test passes a smaller one. Failures are reported with EXPECT because ASSERT cannot
  // be used in a function that returns a value.
  std::unique_ptr<TextLayout> Layout(std::u16string_view s, float w = 1000, float h = 1000) {
    std::unique_ptr<TextLayout> layout;
    EXPECT_EQ(texts.CreateTextLayout(s, *format, w, h, layout), Result::Ok);
    return layout;
  }
  // The green channel of `layout` drawn black at (10, 10) on a white 300x100 target: filled,
  // or its outlines stroked at outlineWidth when that is above 0.
  std::vector<std::uint8_t> Drawn(const TextLayout &layout, float outlineWidth = 0) {
    std::unique_ptr<ImageRenderTarget> target;
    EXPECT_EQ(factory.CreateImageRenderTarget({300, 100}, target), Result::Ok);
    SolidColorBrush black{{0, 0, 0, 1}};
    target->BeginDraw();
    target->Clear({1, 1, 1, 1});
    // Grayscale coverage affects the colour channels alike, so the green one alone can stand for
    // the pixel; subpixel antialiasing would make the channels differ.
    target->SetTextAntialiasMode(TextAntialiasMode::Grayscale);
    if (outlineWidth > 0)
      target->DrawTextLayoutOutline({10, 10}, layout, black, outlineWidth);
    else
      target->DrawTextLayout({10, 10}, layout, black);
    EXPECT_EQ(target->EndDraw(), Result::Ok);
    std::unique_ptr<Bitmap> bitmap;
    EXPECT_EQ(target->GetBitmap(bitmap), Result::Ok);
    BitmapLock lock(*bitmap);
    std::vector<std::uint8_t> green(300 * 100);
    // Source rows are Stride() bytes apart with 4 bytes a pixel, green at offset 1; the copy is
    // packed. Pixel (10, 10) is read from 10 * Stride() + 41 and stored at index 3010.
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 300; ++x)
        green[y * 300 + x] = lock.Data()[y * lock.Stride() + x * 4 + 1];
    return green;
  }
  // Number of dark pixels of `layout` drawn black at (10, 10) on a white 300x100 target,
  // counted in the rows from y0 to y1.
  int Ink(const TextLayout &layout, int y0 = 0, int y1 = 100) {
    const std::vector<std::uint8_t> green = Drawn(layout);
    int dark = 0;
    // y0 is included and y1 is not, and both count target rows: row 19 of the layout is row 29
    // here. A value below 128 means black covers about half of the pixel or more.
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < 300; ++x)
        dark += (green[y * 300 + x] < 128);
    return dark;
  }
  Factory factory;
  TextFactory texts;
  std::unique_ptr<TextFormat> format;
};

TEST_F(Text, ArialHasArialMetrics) {
  auto layout = Layout(u"Hello");
  const TextMetrics m = layout->GetMetrics();
  // Advance widths of H, e, l, l, o in Arial's (and Liberation Sans') em: 2.278 em.
  EXPECT_NEAR(m.width, 2.278f * 20, 0.5f);
  EXPECT_NEAR(m.height, 23, 1.5f);
  EXPECT_EQ(m.lineCount, 1u);
  EXPECT_EQ(m.layoutWidth, 1000);
  EXPECT_GT(Ink(*layout), 50);
}

struct HitCase {
  const char *name;
  std::u16string text;
  std::uint32_t probe;      // a character position
  std::uint32_t probeUnits; // its length in UTF-16 units
};

TEST_F(Text, HitTestsCountUtf16Units) {
  // In the emoji case the units are a at 0, the pair at 1 and 2, and b at 3, so the text length is
  // 4 and the probe at 1 spans 2 units.
  const HitCase cases[] = {
      {"ascii", u"Hello world", 4, 1},
      {"korean", u"안녕하세요", 2, 1},
      {"emoji surrogate pair", u"a\U0001F600b", 1, 2},
      {"extension B surrogate pair", u"x\U00020000y", 1, 2},
  };
  for (const HitCase &c : cases) {
    auto layout = Layout(c.text);
    ASSERT_EQ(layout->GetTextLength(), c.text.size()) << c.name;
    EXPECT_GT(Ink(*layout), 30) << c.name;
    const TextMetrics m = layout->GetMetrics();
    EXPECT_EQ(m.lineCount, 1u) << c.name;
    float x0, y0, xl, yl, xt, yt, xe, ye;
    HitTestMetrics hm;
    ASSERT_EQ(layout->HitTestTextPosition(0, false, x0, y0, hm), Result::Ok);
    EXPECT_NEAR(x0, 0, 0.01f) << c.name;
    ASSERT_EQ(layout->HitTestTextPosition(c.probe, false, xl, yl, hm), Result::Ok);
    EXPECT_EQ(hm.textPosition, c.probe) << c.name;
    EXPECT_EQ(hm.length, c.probeUnits) << c.name;
    ASSERT_EQ(layout->HitTestTextPosition(c.probe, true, xt, yt, hm), Result::Ok);
    EXPECT_GT(xt, xl) << c.name;
    EXPECT_NEAR(xt - xl, hm.width, 0.01f) << c.name;
    // The position equal to the length is valid and gives the caret after the last character. The
    // line starts at x 0, so this caret also measures its full width.
    ASSERT_EQ(layout->HitTestTextPosition(std::uint32_t(c.text.size()), false, xe, ye, hm),
              Result::Ok);
    EXPECT_NEAR(xe, m.widthIncludingTrailingWhitespace, 0.5f) << c.name;
    EXPECT_GE(xe, xt) << c.name;
    if (c.probeUnits == 2) {
      // The second unit of a pair is inside the character: it maps to the pair's start.
      float xm, ym;
      ASSERT_EQ(layout->HitTestTextPosition(c.probe + 1, false, xm, ym, hm), Result::Ok);
      EXPECT_EQ(hm.textPosition, c.probe) << c.name;
      EXPECT_EQ(xm, xl) << c.name;
    }
    float xBad, yBad;
    EXPECT_EQ(layout->HitTestTextPosition(std::uint32_t(c.text.size()) + 1, false, xBad, yBad, hm),
              Result::InvalidArg)
        << c.name;

    // A point in the left quarter of the probed character hits its leading half.
    bool trailing = true, inside = false;
    const float y = m.height / 2;
    // trailing and inside start with the opposite of the expected values, so the checks fail if
    // the call leaves them unwritten.
    ASSERT_EQ(layout->HitTestPoint(xl + (xt - xl) / 4, y, trailing, inside, hm), Result::Ok);
    EXPECT_TRUE(inside) << c.name;
    EXPECT_FALSE(trailing) << c.name;
    EXPECT_EQ(hm.textPosition, c.probe) << c.name;
    EXPECT_EQ(hm.length, c.probeUnits) << c.name;
    ASSERT_EQ(layout->HitTestPoint(xt - (xt - xl) / 4, y, trailing, inside, hm), Result::Ok);
    EXPECT_TRUE(trailing) << c.name;
    EXPECT_EQ(hm.textPosition, c.probe) << c.name;
    // Past the end of the line: outside, on the trailing side of the last character.
    ASSERT_EQ(layout->HitTestPoint(xe + 50, y, trailing, inside, hm), Result::Ok);
    EXPECT_FALSE(inside) << c.name;
    EXPECT_TRUE(trailing) << c.name;
    const std::vector<LineMetrics> lines = layout->GetLineMetrics();
    ASSERT_EQ(lines.size(), 1u) << c.name;
    EXPECT_EQ(lines[0].length, c.text.size()) << c.name;
  }
}

TEST_F(Text, WrapsAndReportsLines) {
  auto layout = Layout(u"Hello world again\nnext", 80, 200);
  const std::vector<LineMetrics> lines = layout->GetLineMetrics();
  ASSERT_EQ(layout->GetMetrics().lineCount, lines.size());
  // Must stop here on a mismatch, since the loop below indexes the four expected entries by i.
  ASSERT_EQ(lines.size(), 4u);
  const LineMetrics expected[] = {
      {6, 1, 0}, {6, 1, 0}, {6, 1, 1}, {4, 0, 0}}; // "Hello ", "world ", "again\n", "next"
  std::uint32_t total = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].length, expected[i].length) << i;
    EXPECT_EQ(lines[i].trailingWhitespaceLength, expected[i].trailingWhitespaceLength) << i;
    EXPECT_EQ(lines[i].newlineLength, expected[i].newlineLength) << i;
    EXPECT_NEAR(lines[i].height, 23, 1.5f) << i;
    EXPECT_GT(lines[i].baseline, 10) << i;
    EXPECT_LT(lines[i].baseline, lines[i].height) << i;
    total += lines[i].length;
  }
  // No unit is lost or counted twice at a wrap: 6 + 6 + 6 + 4 = 22, the length of the text.
  EXPECT_EQ(total, layout->GetTextLength());
  const TextMetrics m = layout->GetMetrics();
  EXPECT_LE(m.width, 80);
  EXPECT_LT(m.width, m.widthIncludingTrailingWhitespace + 0.01f);
  EXPECT_NEAR(m.height, lines[0].height * 4, 0.5f);
  float x, y;
  HitTestMetrics hm;
  ASSERT_EQ(layout->HitTestTextPosition(6, false, x, y, hm), Result::Ok); // 'w' starts line 2
  EXPECT_NEAR(x, 0, 0.01f);
  EXPECT_NEAR(y, lines[0].height, 0.5f);

  // Without wrapping only the newline splits the text. The width of 20 is set while wrapping is
  // off and has to count once it is on again; it is narrower than Hello alone, about 45.56, so
  // lines must break inside words.
  layout->SetWordWrapping(WordWrapping::NoWrap);
  EXPECT_EQ(layout->GetMetrics().lineCount, 2u);
  ASSERT_EQ(layout->SetMaxWidth(20), Result::Ok);
  layout->SetWordWrapping(WordWrapping::Wrap);
  EXPECT_GT(layout->GetMetrics().lineCount, 4u); // long words break too
  EXPECT_EQ(layout->SetMaxWidth(-1), Result::InvalidArg);
}

// The free space is the box less the text, and a factor of 0, 0.5 or 1 says how much of it lies
// before the text. Text 20 wide centred in 200 would start at (200 - 20) * 0.5 = 90.
TEST_F(Text, AlignsHorizontallyAndVertically) {
  struct AlignCase {
    const char *name;
    TextAlignment text;
    ParagraphAlignment paragraph;
    WordWrapping wrap;
    float leftFactor; // share of the free width left of the text
    float topFactor;
  };
  const AlignCase cases[] = {
      {"leading near", TextAlignment::Leading, ParagraphAlignment::Near, WordWrapping::Wrap, 0, 0},
      {"center center", TextAlignment::Center, ParagraphAlignment::Center, WordWrapping::Wrap, 0.5f,
       0.5f},
      {"trailing far", TextAlignment::Trailing, ParagraphAlignment::Far, WordWrapping::Wrap, 1, 1},
      {"center without wrapping", TextAlignment::Center, ParagraphAlignment::Near,
       WordWrapping::NoWrap, 0.5f, 0},
      {"trailing without wrapping", TextAlignment::Trailing, ParagraphAlignment::Far,
       WordWrapping::NoWrap, 1, 1},
  };
  for (const AlignCase &c : cases) {
    auto layout = Layout(u"Hi", 200, 80);
    layout->SetTextAlignment(c.text);
    layout->SetParagraphAlignment(c.paragraph);
    layout->SetWordWrapping(c.wrap);
    const TextMetrics m = layout->GetMetrics();
    EXPECT_NEAR(m.left, (200 - m.widthIncludingTrailingWhitespace) * c.leftFactor, 0.5f) << c.name;
    EXPECT_NEAR(m.top, (80 - m.height) * c.topFactor, 0.5f) << c.name;
    float x, y;
    HitTestMetrics hm;
    ASSERT_EQ(layout->HitTestTextPosition(0, false, x, y, hm), Result::Ok);
    EXPECT_NEAR(x, m.left, 0.5f) << c.name;
    EXPECT_NEAR(y, m.top, 0.5f) << c.name;
    bool trailing, inside;
    ASSERT_EQ(layout->HitTestPoint(x + 1, y + m.height / 2, trailing, inside, hm), Result::Ok);
    EXPECT_TRUE(inside) << c.name;
    EXPECT_EQ(hm.textPosition, 0u) << c.name;
  }
  // A line longer than the box, not wrapped, stays centred on the box.
  auto wide = Layout(u"A rather long line of text", 40, 40);
  wide->SetWordWrapping(WordWrapping::NoWrap);
  wide->SetTextAlignment(TextAlignment::Center);
  const TextMetrics m = wide->GetMetrics();
  EXPECT_EQ(m.lineCount, 1u);
  EXPECT_NEAR(m.left + m.widthIncludingTrailingWhitespace / 2, 20, 0.5f);
}

TEST_F(Text, UnderlineAndStrikethroughDrawLines) {
  auto layout = Layout(u"Hello world");
  // Rows 29 to 33 of the target. The letters of this text have no descenders, so little ink of
  // their own is found there.
  const int plainBelow = Ink(*layout, 10 + 19, 10 + 24); // below the baseline
  ASSERT_EQ(layout->SetUnderline(true, {0, 5}), Result::Ok);
  const int underlined = Ink(*layout, 10 + 19, 10 + 24);
  EXPECT_GT(underlined, plainBelow + 20);
  ASSERT_EQ(layout->SetUnderline(false, {0, 11}), Result::Ok);
  EXPECT_EQ(Ink(*layout, 10 + 19, 10 + 24), plainBelow);

  // Rows 21 to 23 cross the letters themselves, so their own ink is counted first and only the
  // gaps the line fills can add to it.
  const int plainMiddle = Ink(*layout, 10 + 11, 10 + 14);
  ASSERT_EQ(layout->SetStrikethrough(true, {6, 100}), Result::Ok); // clipped to the text
  EXPECT_GT(Ink(*layout, 10 + 11, 10 + 14), plainMiddle + 15);
  // A range that runs past the end is cut, but one that starts past it is refused: the text has 11
  // units and 12 is beyond them.
  EXPECT_EQ(layout->SetStrikethrough(true, {12, 1}), Result::InvalidArg);
}

TEST_F(Text, OutlinesStrokeTheEdgesOfTheGlyphsWhereTheyAreFilled) {
  std::unique_ptr<TextFormat> big;
  ASSERT_EQ(texts.CreateTextFormat(u"Arial", 700, FontStyle::Normal, 72, u"ko", big), Result::Ok);
  std::unique_ptr<TextLayout> layout;
  ASSERT_EQ(texts.CreateTextLayout(u"I", *big, 1000, 1000, layout), Result::Ok);
  // A row across the middle of the stem: the first and last dark columns.
  const auto stem = [](const std::vector<std::uint8_t> &green) {
    const int y = 10 + 40;
    int first = -1, last = -1;
    for (int x = 0; x < 300; ++x)
      if (green[y * 300 + x] < 128) {
        // first keeps the earliest dark column while last follows each new one. With no dark pixel
        // both stay -1, a difference of 0 that the width check below rejects.
        first = first < 0 ? x : first;
        last = x;
      }
    return std::pair{first, last};
  };
  const auto [left, right] = stem(Drawn(*layout));
  ASSERT_GT(right - left, 6) << "a bold stem is wide";
  // A stroke 2 wide centred on the glyph's edge reaches 1 to each side of it, which the tolerance
  // of 2 columns below allows for.
  const std::vector<std::uint8_t> outlined = Drawn(*layout, 2);
  const auto [outerLeft, outerRight] = stem(outlined);
  EXPECT_NEAR(outerLeft, left, 2);
  EXPECT_NEAR(outerRight, right, 2);
  EXPECT_GT(outlined[50 * 300 + (left + right) / 2], 200) << "the stem's inside is not painted";

  // Drawn would take the fill path for a negative width, so this case has its own target. The bad
  // argument is reported by EndDraw rather than by the drawing call.
  std::unique_ptr<ImageRenderTarget> target;
  ASSERT_EQ(factory.CreateImageRenderTarget({50, 50}, target), Result::Ok);
  SolidColorBrush black{{0, 0, 0, 1}};
  target->BeginDraw();
  target->DrawTextLayoutOutline({0, 0}, *layout, black, -1);
  EXPECT_EQ(target->EndDraw(), Result::InvalidArg);
}

TEST_F(Text, FormatsAndLayoutsRejectBadInput) {
  std::unique_ptr<TextFormat> f;
  EXPECT_EQ(texts.CreateTextFormat(u"Arial", 0, FontStyle::Normal, 12, u"", f), Result::InvalidArg);
  EXPECT_EQ(texts.CreateTextFormat(u"Arial", 1000, FontStyle::Normal, 12, u"", f),
            Result::InvalidArg);
  EXPECT_EQ(texts.CreateTextFormat(u"Arial", 400, FontStyle::Italic, 0, u"", f),
            Result::InvalidArg);
  ASSERT_EQ(texts.CreateTextFormat(u"Arial", 700, FontStyle::Italic, 12, u"ko", f), Result::Ok);
  EXPECT_EQ(f->GetFamilyName(), "Arial");
  EXPECT_EQ(f->GetFontWeight(), 700);
  std::unique_ptr<TextLayout> layout;
  EXPECT_EQ(texts.CreateTextLayout(u"x", *f, -1, 10, layout), Result::InvalidArg);
  EXPECT_EQ(texts.CreateTextLayout(u"x", *f, 10, NAN, layout), Result::InvalidArg);
  // Empty text and lone surrogates still lay out.
  ASSERT_EQ(texts.CreateTextLayout(u"", *f, 10, 10, layout), Result::Ok);
  EXPECT_EQ(layout->GetMetrics().lineCount, 1u);
  const std::u16string lone{u'a', char16_t(0xD800), u'b', u'\0'};
  ASSERT_EQ(texts.CreateTextLayout(lone, *f, 100, 10, layout), Result::Ok);
  float x, y;
  HitTestMetrics hm;
  ASSERT_EQ(layout->HitTestTextPosition(2, false, x, y, hm), Result::Ok);
  EXPECT_EQ(hm.textPosition, 2u);
  EXPECT_EQ(layout->GetLineMetrics()[0].length, 4u);
  bool trailing, inside;
  EXPECT_EQ(layout->HitTestPoint(NAN, 0, trailing, inside, hm), Result::InvalidArg);
}

} // namespace
} // namespace qm::gfx
