#include "sdk/render2d/ScrollBarDragTool.h"

#include "sdk/render2d/Direct2DHandler.h"
#include "sdk/render2d/QmrScrollBar.h"
#include "sdk/render2d/QmrText.h"

bool CScrollBarDragTool::PressScrollBars(gfx::Point2F point, CSvgNodeBase *node,
                                         CQmrObject &object) {
  auto *text = dynamic_cast<CQmrText *>(&object);
  const int code = text != nullptr ? text->HitTestScrollBars(int(point.x), int(point.y)) : 0;
  if (code == CQmrScrollBar::kNone)
    return false;
  // Once however often the press's hit tests pass the box.
  if (!m_bPressing || m_pBox == node)
    return true;
  m_pBox = node;
  m_nDragged = 0;
  if (code == CQmrScrollBar::kThumb) {
    // The horizontal bar is tested first, so its code is the fresh one when it holds the thumb.
    const bool horizontal =
        text->horizontalBar != nullptr && text->horizontalBar->hitCode == CQmrScrollBar::kThumb;
    m_nDragged = horizontal ? CQmrScrollBar::kHorizontal : CQmrScrollBar::kVertical;
    m_engine.m_bTextEditing = false;
    m_engine.m_pEditedText = nullptr;
  } else {
    text->OnScrollBarClick();
  }
  return true;
}

void CScrollBarDragTool::Move(gfx::Point2F point, bool) {
  auto *text = dynamic_cast<CQmrText *>(m_engine.FindRenderObject(m_pBox));
  if (text == nullptr)
    return;
  // The bar lies in the box's own space, so the pointer's offset is taken there.
  gfx::Matrix3x2 toBox = text->renderTransform;
  if (toBox.Invert()) {
    const gfx::Point2F from = toBox.TransformPoint(m_engine.m_downPoint);
    const gfx::Point2F to = toBox.TransformPoint(point);
    if (m_nDragged == CQmrScrollBar::kHorizontal && text->horizontalBar != nullptr) {
      text->horizontalBar->DragThumb(to.x - from.x);
      text->scrollX = text->horizontalBar->pos;
    } else if (m_nDragged == CQmrScrollBar::kVertical && text->verticalBar != nullptr) {
      text->verticalBar->DragThumb(to.y - from.y);
      text->scrollY = text->verticalBar->pos;
    }
  }
  m_engine.m_bTextEditing = false;
  m_engine.m_pEditedText = nullptr;
}
