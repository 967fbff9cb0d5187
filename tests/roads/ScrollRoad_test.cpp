// The scroll road: a new picture page is larger than its canvas, so the canvas has scroll bars
// below and right of it. A rectangle drawn at the left, the horizontal bar's trough clicked
// right of the thumb: the rectangle leaves the canvas, which still shows the page; a second
// rectangle drawn where the page's right part now shows lies, in the saved page, further right
// than where the canvas showed it. A second click, in the trough left of the thumb, brings the
// first rectangle back, and a turn of the wheel zooms with the status bar's zoom following.
#include "tests/roads/ProgramRoad.h"

#include <pugixml.hpp>

#include <cstdio>
#include <string>

namespace qm::road {
namespace {

namespace fs = std::filesystem;

constexpr int kRectangleTool = 32790;
constexpr Rgb kWhite = 0xFFFFFF;
// A new rectangle's fill.
constexpr Rgb kNewFill = 0x00AEEE;

class ScrollRoad : public ProgramRoad {
protected:
  // The largest region of a new rectangle's fill on the canvas; nothing when none shows.
  std::optional<Rect> FillOnCanvas(const Screenshot &shot) const {
    std::optional<Rect> fill = shot.LargestRegion(kNewFill, m_page);
    if (fill && (fill->width < 10 || fill->height < 10))
      return std::nullopt;
    return fill;
  }
  // The white area through the white point: as far as the white goes along its row and its
  // column.
  static Rect WhiteAround(const Screenshot &shot, int x, int y) {
    int left = x, right = x, top = y, bottom = y;
    while (left > 0 && shot.At(left - 1, y) == kWhite)
      --left;
    while (right + 1 < shot.Width() && shot.At(right + 1, y) == kWhite)
      ++right;
    while (top > 0 && shot.At(x, top - 1) == kWhite)
      --top;
    while (bottom + 1 < shot.Height() && shot.At(x, bottom + 1) == kWhite)
      ++bottom;
    return {left, top, right - left + 1, bottom - top + 1};
  }
  // A rectangle dragged out by the tool between fractions of the canvas.
  void DrawRectangle(double x0, double y0, double x1, double y1) {
    ClickTool(WaitForTool(kRectangleTool, "Rectangle", "Object", m_ribbon));
    const auto [ax, ay] = At(x0, y0);
    const auto [bx, by] = At(x1, y1);
    const Screenshot before = m_x->Shot();
    m_x->Drag(ax, ay, bx, by);
    ASSERT_TRUE(WaitForChange(before, {ax, ay, bx - ax + 1, by - ay + 1}));
  }
  // A point of the horizontal bar, just under the canvas's white area, at a fraction of the
  // canvas's width.
  std::pair<int, int> OnBar(double fx) const {
    return {m_page.x + int(m_page.width * fx), m_page.y + m_page.height + kIntoBar};
  }
  // How far into a bar a point on it lies: the bars are thin but wider than this.
  static constexpr int kIntoBar = 2;
};

TEST_P(ScrollRoad, TheBarShowsTheOtherPartOfAPageLargerThanTheCanvas) {
  ASSERT_NO_FATAL_FAILURE(MakeNewProject());
  ASSERT_NO_FATAL_FAILURE(AddPicturePage());
  ASSERT_NO_FATAL_FAILURE(DrawRectangle(0.1, 0.3, 0.3, 0.6));
  // A click on the empty canvas ends the selection: the fill shows whole.
  m_x->Click(At(0.6, 0.9).first, At(0.6, 0.9).second);
  std::optional<Rect> first;
  Screenshot shot;
  ASSERT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &s) { return (first = FillOnCanvas(s)).has_value(); }, &shot));
  Snap("08-first");
  // The canvas as it settled with its page tab and bars: the white through a point below
  // and right of the rectangle, whose row and column it crosses nowhere.
  SetPage(WhiteAround(shot, At(0.7, 0.8).first, At(0.7, 0.8).second));
  // The bars border the canvas's white area: the horizontal one under it, the vertical one
  // right of it.
  const auto [middleX, middleY] = OnBar(0.5);
  ASSERT_NE(shot.At(middleX, middleY), kWhite) << "no horizontal scroll bar under the canvas";
  ASSERT_NE(shot.At(m_page.x + m_page.width + kIntoBar, m_page.CenterY()), kWhite)
      << "no vertical scroll bar right of the canvas";

  // The trough right of the thumb: the page's right part comes into the canvas, the
  // rectangle leaves it, and the canvas still shows the page.
  const auto [rightX, barY] = OnBar(0.95);
  m_x->Click(rightX, barY);
  ASSERT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &s) {
        const std::optional<Rect> fill = FillOnCanvas(s);
        return (!fill || fill->x + fill->width <= first->x) &&
               s.At(m_page.CenterX(), m_page.CenterY()) == kWhite;
      },
      &shot))
      << "the trough click did not scroll the page; canvas " << m_page.x << "," << m_page.y << " "
      << m_page.width << "x" << m_page.height;
  Snap("09-scrolled");

  ASSERT_NO_FATAL_FAILURE(DrawRectangle(0.5, 0.3, 0.7, 0.6));
  m_x->Click(At(0.2, 0.9).first, At(0.2, 0.9).second);
  ASSERT_TRUE(m_x->WaitForScreen([&](const Screenshot &s) { return FillOnCanvas(s).has_value(); },
                                 nullptr));
  Snap("10-second");

  // The saved page: the second rectangle where the scrolled canvas showed it.
  m_x->Keys({XK_Control_L, XK_s});
  double furthest = 0;
  ASSERT_TRUE(m_x->WaitUntil(
      [&] {
        pugi::xml_document page;
        if (!page.load_file(m_pageFile.c_str()))
          return false;
        const pugi::xpath_node_set rects = page.select_nodes("//rect");
        if (rects.size() < 2)
          return false;
        for (const pugi::xpath_node &rect : rects) {
          // Its place: x moved by the transform's translation.
          double tx = 0, ty = 0;
          const std::string transform = rect.node().attribute("transform").value();
          if (const auto at = transform.find("translate("); at != std::string::npos)
            std::sscanf(transform.c_str() + at, "translate(%lf,%lf", &tx, &ty);
          furthest = std::max(furthest, tx + rect.node().attribute("x").as_double());
        }
        return true;
      },
      m_pageFile.parent_path().string()))
      << "the saved page does not hold the two rectangles";
  // Drawn half way across the scrolled canvas, it lies further right on the page by the scroll.
  EXPECT_GT(furthest, double(At(0.5, 0.3).first - m_page.x) + 10)
      << "the second rectangle lies on the page where the canvas showed it unscrolled";

  // The trough left of the thumb, clicked again after the first click's move: the page's
  // left part comes back, with the first rectangle in the canvas's left half again (the second
  // one was drawn in its right half).
  const auto [leftX, leftY] = OnBar(0.02);
  m_x->Click(leftX, leftY);
  ASSERT_TRUE(m_x->WaitForScreen(
      [&](const Screenshot &s) {
        const std::optional<Rect> fill =
            s.LargestRegion(kNewFill, {m_page.x, m_page.y, m_page.width / 2, m_page.height});
        return fill && fill->width >= first->width / 2 && fill->height >= first->height / 2;
      },
      nullptr))
      << "the second trough click did not scroll the page back";
  Snap("11-back");

  // A turn of the wheel over the canvas zooms the page: the status bar's zoom (its right half,
  // the frame's last rows) follows.
  const Rect zoomShown{m_area.x + m_area.width / 2, m_area.y + m_area.height - 24, m_area.width / 2,
                       24};
  const Screenshot unzoomed = m_x->Shot();
  m_x->Click(m_page.CenterX(), m_page.CenterY(), 4);
  EXPECT_TRUE(WaitForChange(unzoomed, zoomShown)) << "the status bar's zoom stays as it was";
  Snap("12-zoomed");
  ExpectQuietToolkit();
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScrollRoad,
                         ::testing::Values(ScreenSize{1366, 768}, ScreenSize{1920, 1080}),
                         SizeName);

} // namespace
} // namespace qm::road
