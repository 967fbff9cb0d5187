/*
 * Lays out, paints and hit-tests a scroll bar from its rectangle and its range. Draw first
 * computes the part rectangles, then paints them; HitTest reads those same rectangles, so a
 * changed position, range or bar needs a Draw before hits are right. A thumb hit stores the
 * starting position in dragStart, from which DragThumb works out each new position.
 */
#include "sdk/render2d/QmrScrollBar.h"

#include <cmath>

namespace gfx = qm::gfx;

namespace {

// All four edges count as inside, so neighbouring parts share their border and the order of tests
// decides who gets it.
bool Inside(const gfx::RectF &r, float x, float y) {
  return r.left <= x && x <= r.right && r.top <= y && y <= r.bottom;
}

} // namespace

CQmrScrollBar::CQmrScrollBar(int barOrientation, gfx::RenderTarget *onTarget)
    : target(onTarget), orientation(barOrientation) {
  CreateBrushes();
}

void CQmrScrollBar::CreateBrushes() {
  if (target == nullptr)
    return;
  target->CreateSolidColorBrush({0.64f, 0.64f, 0.64f, 1}, 1, backgroundBrush);
  target->CreateSolidColorBrush({0.93f, 0.93f, 0.93f, 1}, 1, thumbBrush);
  target->CreateSolidColorBrush({0.74f, 0.74f, 0.74f, 1}, 1, arrowBrush);
  target->CreateSolidColorBrush({0, 0, 0, 1}, 1, glyphBrush);
}

void CQmrScrollBar::ReleaseBrushes() {
  backgroundBrush = nullptr;
  thumbBrush = nullptr;
  arrowBrush = nullptr;
  glyphBrush = nullptr;
}

// Only the old brushes are dropped here; Draw makes new ones when it finds the background brush
// missing.
void CQmrScrollBar::SetTarget(gfx::RenderTarget *onTarget) {
  if (onTarget == target)
    return;
  ReleaseBrushes();
  target = onTarget;
}

// The result can be zero or negative: a bar of 20 with arrows of 14 gives -8.
float CQmrScrollBar::Track() const {
  const float length = orientation == kVertical ? bar.bottom - bar.top : bar.right - bar.left;
  return length - 2 * arrowSize;
}

float CQmrScrollBar::Clamp(float value) const {
  // The lower bound is applied last and so wins when the page exceeds the range: max 430 and page
  // 500 give -70, then 0.
  if (value > max - page)
    value = max - page;
  if (value < min)
    value = min;
  return value;
}

void CQmrScrollBar::Layout() {
  const float a = arrowSize;
  const float range = max - min;
  float ratio = page / range;
  // A page covering the whole range leaves a thumb of length -1, which no point can hit.
  if (ratio >= 1)
    ratio = 0;
  const float track = Track();
  const float lead = pos / range * track + a + 1;
  if (orientation == kVertical) {
    firstArrow = {bar.left, bar.top, bar.right, bar.top + a};
    secondArrow = {bar.left, bar.bottom - a, bar.right, bar.bottom};
    thumb.left = bar.left + 1;
    thumb.right = bar.right - 1;
    thumb.top = lead + bar.top;
    thumb.bottom = thumb.top + track * ratio - 1;
    // A position beyond max - page would push the thumb over the arrow; it is moved back with its
    // length kept. For a track of 86, range 430 and page 100 that length is 19.
    if (thumb.bottom > bar.bottom - a) {
      thumb.top -= thumb.bottom - (bar.bottom - a);
      thumb.bottom = bar.bottom - a;
    }
    pageBefore = {bar.left, firstArrow.bottom, bar.right, thumb.top};
    pageAfter = {bar.left, thumb.bottom, bar.right, secondArrow.top};
  } else {
    firstArrow = {bar.left, bar.top, bar.left + a, bar.bottom};
    secondArrow = {bar.right - a, bar.top, bar.right, bar.bottom};
    thumb.top = bar.top + 1;
    thumb.bottom = bar.bottom - 1;
    thumb.left = lead + bar.left;
    thumb.right = thumb.left + track * ratio - 1;
    if (thumb.right > bar.right - a) {
      thumb.left -= thumb.right - (bar.right - a);
      thumb.right = bar.right - a;
    }
    pageBefore = {firstArrow.right, bar.top, thumb.left, bar.bottom};
    pageAfter = {thumb.right, bar.top, secondArrow.left, bar.bottom};
  }
}

// Needs a target and a glyph brush, both checked by Draw. Ends are cut to whole coordinates.
void CQmrScrollBar::DrawChevron(float ax, float ay, float bx, float by, float cx, float cy) {
  const gfx::Point2F apex{std::trunc(ax), std::trunc(ay)};
  target->DrawLine(apex, {std::trunc(bx), std::trunc(by)}, *glyphBrush, 1);
  target->DrawLine(apex, {std::trunc(cx), std::trunc(cy)}, *glyphBrush, 1);
}

void CQmrScrollBar::Draw() {
  // Runs before the target check, so hit tests work even without a target.
  Layout();
  if (target == nullptr)
    return;
  // Testing one brush is enough, as ReleaseBrushes clears all four together.
  if (backgroundBrush == nullptr)
    CreateBrushes();
  if (backgroundBrush == nullptr || thumbBrush == nullptr || arrowBrush == nullptr ||
      glyphBrush == nullptr)
    return;
  target->FillRectangle(bar, *backgroundBrush);
  target->FillRectangle(firstArrow, *arrowBrush);
  target->FillRectangle(secondArrow, *arrowBrush);
  const float l = bar.left, t = bar.top, r = bar.right, b = bar.bottom, a = arrowSize;
  const float w = r - l, h = b - t;
  if (orientation == kVertical) {
    DrawChevron((l + r) / 2, t + a / 5, l + w / 5, t + a - a / 5, r - w / 5, t + a - a / 5);
    DrawChevron((l + r) / 2, b - a / 5, l + w / 5, b - a + a / 5, r - w / 5, b - a + a / 5);
  } else {
    DrawChevron(l + a / 5, (t + b) / 2, l + a - a / 5, t + h / 5, l + a - a / 5, b - h / 5);
    DrawChevron(r - a / 5, (t + b) / 2, r - a + a / 5, t + h / 5, r - a + a / 5, b - h / 5);
  }
  target->FillRoundedRectangle({thumb, 3, 3}, *thumbBrush);
}

int CQmrScrollBar::HitTest(float x, float y) {
  hitCode = kNone;
  dragStart = 0;
  if (!Inside(bar, x, y))
    return hitCode;
  if (Inside(firstArrow, x, y)) {
    hitCode = kFirstArrow;
  } else if (Inside(secondArrow, x, y)) {
    hitCode = kSecondArrow;
  } else if (Inside(thumb, x, y)) {
    hitCode = kThumb;
    // The fraction is dropped: a drag from 21.5 starts at 21.
    dragStart = int(std::trunc(pos));
  } else if (Inside(pageBefore, x, y)) {
    hitCode = kPageBefore;
  } else {
    hitCode = kPageAfter;
  }
  return hitCode;
}

void CQmrScrollBar::DragThumb(float offset) {
  const float track = Track();
  if (!(track > 0))
    return;
  // Adding to dragStart rather than pos keeps repeated calls in one drag from accumulating.
  pos = Clamp(offset / track * (max - min) + float(dragStart));
}
