#pragma once
// One gesture of the 2D editor as a tool: it keeps the state of its own press, moves and
// release, and reaches the page, the selection and the view through the engine that runs it.
// The engine keeps which tool is active and hands each pointer event and editor key to it.
#include "platform/gfx/RenderTarget.h"
#include "platform/gfx/Types.h"

namespace gfx = qm::gfx;

// The moments of an editor key: held down (the key repeats), first pressed, released.
enum class KeyPhase { Repeat, Press, Release };

class IEditTool {
public:
  virtual ~IEditTool() = default;
  // The left button went down at the view point.
  virtual void Press(gfx::Point2F point) = 0;
  // The pointer moved while the tool works; final marks the step whose values stay.
  virtual void Move(gfx::Point2F point, bool final) = 0;
  // The left button came up at the view point.
  virtual void Release(gfx::Point2F point) = 0;
  // Escape or Delete while the tool's gesture runs.
  virtual void Key(int key, KeyPhase phase) = 0;
  // Draws what the gesture shows over the page and its trackers, in view pixels.
  virtual void DrawOverlay(gfx::RenderTarget &target) = 0;
  // Drops what the gesture has made so far.
  virtual void Cancel() = 0;
};
