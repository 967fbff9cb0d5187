#pragma once
// The scroll bar of an edit box, drawn on the page rather than made as a window control: a
// position in a range with a page size, two arrow buttons, a thumb and the page areas around
// it, in the box's local coordinates. Its text object owns it and sets its rectangle before
// each draw.
#include "platform/gfx/Brush.h"
#include "platform/gfx/RenderTarget.h"

#include <memory>

class CQmrScrollBar {
public:
  enum Orientation { kVertical = 1, kHorizontal = 2 };
  // What a hit test found.
  enum HitCode {
    kNone = 0,
    kThumb = 1,
    kFirstArrow = 2,
    kSecondArrow = 3,
    kPageBefore = 4,
    kPageAfter = 5
  };

  // Position and minimum 0, maximum and page 100, arrows of 14; brushes made on the target
  // (borrowed).
  CQmrScrollBar(int orientation, qm::gfx::RenderTarget *target);

  void CreateBrushes();
  void ReleaseBrushes();
  // Drawing moves to another target: the brushes are made again there.
  void SetTarget(qm::gfx::RenderTarget *target);
  // Lays out the parts from the bar rectangle and the range, then draws; the brushes come
  // back first when they were released.
  void Draw();
  // The hit code of a local point, also kept as hitCode; a thumb hit records the position.
  int HitTest(float x, float y);
  // Moves the thumb by the pointer offset from where it was hit; a bar too short for a track
  // keeps its position.
  void DragThumb(float offset);
  // The position clamped to max - page, then to min.
  float Clamp(float value) const;
  // The track between the arrows.
  float Track() const;

  qm::gfx::RenderTarget *target = nullptr; // borrowed
  std::unique_ptr<qm::gfx::SolidColorBrush> backgroundBrush;
  std::unique_ptr<qm::gfx::SolidColorBrush> thumbBrush;
  std::unique_ptr<qm::gfx::SolidColorBrush> arrowBrush;
  std::unique_ptr<qm::gfx::SolidColorBrush> glyphBrush;
  int orientation = kVertical;
  float pos = 0;
  float min = 0;
  float max = 100;
  float page = 100;
  float arrowSize = 14;
  qm::gfx::RectF bar{};
  qm::gfx::RectF firstArrow{};
  qm::gfx::RectF secondArrow{};
  qm::gfx::RectF thumb{};
  qm::gfx::RectF pageBefore{};
  qm::gfx::RectF pageAfter{};
  int hitCode = kNone;
  int dragStart = 0;

private:
  void Layout();
  void DrawChevron(float ax, float ay, float bx, float by, float cx, float cy);
};
