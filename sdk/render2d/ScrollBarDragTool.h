#pragma once
// A press on an edit box's scroll bar in edit mode: on the thumb it starts a drag that the
// thumb follows by the pointer's offset from the press; on an arrow or a page area it steps
// the bar. Only the hit tests of a press act on a bar: a hover or a drag passing over one just
// finds the box.
#include "sdk/render2d/EditTool.h"

class CDirect2DHandler;
class CQmrObject;
class CSvgNodeBase;

class CScrollBarDragTool : public IEditTool {
public:
  explicit CScrollBarDragTool(CDirect2DHandler &engine) : m_engine(engine) {}

  // A new press lets go of the bar of the last one.
  void Press(gfx::Point2F) override { m_pBox = nullptr; }
  // The held thumb follows the pointer's offset from the press.
  void Move(gfx::Point2F point, bool final) override;
  void Release(gfx::Point2F) override { m_pBox = nullptr; }
  // A bar takes no keys.
  void Key(int, KeyPhase) override {}
  // The box draws its own bars.
  void DrawOverlay(gfx::RenderTarget &) override {}
  void Cancel() override { m_pBox = nullptr; }

  // Brackets the hit tests of an edit-mode press, the only ones that act on a bar.
  void SetPressing(bool on) { m_bPressing = on; }
  // An edit box's scroll bars under a press: a thumb starts its drag, an arrow or page area
  // steps the bar. False when the point is on neither bar.
  bool PressScrollBars(gfx::Point2F point, CSvgNodeBase *node, CQmrObject &object);
  // Whether a press holds a bar of a box (its thumb or its arrows).
  bool IsHolding() const { return m_pBox != nullptr; }

private:
  CDirect2DHandler &m_engine;
  // The edit box whose scroll bar the press hit, and the bar whose thumb it holds (its
  // orientation, 0 for an arrow or page area); null while no bar is pressed.
  CSvgNodeBase *m_pBox = nullptr;
  int m_nDragged = 0;
  bool m_bPressing = false;
};
