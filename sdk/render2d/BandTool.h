#pragma once
// The selection band of the selection tool: a press that grabs no handle arms it, moves
// stretch it (shown while nothing is selected or Shift is down) and the release selects the
// top nodes lying wholly inside the band as it was at the last move.
#include "sdk/render2d/EditTool.h"

class CDirect2DHandler;

class CBandTool : public IEditTool {
public:
  explicit CBandTool(CDirect2DHandler &engine) : m_engine(engine) {}

  // Arms the band at the view point.
  void Press(gfx::Point2F point) override;
  // The band's far corner follows the pointer.
  void Move(gfx::Point2F point, bool final) override;
  // Selects by the band (the engine's SelectByBand).
  void Release(gfx::Point2F point) override;
  // The band takes no keys: Escape clears the selection, which hides it.
  void Key(int, KeyPhase) override {}
  // The band's frame and fill while it is armed and shown.
  void DrawOverlay(gfx::RenderTarget &target) override;
  // Puts the band away: hidden, disarmed, its corners at the origin.
  void Cancel() override;

  // Shows the armed band from the next frame.
  void Show() { m_bShown = true; }
  // The band from start to end, view pixels, armed and shown.
  void Set(gfx::Point2F start, gfx::Point2F end);
  // Hidden and disarmed; the corners stay.
  void Hide() { m_bArmed = m_bShown = false; }
  bool IsArmed() const { return m_bArmed; }
  gfx::Point2F GetStart() const { return m_start; }
  gfx::Point2F GetEnd() const { return m_end; }

private:
  CDirect2DHandler &m_engine;
  bool m_bArmed = false;
  bool m_bShown = false;
  gfx::Point2F m_start;
  gfx::Point2F m_end;
};
