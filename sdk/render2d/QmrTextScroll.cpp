// The scroll bars of an edit box as its text object runs them: set-up, drawing, hits, clicks
// and the wheel. A bar's position is the scroll offset of the text along it.
#include "sdk/render2d/QmrText.h"

#include "sdk/svg/SvgNodePgEditBox.h"

#include <cmath>

namespace {

// Whole-number steps of an arrow or page click, clamped into the range.
void StepBar(CQmrScrollBar &bar) {
  // The fraction is dropped before and after the step, so positions stay whole unless Clamp
  // returns a fractional limit. With page 125 and pos 30.7, an arrow click goes from 30 to 42.5,
  // which is cut to 42 and then clamped.
  const float now = std::trunc(bar.pos);
  float next = now;
  switch (bar.hitCode) {
  case CQmrScrollBar::kFirstArrow:
    next = now - bar.page / 10;
    break;
  case CQmrScrollBar::kSecondArrow:
    next = now + bar.page / 10;
    break;
  case CQmrScrollBar::kPageBefore:
    next = now - bar.page;
    break;
  case CQmrScrollBar::kPageAfter:
    next = now + bar.page;
    break;
  default:
    return;
  }
  bar.pos = bar.Clamp(std::trunc(next));
}

// The range test relies on the two arrow and two page codes lying next to each other in the enum.
// Other codes in a bar's hitCode do not count as a step.
bool Steps(const std::unique_ptr<CQmrScrollBar> &bar) {
  return bar != nullptr && bar->hitCode >= CQmrScrollBar::kFirstArrow &&
         bar->hitCode <= CQmrScrollBar::kPageAfter;
}

} // namespace

void CQmrText::SetUpScrollBars() {
  CSvgNodePgEditBox *box = EditBox();
  if (box == nullptr)
    return;
  const gfx::TextMetrics m = textLayout != nullptr ? textLayout->GetMetrics() : gfx::TextMetrics{};
  const auto setUp = [this](std::unique_ptr<CQmrScrollBar> &bar, int orientation, float extent,
                            float page) {
    if (bar == nullptr)
      bar = std::make_unique<CQmrScrollBar>(orientation, target);
    bar->min = 0;
    // The extra 14 equals the bar thickness used in UpdateScrollBars, so a text 300 high gives a
    // maximum of 314.
    bar->max = extent + 14;
    bar->page = page;
    // Clamp reads the range, so min, max and page have to be set before this.
    bar->pos = bar->Clamp(0);
  };
  if (box->Get_vertical_scroll()) {
    setUp(verticalBar, CQmrScrollBar::kVertical, m.height, box->Get_height());
    scrollY = 0;
  }
  if (box->Get_horizontal_scroll()) {
    setUp(horizontalBar, CQmrScrollBar::kHorizontal, m.width, box->Get_width());
    scrollX = 0;
  }
}

void CQmrText::UpdateScrollBars() {
  CSvgNodePgEditBox *box = EditBox();
  if (box == nullptr)
    return;
  const gfx::TextMetrics m = textLayout != nullptr ? textLayout->GetMetrics() : gfx::TextMetrics{};
  const float l = localBounds.left, t = localBounds.top, r = localBounds.right,
              b = localBounds.bottom;
  const bool both = box->Get_vertical_scroll() && box->Get_horizontal_scroll();
  float corner = 0;
  // With both bars shown, the 14 by 14 square where they would meet is filled with the box's
  // colour, and each bar ends 14 short of it.
  if (both) {
    const gfx::SolidColorBrush *back =
        boxFillBrush != nullptr ? boxFillBrush.get() : fillBrush.get();
    if (target != nullptr && back != nullptr)
      target->FillRectangle({r - 14, b - 14, r, b}, *back);
    corner = 14;
  }
  const auto place = [this](std::unique_ptr<CQmrScrollBar> &bar, bool wanted, int orientation,
                            float extent, float page, const gfx::RectF &rect) {
    if (!wanted) {
      if (bar != nullptr)
        bar->ReleaseBrushes();
      bar = nullptr;
      return;
    }
    if (bar == nullptr)
      bar = std::make_unique<CQmrScrollBar>(orientation, target);
    // A bar outlives the frame, so it gets the current target each time. Its pos is left alone
    // here, which keeps the scroll offset across redraws.
    bar->SetTarget(target);
    bar->min = 0;
    bar->max = extent + 14;
    bar->page = page;
    bar->bar = rect;
    bar->Draw();
  };
  place(verticalBar, box->Get_vertical_scroll(), CQmrScrollBar::kVertical, m.height, b - t,
        {r - 14, t, r, b - corner});
  place(horizontalBar, box->Get_horizontal_scroll(), CQmrScrollBar::kHorizontal, m.width, r - l,
        {l, b - 14, r - corner, b});
}

int CQmrText::HitTestScrollBars(int x, int y) {
  // The bars' rectangles are in the text's local coordinates, so the point is mapped back through
  // the render transform first.
  const gfx::Point2F p = Unmap(renderTransform, {float(x), float(y)});
  // The horizontal bar is asked first, and 0 means that neither bar was hit.
  if (horizontalBar != nullptr) {
    if (const int code = horizontalBar->HitTest(p.x, p.y))
      return code;
  }
  return verticalBar != nullptr ? verticalBar->HitTest(p.x, p.y) : 0;
}

void CQmrText::OnScrollBarClick() {
  if (Steps(horizontalBar)) {
    StepBar(*horizontalBar);
    scrollX = horizontalBar->pos;
  } else if (Steps(verticalBar)) {
    StepBar(*verticalBar);
    scrollY = verticalBar->pos;
  }
}

void CQmrText::OnMouseWheel(std::int16_t delta) {
  if (verticalBar == nullptr)
    return;
  // The division is on integers: a delta of 120 moves the text 24 towards its start, and a delta
  // between -4 and 4 moves it by nothing.
  verticalBar->pos = verticalBar->Clamp(std::trunc(verticalBar->pos) - float(delta / 5));
  scrollY = verticalBar->pos;
}

void CQmrText::ReleaseResources() {
  CQmrObject::ReleaseResources();
  if (verticalBar != nullptr)
    verticalBar->ReleaseBrushes();
  if (horizontalBar != nullptr)
    horizontalBar->ReleaseBrushes();
}
