/*
 * Keeps the selection band's two corners and paints them as an overlay, drawing nothing until the
 * band is both armed and shown.
 */
#include "sdk/render2d/BandTool.h"

#include "sdk/render2d/Direct2DHandler.h"

void CBandTool::Press(gfx::Point2F point) {
  m_bArmed = true;
  m_start = m_end = point;
}

void CBandTool::Move(gfx::Point2F point, bool) {
  m_end = point;
}

void CBandTool::Release(gfx::Point2F) {
  m_engine.SelectByBand();
}

void CBandTool::DrawOverlay(gfx::RenderTarget &target) {
  if (!m_bArmed || !m_bShown || m_engine.m_pTrackerBrush == nullptr ||
      m_engine.m_pBandBrush == nullptr)
    return;
  target.SetTransform(gfx::Matrix3x2());
  const gfx::RectF band{m_start.x, m_start.y, m_end.x, m_end.y};
  target.DrawRectangle(band, *m_engine.m_pTrackerBrush, 1.0f);
  // A press without movement leaves both corners equal and draws only the frame; a difference on
  // either axis is enough for the fill.
  if (m_start.x != m_end.x || m_start.y != m_end.y)
    target.FillRectangle(band, *m_engine.m_pBandBrush);
}

void CBandTool::Cancel() {
  Hide();
  m_start = m_end = {0, 0};
}

void CBandTool::Set(gfx::Point2F start, gfx::Point2F end) {
  m_start = start;
  m_end = end;
  m_bArmed = m_bShown = true;
}
