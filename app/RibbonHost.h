#pragma once
// What an editor view's formatting commands ask of the frame's ribbon: its colour buttons and
// boxes, the font the font boxes hold, and the elevations the contour category shows.
#include "platform/String.h"

class CMainRibbon;

// The font size as the ribbon's size box shows it: no trailing zeros ("10.5", "12").
CString FormatFontSize(float size);

class IRibbonHost {
public:
  virtual ~IRibbonHost() = default;

  // The ribbon's content; null until the bar is filled.
  virtual CMainRibbon *GetMainRibbon() const = 0;
  virtual const CString &GetRibbonFontName() const = 0;
  virtual void SetRibbonFontName(const CString &name) = 0;
  virtual float GetRibbonFontSize() const = 0;
  virtual void SetRibbonFontSize(float size) = 0;
  // The elevation boxes of the contour category shown (0 when none is or the text is no number).
  virtual float GetRibbonMinElevation() const = 0;
  virtual float GetRibbonMaxElevation() const = 0;
};
